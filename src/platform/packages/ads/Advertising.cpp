/*
 * Gives access to the engine's advertising service, with Get and Install sharing one EngineSlot,
 * and names the enum values for log lines.
 */
#include "platform/packages/ads/Advertising.h"

#include "platform/core/EngineSlot.h"
#include "platform/packages/ads/LocalAdvertising.h"

namespace br {
Advertising& Advertising::Get() {
    return EngineSlot<Advertising>::Get<LocalAdvertising>();
}

void Advertising::Install(std::unique_ptr<Advertising> service) {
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
    // Reached only by a value outside the enum, such as one made by a cast. Without a default
    // case, compilers can warn about a forgotten enumerator.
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
