#pragma once
// The play driver: plays the current mission level as a player would, through the input model
// only. It is a source of the engine's input model (Input::AddSource): at the start of every frame
// it looks at the world (MissionView: the active checkpoint and whether it is open, the pickables
// left, the vehicles, the shop, the panels that are up, what the grab probe shows) and sets the
// look and move axes ("Mouse X", "Mouse Y", "Horizontal", "Vertical"), the run and handbrake
// buttons ("Fire3", "Jump") and key L, and clicks buttons of the mission UI by path (Continue,
// the on-screen E and Grab keys, Sell, the revive choice, Resume). It never moves anything itself
// and writes no game state.
//
// Plan, each frame: an open checkpoint is walked to, or driven to when it is far and the car is
// at hand, or driven to with the truck when its box hangs out of a person's reach. A closed
// checkpoint sends it for the nearest pickable left, or, with none left and the inventory full,
// to the shop to sell. Ways around obstacles come from a NavGrid over the scene's static
// colliders (the vehicles, the other pickables and, on foot, the patrols of watchers as far as they
// see are stamped in for every path). It is deterministic: the same scene and frame times give the
// same play.
//
// Outside a mission scene it releases everything it holds and does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/driver/KindCache.h"
#include "app/driver/MissionView.h"
#include "app/driver/NavGrid.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace br {
class Collider;
class Engine;
}  // namespace br

namespace br::playdriver {

// What the driver does with the revive offer when the time has run out.
enum class ReviveChoice {
    WatchVideo,  // clicks the video button (the level goes on if the video is completed)
    Decline,     // clicks the close button: the level fails
};

struct PlayDriverSettings {
    ReviveChoice revive = ReviveChoice::WatchVideo;
    // Game seconds to stand still once the level has started (lets the time run out in tests).
    float idleSeconds = 0;
    // Writes each change of plan to the log as an info line.
    bool logPlan = false;
};

enum class PlayOutcome {
    NotInMission,  // the active scene is not a mission scene
    Playing,
    Passed,  // the level-passed panel is up
    Failed,  // the level-failed panel is up
};

class PlayDriver final : public InputSource {
public:
    explicit PlayDriver(PlayDriverSettings settings = {});

    void Feed(Input& input, const TimeState& time) override;

    PlayOutcome outcome() const { return outcome_; }
    // What it is doing now, for logs and test messages ("walk to checkpoint", "drive the truck", ...).
    const std::string& task() const { return taskName_; }
    // Buttons clicked so far, by path, in order.
    const std::vector<std::string>& clicks() const { return clicks_; }
    // Paths planned so far, and the grid cells their searches visited.
    int plansMade() const { return plans_; }
    long cellsSearched() const { return cellsSearched_; }
    PlayDriverSettings& settings() { return settings_; }

private:
    enum class Goal { None, Checkpoint, Pickable, Shop };
    enum class Mode { Walk, Car, Truck };
    struct Controls {
        float horizontal = 0, vertical = 0, lookX = 0, lookY = 0;
        bool run = false, handbrake = false, sellKey = false;
    };

    void Release(Input& input);
    void Apply(Input& input, const Controls& c);
    bool Click(const char* path, double now);
    bool HandlePanels(double now);
    void Decide(double now);
    // `name` is a string literal.
    void SetTask(const char* name);

    // On foot.
    void WalkTask(double now, Controls& c);
    void Steer(Vector3 target, float speed, Controls& c) const;
    void Aim(Vector3 point, Controls& c) const;
    void LevelView(Controls& c) const;
    bool FollowPath(Vector3 goal, NavGrid::Agent agent, double now, float arrive);
    void Board(GameObject& vehicle, double now, Controls& c);
    // Driving.
    void DriveTask(double now, Controls& c);
    void LeaveVehicle(double now, Controls& c);

    std::vector<Bounds> Obstacles(NavGrid::Agent agent) const;
    void Plan(Vector3 from, Vector3 to, NavGrid::Agent agent, double now);

    // What a frame reads comes first and together, the view's own such state right after it;
    // what a play sets up, or only a plan or a log reads, follows.
    PlayDriverSettings settings_;
    Scene* gridScene_ = nullptr;
    int gridLoads_ = -1;
    PlayOutcome outcome_ = PlayOutcome::NotInMission;
    const char* taskLiteral_ = nullptr;  // what taskName_ was last set from
    bool holding_ = false;               // it has set input that must be released when it stops
    // Where Apply found each of its controls in the input model last.
    int inputAt_[7] = {-1, -1, -1, -1, -1, -1, -1};
    double levelStart_ = -1;
    double lastClick_ = -1e9;

    // The current goal.
    Goal goal_ = Goal::None;
    Mode mode_ = Mode::Walk;
    Ref<GameObject> goalObject_;
    Vector3 goalPoint_{};
    Bounds shopBox_;  // the shop's box, read when the shop was chosen as the goal
    // A checkpoint that the vehicles cannot reach, and when the vehicle stopped at the end of its way.
    Ref<GameObject> walkOnly_;
    double arrivedAt_ = -1;

    // The current path.
    std::vector<Vector3> path_;
    std::vector<float> legs_;  // flat length of the leg to each point from the one before
    size_t pathIndex_ = 0;
    NavGrid::Agent pathAgent_ = NavGrid::Agent::Walker;
    Vector3 pathGoal_{};
    bool pathReaches_ = false;
    // Progress watch: the best distance to the path point and when it last improved.
    float bestDistance_ = 1e30f;
    double progressTime_ = 0;
    int stuckCount_ = 0;
    double reverseUntil_ = -1;
    float reverseSteer_ = 0;

    // Getting in and out, grabbing.
    double boardStart_ = -1;
    double aimStart_ = -1;
    double lastGrab_ = -1e9;

    // The last answer of an angle function with the inputs it was worked out from (by their bits):
    // the body's heading and the view's pitch often hold from one frame to the next.
    struct AngleMemo {
        std::uint32_t a = 0, b = 0;
        float angle = 0;
        bool set = false;
    };
    mutable AngleMemo bodyYaw_, viewPitch_;

    MissionView view_;
    NavGrid grid_;
    std::string taskName_;
    std::vector<std::string> clicks_;
    int plans_ = 0;
    long cellsSearched_ = 0;
    double planTime_ = -1e9;
    mutable KindCache<Collider> colliderKinds_;
};

// Adds a driver to the engine's input model as a source; it plays from the next frame on.
std::shared_ptr<PlayDriver> AttachPlayDriver(Engine& engine, PlayDriverSettings settings = {});
// Removes it again (its held input is released at the start of the next frame).
void DetachPlayDriver(Engine& engine, const std::shared_ptr<PlayDriver>& driver);

}  // namespace br::playdriver
