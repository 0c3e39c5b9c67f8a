/*
 * Runs the world map: a scrolling list of level groups whose rows open to show a button per level.
 * UpdateItems turns the released level count into row models and sizes; the scroll list then asks
 * for rows through CreateRow and BindRow, and LevelTop::SetHeight builds the buttons of an open
 * row. While a row opens or closes, the adapter first gets size requests and then a state change,
 * and it keeps model, row and list in step. Progress comes from the shared Static record, and a
 * tap on a level leaves its map text there before switching to the game.
 */
#include "ui/WorldMap.h"

#include <algorithm>
#include <charconv>

#include "board/PuzzleManager.h"
#include "core/HVWWW.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "ui/PopupCommon.h"
#include "ui/PopupController.h"
#include "ui/PopupStarGiftBox.h"
#include "ui/Terms.h"

namespace ui {

namespace {

using core::ObjectManager;
using core::Static;

// Names the stored flag that is 1 once a group's gift has been taken. ShowGiftPopup writes it and
// BindRow reads it, both with the group counted from 0.
std::string StarBonusKey(int group) { return "StarBonus_" + std::to_string(group); }

void SetTextColour(engine::Text* text, engine::Color colour) {
    if (text) text->color = colour;
}

void ShowText(engine::Text* text, bool shown) {
    if (text) text->SetEnabled(shown);
}

}  // namespace

int GroupCount(int releasedLevels) {
    if (releasedLevels <= 0) return 0;
    // Rounds up so that a part-filled last group still gets a row: with 20 levels to a group, 41
    // released levels give (41 + 19) / 20 = 3.
    return (releasedLevels + kLevelsPerGroup - 1) / kLevelsPerGroup;
}

int LevelsInGroup(int group, int releasedLevels) {
    // Groups count from 0. With 45 released levels, group 0 is held to 20, group 2 gets 45 - 40 =
    // 5, and group 3 comes to -15, held to 0.
    return std::clamp(releasedLevels - group * kLevelsPerGroup, 0, kLevelsPerGroup);
}

// ---- LevelCell ------------------------------------------------------------------------

void LevelCell::InitLevel() {
    engine::Button* button = m_btnLevel.Get();
    if (!button) return;
    // Clearing first means that a repeated call leaves one handler, not two. The handler holds a
    // weak reference because cells are destroyed whenever their row is rebuilt.
    button->onClick.RemoveAllListeners();
    const engine::Weak<LevelCell> self(this);
    button->onClick.AddListener([self] {
        if (self) self->OnClickLevel();
    });
}

void LevelCell::OnClickLevel() {
    ObjectManager* root = ObjectManager::Instance();
    // A second tap while the screen changes would start the level twice.
    if (root && root->IsSwitching()) return;
    PlayClick();
    // Loaded before any shared state changes, so a missing or empty map leaves the current level
    // and the saved map text as they were.
    auto text = engine().resources().LoadText("Maps/" + core::LevelName(m_btnIndex));
    if (!text || text.value().empty()) {
        engine::Log::Warning("world map: level ", m_btnIndex, " cannot be started: ",
                             text ? std::string("its file is empty") : text.error());
        return;
    }
    Static& st = *Static::Instance();
    // Both fields are set before the switch is requested.
    st.s_saveMapData = std::move(text).value();
    st.s_currentLevel = m_btnIndex;
    if (root) root->ForwardToGame(false);
}

// ---- LevelTop -------------------------------------------------------------------------

void LevelTop::SetGiftBox(bool isOpen) {
    engine::Button* box = m_giftBox.Get();
    if (!box) return;
    // A box that cannot be taken yet stays visible at an alpha of 100/255, about 0.39, with its
    // button disabled.
    if (auto* image = box->GetComponent<engine::Image>()) image->color = {1, 1, 1, isOpen ? 1.0f : 100.0f / 255.0f};
    box->SetEnabled(isOpen);
}

void LevelTop::SetRotatePlay(bool isOpen) {
    PlayClick();
    ObjectManager* root = ObjectManager::Instance();
    engine::Image* mark = m_imagePlay.Get();
    // Only the play mark turns; comparing sprites is how a locked row is told apart. The click has
    // already sounded by then, for a locked row too.
    if (!mark || !root || !root->m_levelTopPlay || mark->sprite != root->m_levelTopPlay) return;
    // Ends a turn still running, so that two tweens never drive the same rotation. `isOpen` is the
    // state being moved to.
    engine::DOKill(mark->transform());
    engine::DOLocalRotate(mark->transform(), {0, 0, isOpen ? -90.0f : 0.0f}, 0.2f);
}

// Brings the row in line with m_isOpen. It starts by emptying the button parent, so it can be
// called again on a reused row without doubling the buttons. `isTweening` means that SetRotatePlay
// is already turning the mark.
void LevelTop::SetHeight(bool isTweening) {
    if (!GetComponent<engine::RectTransform>()) return;
    if (engine::RectTransform* parent = m_parentButtons.Get()) {
        engine::Transform& t = parent->transform();
        // Goes from last to first, so removing a child does not shift the indices still to visit.
        // The removal is immediate because RevealCurrentLevel finds a cell by its child position,
        // which leftover buttons would push back.
        for (int i = t.childCount() - 1; i >= 0; --i)
            if (engine::Transform* child = t.GetChild(i)) engine().DestroyImmediate(&child->gameObject());
    }
    SetTextColour(m_textTitle.Get(), m_isOpen ? m_colorOpenTitle : m_colorCloseTitle);
    SetTextColour(m_textSubTitle.Get(), m_isOpen ? m_colorOpenSubTitle : m_colorCloseSubTitle);
    SetTextColour(m_textMeshSubTitle.Get(), m_isOpen ? m_colorOpenSubTitle : m_colorCloseSubTitle);
    if (engine::Image* bar = m_imageBar.Get()) bar->color = m_isOpen ? m_colorOpenBar : m_colorCloseBar;

    ObjectManager* root = ObjectManager::Instance();
    // Outside a tween the mark jumps straight to its final angle, after any turn that would
    // overwrite it is ended. During one it is left alone, or the turn just begun would be cut off.
    if (!isTweening && m_imagePlay) {
        const bool play = root && root->m_levelTopPlay && m_imagePlay->sprite == root->m_levelTopPlay;
        engine::DOKill(m_imagePlay->transform());
        m_imagePlay->transform().SetLocalEulerAngles({0, 0, play && m_isOpen ? -90.0f : 0.0f});
    }
    if (!m_isOpen || m_buttonLevel.empty() || !m_parentButtons) return;

    const Static& st = *Static::Instance();
    // Without an ObjectManager the number of map records serves as the released count. BindRow and
    // UpdateItems use the same rule; they must agree, or a row's height would not fit its buttons.
    const int released = root ? root->m_releaseMapCount : static_cast<int>(st.s_mapDatas.size());
    const int count = LevelsInGroup(m_index, released);
    board::PuzzleManager* board = board::PuzzleManager::Instance();
    for (int i = 1; i <= count; ++i) {
        // Levels count from 1 and groups from 0: i = 5 in group 2 is level 20 * 2 + 5 = 45.
        const int level = kLevelsPerGroup * m_index + i;
        engine::GameObject* go = engine().Instantiate(m_buttonLevel, m_parentButtons->gameObject());
        if (!go) return;
        if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0, 0});
        go->transform().SetLocalScale({1, 1, 1});
        auto* cell = go->GetComponent<LevelCell>();
        if (!cell) continue;
        cell->m_btnIndex = level;
        const std::string number = std::to_string(level);
        if (cell->m_textLevel) cell->m_textLevel->SetText(number);
        if (cell->m_textMeshLevel) cell->m_textMeshLevel->SetText(number);
        cell->InitLevel();

