#pragma once
// The challenges of the gameplay scene as the selection lists them: a name and a one-line
// description per level, level n at entry n-1, and the survival challenge. The levels themselves
// are built in ChallengeLevels.h in the same order.
#include <array>

namespace br::content {

struct ChallengeEntry {
    const char* name;
    const char* description;
};

inline constexpr std::array<ChallengeEntry, 6> kChallenges{{
    {"Town Sprint", "Run through the south-east block: three markers against the clock."},
    {"Crate Haul", "Collect the three crates in the yard and carry them to the shop's counter."},
    {"Special Delivery", "Take the truck from the depot and drive it into the warehouse's loading bay."},
    {"Outrun the Watcher", "The same alleys, with a watcher on patrol: stay out of his sight."},
    {"Car Rally", "Drive the car up the long road to the north and finish in the plaza."},
    {"Pumpkin Dash", "Harvest five pumpkins from the field and bring them to the market."},
}};

inline constexpr int kChallengeCount = static_cast<int>(kChallenges.size());

inline constexpr ChallengeEntry kSurvivalChallenge{
    "Survival", "A watcher patrols the alleys. Keep out of his sight until the time runs out."};

}  // namespace br::content
