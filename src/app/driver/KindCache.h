#pragma once
// The same answer as dynamic_cast<T*> on components, for scans over many of them: whether a
// component converts to T depends on its dynamic type alone, so the answer is remembered by type
// and the cast (a walk over the type's bases comparing their names) is made only for the first
// component of a type and for those that do convert.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "platform/core/Component.h"

namespace br::playdriver {

template <class T>
class KindCache {
public:
    T* Cast(Component* c) {
        if (!c) return nullptr;
        const std::type_info* type = &typeid(*c);
        // Slots by the address of the type's record; a type that lands on a taken slot only
        // costs its cast again.
        Slot& slot = slots_[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
        if (slot.type == type && !slot.converts) return nullptr;
        T* t = dynamic_cast<T*>(c);
        slot = {type, t != nullptr};
        return t;
    }

private:
    static constexpr std::size_t kSlots = 64;
    struct Slot {
        const std::type_info* type = nullptr;
        bool converts = false;
    };
    Slot slots_[kSlots];
};

}  // namespace br::playdriver