        engine::Image* goal = cell->m_missionImage.Get();
        // Records count from 0, so level 45 reads record 44.
        const std::size_t record = static_cast<std::size_t>(level - 1);
        if (goal && record < st.s_mapDatas.size() && !st.s_mapDatas[record].m_obsId.empty()) {
            goal->SetEnabled(true);
            const std::string& idText = st.s_mapDatas[record].m_obsId;
            int id = -1;
            const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
            // Requiring the parse to reach the end of the text rejects a part-number such as
            // "12a", which would otherwise pass as 12. A rejected id leaves the image with the
            // sprite it had.
            if (error == std::errc() && end == idText.data() + idText.size() && id >= 0 && board)
                goal->SetSprite(board->FindMissionSprite(id));
        }
        engine::Button* button = cell->m_btnLevel.Get();
        engine::Image* face = button ? button->GetComponent<engine::Image>() : nullptr;
        engine::Image* stars = cell->m_imageStars.Get();
        auto setFace = [&](const engine::SpriteRef& sprite) {
            if (face && sprite) face->SetSprite(sprite);
        };
        const engine::Color lockText = root ? root->m_levelLockTextColor : engine::Color{1, 1, 1, 1};
        const engine::Color completeText = root ? root->m_levelCompleteTextColor : engine::Color{1, 1, 1, 1};
        const engine::Color normalText = root ? root->m_levelNormalTextColor : engine::Color{1, 1, 1, 1};
        // The best level splits the cells three ways. At 45, level 46 is locked and its button
        // disabled, 44 is complete and may show stars, and 45 itself gets the glow and the shine.
        if (level > st.s_bestLevel) {
            cell->UnSetParticleGlow();
            if (stars) stars->gameObject()->SetActive(false);
            if (button) button->SetEnabled(false);
            ShowText(cell->m_textLevel.Get(), true);
            ShowText(cell->m_textMeshLevel.Get(), true);
            SetTextColour(cell->m_textLevel.Get(), lockText);
            SetTextColour(cell->m_textMeshLevel.Get(), lockText);
            if (root) setFace(root->m_levelLock);
            if (goal) goal->color = {0.5f, 0.5f, 0.5f, 1};
        } else if (level < st.s_bestLevel) {
            if (button) button->SetEnabled(true);
            ShowText(cell->m_textLevel.Get(), true);
            ShowText(cell->m_textMeshLevel.Get(), true);
            cell->UnSetParticleGlow();
            if (root) setFace(root->m_levelComplete);
            SetTextColour(cell->m_textLevel.Get(), completeText);
            SetTextColour(cell->m_textMeshLevel.Get(), completeText);
            if (goal) goal->color = {1, 1, 1, 1};
            // The star list can be shorter than the list of levels, so its size is checked before
            // the read at level - 1.
            if (stars && st.s_levelStars.size() >= static_cast<std::size_t>(level)) {
                // A stored count above 3 would index past the pictures: it shows three.
                const int s = std::min(st.s_levelStars[record], 3);
                // The pictures are indexed by the star count itself: entry 0 is skipped, and three
                // stars need at least four entries. A count of 0 or less hides the image.
                const bool picture = root && s >= 1 && static_cast<std::size_t>(s) < root->m_spriteStars.size();
                stars->gameObject()->SetActive(picture);
                if (picture) stars->SetSprite(root->m_spriteStars[static_cast<std::size_t>(s)]);
            }
        } else {
            if (button) button->SetEnabled(true);
            ShowText(cell->m_textLevel.Get(), true);
            ShowText(cell->m_textMeshLevel.Get(), true);
            cell->SetParticleGlow();
            if (stars) stars->gameObject()->SetActive(false);
            if (root) setFace(root->m_levelNormal);
            SetTextColour(cell->m_textLevel.Get(), normalText);
            if (goal) goal->color = {1, 1, 1, 1};
        }
        if (engine::Image* shine = cell->m_imageShine.Get()) shine->gameObject()->SetActive(level == st.s_bestLevel);
    }
}

