/*
 * Puts two callbacks on the shared LevelInPlay, one telling whether a level is running and one
 * adding seconds to its timer, then spends banked time on the first frame that finds a level
 * running.
 */
#include "content/LevelTimeLink.h"

#include "levelkit/GDK_GameController.h"
#include "missions/LevelManager.h"
#include "services/StoreEffects.h"
#include "session/GameManager.h"
#include "session/LevelInPlay.h"

namespace br::content {

void LevelTimeLink::OnCreate() {
    Ref<LevelManager> m = mission;
    Ref<GDK_GameController> c = challenge;
    LevelInPlay& level = LevelInPlay::Instance();
    level.running = [m, c] {
        // A live mission answers alone; the challenge is asked only when the mission handle is
        // empty.
        if (const LevelManager* lm = m.get())
            return lm->started() && !lm->LevelPassed && !lm->LevelFailed && lm->time > 0;
        if (const GDK_GameController* gc = c.get()) {
            const GameManager& session = GameManager::Instance();
            return gc->started() && session.Objectives >= 1 &&
                   session.CurrentGameState != GameState::GameLoose &&
                   session.CurrentGameState != GameState::GameWin;
        }
        return false;
    };
    level.addTime = [m, c](float seconds) {
        if (LevelManager* lm = m.get()) lm->time += seconds;
        // The cast drops the fraction: 2.9 seconds adds 2 to a challenge.
        if (GDK_GameController* gc = c.get()) gc->LevelTime += static_cast<std::int32_t>(seconds);
    };
}

void LevelTimeLink::OnFrame() {
    if (bankedGiven_ || !LevelInPlay::Running()) return;
    // Set before spending, so this component spends at most once.
    bankedGiven_ = true;
    (void)SpendBankedExtraTime();
}

}  // namespace br::content
