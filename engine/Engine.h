#pragma once
// The engine: owns every scene object, the frame loop and the services the game
// reaches (clock, sequences, tweens, random, store, resources, audio).
//
// One frame: Start of new components, Update, audio, sequences, tweens, LateUpdate,
// render, end-of-frame sequences, deferred destroys, then a requested scene load.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/GameObject.h"

namespace engine {

class Random;
class KeyValueStore;
class Resources;
class AudioSystem;
namespace tween {
class TweenManager;
}

// A template ("prefab"): builds an object tree under a root the engine made for it.
// Hooks of the new objects run once the whole tree is built, as for a copied prefab.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
    bool startActive = true;
    explicit operator bool() const { return static_cast<bool>(build); }
};

struct EngineOptions {
    bool headless = true;
    // Headless frames all last this long; windowed frames measure real time.
    float fixedDeltaTime = 1.0f / 60.0f;
    std::uint64_t seed = 0;
    std::filesystem::path assetsDir;  // empty: the program's (engine/AssetsDir.h)
    // The player's data folder (store, settings overrides, logs); empty: none, as in
    // tests that keep everything in memory.
    std::filesystem::path dataDir;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine. The game reaches its services and scene lookups through it,
    // as game code on a commercial engine reaches the engine's static API.
    static Engine* Current();

    const EngineOptions& options() const { return m_options; }
    FrameTime& time() { return m_time; }
    const FrameTime& time() const { return m_time; }
    void SetTimeScale(float scale) { m_time.timeScale = scale < 0 ? 0 : scale; }
    const UtcClock& utc() const { return *m_utc; }
    void SetUtcClock(std::unique_ptr<UtcClock> clock);

    CoroutineScheduler& sequences() { return m_sequences; }
    tween::TweenManager& tweens() { return *m_tweens; }
    Random& random() { return *m_random; }
    Resources& resources() { return *m_resources; }
    AudioSystem& audio() { return *m_audio; }
    // The player's key-value store; an in-memory one until SetStore hands a file one.
    KeyValueStore& store() { return *m_store; }
    void SetStore(std::unique_ptr<KeyValueStore> store);

    // --- objects ---
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    void RegisterTemplate(Template t);
    const Template* FindTemplate(const std::string& name) const;
    GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
    // Null (and a log line) when no template has that name.
    GameObject* Instantiate(const std::string& templateName, GameObject* parent = nullptr);

    // Takes effect at the end of the frame; until then the object still answers.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys the object once `delaySeconds` of game time have passed, at the end of
    // that frame, whether or not it is active then (a hidden effect still goes on time).
    void Destroy(GameObject* object, float delaySeconds);
    // Runs the destroy hooks now and kills every handle; memory is reclaimed at the end
    // of the frame, so a caller still inside one of the object's callbacks is safe.
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // The first active object with that name.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> RootObjects() const;
    std::size_t ObjectCount() const;

    // --- scenes ---
    void RegisterScene(std::string name, std::function<void(Engine&)> build);
    // The registered scenes' names, in name order.
    std::vector<std::string> SceneNames() const;
    // Loads at the end of the current frame, or before the next one when asked for
    // between frames: every object not kept across loads is destroyed, then the
    // scene's builder runs. False when no scene has that name.
    bool LoadScene(const std::string& name);
    const std::string& activeScene() const { return m_activeScene; }

    // A scene whose building can be spread over frames: each step builds a part of it,
    // inactive, and the last one wakes it. LoadScene still builds it all at once.
    using SceneSteps = std::vector<std::function<void()>>;
    void RegisterSceneInSteps(std::string name, std::function<SceneSteps(Engine&)> steps);
    // Builds such a scene one step at the end of each frame while the current scene
    // goes on. Once it is built and AllowActivation was called, at the end of that
    // frame every object not kept across loads and not built by this load is
    // destroyed, then the last step wakes the new scene: the scene that stands is the
    // one LoadScene would have built. Null (logged) when no such scene is registered.
    class SceneLoad {
    public:
        // The building steps done, 0 to 1 (1 once built, before it wakes).
        float progress() const { return m_total ? static_cast<float>(m_done) / static_cast<float>(m_total) : 1; }
        bool built() const { return m_done >= m_total; }
        void AllowActivation() { m_allowed = true; }
        // Set once the new scene has woken; also set (with `cancelled`) when another
        // load replaced this one first.
        bool done() const { return m_finished; }
        bool cancelled() const { return m_cancelled; }

    private:
        friend class Engine;
        std::size_t m_done = 0, m_total = 0;
        bool m_allowed = false, m_finished = false, m_cancelled = false;
    };
    std::shared_ptr<SceneLoad> LoadSceneInSteps(const std::string& name);
    bool HasSceneSteps(const std::string& name) const { return m_sceneSteps.count(name) != 0; }

    // --- frame loop ---
    void Step();  // one frame of the fixed length
    void Step(float deltaSeconds);
    void RunFrames(int count);
    void RunSeconds(float seconds);

    enum class Phase { BeforeUpdate, Render };
    using HookId = std::uint64_t;
    // Backends plug in here: input before Update, drawing after LateUpdate.
    HookId AddHook(Phase phase, std::function<void()> hook);
    void RemoveHook(HookId id);