void LevelTop::ShowGiftPopup() {
    PopupController* popups = PopupController::Instance();
    if (!popups || !popups->m_popupBonusFor3Star) return;
    auto* bonus = PopupController::Open<PopupBonusFor3Star>(popups->m_popupBonusFor3Star);
    if (!bonus) return;
    // Only the take button runs this: leaving any other way keeps the group's box.
    const engine::Weak<LevelTop> self(this);
    // Copied so that the flag is stored for the group whose popup was opened, even if the row has
    // since been destroyed or bound to another group.
    const int group = m_index;
    bonus->m_callback = [self, group] {
        engine::Engine* e = engine::Engine::Current();
        if (!e) return;
        e->store().SetInt(StarBonusKey(group), 1);
        (void)e->store().Save();
        if (self && self->m_giftBox) self->m_giftBox->gameObject()->SetActive(false);
    };
}

// ---- the list -------------------------------------------------------------------------

void ScrollViewAdapterLevelTop::Awake() {
    // The first list keeps the slot, and OnDestroy clears it only for its holder, so the end of a
    // second list does not drop the first.
    if (!_instance) _instance = this;
}

void ScrollViewAdapterLevelTop::OnDestroy() {
    if (_instance.Is(this)) _instance.Reset();
    _Adapter.reset();
}

