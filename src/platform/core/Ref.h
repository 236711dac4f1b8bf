#pragma once
// Weak handles between scene objects and components. A Ref reads as missing (null) once its
// target has been destroyed, so a reference kept across frames never dangles.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace br {

namespace detail {
// The lives of all objects: one generation per slot. An object keeps its slot and the generation it
// was born with; when its life ends the slot's generation moves on and the slot serves a later
// object. A Ref holds the slot and the generation of its target and compares them with the table:
// the table is dense, so that checking a handle reads a few bytes that are mostly in cache.
// Objects are made, ended and read on the engine's main thread only, and so is the table.
class Lives {
public:
    // A new life: its slot, and its generation through `generation`.
    static std::uint32_t Begin(std::uint32_t& generation);
    static void End(std::uint32_t slot);
    static bool Alive(std::uint32_t slot, std::uint32_t generation) {
        return generations_[slot] == generation;
    }

private:
    // Never freed: objects with static storage may end their lives after everything else is gone.
    inline static std::uint32_t* generations_ = nullptr;
};
}  // namespace detail

// Base of everything a Ref can point to: game objects, transforms and components.
class Object {
public:
    Object() : lifeSlot_(detail::Lives::Begin(lifeGeneration_)) {}
    // A copy is a new object with a life of its own.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { EndLife(); }

    bool alive() const { return alive_; }

protected:
    // Called by the owner at destruction: every Ref to this object reads as missing from now on.
    void EndLife() {
        if (!alive_) return;
        alive_ = false;
        detail::Lives::End(lifeSlot_);
    }

private:
    template <class T>
    friend class Ref;
    std::uint32_t lifeGeneration_ = 0;
    std::uint32_t lifeSlot_;
    bool alive_ = true;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (const Object* o = target; o && o->alive_) {
            ptr_ = target;
            slot_ = o->lifeSlot_;
            generation_ = o->lifeGeneration_;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return ptr_ && detail::Lives::Alive(slot_, generation_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True for a Ref that was never set or whose target is gone.
    bool missing() const { return get() == nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr; }
    // The object it was set to, live or not: to tell handles apart, never to reach the object.
    const void* identity() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Casts a Ref to a derived type; missing when the target is gone or of another type.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& r) {
    return Ref<To>(dynamic_cast<To*>(r.get()));
}

}  // namespace br
