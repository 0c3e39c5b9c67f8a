#pragma once
// The editor's stage list: every stage as a numbered button, five to a row, marked when
// the editor server holds a level for it (with the picture of its first goal). The
// records come from the server each time the editor scene opens the list; a list that
// could not be loaded says why and is asked for again whenever it is shown.
#include <memory>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class ScrollList;
}  // namespace engine

namespace ui {
class LevelCell;
}

namespace editor {

class ScrollViewAdapterEditorScroll : public engine::Component {
public:
    static constexpr const char* kRowTemplate = "Editor/StageRow";
    static constexpr int kCellsPerRow = 5;
    static constexpr float kRowHeight = 140;

    static ScrollViewAdapterEditorScroll* Instance() { return _instance.Get(); }

    engine::Weak<engine::ScrollList> m_scrollView;
    float m_paddingTop = 12;

    // Builds the rows and empty stage records, then asks the server for the records.
    void UpdateItems();
    // The records are in and shown.
    bool loaded() const { return m_loaded; }
    bool loading() const { return m_loading; }
    // The row of stage `level` when the list opens: the stage last opened three rows
    // from the top, or the top for the first stages.
    static int FirstRowFor(int level);
    // Shows the row of stage `level` and returns its cell, or null.
    ui::LevelCell* CellOf(int level);
    // Fills one row's cells from the stage records.
    static void FillRow(engine::GameObject& row, int rowIndex);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Load();
    int RowCount() const;

    bool m_started = false;
    bool m_loaded = false;
    bool m_loading = false;
    static inline engine::Weak<ScrollViewAdapterEditorScroll> _instance;
};

// The row template: five level cells side by side.
void RegisterStageRowTemplate(engine::Engine& engine);

}  // namespace editor