void ScrollViewAdapterLevelTop::Start() {
    // Made before the callbacks are set: rowSize reads its sizes, CreateRow hands it to the rows
    // as their handler, and UpdateItems returns at once without it.
    _Adapter = std::make_unique<MyScrollRectAdapter>(*this);
    if (engine::ScrollList* scroll = list()) {
        const engine::Weak<ScrollViewAdapterLevelTop> self(this);
        scroll->createRow = [self](int index) -> engine::GameObject* { return self ? self->CreateRow(index) : nullptr; };
        scroll->bindRow = [self](engine::GameObject& view, int index) {
            if (self) self->BindRow(view, index);
        };
        scroll->rowSize = [self](int index) {
            if (!self || !self->_Adapter) return 0.0f;
            const auto& sizes = self->_Adapter->sizes;
            return index >= 0 && static_cast<std::size_t>(index) < sizes.size() ? sizes[static_cast<std::size_t>(index)]
                                                                                 : self->adapterParams.itemSize;
        };
    }
    m_started = true;
    UpdateItems();
}

void ScrollViewAdapterLevelTop::OnEnable() {
    // OnEnable can run before Start, when there is no adapter yet; Start then does the first build
    // itself. Later enables rebuild the rows from the current progress.
    if (m_started) UpdateItems();
}

int ScrollViewAdapterLevelTop::TargetRow() const {
    const int n = static_cast<int>(adapterParams.data.size());
    if (n == 0) return 0;
    // Level 20 gives 19 / 20 = row 0 and level 21 gives row 1. The clamp puts a level beyond the
    // released ones on the last row.
    return std::clamp((Static::Instance()->s_currentLevel - 1) / kLevelsPerGroup, 0, n - 1);
}

void ScrollViewAdapterLevelTop::UpdateItems() {
    engine::ScrollList* scroll = list();
    if (!scroll || !_Adapter) return;
    scroll->paddingStart = m_paddingTop;
    scroll->paddingEnd = m_paddingBottom;
    ObjectManager* root = ObjectManager::Instance();
    const int released = root ? root->m_releaseMapCount : static_cast<int>(Static::Instance()->s_mapDatas.size());
    const int n = GroupCount(released);
    // The models are filled before the row count is set, because BindRow ignores an index that has
    // no model.
    adapterParams.data.clear();
    for (int g = 0; g < n; ++g) adapterParams.data.push_back({g, false, false});
    // A rebuild ends any animation under way: its rows are gone.
    _Adapter->m_isExpanding = false;
    _Adapter->ChangeItemsCount(n);
    if (n == 0) return;
    const int target = TargetRow();
    scroll->ScrollTo(target);
    // Marks the coming opening as the automatic one. OnExpandedStateChanged uses the mark once to
    // scroll to the level's cell, so later openings by the player do not move the list.
    m_revealCurrent = true;
    const engine::Weak<ScrollViewAdapterLevelTop> self(this);
    engine().tweens().DelayedCall(
        0.3f,
        [self, target] {
            // The map may have been destroyed or hidden during the delay. If the row has no view
            // or is already open, no opening will follow, so the mark is dropped below.
            if (!self || !self->list() || !self->gameObject()->activeInHierarchy()) return;
            engine::GameObject* view = self->list()->ViewOfRow(target);
            auto* control = view ? view->GetComponent<engine::ExpandOnTap>() : nullptr;
            if (control && !control->expanded)
                control->OnClicked();
            else
                self->m_revealCurrent = false;
        },
        true);
}

