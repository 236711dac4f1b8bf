#include "platform/packages/analytics/Analytics.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace br {
namespace {
// Holds the service for the lifetime of one engine.
struct AnalyticsSlot : EngineSystem {
    std::unique_ptr<Analytics> service;
};
}  // namespace

Analytics& Analytics::Get() {
    auto& slot = Engine::Get().System<AnalyticsSlot>();
    if (!slot.service) slot.service = std::make_unique<LogAnalytics>();
    return *slot.service;
}

void Analytics::Install(std::unique_ptr<Analytics> service) {
    Engine::Get().System<AnalyticsSlot>().service = std::move(service);
}

void LogAnalytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Log::Info("Analytics initialised (no events are sent)");
}

}  // namespace br
