/*
 * Plays one mission level from the physics step: a clock runs down while the lists of checkpoints
 * and pickables shrink, and an empty checkpoint list passes the level. LevelPassed is final; it
 * stops the clock and blocks failure. LevelFailed means only that time ran out and the revive
 * offer was made; the failed panel comes from levelFailed, once the offer lapses or is closed, or
 * when another component calls it. OnCreate has to choose CurrentLevel before OnStart and the
 * steps use it.
 */
#include "missions/LevelManager.h"

#include <cmath>
#include <cstdio>

#include "missions/Getter.h"
#include "missions/Inventory.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/packages/ads/Advertising.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/GDK_SoundController.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "session/SceneTransitions.h"

namespace br {
namespace {
void SetActive(const Ref<GameObject>& obj, bool on) {
    if (GameObject* g = obj.get()) g->SetActive(on);
}
void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* text = t.get(); text && text->text != s) text->text = s;
}
void SetPlayerCanvas(bool on) {
    if (Getter* g = Getter::instance()) SetActive(g->PlayerCanvas, on);
}
}  // namespace

LevelManager::LevelManager() {
    // The name must match the string given to Invoke in levelPassed and levelFailed.
    ExposeOperation("showAds", [this] { showAds(); });
}

// Null when CurrentLevel is outside the list. The pointer leads into Levels itself, so it must not
// be kept across a change to that vector's size.
LevelsData* LevelManager::level() {
    if (CurrentLevel < 0 || static_cast<size_t>(CurrentLevel) >= Levels.size()) return nullptr;
    return &Levels[static_cast<size_t>(CurrentLevel)];
}

std::string LevelManager::FormatTimer(float seconds) {
    // Rounding the whole time first keeps the seconds below 60 ("02:00" at 119.7 s, not "01:60").
    long total = std::lround(seconds);
    char buf[32];
    // The direct spelling below has room for two digits of minutes and no sign, so 6000 s
    // ("100:00") and negative times are formatted here.
    if (total < 0 || total >= 100 * 60) {
        std::snprintf(buf, sizeof buf, "%02ld:%02ld", total / 60, total % 60);
        return buf;
    }
    // The clock is set again every physics step: the usual "mm:ss" spelt out directly.
    const long minutes = total / 60, secs = total % 60;
    // For 754 s, minutes is 12 and secs is 34, giving "12:34".
    return {static_cast<char>('0' + minutes / 10), static_cast<char>('0' + minutes % 10), ':',
            static_cast<char>('0' + secs / 10), static_cast<char>('0' + secs % 10)};
}

const std::string& LevelManager::ClockText(float seconds) {
    // FormatTimer's text depends on the rounded whole seconds alone.
    const long whole = std::lround(seconds);
    // 59.4 and 58.6 both round to 59 and share one text. clockKnown_ covers the first call, when
    // clockSeconds_ holds no real reading yet.
    if (!clockKnown_ || whole != clockSeconds_) {
        clockText_ = FormatTimer(seconds);
        clockSeconds_ = whole;
        clockKnown_ = true;
    }
    return clockText_;
}

void LevelManager::OnCreate() {
    // Has to come first: CurrentLevel is read from the loaded save below.
    SaveLoadManager::LoadGame();
    Advertising::Get().HideBanner();
    // GamePaused sets the scale to 0 and Restart does not itself set it back, so a fresh level
    // starts the clock running here.
    Time::SetTimeScale(1);
    CurrentLevel = SaveData::Instance().currentLevel;
    if (!level()) {
        // A save from another build may name a level this scene does not have.
        Log::Warning("LevelManager: saved level " + std::to_string(CurrentLevel) + " is not one of the " +
                     std::to_string(Levels.size()) + " levels of this scene; playing level 0");
        CurrentLevel = 0;
        if (!level()) return;
    }
    SetActive(level()->Level, true);
    // Level 0 opens behind the tutorial, also when it was only the fallback; Continue brings the
    // controls and the minimap back.
    if (CurrentLevel == 0) {
        SetActive(TutorialPanel, true);
        SetPlayerCanvas(false);
        SetActive(minimap, false);
    }
}

