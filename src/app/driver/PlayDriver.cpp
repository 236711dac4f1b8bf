#include "app/driver/PlayDriver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "content/MissionLayout.h"
#include "missions/FieldOfView.h"
#include "missions/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/packages/ads/Advertising.h"
#include "platform/physics/Collider.h"
#include "platform/physics/vehicles/VehicleController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"

namespace br::playdriver {

using namespace content::mission;

namespace {

// A person's reach: a checkpoint box whose bottom is higher than this waits for the truck's load.
constexpr float kPersonReach = 2.5f;
// Walk rather than drive up to this distance, and take the car only when it is this close.
constexpr float kDriveDistance = 50.0f;
constexpr float kCarAtHand = 25.0f;
// A checkpoint that no vehicle reaches is walked to from where the vehicle is, when this close.
constexpr float kWalkTheRest = 40.0f;
// Kept between the way and a watcher's patrol beyond his view radius.
constexpr float kWatcherMargin = 1.5f;

// Turning on foot: degrees of turn asked per physics step for each degree off the heading.
constexpr float kTurnGain = 0.3f;
constexpr float kMaxTurnPerStep = 18.0f;
// Standing off a pickable to aim at it, and how close it steps when the probe does not see it.
constexpr float kGrabStandOff = 1.8f;
constexpr float kGrabCloser = 1.1f;
// Clicks are at least this far apart (unscaled seconds), so each one is seen before the next.
constexpr double kClickGap = 0.2;

// Driving.
constexpr float kCarTopSpeed = 10.0f;
constexpr float kTruckTopSpeed = 8.0f;
constexpr float kStopDecel = 2.5f;  // planned deceleration towards the goal, m/s^2

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}
float FlatDistance(Vector3 a, Vector3 b) {
    return Flat(a - b).magnitude();
}
float Yaw(Vector3 dir) {
    return std::atan2(dir.x, dir.z) * Mathf::Rad2Deg;
}
// The view's pitch in degrees from its forward's height.
float Pitch(float forwardY) {
    return std::asin(std::clamp(forwardY, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// f(a, b) through `memo`: worked out again only when a or b differs from the last inputs.
template <class Memo, class F>
float Remembered(Memo& memo, float a, float b, F f) {
    const auto ab = std::bit_cast<std::uint32_t>(a), bb = std::bit_cast<std::uint32_t>(b);
    if (!memo.set || memo.a != ab || memo.b != bb) memo = {ab, bb, f(a, b), true};
    return memo.angle;
}
bool Inside(const Bounds& b, Vector3 p) {
    return p.x >= b.min().x && p.x <= b.max().x && p.z >= b.min().z && p.z <= b.max().z;
}

bool SkipPickables(const Collider& c) {
    return c.gameObject().CompareTag("Pickable");
}

// Grows `out` (or sets it, while `any` is false) by the box of every collider of an object and of
// its children, depth first; inactive objects are left out, as GetComponentsInChildren does.
void AddBounds(const GameObject& obj, KindCache<Collider>& colliders, Bounds& out, bool& any) {
    if (!obj.activeInHierarchy()) return;
    for (auto& component : obj.components()) {
        const Collider* c = colliders.Cast(component.get());
        if (!c || c->isTrigger() || !c->enabled()) continue;
        const Bounds b = c->bounds();
        if (!any) {
            out = b;
            any = true;
        } else {
            out.Encapsulate(b.min());
            out.Encapsulate(b.max());
        }
    }
    for (const Transform* child : obj.transform().children())
        AddBounds(child->gameObject(), colliders, out, any);
}

// The world box around every collider of an object and its children.
bool ObjectBounds(GameObject& obj, KindCache<Collider>& colliders, Bounds& out) {
    bool any = false;
    AddBounds(obj, colliders, out, any);
    return any;
}

// The road surfaces: the shapes under the world's "Roads" group.
std::vector<Bounds> RoadAreas(Scene& scene) {
    std::vector<Bounds> out;
    GameObject* roads = scene.FindByPath(path::kRoads);
    if (!roads) return out;
    for (MeshRenderer* m : roads->GetComponentsInChildren<MeshRenderer>()) {
        const Transform& t = m->transform();
        out.emplace_back(t.TransformPoint(m->center), Vector3::Scale(m->size, t.lossyScale()));
    }
    return out;
}

}  // namespace

PlayDriver::PlayDriver(PlayDriverSettings settings) : settings_(settings) {}

// --- input ---------------------------------------------------------------------------------------

void PlayDriver::Apply(Input& input, const Controls& c) {
    int* at = inputAt_;
    input.SetAxis("Horizontal", c.horizontal, at[0]);
    input.SetAxis("Vertical", c.vertical, at[1]);
    input.SetAxis("Mouse X", c.lookX, at[2]);
    input.SetAxis("Mouse Y", c.lookY, at[3]);
    input.SetButton("Fire3", c.run, at[4]);
    input.SetButton("Jump", c.handbrake, at[5]);
    input.SetKey("L", c.sellKey, at[6]);
    holding_ = true;
}

void PlayDriver::Release(Input& input) {
    if (!holding_) return;
    Apply(input, Controls{});
    holding_ = false;
}

bool PlayDriver::Click(const char* p, double now) {
    if (now - lastClick_ < kClickGap) return false;
    lastClick_ = now;
    clicks_.emplace_back(p);
    if (settings_.logPlan) Log::Info(std::string("PlayDriver: click ") + p);
    return Ui::ClickPath(p);
}

void PlayDriver::SetTask(const char* name) {
    // Names are literals: the same pointer is the same name.
    if (name == taskLiteral_) return;
    taskLiteral_ = name;
    if (taskName_ == name) return;
    taskName_ = name;
    if (settings_.logPlan) Log::Info(std::string("PlayDriver: ") + name);
}

// --- the frame -----------------------------------------------------------------------------------

void PlayDriver::Feed(Input& input, const TimeState& time) {
    if (!view_.Refresh()) {
        outcome_ = PlayOutcome::NotInMission;
        gridScene_ = nullptr;
        Release(input);
        return;
    }
    Engine& engine = Engine::Get();
    if (gridScene_ != view_.scene() || gridLoads_ != engine.scenes().loadCount()) {
        // A new play: read the ground and the obstacles once, forget the old plan.
        gridScene_ = view_.scene();
        gridLoads_ = engine.scenes().loadCount();
        grid_.Build(*gridScene_, &SkipPickables);
        grid_.SetPreferred(RoadAreas(*gridScene_));
        levelStart_ = time.time;
        goal_ = Goal::None;
        path_.clear();
        outcome_ = PlayOutcome::Playing;
        boardStart_ = aimStart_ = -1;
        reverseUntil_ = -1;
    }
    const double now = time.time;
    if (!view_.ready()) {
        // The level is set up in the referee's first-frame step.
        Release(input);
        return;
    }
    if (HandlePanels(time.unscaledTime)) {
        Release(input);
        return;
    }
    if (now - levelStart_ < settings_.idleSeconds) {
        SetTask("stand still");
        Release(input);
        return;
    }

    Decide(now);
    Controls c;
    const bool driving = view_.inCar();
    if (goal_ == Goal::None) {
        SetTask("wait");
        if (driving) c.handbrake = true;
    } else if (mode_ == Mode::Walk) {
        if (driving)
            LeaveVehicle(time.unscaledTime, c);
        else
            WalkTask(now, c);
    } else {
        GameObject* vehicle = mode_ == Mode::Truck ? view_.truck() : view_.car();
        if (!vehicle) {
            mode_ = Mode::Walk;
        } else if (view_.drivenVehicle() == vehicle) {
            DriveTask(now, c);
        } else if (driving) {
            LeaveVehicle(time.unscaledTime, c);
        } else {
            Board(*vehicle, now, c);
        }
    }
    Apply(input, c);
}

bool PlayDriver::HandlePanels(double now) {
    using Ui = MissionView::Ui;
    if (view_.Shown(Ui::Passed)) {
        outcome_ = PlayOutcome::Passed;
        SetTask("passed");
        return true;
    }
    if (view_.Shown(Ui::Failed)) {
        outcome_ = PlayOutcome::Failed;
        SetTask("failed");
        return true;
    }
    outcome_ = PlayOutcome::Playing;
    if (Advertising::Get().fullScreenAdShown()) {
        SetTask("watch the ad");
        return true;
    }
    if (view_.Shown(Ui::Pause)) {
        SetTask("resume");
        Click(view_.resumePath(), now);
        return true;
    }
    if (view_.Shown(Ui::Revive)) {
        LevelManager* lm = view_.manager();
        if (settings_.revive == ReviveChoice::Decline) {
            SetTask("decline the revive");
            Click(path::kReviveClose, now);
        } else if (lm && !lm->check) {
            SetTask("watch the revive video");
            Click(path::kReviveVideo, now);
        } else {
            SetTask("wait for the revive");
        }
        return true;
    }
    if (view_.Shown(Ui::Tutorial)) {
        SetTask("close the tutorial");
        Click(view_.continuePath(), now);
        return true;
    }
    if (view_.Shown(Ui::Sell)) {
        const bool full = view_.totalPickables() > 0 && view_.inventoryCount() >= view_.totalPickables();
        SetTask(full ? "sell" : "close the sell panel");
        Click(full ? path::kSell : path::kSellClose, now);
        return true;
    }
    return false;
}

void PlayDriver::Decide(double now) {
    (void)now;
    Goal goal = Goal::None;
    Mode mode = Mode::Walk;
    GameObject* object = nullptr;
    Vector3 point{};
    GameObject* player = view_.player();
    GameObject* driven = view_.drivenVehicle();
    const Vector3 here = driven   ? driven->transform().position()
                         : player ? player->transform().position()
                                  : Vector3{};

    const MissionView::Checkpoint cp = view_.checkpoint();
    if (cp.hasBox && cp.open) {
        goal = Goal::Checkpoint;
        object = cp.object;
        point = Flat(cp.box.center);
        const float dist = FlatDistance(here, point);
        if (cp.box.min().y > kPersonReach) {
            mode = Mode::Truck;
        } else if (object == walkOnly_.get()) {
            // No vehicle gets there: the last stretch is on foot.
            mode = Mode::Walk;
        } else if (driven) {
            mode = view_.inTruck() ? Mode::Truck : Mode::Car;
        } else if (dist > kDriveDistance && view_.car() &&
                   FlatDistance(here, view_.car()->transform().position()) < kCarAtHand) {
            mode = Mode::Car;
        }
    } else if (cp.object) {
        // Closed: what opens it is collecting, or selling what was collected.
        float best = 1e30f;
        for (GameObject* p : view_.pickablesLeft()) {
            const float d = FlatDistance(here, p->transform().position());
            if (d < best) {
                best = d;
                object = p;
            }
        }
        if (object) {
            goal = Goal::Pickable;
            point = Flat(object->transform().position());
        } else if (view_.totalPickables() > 0 && view_.inventoryCount() >= view_.totalPickables() &&
                   view_.shopBox(shopBox_)) {
            goal = Goal::Shop;
            point = Flat(shopBox_.center);
        }
    }

    const bool changed = goal != goal_ || object != goalObject_.get() || mode != mode_;
    if (changed) {
        goal_ = goal;
        mode_ = mode;
        goalObject_ = object;
        path_.clear();
        boardStart_ = aimStart_ = -1;
    }
    goalPoint_ = point;
}

// --- paths ---------------------------------------------------------------------------------------

std::vector<Bounds> PlayDriver::Obstacles(NavGrid::Agent agent) const {
    std::vector<Bounds> out;
    Bounds b;
    GameObject* driven = view_.drivenVehicle();
    for (GameObject* v : {view_.car(), view_.truck()}) {
        if (!v || v == driven || !v->activeInHierarchy()) continue;
        if (ObjectBounds(*v, colliderKinds_, b)) out.push_back(b);
    }
    if (agent == NavGrid::Agent::Walker) {
        for (GameObject* p : view_.pickablesLeft()) {
            if (p == goalObject_.get()) continue;
            if (ObjectBounds(*p, colliderKinds_, b)) out.push_back(b);
        }
        // A watcher's patrol, as far as he sees, unless the goal itself lies in it.
        for (const Ref<FieldOfView>& watcher : view_.watchers()) {
            const FieldOfView* w = watcher.get();
            if (!w || !w->gameObject().activeInHierarchy() || w->PlayerFound) continue;
            const Vector3 reach = Vector3::one() * (2 * (w->viewRadius + kWatcherMargin));
            std::vector<Vector3> posts{w->transform().position()};
            for (const Ref<GameObject>& p : w->Waypoints)
                if (p) posts.push_back(p->transform().position());
            for (const Vector3& at : posts) {
                const Bounds zone(Flat(at), reach);
                if (!Inside(zone, goalPoint_)) out.push_back(zone);
            }
        }
    }
    return out;
}

void PlayDriver::Plan(Vector3 from, Vector3 to, NavGrid::Agent agent, double now) {
    path_ = grid_.FindPath(from, to, agent, Obstacles(agent));
    ++plans_;
    cellsSearched_ += grid_.lastExpanded();
    pathIndex_ = 0;
    pathAgent_ = agent;
    pathGoal_ = to;
    pathReaches_ = !path_.empty() && FlatDistance(path_.back(), to) < 1.5f;
    planTime_ = now;
    bestDistance_ = 1e30f;
    progressTime_ = now;
    if (path_.empty()) path_.push_back(Flat(to));
    // The flat length of each leg (from the point before; the first from where the plan was made
    // is not kept), read every frame of a drive.
    legs_.assign(path_.size(), 0.0f);
    for (size_t i = 1; i < path_.size(); ++i) legs_[i] = FlatDistance(path_[i - 1], path_[i]);
    if (settings_.logPlan) {
        std::string line = "PlayDriver: path";
        char buf[48];
        for (const Vector3& p : path_) {
            std::snprintf(buf, sizeof buf, " (%.1f %.1f)", static_cast<double>(p.x),
                          static_cast<double>(p.z));
            line += buf;
        }
        Log::Info(line);
    }
}

// Keeps a path to `goal` and moves along it; false once the end is within `arrive`.
bool PlayDriver::FollowPath(Vector3 goal, NavGrid::Agent agent, double now, float arrive) {
    GameObject* mover = agent == NavGrid::Agent::Walker ? view_.player() : view_.drivenVehicle();
    if (!mover) return false;
    const Vector3 here = mover->transform().position();
    if (path_.empty() || pathAgent_ != agent || FlatDistance(pathGoal_, goal) > 1.0f)
        Plan(here, goal, agent, now);
    const bool walking = agent == NavGrid::Agent::Walker;
    const float pass = walking ? 0.7f : 3.0f;
    while (pathIndex_ + 1 < path_.size() && FlatDistance(here, path_[pathIndex_]) < pass) {
        ++pathIndex_;
        bestDistance_ = 1e30f;
        progressTime_ = now;
    }
    const float d = FlatDistance(here, path_[pathIndex_]);
    if (pathIndex_ + 1 == path_.size() && d < arrive) return false;
    // No progress for a while: the way is blocked by something the plan did not know.
    if (d < bestDistance_ - 0.3f) {
        bestDistance_ = d;
        progressTime_ = now;
    } else if (now - progressTime_ > (walking ? 2.0 : 2.5)) {
        ++stuckCount_;
        if (!walking) {
            reverseUntil_ = now + 1.5;
        }
        Plan(here, goal, agent, now);
    }
    return true;
}

// --- on foot -------------------------------------------------------------------------------------

// Turns toward `target` and walks at `speed` (0..1 of the walking speed; run when above 1).
void PlayDriver::Steer(Vector3 target, float speed, Controls& c) const {
    const Transform& body = view_.player()->transform();
    const Vector3 d = Flat(target - body.position());
    const Vector3 f = body.forward();
    const float heading = Remembered(bodyYaw_, f.x, f.z, [](float x, float z) { return Yaw({x, 0, z}); });
    const float err = Mathf::DeltaAngle(heading, Yaw(d));
    const float sensitivity = view_.mouseSensitivity();
    c.lookX = std::clamp(err * kTurnGain, -kMaxTurnPerStep, kMaxTurnPerStep) / sensitivity;
    const float a = std::fabs(err);
    const float along = a < 25 ? 1.0f : a < 70 ? (70 - a) / 45 : 0.0f;
    c.vertical = std::min(speed, 1.0f) * along;
    c.run = speed > 1 && a < 12;
}

// Turns the view so that the probe (from the body along the camera's forward) points at `point`.
void PlayDriver::Aim(Vector3 point, Controls& c) const {
    const Transform& body = view_.player()->transform();
    Steer(point, 0, c);
    GameObject* cam = view_.camera();
    if (!cam) return;
    const Vector3 d = point - body.position();
    const float want = std::atan2(d.y, Flat(d).magnitude()) * Mathf::Rad2Deg;
    const Vector3 f = cam->transform().forward();
    const float have = Remembered(viewPitch_, f.y, 0, [](float y, float) { return Pitch(y); });
    const float sensitivity = view_.mouseSensitivity();
    // A positive look-up input raises the view.
    c.lookY = std::clamp((want - have) * kTurnGain, -kMaxTurnPerStep, kMaxTurnPerStep) / sensitivity;
}

void PlayDriver::LevelView(Controls& c) const {
    GameObject* cam = view_.camera();
    if (!cam) return;
    const float have =
        Remembered(viewPitch_, cam->transform().forward().y, 0, [](float y, float) { return Pitch(y); });
    c.lookY = std::clamp(-have * kTurnGain, -kMaxTurnPerStep, kMaxTurnPerStep) / view_.mouseSensitivity();
}

void PlayDriver::WalkTask(double now, Controls& c) {
    GameObject* player = view_.player();
    if (!player) return;
    const Vector3 here = player->transform().position();
    switch (goal_) {
        case Goal::Checkpoint: {
            SetTask("walk to the checkpoint");
            LevelView(c);
            if (FollowPath(goalPoint_, NavGrid::Agent::Walker, now, 0.3f)) {
                const bool far = FlatDistance(here, goalPoint_) > 6;
                Steer(path_[pathIndex_], far ? 2.0f : 1.0f, c);
            } else {
                Steer(goalPoint_, 0.5f, c);
            }
            break;
        }
        case Goal::Pickable: {
            GameObject* item = goalObject_.get();
            if (!item) break;
            const Vector3 at = item->transform().position();
            const float standOff = (aimStart_ >= 0 && now - aimStart_ > 1.5) ? kGrabCloser : kGrabStandOff;
            if (FlatDistance(here, at) > standOff) {
                SetTask("walk to a pickable");
                LevelView(c);
                if (FollowPath(at, NavGrid::Agent::Walker, now, standOff)) {
                    const bool far = FlatDistance(here, at) > 8;
                    Steer(path_[pathIndex_], far ? 2.0f : 1.0f, c);
                }
                break;
            }
            SetTask("grab a pickable");
            if (aimStart_ < 0) aimStart_ = now;
            Aim(at, c);
            if (view_.Shown(MissionView::Ui::Grab) && now - lastGrab_ > 0.25) {
                lastGrab_ = now;
                Click(path::kGrab, Engine::Get().time().unscaledTime);
            }
            break;
        }
        case Goal::Shop: {
            // The goal was chosen this frame, with the shop's box.
            const Bounds& shop = shopBox_;
            LevelView(c);
            if (Inside(shop, here) && FlatDistance(here, goalPoint_) < 1.5f) {
                SetTask("open the sell panel");
                c.sellKey = true;
                break;
            }
            SetTask("walk to the shop");
            if (FollowPath(goalPoint_, NavGrid::Agent::Walker, now, 0.5f))
                Steer(path_[pathIndex_], 1.0f, c);
            else
                Steer(goalPoint_, 0.4f, c);
            break;
        }
        case Goal::None:
            break;
    }
}

// Walks up to the side of a vehicle, faces it and presses E once the probe sees it.
void PlayDriver::Board(GameObject& vehicle, double now, Controls& c) {
    GameObject* player = view_.player();
    if (!player) return;
    const bool truck = mode_ == Mode::Truck;
    SetTask(truck ? "get into the truck" : "get into the car");
    const Transform& v = vehicle.transform();
    float halfWidth = 1.0f;
    if (auto* box = vehicle.GetComponent<BoxCollider>()) halfWidth = box->size().x * 0.5f;
    const Vector3 right = Flat(v.right()).normalized();
    const Vector3 centre = Flat(v.position());
    const Vector3 here = player->transform().position();
    // The side nearer to the player, unless it is blocked.
    Vector3 side = Vector3::Dot(Flat(here) - centre, right) >= 0 ? right : right * -1.0f;
    Vector3 spot = centre + side * (halfWidth + 1.0f);
    if (!grid_.Free(spot, NavGrid::Agent::Walker)) {
        side = side * -1.0f;
        spot = centre + side * (halfWidth + 1.0f);
    }
    LevelView(c);
    if (boardStart_ < 0 && FlatDistance(here, spot) > 0.5f) {
        if (FollowPath(spot, NavGrid::Agent::Walker, now, 0.5f)) {
            Steer(path_[pathIndex_], FlatDistance(here, spot) > 8 ? 2.0f : 0.8f, c);
            return;
        }
    }
    if (boardStart_ < 0) boardStart_ = now;
    // Face the vehicle square on and creep toward it.
    Steer(Flat(here) - side * 5.0f, 0.3f, c);
    const bool seen = truck ? (view_.nearTruck() && !view_.nearCar()) : view_.nearCar();
    if (seen) {
        c.vertical = 0;
        Click(path::kFootE, Engine::Get().time().unscaledTime);
    }
    if (now - boardStart_ > 4.0) {
        // Could not get close: walk round and try again.
        boardStart_ = -1;
        path_.clear();
    }
}

// --- driving -------------------------------------------------------------------------------------

void PlayDriver::DriveTask(double now, Controls& c) {
    GameObject* vehicle = view_.drivenVehicle();
    VehicleController* vc = view_.drivenController();
    if (!vehicle || !vc) return;
    const bool truck = view_.inTruck();
    SetTask(truck ? "drive the truck" : "drive the car");
    const NavGrid::Agent agent = truck ? NavGrid::Agent::Truck : NavGrid::Agent::Car;
    const Transform& t = vehicle->transform();
    const Vector3 here = t.position();
    const float speed = view_.drivenSpeed();

    if (now < reverseUntil_) {
        // Backing out of a place where it got stuck.
        c.vertical = -1;
        c.horizontal = reverseSteer_;
        return;
    }
    const bool moving = FollowPath(goalPoint_, agent, now, 1.5f);
    if (!pathReaches_ && FlatDistance(here, goalPoint_) < kWalkTheRest) {
        // The vehicle cannot get there and it is a short walk from here.
        walkOnly_ = goalObject_;
        c.handbrake = true;
        return;
    }
    if (!moving) {
        // At the end of the way: the checkpoint takes the vehicle at once, or the rest is on foot.
        c.handbrake = true;
        if (arrivedAt_ < 0) arrivedAt_ = now;
        if (!pathReaches_ || now - arrivedAt_ > 3.0) walkOnly_ = goalObject_;
        return;
    }
    arrivedAt_ = -1;

    const Vector3 fwd = Flat(t.forward()).normalized();
    const Vector3 right = Flat(t.right()).normalized();
    // The point `look` ahead along the path (pure pursuit).
    const float look = std::clamp(3.0f + 0.5f * std::fabs(speed), 4.0f, 10.0f);
    Vector3 aim = path_.back();
    const float toNext = FlatDistance(here, path_[pathIndex_]);
    {
        Vector3 prev = Flat(here);
        float left = look;
        for (size_t i = pathIndex_; i < path_.size(); ++i) {
            const float seg = i == pathIndex_ ? toNext : legs_[i];
            if (seg >= left) {
                aim = prev + (Flat(path_[i]) - prev) * (left / seg);
                break;
            }
            left -= seg;
            prev = Flat(path_[i]);
        }
    }
    const Vector3 d = Flat(aim - here);
    const float alpha = std::atan2(Vector3::Dot(d, right), Vector3::Dot(d, fwd));
    const VehicleSettings& s = vc->settings();
    const float wheelbase = s.frontAxle - s.rearAxle;
    const float ld = std::max(d.magnitude(), 1.0f);
    const float wheel = std::atan2(2.0f * wheelbase * std::sin(alpha), ld);
    const float steer = std::clamp(wheel / (s.maxSteerAngle * Mathf::Deg2Rad), -1.0f, 1.0f);
    c.horizontal = steer;
    reverseSteer_ = -steer;

    // Speed: slow for turns ahead and for the end of the way.
    float remaining = toNext;
    for (size_t i = pathIndex_ + 1; i < path_.size(); ++i) remaining += legs_[i];
    float target = truck ? kTruckTopSpeed : kCarTopSpeed;
    target = std::min(target, std::sqrt(2.0f * kStopDecel * std::max(remaining - 1.0f, 0.0f)) + 0.8f);
    if (pathIndex_ + 1 < path_.size()) {
        const Vector3 a = Flat(path_[pathIndex_] - here), b = Flat(path_[pathIndex_ + 1] - path_[pathIndex_]);
        // The corner's angle matters only near it.
        if (a.magnitude() < 18)
            if (const float turn = Vector3::Angle(a, b); turn > 25)
                target = std::min(target, std::max(3.5f, 9.0f - turn * 0.06f));
    }
    const float off = std::fabs(alpha) * Mathf::Rad2Deg;
    if (off > 45) target = std::min(target, 3.0f);
    c.vertical = std::clamp((target - speed) * 0.6f, -1.0f, 1.0f);
    if (speed > target + 2.0f) c.vertical = -1.0f;
}

void PlayDriver::LeaveVehicle(double now, Controls& c) {
    SetTask("get out");
    c.handbrake = true;
    if (std::fabs(view_.drivenSpeed()) > 0.6f) return;
    Click(path::kVehicleE, now);
}

// --- attaching -----------------------------------------------------------------------------------

std::shared_ptr<PlayDriver> AttachPlayDriver(Engine& engine, PlayDriverSettings settings) {
    auto driver = std::make_shared<PlayDriver>(settings);
    engine.input().AddSource(driver);
    return driver;
}

void DetachPlayDriver(Engine& engine, const std::shared_ptr<PlayDriver>& driver) {
    if (!driver) return;
    engine.input().RemoveSource(driver.get());
    Input& input = engine.input();
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) input.SetAxis(axis, 0);
    input.SetButton("Fire3", false);
    input.SetButton("Jump", false);
    input.SetKey("L", false);
}

}  // namespace br::playdriver
