/*
 * Gives access to the engine's shared fader slot, with LocalScreenFader as the default, and lets a
 * caller replace it.
 */
#include "platform/packages/fader/ScreenFader.h"

#include "platform/core/EngineSlot.h"
#include "platform/packages/fader/LocalScreenFader.h"

namespace br {

ScreenFader& ScreenFader::Get() {
    return EngineSlot<ScreenFader>::Get<LocalScreenFader>();
}

void ScreenFader::Install(std::unique_ptr<ScreenFader> fader) {
    EngineSlot<ScreenFader>::Install(std::move(fader));
}

}  // namespace br