void ScrollViewAdapterLevelTop::RevealCurrentLevel(engine::GameObject& row) {
    engine::ScrollList* scroll = list();
    const auto* top = row.GetComponent<LevelTop>();
    if (!scroll || !top || !top->m_parentButtons) return;
    const int level = Static::Instance()->s_currentLevel;
    const int first = kLevelsPerGroup * top->m_index + 1;
    // SetHeight adds the buttons in level order, so the child position follows from the level:
    // level 45 in group 2 is 45 - 41 = 4.
    const int place = level - first;
    engine::Transform& buttons = top->m_parentButtons->transform();
    if (place < 0 || place >= buttons.childCount()) return;
    // The row has just changed size, so the layout is brought up to date before any bounds are
    // read.
    engine::Canvas::UpdateAllLayouts(engine());
    const auto* cellRect = buttons.GetChild(place)->gameObject().GetComponent<engine::RectTransform>();
    const auto* viewRect = scroll->GetComponent<engine::RectTransform>();
    if (!cellRect || !viewRect) return;
    // Screen y runs down, as the scroll offset does.
    const engine::Rect cell = cellRect->ScreenBounds(), view = viewRect->ScreenBounds();
    constexpr float kMargin = 12;
    float by = 0;
    // A positive `by` scrolls further down. For a view from y 100 to 700 and a cell from 680 to
    // 760, it is 760 + 12 - 700 = 72. The top edge is tested second, with this shift applied, so
    // it wins when the cell and its margins do not fit.
    if (cell.y + cell.height + kMargin > view.y + view.height) by = cell.y + cell.height + kMargin - (view.y + view.height);
    if (cell.y - by - kMargin < view.y) by = cell.y - kMargin - view.y;
    if (by != 0) scroll->SetScrollOffset(scroll->scrollOffset() + by);
}

void ScrollViewAdapterLevelTop::MyScrollRectAdapter::ChangeItemsCount(int count) {
    // The sizes are reset to the closed height before the list gets its new count, because its
    // rowSize callback reads them.
    sizes.assign(static_cast<std::size_t>(std::max(0, count)), m_owner.adapterParams.itemSize);
    if (engine::ScrollList* scroll = m_owner.list()) scroll->SetRowCount(count);
}

// The index is not needed here, since BindRow gives the view its group later.
engine::GameObject* ScrollViewAdapterLevelTop::CreateRow(int) {
    engine::ScrollList* scroll = list();
    if (!scroll) return nullptr;
    engine::GameObject* view = engine().Instantiate(adapterParams.itemPrefab, scroll->content().gameObject());
    if (!view) return nullptr;
    if (auto* control = view->GetComponent<engine::ExpandOnTap>()) control->handler = _Adapter.get();
    return view;
}

int ScrollViewAdapterLevelTop::RowOfView(const engine::GameObject& view) const {
    const auto* top = view.GetComponent<LevelTop>();
    if (!top || !list()) return -1;
    // Views are reused, so m_index alone is no proof. It counts only while the list shows this
    // very view at that row; otherwise the answer is -1 and the adapter leaves the row alone.
    return list()->ViewOfRow(top->m_index) == &view ? top->m_index : -1;
}