void LevelManager::OnStart() {
    // Each set-up step needs what it names; the first one that finds something missing ends the
    // set-up and play goes on with what was set.
    GDK_SoundController* sound = GDK_SoundController::Instance();
    if (!sound) return;
    sound->PauseMusicLoop();
    LevelsData* lvl = level();
    if (!lvl) return;
    time = static_cast<float>(lvl->TotalTime);
    // Taken before any pickable is pruned: SellItems compares the inventory with this full count,
    // which the shrinking list can no longer give.
    totalpickables = static_cast<std::int32_t>(lvl->Pickables.size());
    if (!Player || !lvl->StartingPosition) return;
    Player->transform().SetPosition(lvl->StartingPosition->position());
    if (lvl->ObjectivesTxt.empty() || !Objectivetxt) return;
    Objectivetxt->text = lvl->ObjectivesTxt[0];
}

void LevelManager::OnPhysicsStep() {
    Timer();
    LevelsData* lvl = level();
    if (!lvl) return;

    // Runs before the test for an empty list, so the step that drops the last checkpoint also
    // passes the level.
    SweepCheckpoints(*lvl);

    // While this flag is set, the first checkpoint's collider stays off until the last pickable
    // has left the list; then it comes on and the flag is cleared.
    if (lvl->ReachedMissionArea) {
        SetFirstCheckpointCollider(*lvl, false);
        PrunePickables(*lvl);
        if (lvl->Pickables.empty()) {
            SetFirstCheckpointCollider(*lvl, true);
            lvl->ReachedMissionArea = false;
        }
    } else {
        PrunePickables(*lvl);
    }

    // A level set up without checkpoints passes in its first step.
    if (lvl->Checkpoints.empty() && !LevelPassed) {
        levelPassed();
        LevelPassed = true;
    }

    // Level 4 also opens its first checkpoint with five pickables left. The count can stay at five
    // for many steps, so collectdHalf limits this to once; otherwise a flag set again would be
    // cleared at once.
    if (CurrentLevel == 4 && Levels.size() > 4 && Levels[4].Pickables.size() == 5 && !collectdHalf) {
        SetFirstCheckpointCollider(Levels[4], true);
        Levels[4].ReachedMissionArea = false;
        collectdHalf = true;
    }

    if (revivePanel && revivePanel->activeSelf()) {
        reviveTime -= Time::fixedDeltaTime();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld", std::lround(reviveTime));
        SetText(ReviveTxt, buf);
        if (reviveTime <= 0) {
            SetActive(revivePanel, false);
            // check means a rewarded video has been asked for; the failure is then left to
            // CompleteMethod.
            if (!check) levelFailed();
        }
    }
}

void LevelManager::SweepCheckpoints(LevelsData& lvl) {
    auto& cps = lvl.Checkpoints;
    auto& texts = lvl.ObjectivesTxt;
    for (size_t i = 0; i < cps.size(); ++i) {
        // Only a destroyed checkpoint counts as done; one that is merely switched off stays,
        // unlike a pickable.
        if (cps[i]) continue;
        cps.erase(cps.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < texts.size()) {
            std::string done = texts[i];
            for (auto it = texts.begin(); it != texts.end(); ++it) {
                if (*it == done) {
                    texts.erase(it);
                    break;
                }
            }
        }
        // With checkpoints A, B, C and texts a, b, c, destroying A leaves B, C and b, c: B is
        // switched on and "b" shown. When the last entry goes, nothing follows and the shown text
        // stays.
        if (i < cps.size()) {
            SetActive(cps[i], true);
            if (i < texts.size()) SetText(Objectivetxt, texts[i]);
        }
        // The checkpoint that moved into this position is looked at in the next step.
    }
}

void LevelManager::PrunePickables(LevelsData& lvl) {
    auto& p = lvl.Pickables;
    for (size_t i = 0; i < p.size(); ++i) {
        GameObject* g = p[i].get();
        // Switching off the object or one of its parents counts as collecting it, as does
        // destroying it.
        if (!g || !g->activeInHierarchy()) p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        // The entry that moved into this position waits for the next step.
    }
}

// Does nothing if the front checkpoint is gone or has no BoxCollider.
void LevelManager::SetFirstCheckpointCollider(LevelsData& lvl, bool on) {
    if (lvl.Checkpoints.empty()) return;
    if (GameObject* cp = lvl.Checkpoints.front().get())
        if (auto* box = cp->GetComponent<BoxCollider>()) box->SetEnabled(on);
}

void LevelManager::Timer() {
    // A passed level is over: its clock stops, so running out of time cannot undo the pass.
    if (LevelPassed) return;
    time -= Time::fixedDeltaTime();
    if (time > 0) {
        SetText(TimerTxt, ClockText(time));
    } else if (!LevelFailed) {
        SetPlayerCanvas(false);
        SetText(TimerTxt, "00:00");
        SetActive(revivePanel, true);
        LevelFailed = true;
    }
}

