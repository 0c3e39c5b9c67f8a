#pragma once
// Base of everything the engine owns (scene objects and their components) and the
// weak handle the rest of the program keeps instead of a pointer.
#include <cstdint>

#include "engine/Lifetime.h"

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    LifeRef Life() const { return m_life.Ref(); }
    bool IsAlive() const { return m_life.Alive(); }
    // Unique for the run; creation order.
    std::uint64_t InstanceId() const { return m_id; }

protected:
    void MarkDead() { m_life.Kill(); }

private:
    friend class Engine;
    LifeOwner m_life;
    std::uint64_t m_id = 0;
};

// A weak handle: tests false once the object has been destroyed, so code that kept
// one across frames or callbacks never touches a dead object.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* object) : m_ptr(object), m_life(object ? object->Life() : LifeRef()) {}
    template <class U>
    Weak(const Weak<U>& other) : m_ptr(other.m_ptr), m_life(other.m_life) {}

    T* Get() const { return m_life.Alive() ? m_ptr : nullptr; }
    explicit operator bool() const { return m_life.Alive(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    operator T*() const { return Get(); }

    // Identity compares the referenced object even after it died.
    bool Is(const T* other) const { return m_ptr == other; }
    void Reset() { *this = Weak(); }

private:
    template <class U>
    friend class Weak;
    T* m_ptr = nullptr;
    LifeRef m_life;
};

}  // namespace engine
