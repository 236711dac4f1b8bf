#include "missions/ChickenAi.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace br {
namespace {
// A landing step under a parent's placement can miss the goal by a rounding error of the
// world-to-local round trip; after a landing, that close counts as standing on it, or the animal
// would tread on the spot for ever.
constexpr float kOnTheSpot = 1e-4f;
}  // namespace

void ChickenAi::OnCreate() {
    ExposeOperation("ChangePosition", [this] { ChangePosition(); });
}

void ChickenAi::OnStart() {
    self_ = &transform();
    WayPoints.clear();
    for (GameObject* g : Engine::Get().FindObjectsWithTag("waypoint")) WayPoints.emplace_back(g);
    currentway = Random::Range(0, static_cast<int>(WayPoints.size()));
    if (WayPoints.empty())
        Log::Warning("ChickenAi: no active object tagged \"waypoint\"; '" + name() + "' stands still");
    if (anim.missing()) Log::Warning("ChickenAi: '" + name() + "' has no animator; it moves without poses");
}

void ChickenAi::SetBool(const char* param, bool value) {
    if (Animator* a = anim.get()) a->SetBool(param, value);
}

void ChickenAi::CacheGoal(const GameObject& goal) {
    cachedGoal_ = &goal;
    cachedStamp_ = goal.transform().changeStamp();
    cachedPosition_ = goal.transform().position();
}

void ChickenAi::OnFrame() {
    if (WayPoints.empty()) return;
    const size_t way = static_cast<size_t>(currentway);
    GameObject* goal = way < WayPoints.size() ? WayPoints[way].get() : nullptr;
    Transform& self = self_ ? *self_ : transform();
    const Vector3 here = self.position();
    Vector3 target{};
    if (goal) {
        // Waypoints rarely move: their world position is worked out again only when the placement of
        // the waypoint or of one of its parents has changed. The cache is keyed on the goal object,
        // whose liveness the waypoint's handle has just read, not on its transform, whose own handle
        // lives elsewhere in memory.
        if (cachedGoal_.get() != goal || cachedStamp_ != goal->transform().changeStamp()) CacheGoal(*goal);
        target = cachedPosition_;
        distance = Vector3::Distance(here, target);
        if (landed_ && distance < kOnTheSpot) distance = 0;
    } else {
        // Its goal is gone: it stops where it is, as on arrival, and draws again after its pauses.
        if (!warnedMissingGoal_)
            Log::Warning("ChickenAi: waypoint " + std::to_string(currentway) + " of '" + name() +
                         "' is gone; it stops where it is");
        warnedMissingGoal_ = true;
        distance = 0;
        landed_ = false;
    }

    if (distance > 0) {
        // Walking on: the animator still has "Walk" set while none of its parameters changed since.
        Animator* a = anim.get();
        if (a && (walkSetOn_.get() != a || a->changeCount() != walkSetAt_)) {
            a->SetBool("Walk", true);
            walkSetOn_ = a;
            walkSetAt_ = a->changeCount();
        }
        // Vector3::MoveTowards(here, target, kStep) with the distance just taken (the same length:
        // the two differences differ only in sign), which spares a second square root.
        const Vector3 next = distance <= kStep ? target : here + (target - here) / distance * kStep;
        landed_ = next == target;
        // The step and the full look-at (tilting towards a higher or lower goal) in one change of
        // placement. Walking on along the same straight line (same goal, placement untouched by
        // anyone else since the last step) the facing is the same, so it is kept; standing on the
        // goal, it keeps its facing too.
        const Vector3 look = target - next;
        const bool sameLine = facing_ && self.changeStamp() == placedStamp_ && target == facedGoal_;
        if (sameLine || look.sqrMagnitude() < 1e-12f) {
            self.SetPosition(next);
        } else {
            self.SetPositionAndRotation(next, Quaternion::LookRotation(look));
            facing_ = true;
            facedGoal_ = target;
        }
        placedStamp_ = self.changeStamp();
    } else if (!oneTime) {
        SetBool("Eat", true);
        StartRoutine(Wait());
        oneTime = true;
    }
}

Routine ChickenAi::Wait() {
    co_await WaitForSeconds(2.0f);
    SetBool("Idle", true);
    SetBool("Eat", false);
    SetBool("Walk", false);
    Invoke("ChangePosition", 3.0f);
}

void ChickenAi::ChangePosition() {
    currentway = Random::Range(0, static_cast<int>(WayPoints.size()));
    oneTime = false;
}

}  // namespace br
