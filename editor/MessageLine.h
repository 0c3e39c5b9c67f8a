#pragma once
// A line of text on an editor screen that says what went wrong (a request that failed,
// a value refused) or what was done. Every shown line says the same; each keeps what
// it said last, so a script can print what is new.
#include <cstddef>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace editor {

class MessageLine : public engine::Component {
public:
    engine::Weak<engine::Text> m_text;

    // Shows `text` on every line of the running scene (all of them, so the screen that
    // comes next reads it too) and logs it.
    static void Say(const std::string& text);

    void Show(const std::string& text);
    const std::string& last() const { return m_last; }
    std::size_t count() const { return m_count; }

private:
    std::string m_last;
    std::size_t m_count = 0;
};

}  // namespace editor
