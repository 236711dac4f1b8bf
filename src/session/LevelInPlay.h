#pragma once
// The level being played, for what the player buys during play (the store's extra time): the
// controller that runs a level registers how to tell that it runs and how to add time to it.
// One per engine; main thread only.
#include <functional>

namespace br {

struct LevelInPlay {
    // True while the registered level runs (not passed, not failed, its scene still there).
    std::function<bool()> running;
    // Adds seconds to the running level's timer.
    std::function<void(float seconds)> addTime;

    static LevelInPlay& Instance();
    static bool Running();
    // Adds the time to the running level; false when none runs.
    static bool AddTime(float seconds);
};

}  // namespace br
