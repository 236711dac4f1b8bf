#include "platform/packages/ads/Advertising.h"

#include "platform/core/EngineSlot.h"
#include "platform/packages/ads/LocalAdvertising.h"

namespace br {
namespace {
// The current engine's service, kept once asked for (play asks every frame whether an ad is up).
// Only one engine exists at a time and the service goes with it, so a service still alive is the
// current engine's; it is forgotten when it goes (its engine ended, or Install replaced it).
Advertising* gService = nullptr;
}  // namespace

Advertising::~Advertising() {
    if (gService == this) gService = nullptr;
}

Advertising& Advertising::Get() {
    if (!gService) gService = &EngineSlot<Advertising>::Get<LocalAdvertising>();
    return *gService;
}

void Advertising::Install(std::unique_ptr<Advertising> service) {
    gService = nullptr;
    EngineSlot<Advertising>::Install(std::move(service));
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