void ScrollViewAdapterLevelTop::BindRow(engine::GameObject& view, int index) {
    auto* top = view.GetComponent<LevelTop>();
    if (!top || index < 0 || static_cast<std::size_t>(index) >= adapterParams.data.size()) return;
    const LevelTopModel& model = adapterParams.data[static_cast<std::size_t>(index)];
    if (top->m_banner) top->m_banner->SetActive(false);
    // Index and open state are copied from the model first because SetHeight, called last, builds
    // the buttons from them. It also reads the mark's sprite, which is chosen in between.
    top->m_index = model.m_index;
    top->m_isOpen = model.m_isExpanded;

    if (top->m_imagePlay) {
        const int g = model.m_index;
        const Static& st = *Static::Instance();
        ObjectManager* root = ObjectManager::Instance();
        // A group unlocks when its first level is reached: group 1 needs a best level of 21, since
        // 20 < 21 holds and 20 < 20 does not.
        const bool unlocked = kLevelsPerGroup * g < st.s_bestLevel;
        if (auto* rt = top->m_imagePlay->GetComponent<engine::RectTransform>())
            rt->SetAnchoredPosition(unlocked ? engine::Vec2{0, -5} : engine::Vec2{-5, -5});
        if (root) {
            const engine::SpriteRef& mark = unlocked ? root->m_levelTopPlay : root->m_levelTopLock;
            if (mark) top->m_imagePlay->SetSprite(mark);
        }
        const int released = root ? root->m_releaseMapCount : static_cast<int>(st.s_mapDatas.size());
        const int levels = LevelsInGroup(g, released);
        // Each stored count is held to 0 to 3 and a missing one adds nothing, so the total reaches
        // `most` only when every released level of the group has three stars.
        int total = 0;
        for (int i = kLevelsPerGroup * g; i < kLevelsPerGroup * g + levels; ++i)
            if (static_cast<std::size_t>(i) < st.s_levelStars.size())
                total += std::clamp(st.s_levelStars[static_cast<std::size_t>(i)], 0, 3);
        // A full group holds 60 stars; a partial last one three per released level.
        const int most = 3 * levels;
        if (engine::Text* title = top->m_textTitle.Get()) {
            title->SetText(Term("Ui_Dungeon") + std::to_string(g + 1));
            if (const std::string font = Term("FONT3"); font != "FONT3") title->SetFont(font);
        }
        const std::string range =
            std::to_string(kLevelsPerGroup * g + 1) + "-" + std::to_string(kLevelsPerGroup * g + levels);
        if (engine::Text* sub = top->m_textSubTitle.Get()) {
            sub->SetText(range);
            if (const std::string font = Term("FONT3"); font != "FONT3") sub->SetFont(font);
        }
        if (top->m_textMeshSubTitle) top->m_textMeshSubTitle->SetText(range);
        const std::string starText = std::to_string(total) + "/" + std::to_string(most);
        if (top->m_textStarCount) top->m_textStarCount->SetText(starText);
        if (top->m_textMeshStarCount) top->m_textMeshStarCount->SetText(starText);
        if (top->m_giftBox) {
            top->m_giftBox->gameObject()->SetActive(engine().store().GetInt(StarBonusKey(g), 0) == 0);
            // The `most > 0` test keeps a group without levels, at 0 of 0, from counting as full.
            top->SetGiftBox(most > 0 && total == most);
        }
        const float ratio = most > 0 ? static_cast<float>(total) / static_cast<float>(most) : 0.0f;
        if (top->m_imageGuage) top->m_imageGuage->SetFillAmount(ratio);
        if (top->m_imageLine) top->m_imageLine->gameObject()->SetActive(ratio >= 0.5f);

        if (auto* control = view.GetComponent<engine::ExpandOnTap>()) {
            control->SetExpanded(model.m_isExpanded);
            // Only a closed row takes its collapsed size from `sizes`; for an open row that entry
            // holds the enlarged height.
            if (!model.m_isExpanded && _Adapter && static_cast<std::size_t>(index) < _Adapter->sizes.size())
                control->collapsedSize = _Adapter->sizes[static_cast<std::size_t>(index)];
            control->expandedSize = control->collapsedSize + ExpandedButtonsHeight(levels);
        }
    }
    top->SetHeight(false);
}