void LevelManager::levelPassed() {
    // Time may have run out in this very step; the pass wins and withdraws the offer.
    SetActive(revivePanel, false);
    SetActive(LevelPassedPanel, true);
    SetPlayerCanvas(false);
    if (Getter* g = Getter::instance()) SetActive(g->LevelPassedSound, true);
    auto& unlocked = SaveData::Instance().Levels;
    size_t next = static_cast<size_t>(CurrentLevel) + 1;
    // Passing level 2 unlocks entry 3; the last level has no next entry. This precedes the save so
    // that the unlock is written with it.
    if (CurrentLevel >= 0 && next < unlocked.size()) unlocked[next] = true;
    SaveLoadManager::SaveGameAndGoOn();
    Invoke("showAds", 1.0f);
}

void LevelManager::levelFailed() {
    // A catch or a closed offer after the pass changes nothing.
    if (LevelPassed) return;
    SetActive(LevelFaieldPanel, true);
    SetPlayerCanvas(false);
    if (Getter* g = Getter::instance()) SetActive(g->LevelFailedSound, true);
    Invoke("showAds", 1.0f);
}

void LevelManager::showAds() {
    Advertising::Get().ShowInterstitial();
}

void LevelManager::Revive() {
    // Keeps the countdown from failing the level while the video is showing.
    check = true;
    // The video may end after the scene has gone; the handle then yields null and the result is
    // dropped.
    Ref<LevelManager> self(this);
    Advertising::Get().ShowRewardedVideo(
        [self](bool completed, const std::string& advertiser) {
            if (LevelManager* m = self.get()) m->CompleteMethod(completed, advertiser);
        },
        this);
}

void LevelManager::CompleteMethod(bool completed, const std::string& advertiser) {
    std::string line =
        "Closed rewarded from: " + advertiser + " -> Completed " + (completed ? "True" : "False");
    Log::Info(line);
    Advertising::Get().ScreenLog(line);
    if (!completed) {
        // A video closed early (or one that could not be shown) ends the offer as its countdown
        // would: the failed panel and its buttons, never a play with no way on.
        check = false;
        if (LevelFailed && !LevelPassed) {
            SetActive(revivePanel, false);
            levelFailed();
        }
        return;
    }
    time = 120.0f;
    SetActive(revivePanel, false);
    Getter* g = Getter::instance();
    // In a vehicle the on-foot controls stay hidden; getting out shows them.
    if (g && !g->inCar) SetActive(g->PlayerCanvas, true);
    reviveTime = 5.0f;
    StartRoutine(wait());
}

// By the time LevelFailed is cleared the clock has been refilled, so Timer does not reopen the
// offer at once, yet can make a new one when time next runs out.
Routine LevelManager::wait() {
    co_await WaitForSeconds(2.0f);
    check = false;
    LevelFailed = false;
}

void LevelManager::CloseReviveMe() {
    // Hiding the panel also halts its countdown, which would otherwise report the failure a second
    // time.
    SetActive(revivePanel, false);
    levelFailed();
}

void LevelManager::Continue() {
    SetActive(TutorialPanel, false);
    SetPlayerCanvas(true);
    SetActive(minimap, true);
}

void LevelManager::SellItems() {
    if (!Inventory) return;
    // With any pickable still uncollected the panel simply stays open and the checkpoint's
    // collider is left as it is.
    if (static_cast<std::int32_t>(Inventory->items.size()) != totalpickables) return;
    SetActive(SellPanel, false);
    if (LevelsData* lvl = level()) SetFirstCheckpointCollider(*lvl, true);
}

void LevelManager::GamePaused() {
    Time::SetTimeScale(0);
    SetPlayerCanvas(false);
    if (Getter* g = Getter::instance()) SetActive(g->LevelPausePanel, true);
}

void LevelManager::GameResume() {
    Time::SetTimeScale(1);
    Getter* g = Getter::instance();
    if (g && !g->inCar) SetActive(g->PlayerCanvas, true);
    if (g) SetActive(g->LevelPausePanel, false);
}

// The same level comes up again, because the reloaded scene reads currentLevel from the save and a
// pass here changes only the unlocked list.
void LevelManager::Restart() {
    FadeAndLoad(BuildIndex(BuildScene::MissionGameplay), 0.5f);
}
void LevelManager::toMainMenu() {
    FadeAndLoad(BuildIndex(BuildScene::MainMenu), 0.5f);
}
void LevelManager::toLevelSelection() {
    FadeAndLoad(BuildIndex(BuildScene::MissionLevelSelection), 0.5f);
}

}  // namespace br
