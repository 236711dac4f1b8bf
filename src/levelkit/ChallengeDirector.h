#pragma once
// Runs one visit of a kit level in the gameplay scene around GDK_GameController: the controller
// only offers operations, and this is the scene element that calls them in order and reacts to
// the world.
//
// First frame: the level chosen in the session (GameManager::CurrentLevel, clamped to the
// controller's levels; in survival mode the controller's SurvivalLevel with its own briefing
// switch), then InitializeScene, InitializePlayers, SwitchControls, ActivatePlayer of the level's
// primary character placed on its spawn point, SetupCurrentLevel, the level's root shown, the
// level time from Minutes and Seconds, GameManager::Objectives set to the level's objective count,
// the first objective's marker shown and ObjectiveInstruction. The timer ticks once per second of
// scaled game time, so the 0.00001 freeze holds it.
//
// Objectives are completed by the world, one at a time in order: an objective with items to
// collect is done once every one of them has left the world (grabbed), any other once its marker
// is reached (MarkerReached, from the marker's trigger). Completing one hides its marker, runs its
// callbacks, lowers the session's count and shows the next marker with its instruction.
//
// The outcome comes from the session state: GameLoose shows the failed panel with the reason
// (0: time is up, 1: caught); no objective left shows the complete panel (or the game-complete
// panel after the last playable level) with the rewards chosen by the time taken, and records the
// level (UpdateLevel; survival saves without unlocking).
#include <cstdint>
#include <vector>

#include "levelkit/GameControllerData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace br {

class GDK_GameController;

class ChallengeDirector : public Component {
public:
    // Reason indexes into the controller's Reasons.
    static constexpr int kReasonTimeUp = 0;
    static constexpr int kReasonCaught = 1;

    enum class Outcome { NotStarted, Playing, Won, Lost };

    // What the world must do for one objective beyond reaching its marker.
    struct ObjectiveNeeds {
        std::vector<Ref<GameObject>> Collect;
    };

    Ref<GDK_GameController> Controller;
    // By level (entry n-1 for level n) and objective; missing entries need nothing more.
    std::vector<std::vector<ObjectiveNeeds>> Needs;
    std::vector<ObjectiveNeeds> SurvivalNeeds;

    void OnStart() override;
    void OnFrame() override;

    // A marker's trigger saw the player arrive.
    void MarkerReached(GameObject& marker);
    // A watcher caught the player.
    void Caught();

    Outcome outcome() const { return outcome_; }
    // The objective being played (0-based), its marker and what is left to collect for it.
    int objectiveIndex() const { return objective_; }
    GameObject* currentMarker() const;
    std::vector<GameObject*> itemsLeft() const;
    int coinsEarned() const { return coinsEarned_; }
    float timeTaken() const { return timeTaken_; }

    // The amount of the first condition whose time range holds `seconds`; 0 when none does.
    static std::int32_t ChooseReward(const GDK::GameController::RewardData& reward, float seconds);

private:
    const GDK::GameController::ObjectivesInfo* Objective() const;
    const ObjectiveNeeds* Need() const;
    void CompleteObjective();
    void Win();
    void Lose();

    Outcome outcome_ = Outcome::NotStarted;
    int objective_ = 0;
    int objectiveCount_ = 0;
    int lossReason_ = kReasonTimeUp;
    std::int32_t startTime_ = 0;
    double startedAt_ = 0;
    int coinsEarned_ = 0;
    float timeTaken_ = 0;
};

}  // namespace br