// Handles each step of a row's size animation, and the first step also starts the visible change.
// Opening builds the buttons right away, so they are there while the row grows; closing leaves
// them until OnExpandedStateChanged, so the row does not empty while it shrinks.
bool ScrollViewAdapterLevelTop::MyScrollRectAdapter::HandleSizeChangeRequest(engine::GameObject& row, float newSize) {
    const int index = m_owner.RowOfView(row);
    if (index < 0) return false;
    auto* top = row.GetComponent<LevelTop>();
    // A size the list refuses is not recorded, which keeps `sizes` equal to what the list uses.
    if (!m_owner.list()->ResizeRow(index, newSize)) return true;
    sizes[static_cast<std::size_t>(index)] = newSize;
    // Later steps stop here. The flag falls when the animation ends or the list is rebuilt; if it
    // stayed up, the next opening would change the height but build no buttons.
    if (m_isExpanding) return true;
    m_isExpanding = true;
    top->SetRotatePlay(!top->m_isOpen);
    if (top->m_isOpen) return true;
    m_owner.adapterParams.data[static_cast<std::size_t>(index)].m_isExpanded = true;
    top->m_isOpen = true;
    top->SetHeight(true);
    return true;
}

void ScrollViewAdapterLevelTop::MyScrollRectAdapter::OnExpandedStateChanged(engine::GameObject& row, bool expanded) {
    const int index = m_owner.RowOfView(row);
    if (index < 0) return;
    m_isExpanding = false;
    if (expanded) {
        // The scroll waits for the end of the opening, when the row has its full height. Opening
        // another row leaves the mark in place.
        if (m_owner.m_revealCurrent && index == m_owner.TargetRow()) {
            m_owner.m_revealCurrent = false;
            m_owner.RevealCurrentLevel(row);
        }
        return;
    }
    auto* top = row.GetComponent<LevelTop>();
    // The model is changed along with the row because BindRow restores a reused view from it.
    // SetHeight then removes the buttons.
    m_owner.adapterParams.data[static_cast<std::size_t>(index)].m_isExpanded = false;
    top->m_isOpen = false;
    top->SetHeight(false);
}

// ---- the star gift-box button ---------------------------------------------------------

void ButtonStarGiftBox::Start() { Check(); }
void ButtonStarGiftBox::OnEnable() { Check(); }

// The button is enabled once the collected stars reach the reward count; equal is enough.
void ButtonStarGiftBox::Check() {
    const Static& st = *Static::Instance();
    if (st.s_getStarCount < st.s_rewardStarCount)
        StopAnimation();
    else
        StartAnimation();
}

// No animation runs here or in StopAnimation: the state shows as a white or grey tint and an
// enabled or disabled button.
void ButtonStarGiftBox::StartAnimation() {
    if (auto* button = GetComponent<engine::Button>()) button->SetEnabled(true);
    if (auto* image = GetComponent<engine::Image>()) image->color = {1, 1, 1, 1};
}

void ButtonStarGiftBox::StopAnimation() {
    if (auto* button = GetComponent<engine::Button>()) button->SetEnabled(false);
    if (auto* image = GetComponent<engine::Image>()) image->color = {139.0f / 255, 139.0f / 255, 139.0f / 255, 1};
}

void ButtonStarGiftBox::GetReward() {
    PopupController* popups = PopupController::Instance();
    if (!popups || !popups->m_popupStarGiftBox) return;
    popups->m_popupStarGiftBox->SetActive(true);
}

}  // namespace ui
