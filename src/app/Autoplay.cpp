/*
 * Plays a run by pressing the game's own buttons, with at most a small step in each call of Feed.
 * Feed first handles the time limit and open dialogs, then chooses by the active scene: gameplay
 * goes to the play driver, the garage and store roads go to Shopping, and the switch at its end
 * serves the other two roads. There is no stored script position; progress is read from what is on
 * screen, the pass counters, bought_ and confirmed_. Once finished_ is set, Feed does nothing
 * more, and succeeded_ tells whether the goal was met.
 */
#include "app/Autoplay.h"

#include <cstdio>

#include "content/GarageScene.h"
#include "content/StoreShelf.h"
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

// Null stands both for a missing object and for one without a Button, so callers have a single
// case to test.
Button* ButtonAt(const std::string& path) {
    GameObject* obj = Engine::Get().FindByPath(path);
    return obj ? obj->GetComponent<Button>() : nullptr;
}
// A missing object counts as hidden, so a panel that its scene has not built yet needs no separate
// check.
bool Shown(const std::string& path) {
    GameObject* obj = Engine::Get().FindByPath(path);
    return obj && obj->activeInHierarchy();
}
// The first text at `path`; empty when there is none.
std::string TextAt(const std::string& path) {
    GameObject* obj = Engine::Get().FindByPath(path);
    Text* t = obj ? Ui::FirstText(*obj) : nullptr;
    return t ? t->text : std::string();
}
// A whole number shown at `path`, or -1.
int NumberAt(const std::string& path) {
    const std::string text = TextAt(path);
    // Nine digits keep stoi within an int: 999999999 fits, while ten digits could overflow and
    // throw. A sign, space or separator also gives -1, so "1,200" is not read as a price.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(text);
}
}  // namespace

Autoplay::Autoplay(AutoplayRoad road) : road_(road), driver_(std::make_shared<playdriver::PlayDriver>()) {}

// Mission leaves the switch and shares the last return with values outside the enum, so the result
// is never null.
const char* Autoplay::goal() const {
    switch (road_) {
        case AutoplayRoad::Challenge:
            return "challenge 2";
        case AutoplayRoad::Garage:
            return "a vehicle bought in the garage";
        case AutoplayRoad::Store:
            return "an item bought in the store";
        case AutoplayRoad::Mission:
            break;
    }
    return "mission 1";
}

void Autoplay::ChallengeSelection(double now) {
    // After a pass nothing more is clicked here. The road waits until the challenges panel is up
    // and level 2 can be pressed, and reads the coins at that moment for Summary.
    if (challengesPassed_ > 0) {
        Button* next = ButtonAt("Canvas/Challenges/Levels/2");
        if (Shown("Canvas/Challenges") && next && next->IsClickable()) {
            coins_ = SaveData::Instance().UserCoins;
            succeeded_ = true;
            finished_ = true;
        }
        return;
    }
    // Play is tried only when the missions panel is no longer shown, so the two clicks fall in
    // different frames.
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
    // The path is noted before the click and whatever it returns, so it is not tried again until
    // Feed sees a new scene load and empties the list.
    clicked_.push_back(path);
    Log::Info("autoplay: click " + path);
    return b->Click();
}

// Leaves clicked_ alone, because the garage's next and purchase buttons may need several presses
// within one visit of the scene.
bool Autoplay::ClickAgain(const std::string& path, double now) {
    if (now - lastClick_ < kClickGap) return false;
    Button* b = ButtonAt(path);
    if (!b || !b->IsClickable()) return false;
    lastClick_ = now;
    Log::Info("autoplay: click " + path);
    return b->Click();
}

void Autoplay::Shopping(double now) {
    switch (static_cast<BuildScene>(Engine::Get().scenes().activeIndex())) {
        case BuildScene::MainMenu:
            if (Shown("Canvas/Consent")) {
                // Later frames with the panel still up get false from ClickOnce; the right side of
                // the || then keeps an earlier true.
                consentGiven_ = ClickOnce("Canvas/Consent/Accept", now) || consentGiven_;
            } else if (road_ == AutoplayRoad::Garage) {
                ClickOnce("Canvas/MainMenu/Garage", now);
            } else {
                Store(now);
            }
            break;
        case BuildScene::Garage:
            Garage(now);
            break;
        case BuildScene::MissionLevelSelection:
            // Drive took the bought vehicle on.
            if (road_ == AutoplayRoad::Garage && !bought_.empty()) {
                coins_ = SaveData::Instance().UserCoins;
                succeeded_ = true;
                finished_ = true;
            }
            break;
        default:
            break;
    }
}

// Takes one step per call from what the side panel shows: drive off if a vehicle is bought, buy if
// a purchase button is up, otherwise go on to the next vehicle.
void Autoplay::Garage(double now) {
    using namespace content::garage;
    if (!bought_.empty()) {
        ClickOnce(kDrive, now);
        return;
    }
    const std::string name = TextAt("Canvas/Garage/Side/Name");
    if (name.empty()) return;  // the garage has not shown its first vehicle yet
    if (Shown(kPurchase)) {
        const int price = NumberAt(std::string(kPurchase) + "/Price");
        const int coins = SaveData::Instance().UserCoins;
        // A price that does not read as a number is waited for; if it never does, the time limit
        // in Feed ends the road.
        if (price < 0) return;
        if (coins < price) {
            Log::Error("autoplay: the " + name + " costs " + std::to_string(price) +
                       " coins and the save file holds " + std::to_string(coins));
            coins_ = coins;
            finished_ = true;
            return;
        }
        // The balance was read before the click, so the purchase counts only if exactly the price
        // is gone: 320 coins and a price of 300 must leave 20. Otherwise bought_ stays empty and
        // the button is tried again after the gap.
        if (ClickAgain(kPurchase, now) && SaveData::Instance().UserCoins == coins - price) {
            bought_ = name;
            price_ = price;
        }
        return;
    }
    // A refused click may only mean that the gap has not passed. The row of vehicles has ended
    // only when the button itself is not interactable.
    if (!ClickAgain(kNext, now)) {
        Button* next = ButtonAt(kNext);
        if (next && !next->interactable) {
            Log::Error("autoplay: no vehicle in the garage is left to buy");
            coins_ = SaveData::Instance().UserCoins;
            finished_ = true;
        }
    }
}

