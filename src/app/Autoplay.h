#pragma once
// The autoplay: plays the road of one play headless (or in the window, as a demo) through the
// input model only. From the splash it accepts the advertising consent, presses play, chooses
// mission 0, watches the cutscene, waits for the loading screen, passes the mission with the play
// driver, goes back to the mission level selection, and ends the run once mission 1 is pressable.
// It closes a notice the game shows on the way, and gives up (unsucceeded) after
// kGiveUpAfterSeconds of frame time, so a road that cannot be finished still ends.
//
// The challenge road instead opens the challenges in the level selection, plays challenge 1
// (after the opening cutscene and the loading screen), goes back to the challenges and ends once
// challenge 2 is pressable.
//
// The garage road opens the garage from the main menu, steps to the first vehicle with a purchase
// button, buys it, and ends once Drive has taken it to the level selection. The store road opens
// the store from the main menu, buys its first item and ends once the coins are taken. Both need
// the coins in the save file (from challenges played before); too few end the road unsucceeded.
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/driver/PlayDriver.h"
#include "platform/input/Input.h"

namespace br::app {

class Autoplay final : public InputSource {
public:
    static constexpr double kGiveUpAfterSeconds = 300;  // the road takes about 60
    explicit Autoplay(AutoplayRoad road = AutoplayRoad::Mission);
    void Feed(Input& input, const TimeState& time) override;

    bool finished() const { return finished_; }
    bool succeeded() const { return succeeded_; }
    int missionsPassed() const { return missionsPassed_; }
    int challengesPassed() const { return challengesPassed_; }
    // "autoplay: passed 1 mission(s), game time 61.2 s, wall time 0.84 s", or on the challenge road
    // "autoplay: passed challenge 1, coins 50, game time 48.0 s, wall time 0.90 s", on the garage
    // and store roads "autoplay: bought Roadster for 300 coins, coins 20, game time 9.1 s, wall time
    // 0.31 s" (nothing bought: "autoplay: bought nothing, coins 20, ...")
    std::string Summary(double wallSeconds) const;
    // Where the road ends, for the log ("mission 1", "challenge 2").
    const char* goal() const;
    // The scene the road is in, for the log.
    const std::string& stage() const { return stage_; }

private:
    // Clicks a button once per visit of a scene (the fade keeps it clickable for a while).
    bool ClickOnce(const std::string& path, double now);
    void ChallengeSelection(double now);
    // Clicks a button, again if need be, with the gap between clicks.
    bool ClickAgain(const std::string& path, double now);
    // The garage and store roads, outside the gameplay scene.
    void Shopping(double now);
    void Garage(double now);
    void Store(double now);

    AutoplayRoad road_;
    std::shared_ptr<playdriver::PlayDriver> driver_;
    std::string stage_;
    int sceneLoads_ = -1;
    std::vector<std::string> clicked_;  // paths clicked in the current scene
    double lastClick_ = -1e9;
    bool consentGiven_ = false;
    bool finished_ = false;
    bool succeeded_ = false;
    int missionsPassed_ = 0;
    int challengesPassed_ = 0;
    int coins_ = 0;
    bool countedPass_ = false;
    double gameTime_ = 0;
    // The garage and store roads: what was bought and for how much, and the balance before.
    std::string bought_;
    int price_ = 0;
    int coinsBefore_ = 0;
    bool confirmed_ = false;
};

}  // namespace br::app
