#pragma once
// Sets an object's own active flag from a step that asks for it every frame, reading neither the
// handle nor the object while nothing can have changed: the object's own flag, its activity and
// its life all move the engine's liveness stamp, so a request like the last one, for the same
// handle target and with the stamp where it was left, finds the flag as it was left.
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace br {

class KeptActive {
public:
    // As `if (obj && obj->activeSelf() != on) obj->SetActive(on)`.
    void Set(const Ref<GameObject>& obj, bool on) {
        const std::uint64_t& stamp = Engine::Get().livenessStamp();
        if (stamp_ == stamp && on_ == on && target_ == obj.identity()) return;
        GameObject* g = obj.get();
        if (g && g->activeSelf() != on) g->SetActive(on);
        // Kept only as it stands after the change and what its callbacks did.
        const bool kept = !g || g->activeSelf() == on;
        stamp_ = kept ? stamp : 0;
        on_ = on;
        target_ = obj.identity();
    }

private:
    std::uint64_t stamp_ = 0;  // the stamp when the flag was last left as `on_`; 0: nothing kept
    const void* target_ = nullptr;
    bool on_ = false;
};

}  // namespace br