    // Moves whenever something a pick reads may have changed: a transform, an object's
    // activity, layer or tag, an object or component made or destroyed, a collider or
    // camera switched on or off, a collider's shape. Equal numbers: picks at one point
    // still give what they gave, but for camera settings and sorting written directly,
    // which a kept pick compares itself (engine/input/Picking.h).
    std::uint64_t sceneRevision() const { return m_sceneRevision; }
    void MarkSceneChanged() { ++m_sceneRevision; }

    void RequestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

    // --- services ---
    // Subsystems outside the core (drawing, input, UI events) attach here, one per type,
    // made on first use with T(Engine&). They go after every scene object, newest first.
    template <class T>
    T* FindService() const;
    template <class T>
    T& Service();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct Entry {
        Component* component;
        LifeRef life;
        std::uint64_t order;  // attach order: hooks of one kind run in it
    };

    void OnComponentAttached(GameObject& go, Component& c);
    void RefreshActive(GameObject& go);
    void Activate(Component& c);
    void Deactivate(Component& c);
    void SetComponentEnabled(Component& c, bool enabled);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void ProcessDestroys();
    void Reclaim();
    void DoLoadScene();
    // One step of the load in steps, at a frame's end; wakes the scene when it may.
    void AdvanceLoadInSteps();
    void RunStarts();
    void QueueStart(Component& c);
    static void AddInOrder(std::vector<Entry>& list, const Entry& e);
    // The live components of one type, in attach order. A type's list is made by one
    // scan the first time it is asked for and kept up as components attach and go, so
    // lookups done every frame or every touch (cameras, colliders) do not walk the
    // whole scene.
    const std::vector<Entry>& EntriesOfType(std::type_index type, bool (*is)(const Component*)) const;
    // Calls Update (or LateUpdate) on the active, enabled components of the list,
    // dropping those that are dead or turned out to have no such hook.
    void RunUpdates(bool late);

    EngineOptions m_options;
    FrameTime m_time;
    std::unique_ptr<UtcClock> m_utc;
    CoroutineScheduler m_sequences;
    std::unique_ptr<tween::TweenManager> m_tweens;
    std::unique_ptr<Random> m_random;
    std::unique_ptr<Resources> m_resources;
    std::unique_ptr<AudioSystem> m_audio;
    std::unique_ptr<KeyValueStore> m_store;

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Entry> m_entries;
    struct TypedEntries {
        std::type_index type;
        bool (*is)(const Component*);
        std::vector<Entry> entries;
    };
    mutable std::deque<TypedEntries> m_typed;  // a deque: lists handed out stay put as types are added
    // Components that became active and enabled but have not started yet.
    std::vector<Entry> m_toStart;
    // Started components that may have an Update / LateUpdate, in attach order.
    std::vector<Entry> m_updates;
    std::vector<Entry> m_lateUpdates;
    std::vector<Weak<GameObject>> m_pendingDestroy;
    std::vector<Component*> m_pendingComponentDestroy;
    // Living objects a component was destroyed off since the last reclaim.
    std::vector<Weak<GameObject>> m_lostComponents;
    std::vector<std::pair<Weak<GameObject>, double>> m_timedDestroy;  // object, game-time deadline
    bool m_needsReclaim = false;
    std::uint64_t m_sceneRevision = 0;
    std::uint64_t m_nextId = 1;

    std::map<std::string, Template> m_templates;
    std::map<std::string, std::function<void(Engine&)>> m_scenes;
    std::string m_activeScene;
    std::optional<std::string> m_sceneToLoad;
    std::map<std::string, std::function<SceneSteps(Engine&)>> m_sceneSteps;
    struct LoadInSteps {
        std::string name;
        SceneSteps steps;
        std::size_t next = 0;
        std::vector<Weak<GameObject>> built;  // the roots its steps made
        std::shared_ptr<SceneLoad> load;
    };
    std::optional<LoadInSteps> m_loadInSteps;

    struct Hook {
        HookId id;
        Phase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> m_hooks;
    HookId m_nextHook = 1;
    bool m_quitRequested = false;
    Engine* m_previousCurrent = nullptr;

    struct ServiceSlot {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    std::vector<ServiceSlot> m_services;
};

template <class T>
T* Engine::FindService() const {
    for (const ServiceSlot& s : m_services)
        if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.object.get());
    return nullptr;
}

template <class T>
T& Engine::Service() {
    if (T* found = FindService<T>()) return *found;
    // Built before it is listed: a service that reaches other services while it is
    // made lists them first, so they outlive it.
    auto made = std::make_shared<T>(*this);
    m_services.push_back({std::type_index(typeid(T)), made});
    return *made;
}

namespace detail {
template <class T>
bool IsComponentOf(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}

// A type's list holds only components its test took: a component kind casts down
// statically; an interface a component also implements is still reached sideways.
template <class T>
T* AsListed(Component* c) {
    if constexpr (requires { static_cast<T*>(c); })
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (const Entry& e : EntriesOfType(std::type_index(typeid(T)), &detail::IsComponentOf<T>)) {
        if (!e.life.Alive()) continue;
        if (includeInactive || e.component->isActiveAndEnabled()) return detail::AsListed<T>(e.component);
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    const std::vector<Entry>& entries = EntriesOfType(std::type_index(typeid(T)), &detail::IsComponentOf<T>);
    std::vector<T*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) {
        if (!e.life.Alive()) continue;
        if (includeInactive || e.component->isActiveAndEnabled()) out.push_back(detail::AsListed<T>(e.component));
    }
    return out;
}

}  // namespace engine
