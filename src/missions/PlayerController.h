#pragma once
// The player character on foot: a first-person body (rigid body, capsule collider and audio
// source on the controller's own object) and a separate arms-and-camera object that follows it
// and carries the view.
//
// Look: the mouse axes carry the frame's movement, which is taken once per frame (in the frame's
// first physics step, or kept for the next step when a frame runs none), so a move turns the view
// by the same angle at any frame rate; the look stick ("Look X", "Look Y", -1..1) turns at
// `stickLookSpeed` degrees per second. Both scale with the player's look sensitivity and the
// vertical part flips with invert-Y (platform/io/PlayerOptions.h). While a panel covers play nothing
// turns and nothing is kept to turn later.
//
// Physics step: turn (smoothed look input; the body takes the yaw, the arms yaw and pitch within
// the vertical limits), walk (smoothed velocity changes; while airborne a wall just ahead stops
// the push), then forget the ground. Contact step: a sphere cast under the capsule decides whether
// the body stands on ground. Frame step: place the arms, jump, play or pause the footstep loop,
// then the interaction probe: a ray straight ahead of the body (1 unit) sets Getter::nearCar
// (collider tagged "Player") and Getter::nearTruck ("Truck"); a ray from the body along the
// camera's forward (4 units) shows the grab button over a "Pickable" collider, and key O moves
// that collider's object into the inventory (deactivated, appended to `items`).
//
// Queries: the ground and wall casts see every layer and no trigger volumes; the two probe rays use
// the default raycast layers and the global trigger setting, so a trigger volume in front of the car
// within reach hides it. Rays start inside the body's own capsule and do not see it; the casts
// leave the capsule out.
//
// Scene set-up: the body object carries this controller, a Rigidbody, a CapsuleCollider (along y)
// and an AudioSource; `arms` is a root object (not a child of the body), normally the parent of
// `MainCamera`. Input comes from the touch-input package under the names of `input`. Missing parts
// are reported once at start and the steps that need them stay idle.
#include <array>
#include <cstdint>
#include <string>

#include "missions/Smoothing.h"
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace br {

class Getter;
class Inventory;
class Rigidbody;
class CapsuleCollider;
class PlayerOptions;
class TouchInput;

// The names under which the touch-input package is asked for the walking controls.
struct FpsInput {
    std::string rotateX = "Mouse X";
    std::string rotateY = "Mouse Y";
    std::string lookX = "Look X";  // look stick, -1..1
    std::string lookY = "Look Y";
    std::string move = "Horizontal";
    std::string strafe = "Vertical";
    std::string run = "Fire3";
    std::string jump = "Jump";

    float RotateX() const;  // raw axis value
    float RotateY() const;  // raw axis value
    float LookX() const;    // raw axis value
    float LookY() const;    // raw axis value
    float Move() const;     // raw axis value
    float Strafe() const;   // raw axis value
    bool Run() const;       // held
    bool Jump() const;      // pressed in this frame
    // The same from a service already at hand (a step reads several).
    float RotateX(const TouchInput& in) const;
    float RotateY(const TouchInput& in) const;
    float LookX(const TouchInput& in) const;
    float LookY(const TouchInput& in) const;
    float Move(const TouchInput& in) const;
    float Strafe(const TouchInput& in) const;
    bool Run(const TouchInput& in) const;
    bool Jump(const TouchInput& in) const;
};

class PlayerController : public Component {
public:
    static constexpr int kCastBufferSize = 8;

    Ref<Transform> arms;
    Vector3 armPosition{};
    AudioClip walkingSound;
    AudioClip runningSound;
    float walkingSpeed = 5.0f;
    float runningSpeed = 9.0f;
    float movementSmoothness = 0.125f;
    float jumpForce = 35.0f;
    float mouseSensitivity = 7.0f;
    float rotationSmoothness = 0.05f;
    float minVerticalAngle = -90.0f;
    float maxVerticalAngle = 90.0f;
    float stickLookSpeed = 150.0f;  // degrees per second at full tilt of the look stick
    FpsInput input;
    Ref<GameObject> MainCamera;
    Ref<Inventory> PlayerInventory;
    Ref<GameObject> GrabButton;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnContact(const Collision& contact) override;

    // This frame's mouse look times `mouseSensitivity` and the player's look sensitivity
    // (RotationYRaw flipped with invert-Y), in degrees.
    float RotationXRaw() const;
    float RotationYRaw() const;

    // Run-time state, for the scene and tests to read.
    bool isGrounded() const { return _isGrounded; }
    const SmoothRotation& rotationX() const { return _rotationX; }
    const SmoothRotation& rotationY() const { return _rotationY; }
    const SmoothVelocity& velocityX() const { return _velocityX; }
    const SmoothVelocity& velocityZ() const { return _velocityZ; }

private:
    void AssignCharactersCamera();
    void ValidateRotationRestriction();
    void RotateCameraAndCharacter();
    float RestrictVerticalRotation(float mouseY) const;
    void MoveCharacter();
    bool CheckCollisionsWithWalls(Vector3 velocity);
    void Jump();
    void PlayFootstepSounds();
    void ProbeInteractions();
    void TakeFrameLook();
    void TakeFrameLook(const TouchInput& in, const PlayerOptions& o);
    void ForgetLook();

    Ref<Rigidbody> _rigidbody;
    Ref<CapsuleCollider> _collider;
    Ref<AudioSource> _audioSource;
    Ref<Getter> getter_;
    SmoothRotation _rotationX;
    SmoothRotation _rotationY;
    SmoothVelocity _velocityX;
    SmoothVelocity _velocityZ;
    bool _isGrounded = false;
    std::array<RaycastHit, kCastBufferSize> _groundCastResults{};
    std::array<RaycastHit, kCastBufferSize> _wallCastResults{};
    bool warnedNoInventory_ = false;
    // Mouse look of frames not yet turned by a physics step, and the last frame taken.
    float pendingX_ = 0, pendingY_ = 0;
    std::int64_t lookFrame_ = -1;
};

}  // namespace br
