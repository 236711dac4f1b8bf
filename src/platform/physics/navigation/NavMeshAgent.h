#pragma once
// An agent that walks its object over the navigation mesh towards a destination, steering round
// the mesh's edges and other agents. It moves the object in its frame step (by game time); the
// object stands on the mesh surface and turns to face where it walks.
//
// A destination off the mesh (inside an obstacle, beyond an edge, on a part that cannot be
// reached) leads to the nearest point that can be reached. Setting the same destination every
// frame is cheap. Moving the object's transform from outside places the agent there (a warp).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace br {

class NavigationSystem;

class NavMeshAgent final : public Component {
public:
    NavMeshAgent() = default;
    // A copy (template objects) has the same settings and no destination.
    NavMeshAgent(const NavMeshAgent& o)
        : Component(o),
          speed(o.speed),
          angularSpeed(o.angularSpeed),
          acceleration(o.acceleration),
          stoppingDistance(o.stoppingDistance),
          radius(o.radius),
          height(o.height),
          isStopped(o.isStopped),
          updateRotation(o.updateRotation) {}

    float speed = 3.5f;           // units per second
    float angularSpeed = 120.0f;  // degrees per second when turning to face its way
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;  // stops once this close to the destination
    float radius = 0.5f;
    float height = 2.0f;
    bool isStopped = false;  // halts on its path (keeping it) while set
    bool updateRotation = true;

    // Heads for `target`; false (logged) when the target is not finite or no mesh is near it.
    bool SetDestination(Vector3 target);
    // The point it heads for, on the mesh (the target itself until it has joined the mesh).
    Vector3 destination() const;
    // Distance left along the path; 0 without a destination.
    float remainingDistance() const;
    Vector3 velocity() const;
    bool hasPath() const;
    bool pathPending() const;
    bool isOnNavMesh() const;
    void ResetPath();
    // Places the agent at the nearest mesh point to `position`; false when none is near.
    bool Warp(Vector3 position);

    void OnCreate() final;
    void OnEnabled() final;
    void OnDisabled() final;
    void OnDestroyed() final;
    void OnFrame() override;

private:
    friend class NavigationSystem;
    friend struct NavigationImpl;
    NavigationSystem* nav_ = nullptr;
    int crowdIndex_ = -1;
    std::uint32_t meshEpoch_ = 0;
    std::uint64_t stamp_ = ~0ull;
    Vector3 destination_{};
    Vector3 meshDestination_{};
    Vector3 placed_{};  // where the object was last placed, valid while its change stamp is `stamp_`
    bool hasDestination_ = false;
    bool requested_ = false;
    bool warnedJoin_ = false;
};

}  // namespace br
