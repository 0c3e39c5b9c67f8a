// The palettes, the tile-setting tools and the particle switch of the editor canvas.
// Which palettes a choice clears is editor/ToolRules.h's table.
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/HVAutoLoader.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "editor/CanvasEditor.h"
#include "editor/EditorTemplates.h"
#include "editor/PaletteButtons.h"
#include "editor/PopupInputTimer.h"
#include "editor/ToolRules.h"
#include "services/AdsManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "ui/Look.h"
#include "ui/Terms.h"

namespace editor {

namespace {

using core::BlockType;
using core::Static;
using core::TileType;

// A palette's buttons in cells of `cell` pixels, `columns` to a row: the piece
// obstacles are many, and the page has room for them only at this size.
void FitGrid(engine::GameObject* container, float cell, int columns) {
    auto* layout = container ? container->GetComponent<engine::LayoutGroup>() : nullptr;
    if (!layout) return;
    layout->cellSize = {cell, cell};
    layout->gridSpacing = {4, 4};
    layout->columns = columns;
}

// A palette keeps one choice at a time; none is allowed.
void OneChoice(engine::GameObject* container) {
    if (container && !container->GetComponent<engine::ToggleGroup>())
        container->AddComponent<engine::ToggleGroup>()->allowSwitchOff = true;
}

engine::GameObject* MakeButton(engine::Engine& e, const std::string& templateName, engine::GameObject* parent,
                               const std::string& name) {
    if (!parent) return nullptr;
    engine::GameObject* go = e.Instantiate(templateName, parent);
    if (!go) return nullptr;
    go->SetName(name);
    go->transform().SetLocalScale({1, 1, 1});
    if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0, 0});
    return go;
}

template <class T>
std::string ButtonSprite(const T& entry) {
    return entry.m_sprites.empty() ? std::string() : entry.m_sprites.back();
}

}  // namespace

OtherGroups CanvasEditor::Groups(std::initializer_list<Palette> palettes) const {
    OtherGroups out;
    for (Palette p : palettes) {
        switch (p) {
            case Palette::Tile: out.push_back(m_tileObsParents); break;
            case Palette::Middle: out.push_back(m_midTileObsParents); break;
            case Palette::PieceObstacle: out.push_back(m_blockObsParents); break;
            case Palette::Piece: out.push_back(m_normalBlockParents); break;
            case Palette::TileSetting: out.push_back(m_tileSettingParent); break;
        }
    }
    return out;
}

