#pragma once
// The saved levels of the editor server: levels kept under free names beside the
// numbered stages. The save popup saves the board under a name (the last name used
// comes back the next time); the load popup lists every saved level, or those a search
// finds. Each row loads its level onto the board or deletes it on the server.
//
// Every request hides the busy overlay when its reply (or the lack of one) comes in,
// acts only on success and says on the message line why it failed.
#include <string>
#include <vector>

#include "engine/Json.h"
#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class Engine;
class GameObject;
class InputField;
class ScrollList;
class Text;
}  // namespace engine

namespace editor {

// One saved level as the server lists it.
struct LoadData {
    std::string m_mapId;
    std::string m_mapName;
    engine::Json m_mapData;  // the level
};

class ScrollViewAdapter;

// A row of the list: the level's name with its load and delete controls.
class LoadList : public engine::Component {
public:
    engine::Weak<engine::Text> m_textMapName;
    std::string m_mapId, m_mapName;
    engine::Json m_mapData;
    engine::Weak<ScrollViewAdapter> m_list;  // the list the row belongs to

    void OnLoad();
    void OnDelete();
};

// The list of saved levels shown in a popup, in server order.
class ScrollViewAdapter : public engine::Component {
public:
    static constexpr const char* kRowTemplate = "Editor/SavedRow";
    static constexpr float kRowHeight = 76;

    engine::Weak<engine::ScrollList> m_scrollView;
    std::vector<LoadData> m_listData;

    void UpdateItems(std::vector<LoadData> records);
    // Removes the first record with that id.
    void ReLoad(const std::string& id);

protected:
    void Start() override;

private:
    void Bind(engine::GameObject& row, int index);
};

class PopupSave : public ui::PopupCommon {
public:
    engine::Weak<engine::InputField> m_inputField;
    engine::Weak<ScrollViewAdapter> m_list;

    // Saves the board under the typed name.
    void OnSaveData();
    void SaveData(const std::string& name);
    // Lists every saved level.
    void LoadingData();

protected:
    // Each opening: the popup's own step only (no back-key entry, no open sound).
    void Start() override {}
    void OnEnable() override;
};

class PopupLoad : public ui::PopupCommon {
public:
    engine::Weak<engine::InputField> m_inputField;
    engine::Weak<ScrollViewAdapter> m_list;

    // Lists the saved levels the search field's text finds (all for none).
    void LoadMaps();
    void LoadingData(const std::string& search);

protected:
    void Start() override {}
    void OnEnable() override;
};

// The two popups, each under its own holder (inactive) under `parent`; returns the
// holders, save first.
struct SavedLevelPopups {
    engine::GameObject* save = nullptr;
    engine::GameObject* load = nullptr;
};
SavedLevelPopups BuildSavedLevelPopups(engine::Engine& e, engine::GameObject* parent);
void RegisterSavedRowTemplate(engine::Engine& e);

}  // namespace editor
