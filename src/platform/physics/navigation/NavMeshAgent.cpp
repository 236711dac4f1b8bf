/*
 * Links each agent component to a slot in the Detour crowd: settings and destinations go in, and
 * simulated positions and velocities come back to the transform. OnFrame drives this in a fixed
 * order: advance the crowd, join if there is no live slot, follow outside moves, send settings and
 * destination, then place the object. Slots are lost whenever the mesh is cleared, so the
 * component keeps its own copy of the destination and sends it again after joining. AgentOf
 * decides whether a stored slot still belongs to the current mesh.
 */
#include "platform/physics/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/navigation/NavigationSystem.h"
#include "platform/physics/navigation/internal/NavigationImpl.h"

namespace br {

namespace {
Vector3 V(const float* f) {
    return {f[0], f[1], f[2]};
}

std::string Describe(Vector3 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}
}  // namespace

// --- the crowd side ------------------------------------------------------------------------------

dtCrowdAgentParams NavigationImpl::ParamsOf(const NavMeshAgent& a, float maxSpeed) const {
    dtCrowdAgentParams p{};
    // A value that is not finite falls back to the component's default. The lower bound also keeps
    // the ranges derived from the radius above zero: a radius of 0.5 gives a collision range of 6
    // and a path optimization range of 15.
    p.radius = std::max(0.05f, std::isfinite(a.radius) ? a.radius : 0.5f);
    p.height = std::max(0.1f, std::isfinite(a.height) ? a.height : 2.0f);
    p.maxAcceleration = std::isfinite(a.acceleration) ? std::max(0.0f, a.acceleration) : 8.0f;
    p.maxSpeed = std::isfinite(maxSpeed) ? std::max(0.0f, maxSpeed) : 0.0f;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.separationWeight = 2.0f;
    return p;
}

void NavigationImpl::SetParams(const NavMeshAgent& a, float maxSpeed) {
    const dtCrowdAgentParams p = ParamsOf(a, maxSpeed);
    const dtCrowdAgentParams& q = crowd->getAgent(a.crowdIndex_)->params;
    // Unchanged settings (nearly every frame) leave the crowd as it is.
    if (p.radius == q.radius && p.height == q.height && p.maxAcceleration == q.maxAcceleration &&
        p.maxSpeed == q.maxSpeed && p.collisionQueryRange == q.collisionQueryRange &&
        p.pathOptimizationRange == q.pathOptimizationRange && p.separationWeight == q.separationWeight &&
        p.updateFlags == q.updateFlags && p.obstacleAvoidanceType == q.obstacleAvoidanceType &&
        p.queryFilterType == q.queryFilterType && p.userData == q.userData)
        return;
    const int slots = crowd.slots();
    crowd.UpdateAgentParameters(a.crowdIndex_, p);
    if (crowd.slots() != slots) rest.Reset();  // grown: a new crowd
}

// Gives the agent a slot at the mesh point nearest to its transform. It overwrites the stored
// index without freeing the old slot, so callers come here only with no live slot or after Leave.
bool NavigationImpl::Join(NavMeshAgent& a) {
    a.crowdIndex_ = -1;
    if (!crowd) {
        // One flag shared by all agents, cleared when a mesh loads, so a scene without a mesh logs
        // this once and not per agent and frame.
        if (!warnedNoMesh) {
            Log::Warning("NavMeshAgent: there is no navigation mesh; '" + a.gameObject().path() +
                         "' and other agents stay where they are");
            warnedNoMesh = true;
        }
        return false;
    }
    dtPolyRef ref;
    Vector3 at;
    // The search reaches 2 units sideways and 4 up or down: an agent 3 above a flat floor is
    // dropped onto it, one 6 above is refused.
    if (!Nearest(a.transform().position(), {2, 4, 2}, ref, at)) {
        if (!a.warnedJoin_) {
            Log::Warning("NavMeshAgent: '" + a.gameObject().path() + "' at " +
                         Describe(a.transform().position()) +
                         " is not on the navigation mesh; it stays where it is");
            a.warnedJoin_ = true;
        }
        return false;
    }
    const float pos[3] = {at.x, at.y, at.z};
    const dtCrowdAgentParams params = ParamsOf(a, a.isStopped ? 0.0f : a.speed);
    const int slots = crowd.slots();
    const int index = crowd.AddAgent(pos, params);
    if (crowd.slots() != slots) rest.Reset();  // grown: a new crowd
    if (index < 0) {
        if (!a.warnedJoin_) {
            Log::Error("NavMeshAgent: more than " + std::to_string(kMaxAgents) + " agents; '" +
                       a.gameObject().path() + "' stays where it is");
            a.warnedJoin_ = true;
        }
        return false;
    }
    a.warnedJoin_ = false;
    a.crowdIndex_ = index;
    members.push_back(index);
    // Ties the slot to this mesh; the index means nothing once the epoch moves on.
    a.meshEpoch_ = epoch;
    // A new slot has no target, so OnFrame must send a kept destination again.
    a.requested_ = false;
    return true;
}

// Removes the slot only when it belongs to the current epoch. After a rebuild the same index may
// be another agent's. The destination stays set, so an agent that joins again walks on.
void NavigationImpl::Leave(NavMeshAgent& a) {
    if (crowd && a.crowdIndex_ >= 0 && a.meshEpoch_ == epoch) {
        crowd->removeAgent(a.crowdIndex_);
        if (auto m = std::find(members.begin(), members.end(), a.crowdIndex_); m != members.end())
            members.erase(m);
    }
    a.crowdIndex_ = -1;
    a.requested_ = false;
}

const dtCrowdAgent* NavigationImpl::AgentOf(const NavMeshAgent& a) const {
    if (!crowd || a.crowdIndex_ < 0 || a.meshEpoch_ != epoch) return nullptr;
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    return ag && ag->active ? ag : nullptr;
}

// Needs a live slot. The request is marked as made before the search, so a destination with no
// mesh near it is warned about once and not searched for every frame.
bool NavigationImpl::RequestTarget(NavMeshAgent& a) {
    a.requested_ = true;
    dtPolyRef ref;
    Vector3 at;
    if (!NearestAnywhere(a.destination_, ref, at)) {
        Log::Warning("NavMeshAgent: the destination " + Describe(a.destination_) + " of '" +
                     a.gameObject().path() + "' is nowhere near the navigation mesh; it stays where it is");
        // Drops the earlier target too; otherwise the agent would keep walking to the previous
        // destination.
        crowd->resetMoveTarget(a.crowdIndex_);
        return false;
    }
    const float pos[3] = {at.x, at.y, at.z};
    crowd->requestMoveTarget(a.crowdIndex_, ref, pos);
    a.meshDestination_ = at;
    return true;
}

// --- the component -------------------------------------------------------------------------------

void NavMeshAgent::OnCreate() {
    nav_ = &NavigationSystem::Get();
}

void NavMeshAgent::OnEnabled() {
    // This value means that no placement is on record, which turns off the check for outside moves
    // until the agent has been placed again.
    stamp_ = ~0ull;
}

void NavMeshAgent::OnDisabled() {
    if (nav_) nav_->impl().Leave(*this);
}

void NavMeshAgent::OnDestroyed() {
    if (nav_) nav_->impl().Leave(*this);
    nav_ = nullptr;
}

// Stores the target and requests it at once if the agent has a slot; otherwise OnFrame does so
// after joining. The comparison uses the squared distance, so targets less than 0.001 units apart
// count as the same.
bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!target.isFinite()) {
        Log::Warning("NavMeshAgent.SetDestination: the destination of '" + gameObject().path() +
                     "' is not finite; ignored");
        return false;
    }
    if (!nav_) return false;
    NavigationImpl& n = nav_->impl();
    // The same destination again (as a patrol sets it every frame) changes nothing.
    if (hasDestination_ && requested_ && (target - destination_).sqrMagnitude() < 1e-6f && n.AgentOf(*this))
        return true;
    destination_ = target;
    meshDestination_ = target;
    hasDestination_ = true;
    requested_ = false;
    if (n.AgentOf(*this)) return n.RequestTarget(*this);
    return static_cast<bool>(n.crowd);  // asked for as soon as the agent is on the mesh
}

