#pragma once
// The watcher of a mission level: a walking figure with an animator and a navigation-mesh agent.
// It patrols between its waypoints in random order, pausing 2 s at each, and every frame looks for
// targets in its view cone: colliders on `targetMask` layers within `viewRadius`, less than half of
// `viewAngle` off its facing (the full three-dimensional angle), with no collider on
// `obstacleMask` layers on the straight line between. The first sighting starts a chase of the
// `Player` object at speed 6 for the rest of the level; coming within 2 units of the player is a
// catch, which fails the mission through the level manager.
//
// Each frame: movement first (patrol or chase), then the sight check, so a target seen in this
// frame is chased from the next one.
//
// A catch is reported to the level manager once: each report schedules its own advertisement, so
// reporting every frame spent within reach would queue dozens a second. `catchReported` keeps the
// record; the chase itself goes on as before.
//
// Animator (`anim`, taken from the watcher's own object at start): the float "Speed_f" (0 standing
// at a waypoint, 0.3 walking the patrol, 0.55 chasing) and the bool "Runing" (set at a sighting).
//
// Scene set-up: the waypoints, the view radius and angle, both masks, the player, the level manager
// and the agent (whose own speed is the patrol speed). Missing pieces are logged once and the
// watcher does without them (no waypoint: it stands; no agent: it stays put; no player: no chase).
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace br {

class Animator;
class Collider;
class LevelManager;
class NavMeshAgent;

class FieldOfView : public Component {
public:
    static constexpr float kChaseSpeed = 6.0f;
    static constexpr float kCatchDistance = 2.0f;
    static constexpr float kPatrolSpeedF = 0.3f;
    static constexpr float kChaseSpeedF = 0.55f;

    std::vector<Ref<GameObject>> Waypoints;
    float distance = 0;
    Ref<Animator> anim;
    std::int32_t CurrentWaypoint = 0;
    Ref<NavMeshAgent> agent;
    Ref<GameObject> Player;
    float viewRadius = 0;
    float viewAngle = 0;
    std::uint32_t targetMask = 0;
    std::uint32_t obstacleMask = 0;
    bool PlayerFound = false;
    bool oneTime = false;
    Ref<br::LevelManager> LevelManager;
    // Also told of the catch (once), for scenes whose play is not run by a level manager.
    std::function<void()> OnCaught;
    std::vector<Ref<Transform>> visibleTargets;
    // The catch has been reported to the level manager.
    bool catchReported = false;

    void OnStart() override;
    void OnFrame() override;

    // The horizontal unit direction of a view angle in degrees (x = sin, z = cos); unless
    // `angleIsGlobal`, the watcher's own yaw is added first.
    Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
    // The pause at a waypoint: 2 s, then a random next waypoint (drawn again once if it is the same).
    Routine Wait();

    // The unsigned angle in degrees between two directions, worked out in double precision so that
    // a target exactly on the edge of the cone stays on the edge (0 when either is zero).
    static float AngleBetween(Vector3 a, Vector3 b);

private:
    void Chase();
    void Patrol();
    void FindVisibleTargets();
    void SetSpeedF(float value);
    void WarnOnce(std::uint32_t bit, const std::string& text);

    std::vector<Collider*> overlaps_;  // reused every frame
    std::uint32_t warned_ = 0;
};

}  // namespace br
