#pragma once
// Liveness tokens. Every engine object owns one; whoever keeps a reference to an
// object keeps a LifeRef instead and asks it before touching the object, so a
// destroyed object reads as absent everywhere (handles, tween targets, sequences).
#include <memory>

namespace engine {

struct Life {
    bool alive = true;
};

class LifeRef {
public:
    LifeRef() = default;
    explicit LifeRef(std::shared_ptr<const Life> life) : m_life(std::move(life)) {}
    bool Alive() const { return m_life && m_life->alive; }
    explicit operator bool() const { return Alive(); }
    bool SameAs(const LifeRef& other) const { return m_life == other.m_life; }

private:
    std::shared_ptr<const Life> m_life;
};

// Held by the owner of an object; Kill() makes every LifeRef read as dead.
class LifeOwner {
public:
    LifeOwner() : m_life(std::make_shared<Life>()) {}
    LifeOwner(const LifeOwner&) = delete;
    LifeOwner& operator=(const LifeOwner&) = delete;
    ~LifeOwner() { m_life->alive = false; }
    LifeRef Ref() const { return LifeRef(m_life); }
    bool Alive() const { return m_life->alive; }
    void Kill() { m_life->alive = false; }

private:
    std::shared_ptr<Life> m_life;
};

}  // namespace engine
