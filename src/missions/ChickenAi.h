#pragma once
// A small farm animal: walks in a straight line to a random waypoint (the scene objects tagged
// "waypoint" when it starts), eats there for 2 s, stands idle for 3 s, then sets off for another
// random waypoint, for as long as the scene lasts. No navigation and no physics: it moves its own
// transform a fixed 0.01 units per frame (not scaled by time, so it walks on while play is frozen,
// while its pauses, which run on game time, do not advance) and turns to face its goal.
//
// Animator bools (`anim`, set in the scene): "Walk", "Eat", "Idle". "Idle" is set at the first stop
// and left set; leaving the idle pose when walking resumes is the animator's business.
//
// Scene set-up: at least one active object tagged "waypoint" when the animal starts. Without one
// the animal stands still (logged once); a waypoint destroyed later counts as reached.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace br {

class Animator;

// On a line of its own: what a frame reads (from `currentway` on) then fills the three lines after
// the component's first, which the frame does not touch.
class alignas(64) ChickenAi : public Component {
public:
    // Distance covered in each frame.
    static constexpr float kStep = 0.01f;

    // Read every frame, with the walk's state below: kept next to each other.
    std::int32_t currentway = 0;
    float distance = 0;
    bool oneTime = false;
    std::vector<Ref<GameObject>> WayPoints;
    Ref<Animator> anim;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    // Ends the eating pause: 2 s, then idle, and "ChangePosition" 3 s later.
    Routine Wait();
    // Draws the next waypoint; run by the delayed call "ChangePosition".
    void ChangePosition();

private:
    void SetBool(const char* name, bool value);
    // Takes the world position of a new goal, or of one that has moved.
    void CacheGoal(const GameObject& goal);

    // Its own transform, taken as it starts (a component never changes objects), so that a frame
    // does not read it from the component's first line.
    Transform* self_ = nullptr;
    Ref<Animator> walkSetOn_;  // the animator "Walk" was last set on, at its change count `walkSetAt_`
    std::uint64_t walkSetAt_ = 0;
    Ref<const GameObject> cachedGoal_;
    std::uint64_t cachedStamp_ = 0;
    Vector3 cachedPosition_{};
    bool landed_ = false;  // the last step was asked to land on the goal
    bool facing_ = false;  // it faces `facedGoal_` from where it stood at `placedStamp_`
    bool warnedMissingGoal_ = false;
    Vector3 facedGoal_{};
    std::uint64_t placedStamp_ = 0;
};

}  // namespace br
