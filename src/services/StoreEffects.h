#pragma once
// What the store's items do once bought, by identifier. The store keeps no list of purchases:
// what lasts goes to the belongings beside the save file (session/Belongings.h), in the same
// paid change as the coins.
//   "onehundred_bullets"  the log line "One Hundred Bullets" (nothing else)
//   "extra_time"          30 s more for the level being played; bought outside a level it is
//                         banked and given to the next level that starts (SpendBankedExtraTime)
//   "paint_<name>"        the paint <name> for the vehicle chosen in the garage
// Any other identifier does nothing beyond the price.
#include <functional>
#include <string>

#include "session/Belongings.h"

namespace br {

inline constexpr float kExtraTimeSeconds = 30;
inline constexpr const char* kExtraTimeIdentifier = "extra_time";
inline constexpr const char* kPaintIdentifierPrefix = "paint_";

// The lasting part of the item's effect, applied to the belongings in the paid change; empty when
// the item has none.
std::function<void(Belongings::Record&)> LastingEffectOf(const std::string& identifier);
// The part that happens once the purchase is paid and saved.
void AfterPurchase(const std::string& identifier);
// Gives all banked extra time to the level being played, if both exist; true when it did.
bool SpendBankedExtraTime();

}  // namespace br
