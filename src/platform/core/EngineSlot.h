#pragma once
// One object of type T per engine, held in an engine system, so a fresh engine starts with a
// fresh one and nothing outlives it. Get() makes it on first use as `Made` (T itself, or the
// implementation a service interface defaults to); Install() replaces it (a test's recorder,
// another implementation; null makes the next Get() make a new one). When T has
// OnFrameEnd(float), the slot calls it at the end of every frame.
//
//   ScreenFader& ScreenFader::Get() { return EngineSlot<ScreenFader>::Get<LocalScreenFader>(); }
#include <memory>

#include "platform/core/Engine.h"

namespace br {

template <class T>
class EngineSlot final : public EngineSystem {
public:
    // The object found is kept for the next calls (services are read many times a frame): only
    // one engine exists at a time, and the slot forgets it when it goes or is replaced.
    template <class Made = T>
    static T& Get() {
        return kept_ ? *kept_ : Find<Made>();
    }
    static void Install(std::unique_ptr<T> object) {
        kept_ = nullptr;
        Engine::Get().System<EngineSlot>().held_ = std::move(object);
    }
    ~EngineSlot() override {
        if (kept_ == held_.get()) kept_ = nullptr;
    }

    // Only a slot whose object has an end of frame takes part in the frame's end.
    static constexpr bool EndsFrames() {
        return requires(T & t, float dt) {
            t.OnFrameEnd(dt);
        };
    }
    void OnFrameEnd(float unscaledDt) override {
        if constexpr (EndsFrames()) {
            if (held_) held_->OnFrameEnd(unscaledDt);
        }
    }

private:
    template <class Made>
    static T& Find() {
        EngineSlot& slot = Engine::Get().System<EngineSlot>();
        if (!slot.held_) slot.held_ = std::make_unique<Made>();
        kept_ = slot.held_.get();
        return *kept_;
    }

    std::unique_ptr<T> held_;
    static inline T* kept_ = nullptr;
};

}  // namespace br
