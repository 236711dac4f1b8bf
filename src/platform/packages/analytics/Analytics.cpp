/*
 * Fills the per-engine service slot with LogAnalytics unless another service was installed, and
 * guards start-up with a flag so that repeated calls fall through.
 */
#include "platform/packages/analytics/Analytics.h"

#include "platform/core/EngineSlot.h"
#include "platform/core/Log.h"

namespace br {

Analytics& Analytics::Get() {
    return EngineSlot<Analytics>::Get<LogAnalytics>();
}

void Analytics::Install(std::unique_ptr<Analytics> service) {
    EngineSlot<Analytics>::Install(std::move(service));
}

void LogAnalytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Log::Info("Analytics initialised (no events are sent)");
}

}  // namespace br
