#pragma once
// Weak handles between scene objects and components. A Ref reads as missing (null) once its
// target has been destroyed, so a reference kept across frames never dangles.
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

namespace br {

// Base of everything a Ref can point to: game objects, transforms and components.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    // A copy is a new object with a life of its own.
    Object(const Object&) : life_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    bool alive() const { return life_ != nullptr; }

protected:
    // Called by the owner at destruction: every Ref to this object reads as missing from now on.
    void EndLife() { life_.reset(); }

private:
    friend class Engine;
    template <class T>
    friend class Ref;
    std::shared_ptr<char> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->life_;
        if (life_.expired()) ptr_ = nullptr;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True for a Ref that was never set or whose target is gone.
    bool missing() const { return get() == nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

// Casts a Ref to a derived type; missing when the target is gone or of another type.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& r) {
    return Ref<To>(dynamic_cast<To*>(r.get()));
}

}  // namespace br