OtherGroups CanvasEditor::ClearedGroups(Palette chosen, bool drawsOver) const {
    OtherGroups out;
    for (Palette p : ClearedBy(chosen, drawsOver)) {
        OtherGroups one = Groups({p});
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

void CanvasEditor::Init(const std::vector<board::TileObstacle>& baseTiles, const std::vector<board::TileObstacle>& tiles,
                        const std::vector<board::MidTileObstacle>& midTiles,
                        const std::vector<specials::BlockObstacle>& blocks) {
    if (m_isInit) return;
    m_isInit = true;
    engine::Engine& e = engine();
    RegisterToolTemplates(e);
    for (engine::GameObject* c : {m_tileObsParents.Get(), m_midTileObsParents.Get(), m_blockObsParents.Get(),
                                  m_normalBlockParents.Get()})
        OneChoice(c);
    FitGrid(m_blockObsParents.Get(), 38, 17);
    FitGrid(m_normalBlockParents.Get(), 52, 12);

    auto obstacleButton = [&](const board::Obstacle& entry, const std::string& sprite, engine::GameObject* parent,
                              OtherGroups others, std::function<void(int, int)> timer) {
        engine::GameObject* go = MakeButton(
            e, m_btnTileObs, parent,
            "Obstacle" + std::to_string(entry.m_obstacleId) + "_" + std::to_string(entry.m_obstacleHp));
        if (auto* button = go ? go->GetComponent<ObstacleButton>() : nullptr)
            button->Init(entry, sprite, std::move(others), std::move(timer));
    };
    if (e.FindTemplate(m_btnTileObs)) {
        for (const auto* list : {&baseTiles, &tiles})
            for (const auto& entry : *list)
                obstacleButton(entry, ButtonSprite(entry), m_tileObsParents.Get(), ClearedGroups(Palette::Tile, false),
                               nullptr);
    }
    m_blockObstacles = blocks;
    if (e.FindTemplate(m_btnBlockObs)) {
        const engine::Weak<CanvasEditor> self(this);
        for (const auto& entry : m_blockObstacles) {
            if (entry.m_isGoalBlock) continue;
            std::string sprite = !entry.m_overSprites.empty() ? entry.m_overSprites.back() : ButtonSprite(entry);
            std::function<void(int, int)> timer;
            if (entry.m_isTimer)
                timer = [self](int id, int hp) {
                    if (self) self->AskTimerCount(id, hp);
                };
            obstacleButton(entry, sprite, m_blockObsParents.Get(),
                           ClearedGroups(Palette::PieceObstacle, entry.m_isOverImage), std::move(timer));
        }
    }
    if (e.FindTemplate(m_btnTileObs))
        for (const auto& entry : midTiles)
            obstacleButton(entry, ButtonSprite(entry), m_midTileObsParents.Get(), ClearedGroups(Palette::Middle, false),
                           nullptr);

    BuildToolControls();
    SetSaveButton();
    SetMissionDetails(nullptr);
    if (services::AdsManager::HasInstance()) services::AdsManager::Instance()->HideBanner();
}

void CanvasEditor::AskTimerCount(int id, int hp) {
    engine::Engine& e = engine();
    RegisterToolTemplates(e);
    if (!m_popupInputTimer) {
        // The editor scene has no popup registry: the canvas holds its own popup.
        engine::GameObject* holder = engine::CreateUiObject(e, "PopupInputTimerHolder", gameObject());
        holder->GetComponent<engine::RectTransform>()->Stretch();
        holder->SetActive(false);
        holder->AddComponent<core::HVAutoLoader>()->prefabForLoad = *e.FindTemplate(PopupInputTimer::kTemplate);
        m_popupInputTimer = holder;
    }
    engine::GameObject* holder = m_popupInputTimer.Get();
    holder->SetActive(true);
    engine::Transform* first = holder->transform().childCount() > 0 ? holder->transform().GetChild(0) : nullptr;
    auto* popup = first ? first->gameObject().GetComponent<PopupInputTimer>() : nullptr;
    if (!popup) return;
    const engine::Weak<CanvasEditor> self(this);
    popup->m_callback = [self, id, hp](int moves) {
        CanvasEditor* canvas = self.Get();
        if (!canvas) return;
        // The moves belong to the template: every time bomb placed with it gets them.
        if (board::PuzzleManager* board = board::PuzzleManager::Instance())
            for (auto& entry : board->m_blockObstacles)
                if (entry.m_obstacleId == id && entry.m_obstacleHp == hp) entry.m_timeCount = moves;
        for (auto& entry : canvas->m_blockObstacles)
            if (entry.m_obstacleId == id && entry.m_obstacleHp == hp) entry.m_timeCount = moves;
        canvas->ShowMessage("Time bomb: " + std::to_string(moves) + " moves");
    };
}

void CanvasEditor::SetBlockType(int count) {
    engine::Engine& e = engine();
    RegisterToolTemplates(e);
    engine::GameObject* parent = m_normalBlockParents.Get();
    if (!parent || !e.FindTemplate(m_btnBlocks)) return;
    OneChoice(parent);
    DestroyChildren(parent);
    core::Static& s = *Static::Instance();
    // A choice the new colour count no longer has goes; one it still has stays lit.
    if (!PieceChoiceFits(s.s_selectedBlockIndex, s.s_selectedBlockType, count)) {
        s.s_selectedBlockIndex = -1;
        s.s_selectedBlockType = BlockType::None;
    }
    const OtherGroups others = ClearedGroups(Palette::Piece, false);
    auto add = [&](int index, BlockType type, const std::string& sprite, const std::string& name) {
        engine::GameObject* go = MakeButton(e, m_btnBlocks, parent, name);
        auto* button = go ? go->GetComponent<BlockButton>() : nullptr;
        if (!button) return;
        if (engine::Image* image = button->m_image.Get()) {
            image->SetSprite(sprite);
            image->SetEnabled(static_cast<bool>(image->sprite));
        }
        button->Init(index, type, others);
        if (s.s_selectedBlockIndex == index && s.s_selectedBlockType == type)
            if (engine::Toggle* t = button->m_toggle.Get()) t->SetIsOnWithoutNotify(true);
    };
    for (const auto& entry : m_blockObstacles)
        if (entry.m_isGoalBlock)
            add(entry.m_obstacleId, BlockType::Escape, ButtonSprite(entry), "Goal" + std::to_string(entry.m_obstacleId));
    for (int c = 0; c < count; ++c)
        add(c, BlockType::None, "block_" + std::to_string(c), "Colour" + std::to_string(c));
    add(0, BlockType::LineH, "block_h_line", "LineH");
    add(0, BlockType::LineV, "block_v_line", "LineV");
    add(0, BlockType::Bomb, "block_bomb", "Bomb");
    for (int c = 0; c < count; ++c)
        add(c, BlockType::Star, "block_" + std::to_string(c) + "_star", "Star" + std::to_string(c));
}

void CanvasEditor::NoneBlock() {
    TurnOffChoices(Groups({Palette::Middle, Palette::Tile, Palette::PieceObstacle, Palette::Piece}));
}

void CanvasEditor::SetTileTool(bool on, TileType type, bool gravity) {
    core::Static& s = *Static::Instance();
    if (on) {
        if (gravity) s.s_isSelectedGravity = true;
        NoneBlock();
        s.s_selectedTileType = type;
    } else {
        if (gravity) s.s_isSelectedGravity = false;
        s.s_selectedTileType = TileType::None;
    }
    s.s_selectedObstacleId = -1;
    s.s_selectedObstacleHp = 0;
}

void CanvasEditor::StartTile(bool on) { SetTileTool(on, TileType::Start, false); }
void CanvasEditor::EndTile(bool on) { SetTileTool(on, TileType::End, false); }
void CanvasEditor::NoneTile(bool on) { SetTileTool(on, TileType::None, false); }
void CanvasEditor::NothingTile(bool on) { SetTileTool(on, TileType::Nothing, false); }
void CanvasEditor::SetGravity(bool on) { SetTileTool(on, TileType::None, true); }

void CanvasEditor::SetNoParticle(bool on) { board::PuzzleManager::s_isNoParticle = on; }

void CanvasEditor::BuildToolControls() {
    if (m_buttonOverview || m_pages.size() < 3) return;
    engine::GameObject* tools = m_pages[2].Get();
    if (!tools) return;
    constexpr float kX = 420, kY = 96, kW = 284, kH = 64;
    ui::look::ButtonParts all = ui::look::MakeButton(engine(), tools, "ButtonOverview", ui::Term("Ed_AllBoards"),
                                                     ui::look::ButtonStyle::Secondary, {0, 1},
                                                     {kX + kW / 2, -(kY + kH / 2)}, {kW, kH});
    const engine::Weak<CanvasEditor> self(this);
    all.button->onClick.AddListener([self] {
        if (self) self->ResetMapZoom();
    });
    m_buttonOverview = all.button;
}

void CanvasEditor::ResetMapZoom() {
    if (board::PuzzleManager* board = board::PuzzleManager::Instance()) board->ResetMapZoom();
}

}  // namespace editor