Vector3 NavMeshAgent::destination() const {
    return hasDestination_ ? meshDestination_ : transform().position();
}

// Sums the path over the corners the crowd has worked out: from (0,0,0) by (3,0,0) to an end at
// (3,0,4) gives 3 + 4 = 7. Without a slot or a valid path it falls back to the straight line.
float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_ || !nav_) return 0;
    const dtCrowdAgent* ag = nav_->impl().AgentOf(*this);
    if (!ag) return Vector3::Distance(transform().position(), meshDestination_);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return Vector3::Distance(V(ag->npos), meshDestination_);
    float d = 0;
    Vector3 prev = V(ag->npos);
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vector3 c = V(&ag->cornerVerts[i * 3]);
        d += Vector3::Distance(prev, c);
        prev = c;
    }
    // The crowd holds just the next few corners. When the last is not the path's end, the rest is
    // taken as a straight line, so the result can be shorter than the real way.
    if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += Vector3::Distance(prev, V(ag->corridor.getTarget()));
    return d;
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = nav_ ? nav_->impl().AgentOf(*this) : nullptr;
    return ag ? V(ag->vel) : Vector3{};
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = nav_ ? nav_->impl().AgentOf(*this) : nullptr;
    return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::pathPending() const {
    if (hasDestination_ && !requested_) return true;
    const dtCrowdAgent* ag = nav_ ? nav_->impl().AgentOf(*this) : nullptr;
    return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavMeshAgent::isOnNavMesh() const {
    const dtCrowdAgent* ag = nav_ ? nav_->impl().AgentOf(*this) : nullptr;
    return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    requested_ = false;
    if (nav_ && nav_->impl().AgentOf(*this)) nav_->impl().crowd->resetMoveTarget(crowdIndex_);
}

// Takes a new slot, as Join reads the transform that is set just before. On failure the object
// stays at the raw position without a slot, and OnFrame tries to join again.
bool NavMeshAgent::Warp(Vector3 position) {
    if (!nav_ || !position.isFinite()) return false;
    NavigationImpl& n = nav_->impl();
    n.Leave(*this);
    transform().SetPosition(position);
    if (!n.Join(*this)) return false;
    const dtCrowdAgent* ag = n.AgentOf(*this);
    placed_ = V(ag->npos);
    transform().SetPosition(placed_);
    stamp_ = transform().changeStamp();
    return true;
}

void NavMeshAgent::OnFrame() {
    if (!nav_) return;
    NavigationImpl& n = nav_->impl();
    const float dt = Time::deltaTime();
    // Each agent calls this, but the frame number lets only the first call in a frame do the work.
    n.UpdateCrowd(dt, Time::frameCount());
    Transform& t = transform();
    if (!n.AgentOf(*this)) {
        if (!n.Join(*this)) return;
        stamp_ = ~0ull;
    }
    // Moved from outside since the last frame: the agent goes there.
    if (stamp_ != ~0ull && t.changeStamp() != stamp_ && !Warp(t.position())) return;

    // The distance left is only asked for when there is a stopping distance to hold.
    const bool arrived = hasDestination_ && stoppingDistance > 0 && requested_ && !pathPending() &&
                         remainingDistance() <= stoppingDistance;
    // Speed 0 halts the agent but keeps its target: with a stopping distance of 2 and 1.8 left it
    // stands, and if pushed out to 2.5 it walks again.
    n.SetParams(*this, isStopped || arrived ? 0.0f : speed);
    if (hasDestination_ && !requested_) n.RequestTarget(*this);

    // Fetched after SetParams, which may replace the crowd and leave an earlier pointer dangling.
    const dtCrowdAgent* ag = n.AgentOf(*this);
    const Vector3 v = V(ag->vel);
    const Vector3 at = V(ag->npos);
    // Placed there by the last frame, and nothing up the chain has moved since: placing it again
    // would write the same local position and only mark the object as moved.
    const bool stays = stamp_ != ~0ull && t.changeStamp() == stamp_ && at == placed_;
    if (updateRotation && dt > 0) {
        const Vector3 flat{v.x, 0, v.z};
        // The limit is squared: below 0.1 units per second the direction is too unsteady to face.
        if (flat.sqrMagnitude() > 0.01f) {
            const float current = t.rotation().eulerYaw();
            const float target = std::atan2(flat.x, flat.z) * Mathf::Rad2Deg;
            // At 120 degrees per second and a frame of 1/60 s the turn is at most 2 degrees. A
            // negative angularSpeed counts as 0, which keeps the clamp's bounds in order.
            const float step = std::max(0.0f, angularSpeed) * dt;
            const float turn = std::clamp(Mathf::DeltaAngle(current, target), -step, step);
            t.SetRotation(Quaternion::Euler(0, current + turn, 0));
        }
    }
    if (!stays) t.SetPosition(at);
    placed_ = at;
    // Read after both writes above, so the agent's own move is not taken for one from outside in
    // the next frame.
    stamp_ = t.changeStamp();
}

}  // namespace br
