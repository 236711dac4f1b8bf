#include "app/Autoplay.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/core/Time.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/SaveData.h"

namespace br::app {
namespace {
// Clicks wait a little between each other, as a person's would, so every screen is seen.
constexpr double kClickGap = 0.5;

Button* ButtonAt(const std::string& path) {
    GameObject* obj = Engine::Get().FindByPath(path);
    return obj ? obj->GetComponent<Button>() : nullptr;
}
bool Shown(const std::string& path) {
    GameObject* obj = Engine::Get().FindByPath(path);
    return obj && obj->activeInHierarchy();
}
}  // namespace

Autoplay::Autoplay(AutoplayRoad road) : driver_(std::make_shared<playdriver::PlayDriver>()), road_(road) {}

const char* Autoplay::goal() const {
    return road_ == AutoplayRoad::Challenge ? "challenge 2" : "mission 1";
}

void Autoplay::ChallengeSelection(double now) {
    if (challengesPassed_ > 0) {
        Button* next = ButtonAt("Canvas/Challenges/Levels/2");
        if (Shown("Canvas/Challenges") && next && next->IsClickable()) {
            coins_ = SaveData::Instance().UserCoins;
            succeeded_ = true;
            finished_ = true;
        }
        return;
    }
    if (Shown("Canvas/Missions")) {
        ClickOnce("Canvas/Missions/Challenges", now);
    } else if (Shown("Canvas/Challenges")) {
        ClickOnce("Canvas/Challenges/Play", now);
    }
}

bool Autoplay::ClickOnce(const std::string& path, double now) {
    if (now - lastClick_ < kClickGap) return false;
    for (const auto& done : clicked_)
        if (done == path) return false;
    Button* b = ButtonAt(path);
    if (!b || !b->IsClickable()) return false;
    lastClick_ = now;
    clicked_.push_back(path);
    Log::Info("autoplay: click " + path);
    return b->Click();
}

void Autoplay::Feed(Input& input, const TimeState& time) {
    if (finished_) return;
    gameTime_ = time.time;
    const double now = time.unscaledTime;
    if (now > kGiveUpAfterSeconds) {
        // Frame time, not scaled game time, so a frozen game cannot keep the road going for ever.
        Log::Error("autoplay: gave up after " + std::to_string(static_cast<int>(kGiveUpAfterSeconds)) +
                   " s in " + stage_);
        finished_ = true;
        return;
    }
    // A notice (progress that could not be saved) is read and closed, as a player would.
    if (NativeDialogs::Get().dialogShown() && NativeDialogs::Get().PressButton("Ok")) {
        Log::Info("autoplay: closed a notice");
        return;
    }
    const int scene = Engine::Get().scenes().activeIndex();
    if (Engine::Get().scenes().loadCount() != sceneLoads_) {
        sceneLoads_ = Engine::Get().scenes().loadCount();
        clicked_.clear();
    }
    const char* name = BuildSceneName(scene);
    if (stage_ != (name ? name : "")) {
        stage_ = name ? name : "";
        Log::Info("autoplay: now in " + stage_);
    }

    // The mission scene belongs to the play driver.
    if (scene == BuildIndex(BuildScene::MissionGameplay)) {
        driver_->Feed(input, time);
        const bool challenge = road_ == AutoplayRoad::Challenge;
        if (driver_->outcome() == playdriver::PlayOutcome::Passed) {
            if (!countedPass_) {
                countedPass_ = true;
                ++(challenge ? challengesPassed_ : missionsPassed_);
            }
            ClickOnce(challenge ? "Canvas/LevelComplete/Menu" : "Canvas/LevelPassedPanel/LevelSelection",
                      now);
        } else if (driver_->outcome() == playdriver::PlayOutcome::Failed) {
            Log::Error(challenge ? "autoplay: the challenge failed" : "autoplay: the mission failed");
            finished_ = true;
        }
        return;
    }
    driver_->Feed(input, time);  // outside a mission it lets go of what it held
    countedPass_ = false;

    switch (static_cast<BuildScene>(scene)) {
        case BuildScene::MainMenu:
            if (Shown("Canvas/Consent")) {
                consentGiven_ = ClickOnce("Canvas/Consent/Accept", now) || consentGiven_;
            } else {
                ClickOnce("Canvas/MainMenu/Play", now);
            }
            break;
        case BuildScene::MissionLevelSelection:
            if (road_ == AutoplayRoad::Challenge) {
                ChallengeSelection(now);
            } else if (missionsPassed_ > 0) {
                Button* next = ButtonAt("Canvas/Missions/Mission1");
                if (next && next->IsClickable()) {
                    succeeded_ = true;
                    finished_ = true;
                }
            } else {
                ClickOnce("Canvas/Missions/Mission0", now);
            }
            break;
        default:
            break;  // splash, cutscene and loading screen go on by themselves
    }
}

std::string Autoplay::Summary(double wallSeconds) const {
    char buf[160];
    if (road_ == AutoplayRoad::Challenge) {
        std::snprintf(buf, sizeof buf,
                      "autoplay: passed challenge %d, coins %d, game time %.1f s, wall time %.2f s",
                      challengesPassed_, coins_, gameTime_, wallSeconds);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "autoplay: passed %d mission(s), game time %.1f s, wall time %.2f s",
                  missionsPassed_, gameTime_, wallSeconds);
    return buf;
}

}  // namespace br::app
