#include "platform/packages/fader/ScreenFader.h"

#include "platform/core/Engine.h"
#include "platform/packages/fader/LocalScreenFader.h"

namespace br {
namespace {
// Holds the fader for the lifetime of one engine and gives it the end of every frame.
struct ScreenFaderSlot : EngineSystem {
    std::unique_ptr<ScreenFader> fader;
    void OnFrameEnd(float unscaledDt) override {
        if (fader) fader->OnFrameEnd(unscaledDt);
    }
};
}  // namespace

ScreenFader& ScreenFader::Get() {
    auto& slot = Engine::Get().System<ScreenFaderSlot>();
    if (!slot.fader) slot.fader = std::make_unique<LocalScreenFader>();
    return *slot.fader;
}

void ScreenFader::Install(std::unique_ptr<ScreenFader> fader) {
    Engine::Get().System<ScreenFaderSlot>().fader = std::move(fader);
}

}  // namespace br
