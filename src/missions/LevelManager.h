#pragma once
// The referee of a mission play: activates the chosen level, runs its timer, advances through its
// checkpoints, prunes its pickables under the mission-area rule, declares it passed, offers a revive
// by rewarded video when time runs out, and carries out the mission scene's buttons. Its main loop
// runs once per physics step.
#include <cstdint>
#include <string>
#include <vector>

#include "missions/LevelsData.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace br {

class Inventory;
class Text;

class LevelManager : public Component {
public:
    LevelManager();

    std::vector<LevelsData> Levels;
    std::int32_t CurrentLevel = 0;
    Ref<GameObject> Player;
    Ref<Text> Objectivetxt;
    Ref<GameObject> SellPanel;
    std::int32_t totalpickables = 0;
    Ref<br::Inventory> Inventory;
    float time = 0;
    Ref<Text> TimerTxt;
    Ref<GameObject> LevelFaieldPanel;
    Ref<GameObject> LevelPassedPanel;
    bool collectdHalf = false;
    bool LevelPassed = false;
    bool LevelFailed = false;
    Ref<GameObject> revivePanel;
    float reviveTime = 5.0f;
    Ref<Text> ReviveTxt;
    Ref<GameObject> TutorialPanel;
    Ref<GameObject> minimap;
    bool check = false;

    void OnCreate() override;
    void OnStart() override;
    void OnPhysicsStep() override;

    void Timer();
    void levelPassed();
    void levelFailed();
    void showAds();
    void SellItems();
    void GamePaused();
    void GameResume();
    void Restart();
    void toMainMenu();
    void toLevelSelection();
    void Revive();
    void CloseReviveMe();
    void Continue();
    void CompleteMethod(bool completed, const std::string& advertiser);
    Routine wait();

    // The timer's text for `seconds` left ("02:05" at 125 s, "02:00" at 119.7 s).
    static std::string FormatTimer(float seconds);

    // The level being played; null while `CurrentLevel` names none of `Levels`.
    LevelsData* level();

private:
    // The clock's text for `seconds` left: spelt out again only when the whole seconds it shows
    // have changed.
    const std::string& ClockText(float seconds);
    void SweepCheckpoints(LevelsData& lvl);
    static void PrunePickables(LevelsData& lvl);
    static void SetFirstCheckpointCollider(LevelsData& lvl, bool on);

    std::string clockText_;
    long clockSeconds_ = 0;  // the whole seconds `clockText_` shows
    bool clockKnown_ = false;
};

}  // namespace br
