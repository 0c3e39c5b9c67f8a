/*
 * Owns the game objects and runs them frame by frame, together with sequences, tweens, audio and
 * scene loads. Components move through lists of entries: attaching adds them to m_entries,
 * activation queues their Start, and RunStarts passes them on to the update lists. Destruction has
 * two stages: DestroyNow calls the hooks and marks things dead, and Reclaim later drops dead
 * entries and frees the memory. Hooks may change nearly anything while a loop runs, so the loops
 * work on copies, indexes or life checks. Scene loads take place between frames.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace {
Engine* s_current = nullptr;

void CollectTree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.transform().children()) CollectTree(c->gameObject(), out);
}
}  // namespace

Engine* Engine::Current() { return s_current; }

Engine::Engine(EngineOptions options)
    : m_options(std::move(options)),
      m_utc(std::make_unique<SystemUtcClock>()),
      m_sequences(m_time),
      m_tweens(std::make_unique<tween::TweenManager>()),
      m_random(std::make_unique<Random>(m_options.seed)),
      m_resources(std::make_unique<Resources>(m_options.assetsDir)),
      m_audio(std::make_unique<AudioSystem>()),
      m_store(KeyValueStore::InMemory()) {
    // Engines may nest: the one that was current is remembered, and the destructor puts it back.
    m_previousCurrent = s_current;
    s_current = this;
}

Engine::~Engine() {
    // Hooks of the dying objects may still reach the services, so objects go first.
    m_sequences.StopEverything();
    // RootObjects returns a copy, so destroying while looping is fine; a root that an earlier hook
    // already destroyed is skipped inside DestroyNow.
    for (GameObject* root : RootObjects()) DestroyNow(*root);
    ProcessDestroys();
    // Destroy hooks may have started new sequences, so they are stopped a second time.
    m_sequences.StopEverything();
    m_tweens->KillAll(false);
    // Frees the dead objects while the services still exist. The services then go in reverse
    // order, last added first.
    Reclaim();
    while (!m_services.empty()) m_services.pop_back();
    if (s_current == this) s_current = m_previousCurrent;
}

void Engine::SetUtcClock(std::unique_ptr<UtcClock> clock) {
    // A null clock is ignored, so m_utc always points to one.
    if (clock) m_utc = std::move(clock);
}

void Engine::SetStore(std::unique_ptr<KeyValueStore> store) {
    if (store) m_store = std::move(store);
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    auto go = std::make_unique<GameObject>(*this, std::move(name));
    go->m_id = m_nextId++;
    GameObject* raw = go.get();
    m_objects.push_back(std::move(go));
    // A dead parent counts as none, and the object becomes a root.
    if (parent && parent->IsAlive())
        raw->transform().SetParent(&parent->transform(), false);
    else
        RefreshActive(*raw);
    return raw;
}

void Engine::RegisterTemplate(Template t) {
    std::string name = t.name;
    // A template registered again under the same name replaces the earlier one.
    m_templates[name] = std::move(t);
}

const Template* Engine::FindTemplate(const std::string& name) const {
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : &it->second;
}

// Builds the whole tree while it is suspended, then activates it in one go. Returns null when
// there is nothing to build, or when the builder or a hook destroyed the root.
GameObject* Engine::Instantiate(const Template& t, GameObject* parent) {
    if (!t.build) {
        Log::Error("template '" + t.name + "' has nothing to build");
        return nullptr;
    }
    auto go = std::make_unique<GameObject>(*this, t.name);
    go->m_id = m_nextId++;
    GameObject* root = go.get();
    m_objects.push_back(std::move(go));
    // A suspended root stays inactive, and so does what is built below it. No Awake runs until the
    // builder has attached and set up all components.
    root->m_suspended = true;
    root->m_activeSelf = t.startActive;
    if (parent && parent->IsAlive()) root->transform().SetParent(&parent->transform(), false);
    t.build(*root);
    if (!root->IsAlive()) return nullptr;
    root->m_suspended = false;
    // Awake and OnEnable run in here, provided the template starts active and the parent is
    // active.
    RefreshActive(*root);
    return root->IsAlive() ? root : nullptr;
}

GameObject* Engine::Instantiate(const std::string& templateName, GameObject* parent) {
    const Template* t = FindTemplate(templateName);
    if (!t) {
        LogOnce("template:" + templateName, LogLevel::Warning, "no template named '" + templateName + "'");
        return nullptr;
    }
    // Copy: the builder may register templates and so move the table's entries.
    Template copy = *t;
    return Instantiate(copy, parent);
}

void Engine::OnComponentAttached(GameObject& go, Component& c) {
    // Ids rise with each attachment, so they also serve as the order in which Start and the
    // updates run.
    c.m_id = m_nextId++;
    MarkSceneChanged();
    m_entries.push_back({&c, c.Life(), c.m_id});
    for (TypedEntries& t : m_typed)
        if (t.is(&c)) t.entries.push_back(m_entries.back());
    if (go.m_activeInHierarchy) Activate(c);
}

// The first request for a type scans all entries; later ones return the stored list, which
// OnComponentAttached extends. Entries of dead components stay in it until Reclaim, so callers
// must check life.
const std::vector<Engine::Entry>& Engine::EntriesOfType(std::type_index type, bool (*is)(const Component*)) const {
    for (const TypedEntries& t : m_typed)
        if (t.type == type) return t.entries;
    TypedEntries made{type, is, {}};
    for (const Entry& e : m_entries)
        if (e.life.Alive() && is(e.component)) made.entries.push_back(e);
    m_typed.push_back(std::move(made));
    return m_typed.back().entries;
}

// Runs Awake once, then OnEnable, then queues Start. Each hook may destroy the component or switch
// it off, so the conditions are tested again before every stage. Awake runs even on a disabled
// component.
void Engine::Activate(Component& c) {
    if (!c.IsAlive()) return;
    if (!c.m_awoken) {
        // Set before the call, so that an Awake which leads back here does not run twice.
        c.m_awoken = true;
        c.Awake();
    }
    if (c.IsAlive() && c.m_enabled && !c.m_enabledHookOn && c.m_gameObject->m_activeInHierarchy) {
        // Pairs the hooks: OnEnable is not repeated before an OnDisable, and Deactivate calls
        // OnDisable only after an OnEnable.
        c.m_enabledHookOn = true;
        c.OnEnable();
    }
    if (c.IsAlive() && c.m_enabled && c.m_gameObject->m_activeInHierarchy) QueueStart(c);
}

void Engine::QueueStart(Component& c) {
    // Start runs once in a component's life, and switching it off and on within a frame does not
    // queue it twice.
    if (c.m_started || c.m_startQueued) return;
    c.m_startQueued = true;
    m_toStart.push_back({&c, c.Life(), c.m_id});
}

void Engine::AddInOrder(std::vector<Entry>& list, const Entry& e) {
    // Nearly always the newest component, so nearly always at the end.
    auto at = list.end();
    // For example, 5 put into 2, 4, 7 goes before the 7. This happens when an older component
    // starts late.
    if (!list.empty() && list.back().order > e.order)
        at = std::upper_bound(list.begin(), list.end(), e.order,
                              [](std::uint64_t order, const Entry& x) { return order < x.order; });
    list.insert(at, e);
}

void Engine::Deactivate(Component& c) {
    if (c.m_enabledHookOn) {
        c.m_enabledHookOn = false;
        c.OnDisable();
    }
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
    c.m_enabled = enabled;
    if (c.m_seenByPicks) MarkSceneChanged();
    // On an inactive object only the flag changes; Activate reads it once the object becomes
    // active.
    if (!c.m_gameObject->m_activeInHierarchy) return;
    if (enabled)
        Activate(c);
    else
        Deactivate(c);
}

// Works out whether the object is active from its own flag, its parent and its suspension, and
// passes a change on to its components and then its children. Nothing happens when the result
// stays the same, which also ends the recursion early.
void Engine::RefreshActive(GameObject& go) {
    if (!go.IsAlive()) return;
    const Transform* parent = go.transform().parent();
    const bool parentActive = parent ? parent->gameObject().m_activeInHierarchy : true;
    const bool now = go.m_activeSelf && parentActive && !go.m_suspended;
    if (now == go.m_activeInHierarchy) return;
    // Stored before the hooks run, so they see the new state and a nested call can tell whether
    // anything changed.
    go.m_activeInHierarchy = now;
    MarkSceneChanged();
    // Hooks may add components; index, don't iterate.
    for (std::size_t i = 0; i < go.m_components.size(); ++i) {
        Component& c = *go.m_components[i];
        if (now) {
            Activate(c);
        } else {
            // Deactivating the object stops its components' sequences; disabling a single
            // component does not.
            m_sequences.StopAll(&c);
            Deactivate(c);
        }
        // A hook switched this object again; that call has handled the subtree.
        if (go.m_activeInHierarchy != now || !go.IsAlive()) return;
    }
    // A copy, since hooks below may add or move children.
    const std::vector<Transform*> children = go.transform().children();
    for (Transform* child : children) {
        if (go.m_activeInHierarchy != now) return;
        RefreshActive(child->gameObject());
    }
}

void Engine::Destroy(GameObject* object) {
    // m_destroyPending keeps an object from being queued twice. The object stays alive and usable
    // until ProcessDestroys.
    if (!object || !object->IsAlive() || object->m_destroyPending) return;
    object->m_destroyPending = true;
    m_pendingDestroy.push_back(object->weak());
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
    if (!object || !object->IsAlive()) return;
    // Zero, negative and NaN delays all go to the plain Destroy. Written as delaySeconds <= 0, the
    // test would let NaN through.
    if (!(delaySeconds > 0)) return Destroy(object);
    m_timedDestroy.emplace_back(object->weak(), m_time.time + static_cast<double>(delaySeconds));
}

void Engine::Destroy(Component* component) {
    if (!component || !component->IsAlive()) return;
    m_pendingComponentDestroy.push_back(component);
}

void Engine::DestroyImmediate(GameObject* object) {
    if (object && object->IsAlive()) DestroyNow(*object);
}

// Goes through the tree in three passes: OnDisable everywhere, OnDestroy everywhere, then marking
// dead. So during OnDestroy the other objects of the tree can still be reached. The memory stays
// until Reclaim, because loops further up the call stack may still hold pointers.
void Engine::DestroyNow(GameObject& go) {
    if (!go.IsAlive()) return;
    MarkSceneChanged();
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    // Weak handles, because a hook may destroy part of the tree itself; those objects are skipped.
    std::vector<Weak<GameObject>> handles(tree.begin(), tree.end());
    for (auto& h : handles) {
        if (!h) continue;
        GameObject& o = *h;
        const bool wasActive = o.m_activeInHierarchy;
        o.m_activeInHierarchy = false;
        for (std::size_t i = 0; i < o.m_components.size(); ++i) {
            Component& c = *o.m_components[i];
            m_sequences.StopAll(&c);
            if (wasActive) Deactivate(c);
        }
    }
    for (auto& h : handles) {
        if (!h) continue;
        GameObject& o = *h;
        for (std::size_t i = 0; i < o.m_components.size(); ++i) {
            Component& c = *o.m_components[i];
            if (c.IsAlive() && c.m_awoken) c.OnDestroy();
        }
    }
    // A hook destroyed this same object at once, and that nested call has finished the work.
    if (!go.IsAlive()) return;
    go.transform().Detach();
    // Objects a destroy hook parented under the dying tree go with it.
    tree.clear();
    CollectTree(go, tree);
    for (GameObject* o : tree) {
        for (auto& c : o->m_components) {
            // OnDestroy may have started new sequences, so they are stopped again before the
            // component dies.
            m_sequences.StopAll(c.get());
            c->MarkDead();
        }
        o->MarkDead();
    }
    MarkSceneChanged();
    m_needsReclaim = true;
}

void Engine::DestroyComponentNow(Component& c) {
    if (!c.IsAlive()) return;
    MarkSceneChanged();
    m_sequences.StopAll(&c);
    Deactivate(c);
    if (c.m_awoken) c.OnDestroy();
    m_sequences.StopAll(&c);
    c.MarkDead();
    MarkSceneChanged();
    // Notes the living owner, so that Reclaim sweeps its component list.
    if (c.m_gameObject->IsAlive()) m_lostComponents.push_back(c.m_gameObject->weak());
    m_needsReclaim = true;
}

void Engine::ProcessDestroys() {
    if (!m_timedDestroy.empty()) {
        // Frame times add up in float steps; 120 frames of 1/60 s count as 2 s.
        constexpr double kTimeEpsilon = 1e-6;
        // An object due at 2.0 is destroyed when the summed time reads 1.9999995, not a frame
        // later.
        const double now = static_cast<double>(m_time.time) + kTimeEpsilon;
        std::erase_if(m_timedDestroy, [&](const std::pair<Weak<GameObject>, double>& t) {
            if (!t.first) return true;
            if (t.second > now) return false;
            Destroy(t.first.Get());
            return true;
        });
    }
    // Destroy hooks may queue more, so this repeats until both queues are empty. Each queue is
    // moved out first, so that additions go to a fresh one.
    while (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty()) {
        auto components = std::move(m_pendingComponentDestroy);
        m_pendingComponentDestroy.clear();
        // A component pointer may belong to an object that died meanwhile: check its
        // entry before touching it.
        for (Component* c : components) {
            // Only compares the pointer and asks the entry's life. A component queued twice is
            // found dead the second time.
            const bool alive = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
                return e.component == c && e.life.Alive();
            });
            if (alive) DestroyComponentNow(*c);
        }
        auto objects = std::move(m_pendingDestroy);
        m_pendingDestroy.clear();
        for (auto& w : objects)
            if (w) DestroyNow(*w);
    }
}

void Engine::Reclaim() {
    // Must run after the hooks are done, since it frees objects; frames without a destruction cost
    // nothing here.
    if (!m_needsReclaim) return;
    m_needsReclaim = false;
    const auto dead = [](const Entry& e) { return !e.life.Alive(); };
    // The entry lists are cleaned before the objects are freed, so no entry is left with a pointer
    // to freed memory.
    std::erase_if(m_entries, dead);
    std::erase_if(m_toStart, dead);
    std::erase_if(m_updates, dead);
    std::erase_if(m_lateUpdates, dead);
    for (TypedEntries& t : m_typed) std::erase_if(t.entries, dead);
    // A dead object goes whole with its components; only the living ones that lost a
    // component alone need their lists swept, so a frame that breaks a few pieces does
    // not walk every object's components.
    for (const Weak<GameObject>& w : m_lostComponents)
        if (GameObject* o = w.Get()) std::erase_if(o->m_components, [](const auto& c) { return !c->IsAlive(); });
    m_lostComponents.clear();
    std::erase_if(m_objects, [](const auto& o) { return !o->IsAlive(); });
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    Transform* t = &object->transform();
    while (t->parent()) t = t->parent();
    // Marks the topmost object, because scene changes look only at roots and destroy whole trees.
    t->gameObject().m_persistent = true;
}

GameObject* Engine::Find(const std::string& name) const {
    // Objects are searched in creation order, so the oldest active match wins.
    for (const auto& o : m_objects)
        if (o->IsAlive() && o->m_activeInHierarchy && o->name() == name) return o.get();
    return nullptr;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
    for (const auto& o : m_objects)
        if (o->IsAlive() && o->m_activeInHierarchy && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : m_objects)
        if (o->IsAlive() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

std::size_t Engine::ObjectCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_objects.begin(), m_objects.end(), [](const auto& o) { return o->IsAlive(); }));
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(std::string name, std::function<void(Engine&)> build) {
    // A plain scene replaces one in steps with the same name, so LoadSceneInSteps no longer finds
    // it.
    m_sceneSteps.erase(name);
    m_scenes[std::move(name)] = std::move(build);
}

std::vector<std::string> Engine::SceneNames() const {
    std::vector<std::string> out;
    for (const auto& [name, build] : m_scenes) out.push_back(name);
    return out;
}

bool Engine::LoadScene(const std::string& name) {
    if (!m_scenes.count(name)) {
        std::string known;
        for (const auto& [scene, build] : m_scenes) {
            if (!known.empty()) known += ", ";
            known += scene;
        }
        Log::Error("no scene named '" + name + "'; the scenes are: " + (known.empty() ? "none" : known));
        return false;
    }
    // Only notes the name; Step does the loading. Of several requests before that, the last one
    // wins.
    m_sceneToLoad = name;
    return true;
}

void Engine::RegisterSceneInSteps(std::string name, std::function<SceneSteps(Engine&)> steps) {
    // Also registered as a plain scene, so LoadScene can build it by running every step at once.
    m_scenes[name] = [steps](Engine& e) {
        for (const auto& step : steps(e)) step();
    };
    m_sceneSteps[std::move(name)] = std::move(steps);
}

std::shared_ptr<Engine::SceneLoad> Engine::LoadSceneInSteps(const std::string& name) {
    auto it = m_sceneSteps.find(name);
    if (it == m_sceneSteps.end()) {
        Log::Error("no scene named '" + name + "' is built in steps");
        return nullptr;
    }
    // Ends a load already under way. The roots it built stay until the new load swaps scenes,
    // where they are destroyed with the old scene.
    if (m_loadInSteps) m_loadInSteps->load->m_cancelled = m_loadInSteps->load->m_finished = true;
    LoadInSteps load;
    load.name = name;
    load.steps = it->second(*this);
    load.load = std::make_shared<SceneLoad>();
    // The last step is not counted, as it runs only after the swap: four steps give a total of 3.
    load.load->m_total = load.steps.empty() ? 0 : load.steps.size() - 1;
    m_loadInSteps = std::move(load);
    return m_loadInSteps->load;
}

// Runs at most one building step per frame beside the old scene. Once all are built and the swap
// is allowed, it destroys the old roots and runs the last step. Until it is allowed, the old scene
// and the new objects live side by side.
void Engine::AdvanceLoadInSteps() {
    const std::shared_ptr<SceneLoad> state = m_loadInSteps->load;
    if (!state->built()) {
        const std::vector<GameObject*> before = RootObjects();
        // Copied, because a step that starts another load replaces m_loadInSteps and the list this
        // function is in.
        const std::function<void()> step = m_loadInSteps->steps[m_loadInSteps->next++];
        step();
        // A step that started another load in steps has ended this one.
        if (!m_loadInSteps || m_loadInSteps->load != state) return;
        ++state->m_done;
        for (GameObject* root : RootObjects())
            if (std::find(before.begin(), before.end(), root) == before.end())
                m_loadInSteps->built.push_back(root->weak());
    }
    if (!state->built() || !state->m_allowed) return;
    // Moved out and cleared first, so that hooks and the last step can start a new load.
    LoadInSteps done = std::move(*m_loadInSteps);
    m_loadInSteps.reset();
    const auto builtHere = [&done](GameObject* root) {
        return std::any_of(done.built.begin(), done.built.end(),
                           [root](const Weak<GameObject>& w) { return w.Get() == root; });
    };
    // Persistent roots and those built by this load survive; all other roots go.
    for (GameObject* root : RootObjects())
        if (!root->m_persistent && !builtHere(root)) DestroyNow(*root);
    ProcessDestroys();
    Reclaim();
    m_activeScene = done.name;
    if (done.next < done.steps.size()) done.steps[done.next++]();
    done.load->m_finished = true;
}

void Engine::DoLoadScene() {
    const std::string name = *m_sceneToLoad;
    // Cleared before building, so that the scene's builder can ask for another load.
    m_sceneToLoad.reset();
    // A load asked for plainly replaces one in steps, with whatever it built so far.
    if (m_loadInSteps) {
        m_loadInSteps->load->m_cancelled = m_loadInSteps->load->m_finished = true;
        m_loadInSteps.reset();
    }
    for (GameObject* root : RootObjects())
        if (!root->m_persistent) DestroyNow(*root);
    ProcessDestroys();
    Reclaim();
    m_activeScene = name;
    // A copy, since the builder may register its own scene name again while it runs.
    auto build = m_scenes[name];
    build(*this);
}

// ---------------------------------------------------------------- frame loop

Engine::HookId Engine::AddHook(Phase phase, std::function<void()> hook) {
    const HookId id = m_nextHook++;
    m_hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Engine::RemoveHook(HookId id) {
    std::erase_if(m_hooks, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunStarts() {
    // Components made or switched on by a Start still start this frame; each batch
    // starts in attach order, as a scan of every component would.
    while (!m_toStart.empty()) {
        std::vector<Entry> batch = std::move(m_toStart);
        // Emptied for the components that the Start calls below add; they form the next batch.
        m_toStart.clear();
        std::sort(batch.begin(), batch.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
        for (const Entry& e : batch) {
            if (!e.life.Alive()) continue;
            Component& c = *e.component;
            c.m_startQueued = false;
            // Switched off again before its first frame: it queues again when switched on.
            if (c.m_started || !c.m_awoken || !c.m_enabled || !c.m_gameObject->m_activeInHierarchy) continue;
            c.m_started = true;
            // Listed before Start, so a component begins its updates in this same frame. It stays
            // listed while switched off and later goes on without a second Start.
            if (!c.m_noUpdate) AddInOrder(m_updates, e);
            if (!c.m_noLateUpdate) AddInOrder(m_lateUpdates, e);
            c.Start();
        }
    }
}

// Serves both update passes. Components that are switched off are passed over but kept; dead ones,
// and those whose skip flag is set by the end of their call, are removed after the loop.
void Engine::RunUpdates(bool late) {
    std::vector<Entry>& list = late ? m_lateUpdates : m_updates;
    const auto skip = [late](const Component& c) { return late ? c.m_noLateUpdate : c.m_noUpdate; };
    bool drop = false;
    // Only starts add to the list, and none run inside this loop; a hook may still
    // destroy any component, so each is checked just before its call.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Entry& e = list[i];
        if (!e.life.Alive()) {
            drop = true;
            continue;
        }
        Component* c = e.component;
        if (!c->m_enabled || !c->m_gameObject->m_activeInHierarchy) continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
        drop = drop || skip(*c);
    }
    if (drop) std::erase_if(list, [&](const Entry& e) { return !e.life.Alive() || skip(*e.component); });
}

void Engine::Step() { Step(m_options.fixedDeltaTime); }

void Engine::Step(float deltaSeconds) {
    // Negative and NaN times become 0.
    if (!(deltaSeconds >= 0)) deltaSeconds = 0;
    // With a display, a long stall is cut to the maximum; headless runs take the time as given.
    if (!m_options.headless) deltaSeconds = std::min(deltaSeconds, m_time.maximumDeltaTime);
    m_time.unscaledDeltaTime = deltaSeconds;
    // At a time scale of 0.5, a step of 0.02 s moves game time by 0.01 s and unscaled time by 0.02
    // s.
    m_time.deltaTime = deltaSeconds * m_time.timeScale;
    m_time.unscaledTime += deltaSeconds;
    m_time.time += m_time.deltaTime;
    ++m_time.frameCount;

    auto runHooks = [this](Phase phase) {
        // A copy, so hooks may add or remove hooks; such changes count from the next phase on.
        const auto hooks = m_hooks;
        for (const Hook& h : hooks)
            if (h.phase == phase) h.fn();
    };

    // A load asked for between frames (as at start-up) builds its scene before this
    // frame, so the frame already shows it; one asked for during a frame waits for
    // that frame's end.
    if (m_sceneToLoad) DoLoadScene();
    runHooks(Phase::BeforeUpdate);
    RunStarts();
    RunUpdates(false);
    m_audio->Update(m_time.unscaledDeltaTime);
    m_sequences.ResumeFrame();
    m_tweens->Update(m_time.deltaTime, m_time.unscaledDeltaTime);
    RunUpdates(true);
    runHooks(Phase::Render);
    m_sequences.ResumeEndOfFrame();
    // Queued destructions wait until here, so objects destroyed during the frame are still updated
    // and rendered in it.
    ProcessDestroys();
    Reclaim();
    if (m_sceneToLoad) DoLoadScene();
    if (m_loadInSteps) AdvanceLoadInSteps();
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !m_quitRequested; ++i) Step();
}

void Engine::RunSeconds(float seconds) {
    // Counted in frames, so a time scale of 0 cannot make it endless.
    const int frames = static_cast<int>(std::ceil(seconds / m_options.fixedDeltaTime - 1e-4));
    RunFrames(frames);
}

}  // namespace engine
