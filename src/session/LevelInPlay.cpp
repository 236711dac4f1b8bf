/*
 * Forwards extra time to the registered level, but only while that level reports running.
 */
#include "session/LevelInPlay.h"

#include "platform/core/PerEngine.h"

namespace br {

LevelInPlay& LevelInPlay::Instance() {
    return PerEngine<LevelInPlay>();
}

bool LevelInPlay::Running() {
    const LevelInPlay& l = Instance();
    // Calling an empty std::function throws, so both are tested first.
    return l.running && l.addTime && l.running();
}

bool LevelInPlay::AddTime(float seconds) {
    if (!Running()) return false;
    Instance().addTime(seconds);
    return true;
}

}  // namespace br
