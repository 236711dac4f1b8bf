#include "platform/packages/ads/Advertising.h"

#include "platform/core/Engine.h"
#include "platform/packages/ads/LocalAdvertising.h"

namespace br {
namespace {
// Holds the service for the lifetime of one engine and gives it the end of every frame.
struct AdvertisingSlot : EngineSystem {
    std::unique_ptr<Advertising> service;
    void OnFrameEnd(float unscaledDt) override {
        if (service) service->OnFrameEnd(unscaledDt);
    }
};
}  // namespace

Advertising& Advertising::Get() {
    auto& slot = Engine::Get().System<AdvertisingSlot>();
    if (!slot.service) slot.service = std::make_unique<LocalAdvertising>();
    return *slot.service;
}

void Advertising::Install(std::unique_ptr<Advertising> service) {
    Engine::Get().System<AdvertisingSlot>().service = std::move(service);
}

const char* ToString(AdConsent consent) {
    switch (consent) {
        case AdConsent::NotAsked:
            return "not asked";
        case AdConsent::Granted:
            return "granted";
        case AdConsent::Refused:
            return "refused";
    }
    return "?";
}

const char* ToString(RewardedResult result) {
    switch (result) {
        case RewardedResult::Completed:
            return "completed";
        case RewardedResult::Skipped:
            return "skipped";
        case RewardedResult::Failed:
            return "failed";
    }
    return "?";
}

}  // namespace br
