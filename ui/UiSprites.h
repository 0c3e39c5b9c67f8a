#pragma once
namespace engine {
class SpriteTable;
}
namespace ui {
// Adds the screens' pictures to the table (once).
void RegisterUiSprites(engine::SpriteTable& table);
}  // namespace ui
