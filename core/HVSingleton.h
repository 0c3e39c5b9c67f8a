#pragma once
// A component that is a global service: one per run, made on first use, kept across
// scene loads. A second object carrying the same service destroys itself.
#include <string>

#include "core/TypeName.h"
#include "engine/Engine.h"

namespace core {

template <class T>
class HVSingleton : public engine::Component {
public:
    // The live service; made now when there is none: found in the scene, else copied
    // from the template "HVSingleton/<class>", else built on an empty object.
    static T* Instance() {
        if (_instance) return _instance.Get();
        engine::Engine* engine = engine::Engine::Current();
        if (!engine) return nullptr;
        if (T* found = engine->FindObjectOfType<T>()) {
            _instance = found;
            engine->DontDestroyOnLoad(found->gameObject());
            return found;
        }
        const std::string name = BareTypeName<T>();
        if (engine->FindTemplate("HVSingleton/" + name)) {
            engine::GameObject* copy = engine->Instantiate("HVSingleton/" + name);
            if (copy) {
                if (T* t = copy->GetComponent<T>()) {
                    _instance = t;
                    engine->DontDestroyOnLoad(copy);
                }
            }
        }
        if (!_instance) {
            engine::GameObject* go = engine->CreateObject(name);
            T* t = go->AddComponent<T>();
            if (!_instance) _instance = t;
            engine->DontDestroyOnLoad(go);
        }
        return _instance.Get();
    }

    // Forces the service into existence at a chosen moment: Instance()->Touch().
    void Touch() {}

    static bool HasInstance() { return static_cast<bool>(_instance); }

protected:
    void Awake() override { SingletonAwake(); }
    void OnDestroy() override { SingletonDestroy(); }

    // The base creation step; services that replace Awake call it themselves.
    void SingletonAwake() {
        if (!_instance) {
            if (T* self = dynamic_cast<T*>(this)) {
                _instance = self;
                engine().DontDestroyOnLoad(gameObject());
            }
        } else if (_instance->gameObject() != gameObject()) {
            // At once: a duplicate made by a scene load would otherwise live into the
            // next frame and run its start and update steps, doing a service's work twice.
            engine().DestroyImmediate(gameObject());
        }
    }
    void SingletonDestroy() {
        if (_instance.Is(dynamic_cast<T*>(this))) _instance.Reset();
    }

private:
    static inline engine::Weak<T> _instance;
};

}  // namespace core
