#pragma once
// "Popups": the board display with sample level data, the popup registry, and one
// popup opened with sample data, so every level popup can be seen and captured
// without playing up to it (`quenlit --scene Popups --popup NAME --screenshot x.png`).
// The root and board links only report what they are asked on stdout.
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace ui {

inline constexpr const char* kScenePopups = "Popups";

struct PreviewOptions {
    std::string popup;               // one of PreviewPopups(); empty: the display alone
    int level = 12;                  // the level shown (tutorial pictures: a tutorial level)
    std::string language = "English";
};

// The popup names the preview knows.
std::vector<std::string> PreviewPopups();

// Registers the scene with these options (a later call replaces them).
void RegisterPreviewScene(engine::Engine& engine, PreviewOptions options);

// Builds the preview into the running scene; the opened popup's object, or null.
engine::GameObject* BuildPreview(engine::Engine& engine, const PreviewOptions& options);

}  // namespace ui
