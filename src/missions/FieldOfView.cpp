/*
 * Runs a watcher with two states: PlayerFound picks patrol or chase each frame, and since nothing
 * here clears it, the change goes one way. The agent does the walking; this code hands it
 * destinations and measures straight-line distances to decide on arrivals and catches. Patrol and
 * the Wait routine work as a pair: Patrol starts the pause and sets oneTime, Wait draws the next
 * waypoint, and moving away from a waypoint clears the flag again.
 */
#include "missions/FieldOfView.h"

#include <cmath>

#include "missions/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/navigation/NavMeshAgent.h"

namespace br {
namespace {
// Each problem has its own bit in warned_, so one that recurs every frame is logged once without
// silencing the others.
enum WarnBit : std::uint32_t {
    kNoAnimator = 1u << 0,
    kNoAgent = 1u << 1,
    kNoWaypoint = 1u << 2,
    kNoPlayer = 1u << 3,
    kNoManager = 1u << 4,
    kBadRadius = 1u << 5,
};
// Must stay above zero: the buffer grows by doubling, and an empty one would keep the loop in
// FindVisibleTargets running for ever.
constexpr int kFirstOverlapCapacity = 16;
}  // namespace

void FieldOfView::WarnOnce(std::uint32_t bit, const std::string& text) {
    if (warned_ & bit) return;
    warned_ |= bit;
    Log::Warning("FieldOfView: '" + name() + "' " + text);
}

void FieldOfView::SetSpeedF(float value) {
    if (Animator* a = anim.get()) a->SetFloat("Speed_f", value);
}

void FieldOfView::OnStart() {
    anim = gameObject().GetComponent<Animator>();
    if (anim.missing()) WarnOnce(kNoAnimator, "has no animator on its object; it moves without poses");
    SetSpeedF(kPatrolSpeedF);
    if (overlaps_.empty()) overlaps_.resize(kFirstOverlapCapacity);
}

void FieldOfView::OnFrame() {
    if (PlayerFound)
        Chase();
    else
        Patrol();
    FindVisibleTargets();
}

void FieldOfView::Chase() {
    GameObject* player = Player.get();
    if (!player) {
        WarnOnce(kNoPlayer, "has seen a target but has no player to run after");
        return;
    }
    const Vector3 target = player->transform().position();
    if (NavMeshAgent* a = agent.get()) {
        a->speed = kChaseSpeed;
        a->SetDestination(target);
    } else {
        WarnOnce(kNoAgent, "has no navigation agent; it cannot move");
    }
    SetSpeedF(kChaseSpeedF);
    const float d = Vector3::Distance(transform().position(), target);
    // The flag is set before anyone is told, so the frames that follow within 2 units report
    // nothing more. A scene with OnCaught but no manager counts as served and gets no warning.
    if (d <= kCatchDistance && !catchReported) {
        catchReported = true;
        if (OnCaught) OnCaught();
        if (br::LevelManager* m = LevelManager.get())
            m->levelFailed();
        else if (!OnCaught)
            WarnOnce(kNoManager, "caught the player but has no level manager to tell");
    }
}

void FieldOfView::Patrol() {
    const bool inRange = CurrentWaypoint >= 0 && static_cast<size_t>(CurrentWaypoint) < Waypoints.size();
    GameObject* goal = inRange ? Waypoints[static_cast<size_t>(CurrentWaypoint)].get() : nullptr;
    if (!goal) {
        WarnOnce(kNoWaypoint,
                 "has no waypoint " + std::to_string(CurrentWaypoint) + " to walk to; it stands");
        return;
    }
    const Vector3 destination = goal->transform().position();
    distance = Vector3::Distance(transform().position(), destination);
    if (NavMeshAgent* a = agent.get())
        a->SetDestination(destination);
    else
        WarnOnce(kNoAgent, "has no navigation agent; it cannot move");
    // oneTime keeps the frames spent within 1 unit from starting a pause each. Between 1 and 2
    // units it keeps its value, so drifting around the arrival edge starts no second pause.
    if (distance <= 1.0f && !oneTime) {
        SetSpeedF(0);
        StartRoutine(Wait());
        oneTime = true;
    }
    if (distance > 2.0f) oneTime = false;
}

void FieldOfView::FindVisibleTargets() {
    visibleTargets.clear();
    // Written as a negation so that NaN fails as well as a negative radius. The list was emptied
    // before, so nothing seen earlier lingers.
    if (!(viewRadius >= 0) || !std::isfinite(viewRadius)) {
        WarnOnce(kBadRadius, "has a view radius of " + std::to_string(viewRadius) + "; it sees nothing");
        return;
    }
    const Vector3 eye = transform().position();
    // Every overlapping collider, without allocating once the buffer has grown to the crowd.
    int count = Physics::OverlapSphereNonAlloc(eye, viewRadius, overlaps_.data(),
                                               static_cast<int>(overlaps_.size()), targetMask);
    // A full buffer may have cut the result short, so only a count below its size is complete: 20
    // colliders fill 16 slots, the buffer grows to 32, and the second query returns 20 and ends
    // the loop.
    while (count == static_cast<int>(overlaps_.size())) {
        overlaps_.resize(overlaps_.size() * 2);
        count = Physics::OverlapSphereNonAlloc(eye, viewRadius, overlaps_.data(),
                                               static_cast<int>(overlaps_.size()), targetMask);
    }
    const Vector3 forward = transform().forward();
    const float halfAngle = viewAngle * 0.5f;
    for (int i = 0; i < count; ++i) {
        // Angle and ray go to the object's origin, not to the nearest point of its collider, so a
        // wide target can reach into the sphere and still fall outside the cone.
        Transform& t = overlaps_[static_cast<size_t>(i)]->transform();
        const Vector3 toTarget = t.position() - eye;
        const Vector3 dir = toTarget.normalized();
        // The edge itself is outside: with viewAngle 90, a target 45 degrees off is skipped and
        // one at 44 passes.
        if (!(AngleBetween(forward, dir) < halfAngle)) continue;
        const float dst = toTarget.magnitude();
        // A target on the watcher's own spot needs no ray (one of length 0 hits nothing).
        if (dst > 0 && dir.sqrMagnitude() > 0 && Physics::Raycast(eye, dir, dst, obstacleMask)) continue;
        // An object with several colliders on the mask is listed once for each.
        visibleTargets.emplace_back(&t);
        PlayerFound = true;
        if (Animator* a = anim.get()) a->SetBool("Runing", true);
    }
}

// Angle 0 gives (0, 0, 1) and 90 gives (1, 0, 0), so angles grow from +z towards +x.
Vector3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) angleInDegrees += transform().eulerAngles().y;
    const float a = angleInDegrees * 0.017453292f;
    return {std::sin(a), 0, std::cos(a)};
}

// The lengths cancel in atan2, so the inputs need not be unit vectors: (1, 0, 0) and (0, 0, 1)
// give cross 1 and dot 0, hence 90. Unlike an arc cosine, this stays accurate near 0 and 180
// degrees.
float FieldOfView::AngleBetween(Vector3 a, Vector3 b) {
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    const double cross = std::sqrt(cx * cx + cy * cy + cz * cz);
    const double dot = ax * bx + ay * by + az * bz;
    if (cross == 0 && dot == 0) return 0;
    return static_cast<float>(std::atan2(cross, dot) * (180.0 / 3.141592653589793));
}

Routine FieldOfView::Wait() {
    co_await WaitForSeconds(2.0f);
    const int count = static_cast<int>(Waypoints.size());
    if (count > 0) {
        const std::int32_t p = CurrentWaypoint;
        CurrentWaypoint = Random::Range(0, count);
        if (CurrentWaypoint == p) CurrentWaypoint = Random::Range(0, count);
    }
    // If a chase began during the pause, Chase overwrites this value the next time it runs with a
    // player.
    SetSpeedF(kPatrolSpeedF);
}

}  // namespace br