void Autoplay::Store(double now) {
    if (!Shown(content::store::kPanel)) {
        if (bought_.empty()) ClickOnce("Canvas/MainMenu/Store", now);
        return;
    }
    const int coins = SaveData::Instance().UserCoins;
    if (bought_.empty()) {
        const std::string item = content::StoreItemPath(0);
        const std::string name = TextAt(item + "/Name");
        const int price = NumberAt(item + "/Price");
        if (name.empty() || price < 0) return;
        if (coins < price) {
            Log::Error("autoplay: " + name + " costs " + std::to_string(price) +
                       " coins and the save file holds " + std::to_string(coins));
            coins_ = coins;
            finished_ = true;
            return;
        }
        // Kept before the click, because the charge is checked in a later frame, after the dialog
        // has been answered.
        coinsBefore_ = coins;
        if (ClickOnce(item, now)) {
            bought_ = name;
            price_ = price;
        }
        return;
    }
    // Feed sets confirmed_ when it presses the dialog's button; the balance is compared only after
    // that, with no dialog left open.
    if (!confirmed_ || NativeDialogs::Get().dialogShown()) return;
    coins_ = coins;
    if (coins == coinsBefore_ - price_) {
        // The result of this click is not used: within the gap it is refused, and the road still
        // ends as succeeded.
        ClickOnce(content::store::kClose, now);
        succeeded_ = true;
    } else {
        Log::Error("autoplay: the purchase of " + bought_ + " took no coins");
    }
    finished_ = true;
}

void Autoplay::Feed(Input& input, const TimeState& time) {
    if (finished_) return;
    gameTime_ = time.time;
    // Click gaps and the time limit use unscaled time and so go on while the game is paused; the
    // scaled time is kept only for Summary.
    const double now = time.unscaledTime;
    if (now > kGiveUpAfterSeconds) {
        // Frame time, not scaled game time, so a frozen game cannot keep the road going for ever.
        Log::Error("autoplay: gave up after " + std::to_string(static_cast<int>(kGiveUpAfterSeconds)) +
                   " s in " + stage_);
        finished_ = true;
        return;
    }
    // The store's confirmation is answered on the store road.
    if (road_ == AutoplayRoad::Store && !bought_.empty() && !confirmed_ &&
        NativeDialogs::Get().dialogShown() && NativeDialogs::Get().PressButton("Purchase")) {
        confirmed_ = true;
        Log::Info("autoplay: confirmed the purchase of " + bought_);
        return;
    }
    // A notice (progress that could not be saved) is read and closed, as a player would.
    if (NativeDialogs::Get().dialogShown() && NativeDialogs::Get().PressButton("Ok")) {
        Log::Info("autoplay: closed a notice");
        return;
    }
    const int scene = Engine::Get().scenes().activeIndex();
    // The load count is compared, not the scene index, so reloading the same scene also makes its
    // buttons clickable again.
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
            // The outcome can stay Passed for many frames while the results are shown; the flag
            // counts it once and is cleared outside the gameplay scene.
            if (!countedPass_) {
                countedPass_ = true;
                ++(challenge ? challengesPassed_ : missionsPassed_);
            }
            ClickOnce(challenge ? "Canvas/LevelComplete/Menu" : "Canvas/LevelPassedPanel/LevelSelection",
                      now);
        } else if (driver_->outcome() == playdriver::PlayOutcome::Failed) {
            Log::Error(challenge ? "autoplay: the challenge failed" : "autoplay: the mission failed");
            // A failed attempt is not repeated: the road ends with succeeded_ still false.
            finished_ = true;
        }
        return;
    }
    driver_->Feed(input, time);  // outside a mission it lets go of what it held
    countedPass_ = false;
    if (road_ == AutoplayRoad::Garage || road_ == AutoplayRoad::Store) {
        Shopping(now);
        return;
    }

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
                // Being clickable is the proof of the unlock, so mission 1 is not pressed.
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
    char buf[200];
    if (road_ == AutoplayRoad::Garage || road_ == AutoplayRoad::Store) {
        // Decided by succeeded_, not bought_: a vehicle bought but not yet driven to the level
        // selection still reads as "nothing".
        const std::string what =
            succeeded_ ? bought_ + " for " + std::to_string(price_) + " coins" : "nothing";
        // The name has no fixed length; snprintf cuts the line at 199 characters instead of
        // overrunning the buffer.
        std::snprintf(buf, sizeof buf, "autoplay: bought %s, coins %d, game time %.1f s, wall time %.2f s",
                      what.c_str(), coins_, gameTime_, wallSeconds);
        return buf;
    }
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
