/*
 * Runs one level from its set-up to a win or a loss. OnStart picks the level, prepares the scene
 * through the controller and shows the first marker; OnFrame then looks for a loss, for a finished
 * collection and for the win, in that order. Objectives are done one after another, by reaching
 * the current marker or by clearing the items to collect, and both ways end in CompleteObjective.
 * Once outcome_ leaves Playing, the frame and event handlers return at once, so the result is
 * handled one time.
 */
#include "levelkit/ChallengeDirector.h"

#include <algorithm>
#include <string>

#include "levelkit/GDK_GameController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/packages/ads/Advertising.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveLoadManager.h"

namespace br {

using namespace GDK::GameController;

namespace {
// An unassigned or vanished object is skipped, so optional UI parts may be left unset.
void Show(const Ref<GameObject>& obj, bool on) {
    if (GameObject* g = obj.get()) g->SetActive(on);
}
// Play is over: no character's controls show or take input.
void HideControls(GDK_GameController& c) {
    // Zero alpha only hides a group; the other two flags are what stop it from taking input.
    for (auto& p : c.Players)
        if (CanvasGroup* g = p.PlayerControls.get())
            g->alpha = 0, g->interactable = false, g->blocksRaycasts = false;
}
void PlaySound(SoundType type) {
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(type);
}
}  // namespace

// The first matching range wins and both ends count. If 0 to 30 pays 100 and 30 to 60 pays 50,
// then 30 seconds earns 100 and 61 earns 0.
std::int32_t ChallengeDirector::ChooseReward(const RewardData& reward, float seconds) {
    for (const RewardInfo& info : reward.RewardConditions)
        if (seconds >= info.MinMaxTime.first && seconds <= info.MinMaxTime.second) return info.RewardAmount;
    return 0;
}

void ChallengeDirector::OnStart() {
    GDK_GameController* c = Controller.get();
    if (!c) {
        Log::Error("ChallengeDirector: no gameplay controller to run");
        return;
    }
    // The menus' banner does not stay over play.
    Advertising::Get().HideBanner();
    GameManager& session = GameManager::Instance();
    if (c->IsSurvivalMode()) {
        // The survival level is played as the one level of this visit.
        c->Levels = {c->SurvivalLevel};
        c->EnableBriefing = c->EnableSurvivalBriefing;
        // Needs is indexed by level just as Levels is, so it is cut to one entry as well and level
        // 1 selects both.
        Needs = {SurvivalNeeds};
        c->currentLevel = 1;
    } else {
        const int count = static_cast<int>(c->Levels.size());
        // The inner max keeps the clamp's limits in order when there are no levels; that case is
        // left to the null check on `level` below.
        c->currentLevel = std::clamp(session.CurrentLevel, 1, std::max(count, 1));
        if (c->currentLevel != session.CurrentLevel)
            Log::Warning("ChallengeDirector: level " + std::to_string(session.CurrentLevel) +
                         " is not one of the " + std::to_string(count) +
                         " levels of this scene; playing level " + std::to_string(c->currentLevel));
    }
    c->currentPlayer = std::clamp(session.CurrentPlayer, 1, std::max(static_cast<int>(c->Players.size()), 1));

    c->InitializeScene();
    c->InitializePlayers();
    c->SwitchControls();
    LevelData* level = c->CurrentLevelData();
    if (!level) {
        Log::Error("ChallengeDirector: the gameplay controller has no levels");
        return;
    }
    if (!c->Players.empty()) {
        // PlayerIndex counts from 1. MainPlayer is read only after this activation, and a level
        // without a spawn point leaves the player where it stands.
        c->ActivatePlayer(
            std::clamp(level->PrimaryPlayer.PlayerIndex, 1, static_cast<int>(c->Players.size())));
        if (GameObject* player = c->MainPlayer.get(); player && level->PrimaryPlayer.SpawnPoint)
            GDK_GameController::SetObjectPosition(*player, *level->PrimaryPlayer.SpawnPoint);
    }
    c->SetupCurrentLevel();
    Show(level->LevelObject, true);

    objectiveCount_ = static_cast<int>(level->Objectives.size());
    session.Objectives = objectiveCount_;
    c->TotalObjectives = c->RemainingObjectives = objectiveCount_;
    if (level->EnableTimer) {
        // Seconds are at least 1, so a timed level never starts at zero: 0:00 becomes 1 second,
        // while 2:30 becomes 150.
        c->LevelTime = std::clamp(level->Minutes, 0, 60) * 60 + std::clamp(level->Seconds, 1, 60);
        Show(c->Interface.GameTimer, true);
        // Written now because the first tick comes a second later.
        if (Text* t = c->Interface.TimerText.get())
            t->text = GDK_GameController::FormatTime(c->LevelTime / 60, c->LevelTime % 60);
        c->InvokeRepeating("GameTimer", 1.0f, 1.0f);
    }
    startTime_ = c->LevelTime;
    startedAt_ = Time::time();
    if (const ObjectivesInfo* o = Objective()) Show(o->ObjectiveMarker, true);
    c->ObjectiveInstruction();
    outcome_ = Outcome::Playing;
}

// Null when there is no level and also when objective_ has passed the last entry, which is how
// CompleteObjective sees that nothing follows. The pointer leads into the controller's level data,
// so do not keep it across changes to that list.
const ObjectivesInfo* ChallengeDirector::Objective() const {
    GDK_GameController* c = Controller.get();
    LevelData* level = c ? c->CurrentLevelData() : nullptr;
    if (!level || objective_ < 0 || objective_ >= static_cast<int>(level->Objectives.size())) return nullptr;
    return &level->Objectives[static_cast<size_t>(objective_)];
}

// Null means the current objective is met by its marker: it has no entry in Needs, or nothing to
// collect. OnFrame and MarkerReached both use this to decide which of them may complete it.
const ChallengeDirector::ObjectiveNeeds* ChallengeDirector::Need() const {
    GDK_GameController* c = Controller.get();
    if (!c) return nullptr;
    // A currentLevel of 0 wraps to a huge number here and fails the range check below.
    const size_t lvl = static_cast<size_t>(c->currentLevel - 1);
    if (lvl >= Needs.size() || objective_ < 0 || static_cast<size_t>(objective_) >= Needs[lvl].size())
        return nullptr;
    const ObjectiveNeeds& n = Needs[lvl][static_cast<size_t>(objective_)];
    return n.Collect.empty() ? nullptr : &n;
}

GameObject* ChallengeDirector::currentMarker() const {
    const ObjectivesInfo* o = Objective();
    return o ? o->ObjectiveMarker.get() : nullptr;
}

// An item counts as collected once it is gone or inactive in the hierarchy; no pickup is recorded.
// Deactivating a parent of the items would therefore complete the objective too.
std::vector<GameObject*> ChallengeDirector::itemsLeft() const {
    std::vector<GameObject*> out;
    if (const ObjectiveNeeds* n = Need())
        for (const Ref<GameObject>& item : n->Collect)
            if (GameObject* g = item.get(); g && g->activeInHierarchy()) out.push_back(g);
    return out;
}

void ChallengeDirector::OnFrame() {
    if (outcome_ != Outcome::Playing) return;
    GameManager& session = GameManager::Instance();
    // Tested first, so a loss in the same frame as the last objective stays a loss.
    if (session.CurrentGameState == GameState::GameLoose) {
        Lose();
        return;
    }
    // Need() has to come first: itemsLeft() is also empty for a marker objective, which would
    // otherwise complete by itself.
    if (Need() && itemsLeft().empty()) CompleteObjective();
    // A level without objectives never ends by itself (its set-up has logged why).
    if (objectiveCount_ > 0 && session.Objectives <= 0) Win();
}

void ChallengeDirector::MarkerReached(GameObject& marker) {
    if (outcome_ != Outcome::Playing || Need()) return;
    if (&marker != currentMarker()) return;
    CompleteObjective();
}

void ChallengeDirector::Caught() {
    if (outcome_ != Outcome::Playing) return;
    // Set before the session is told, because Lose reads it later, when OnFrame finds the state
    // GameLoose.
    lossReason_ = kReasonCaught;
    GameManager::Instance().GameLoose(kReasonCaught);
}

void ChallengeDirector::CompleteObjective() {
    GDK_GameController* c = Controller.get();
    const ObjectivesInfo* o = Objective();
    if (!c || !o) return;
    Show(o->ObjectiveMarker, false);
    // The callbacks run before the counters and objective_ move on, so they still see this
    // objective as the current one.
    for (const auto& callback : o->OnObjectiveComplete)
        if (callback) callback();
    GameManager::Instance().ObjectiveComplete();
    ++c->CompletedObjectives;
    c->RemainingObjectives = std::max(0, c->RemainingObjectives - 1);
    // From here Objective() means the next one, or null after the last.
    ++objective_;
    if (const ObjectivesInfo* next = Objective()) {
        Show(next->ObjectiveMarker, true);
        c->ObjectiveInstruction();
    }
}

void ChallengeDirector::Win() {
    GDK_GameController* c = Controller.get();
    if (!c) return;
    outcome_ = Outcome::Won;
    // Stops the countdown so that it cannot run out behind the win screen.
    c->CancelInvoke("GameTimer");
    GameManager& session = GameManager::Instance();
    session.CurrentGameState = GameState::GameWin;
    LevelData* level = c->CurrentLevelData();
    // A timed level counts whole seconds off the countdown: 150 at the start and 98 left is 52. An
    // untimed one uses the clock since OnStart.
    timeTaken_ = level && level->EnableTimer ? static_cast<float>(startTime_ - c->LevelTime)
                                             : static_cast<float>(Time::time() - startedAt_);
    GamePlayUI& ui = c->Interface;
    if (level && level->EnableRewards) {
        size_t line = 0;
        // Each reward is saved even when there are more rewards than text lines. `line` also moves
        // past an unassigned text, so the later amounts keep their places.
        for (const RewardData& reward : level->LevelRewards) {
            const std::int32_t amount = ChooseReward(reward, timeTaken_);
            GDK_GameController::SaveRewards(reward.RewardType, amount);
            if (reward.RewardType == CurrencyTypes::Coins) coinsEarned_ += amount;
            if (line < ui.RewardsText.size())
                if (Text* t = ui.RewardsText[line++].get())
                    t->text = "+" + std::to_string(amount) +
                              (reward.RewardType == CurrencyTypes::Coins ? " coins" : "");
        }
        Show(ui.RewardsPanel, true);
    }
    if (c->IsSurvivalMode()) {
        SaveLoadManager::SaveGameAndGoOn();
        Show(ui.LevelComplete, true);
    } else {
        c->UpdateLevel();
        // Whichever limit is lower ends the game: with 5 playable levels out of 8, winning level 5
        // shows the GameComplete screen.
        const bool last =
            c->currentLevel >= c->PlayableLevels || c->currentLevel >= static_cast<int>(c->Levels.size());
        Show(last ? ui.GameComplete : ui.LevelComplete, true);
    }
    HideControls(*c);
    PlaySound(SoundType::LevelComplete);
}

void ChallengeDirector::Lose() {
    GDK_GameController* c = Controller.get();
    if (!c) return;
    outcome_ = Outcome::Lost;
    c->CancelInvoke("GameTimer");
    GamePlayUI& ui = c->Interface;
    Show(ui.LevelFailed, true);
    // A reason number outside Reasons still shows the failed screen, just without the reason
    // panel.
    if (c->EnableReason && lossReason_ >= 0 && static_cast<size_t>(lossReason_) < c->Reasons.size()) {
        const GameOverReason& r = c->Reasons[static_cast<size_t>(lossReason_)];
        if (Text* t = ui.ReasonText.get()) t->text = r.Reason;
        if (Image* i = ui.ReasonIcon.get()) i->sprite = r.Icon;
        Show(ui.ReasonPanel, true);
    }
    HideControls(*c);
    PlaySound(SoundType::LevelFailed);
}

}  // namespace br
