#include "missions/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "missions/Getter.h"
#include "missions/Inventory.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/io/PlayerOptions.h"
#include "platform/packages/touch/TouchInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/CoversPlay.h"

namespace br {
namespace {

constexpr float kAngleLimit = 90.0f;
constexpr float kVehicleReach = 1.0f;
constexpr float kGrabReach = 4.0f;

// The tags the probes compare, built once rather than as a string for every comparison.
const std::string& PlayerTag() {
    static const std::string tag = "Player";
    return tag;
}
const std::string& TruckTag() {
    static const std::string tag = "Truck";
    return tag;
}
const std::string& PickableTag() {
    static const std::string tag = "Pickable";
    return tag;
}

// Brings an angle into (-180, 180].
float NormalizeAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f)
        degrees -= 360.0f;
    else if (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}

// The x Euler angle (pitch, positive looking down) of a transform that does not roll, worked out
// from its forward axis. Near straight up or down the sine that an Euler decomposition takes the
// arc sine of is within float rounding of 1, which blurs the angle by some hundredths of a degree
// and lets the limit creep over the pole; the arc tangent stays exact there.
float PitchOf(const Transform& t) {
    Vector3 f = t.forward();
    return std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z)) * Mathf::Rad2Deg;
}

// Keeps a vertical limit within -90..90 degrees, warning when it was outside. A limit that is not a
// number at all is replaced by `fallback`, since it would make every later clamp meaningless.
float ClampRotationRestriction(float limit, float fallback) {
    if (limit >= -kAngleLimit && limit <= kAngleLimit) return limit;
    Log::Warning("Rotation restrictions should be between -90 and 90 degrees.");
    if (std::isnan(limit)) return fallback;
    return std::clamp(limit, -kAngleLimit, kAngleLimit);
}

bool HitsOther(const RaycastHit* hits, int count, const Collider* self) {
    for (int i = 0; i < count; ++i) {
        const Collider* c = hits[i].collider.get();
        if (c && c != self) return true;
    }
    return false;
}

void SetActive(const Ref<GameObject>& obj, bool on) {
    if (GameObject* g = obj.get()) g->SetActive(on);
}

}  // namespace

float FpsInput::RotateX(const TouchInput& in) const {
    return in.GetAxisRaw(rotateX);
}
float FpsInput::RotateX() const {
    return RotateX(TouchInput::Get());
}
float FpsInput::RotateY(const TouchInput& in) const {
    return in.GetAxisRaw(rotateY);
}
float FpsInput::RotateY() const {
    return RotateY(TouchInput::Get());
}
float FpsInput::LookX(const TouchInput& in) const {
    return in.GetAxisRaw(lookX);
}
float FpsInput::LookX() const {
    return LookX(TouchInput::Get());
}
float FpsInput::LookY(const TouchInput& in) const {
    return in.GetAxisRaw(lookY);
}
float FpsInput::LookY() const {
    return LookY(TouchInput::Get());
}
float FpsInput::Move(const TouchInput& in) const {
    return in.GetAxisRaw(move);
}
float FpsInput::Move() const {
    return Move(TouchInput::Get());
}
float FpsInput::Strafe(const TouchInput& in) const {
    return in.GetAxisRaw(strafe);
}
float FpsInput::Strafe() const {
    return Strafe(TouchInput::Get());
}
bool FpsInput::Run(const TouchInput& in) const {
    return in.GetButton(run);
}
bool FpsInput::Run() const {
    return Run(TouchInput::Get());
}
bool FpsInput::Jump(const TouchInput& in) const {
    return in.GetButtonDown(jump);
}
bool FpsInput::Jump() const {
    return Jump(TouchInput::Get());
}

float PlayerController::RotationXRaw() const {
    return input.RotateX() * mouseSensitivity * PlayerOptions::Get().LookScale();
}
float PlayerController::RotationYRaw() const {
    const PlayerOptions& o = PlayerOptions::Get();
    return input.RotateY() * mouseSensitivity * o.LookScale() * (o.invertY ? -1.0f : 1.0f);
}

void PlayerController::TakeFrameLook() {
    if (Time::frameCount() != lookFrame_) TakeFrameLook(TouchInput::Get(), PlayerOptions::Get());
}

void PlayerController::TakeFrameLook(const TouchInput& in, const PlayerOptions& o) {
    const std::int64_t frame = Time::frameCount();
    if (frame == lookFrame_) return;
    lookFrame_ = frame;
    // As RotationXRaw and RotationYRaw, with the service and the options read once.
    pendingX_ += input.RotateX(in) * mouseSensitivity * o.LookScale();
    pendingY_ += input.RotateY(in) * mouseSensitivity * o.LookScale() * (o.invertY ? -1.0f : 1.0f);
}

void PlayerController::ForgetLook() {
    pendingX_ = pendingY_ = 0;
    lookFrame_ = Time::frameCount();
    _rotationX.SetCurrent(0.0f);
    _rotationY.SetCurrent(0.0f);
}

void PlayerController::OnStart() {
    GameObject& self = gameObject();
    _rigidbody = self.GetComponent<Rigidbody>();
    if (Rigidbody* rb = _rigidbody.get())
        rb->constraints = rb->constraints | RigidbodyConstraints::FreezeRotation;
    _collider = self.GetComponent<CapsuleCollider>();
    _audioSource = self.GetComponent<AudioSource>();
    if (!_rigidbody || !_collider || !_audioSource || !arms) {
        Log::Error("PlayerController on '" + self.name +
                   "': needs a Rigidbody, a CapsuleCollider and an AudioSource on its own object and `arms` "
                   "set to the arms-and-camera object; the missing parts stay idle");
    }
    AssignCharactersCamera();
    if (AudioSource* src = _audioSource.get()) {
        src->clip = walkingSound;
        src->loop = true;
    }
    _rotationX = SmoothRotation(RotationXRaw());
    _rotationY = SmoothRotation(RotationYRaw());
    lookFrame_ = Time::frameCount();  // the start's look is the smoothers' starting angle
    _velocityX = SmoothVelocity();
    _velocityZ = SmoothVelocity();
    TouchInput::Get().SetPointerLocked(true);
    ValidateRotationRestriction();
}

void PlayerController::AssignCharactersCamera() {
    if (Transform* a = arms.get()) a->SetPositionAndRotation(transform().position(), transform().rotation());
}

void PlayerController::ValidateRotationRestriction() {
    minVerticalAngle = ClampRotationRestriction(minVerticalAngle, -kAngleLimit);
    maxVerticalAngle = ClampRotationRestriction(maxVerticalAngle, kAngleLimit);
    if (maxVerticalAngle >= minVerticalAngle) return;
    Log::Warning("maxVerticalAngle should be greater than minVerticalAngle.");
    std::swap(minVerticalAngle, maxVerticalAngle);
}

// --- physics step ------------------------------------------------------------------------------

void PlayerController::OnPhysicsStep() {
    RotateCameraAndCharacter();
    MoveCharacter();
    // The contact step that follows this step's simulation sets it again while the body touches ground.
    _isGrounded = false;
}

void PlayerController::RotateCameraAndCharacter() {
    Transform* a = arms.get();
    if (!a) return;
    if (CoversPlay::Shown()) {
        ForgetLook();
        return;
    }
    const TouchInput& in = TouchInput::Get();
    const PlayerOptions& o = PlayerOptions::Get();
    TakeFrameLook(in, o);
    const float stick = stickLookSpeed * o.LookScale() * Time::fixedDeltaTime();
    const float targetX = pendingX_ + input.LookX(in) * stick;
    const float targetY = pendingY_ + input.LookY(in) * stick * (o.invertY ? -1.0f : 1.0f);
    pendingX_ = pendingY_ = 0;
    // The targets are this step's look input: the results are turns to make now, not angles.
    float turnX = _rotationX.Update(targetX, rotationSmoothness);
    float turnY = _rotationY.Update(targetY, rotationSmoothness);
    float clampedY = RestrictVerticalRotation(turnY);
    _rotationY.SetCurrent(clampedY);
    Vector3 worldUp = a->InverseTransformDirection(Vector3::up());
    Quaternion rotation = a->rotation() * Quaternion::AngleAxis(turnX, worldUp) *
                          Quaternion::AngleAxis(clampedY, Vector3::left());
    rotation = rotation.normalized();
    transform().SetEulerAngles({0.0f, rotation.eulerYaw(), 0.0f});
    a->SetRotation(rotation);
}

float PlayerController::RestrictVerticalRotation(float mouseY) const {
    // Turning about the left axis by a positive angle looks up, which lowers the pitch; the limits
    // are on the pitch that results.
    float pitch = NormalizeAngle(PitchOf(*arms));
    float lo = pitch + minVerticalAngle + 0.01f;
    float hi = pitch + maxVerticalAngle - 0.01f;
    // Equal limits leave lo a hair above hi; keep the clamp well defined.
    return std::clamp(mouseY, std::min(lo, hi), std::max(lo, hi));
}

void PlayerController::MoveCharacter() {
    Rigidbody* rb = _rigidbody.get();
    if (!rb) return;
    const TouchInput& in = TouchInput::Get();
    Vector3 direction = Vector3(input.Move(in), 0.0f, input.Strafe(in)).normalized();
    Vector3 worldDirection = transform().TransformDirection(direction);
    Vector3 velocity = worldDirection * (input.Run(in) ? runningSpeed : walkingSpeed);
    if (CheckCollisionsWithWalls(velocity)) {
        _velocityX.SetCurrent(0.0f);
        _velocityZ.SetCurrent(0.0f);
        return;
    }
    float smoothX = _velocityX.Update(velocity.x, movementSmoothness);
    float smoothZ = _velocityZ.Update(velocity.z, movementSmoothness);
    Vector3 current = rb->velocity();
    rb->AddForce({smoothX - current.x, 0.0f, smoothZ - current.z}, ForceMode::VelocityChange);
}

bool PlayerController::CheckCollisionsWithWalls(Vector3 velocity) {
    // Walls only stop the body while it is in the air.
    if (_isGrounded) return false;
    CapsuleCollider* capsule = _collider.get();
    if (!capsule) return false;
    Vector3 direction = velocity.normalized();
    // Standing still there is nothing to sweep along.
    if (direction == Vector3::zero()) return false;
    Bounds bounds = capsule->bounds();
    float radius = capsule->radius();
    float half = capsule->height() * 0.5f - radius;
    Vector3 top = bounds.center + Vector3::up() * half;
    Vector3 bottom = bounds.center - Vector3::up() * half;
    int count = Physics::CapsuleCastNonAlloc(top, bottom, radius, direction, _wallCastResults.data(),
                                             kCastBufferSize, radius * 0.04f, Physics::AllLayers,
                                             QueryTriggerInteraction::Ignore, capsule);
    if (!HitsOther(_wallCastResults.data(), count, capsule)) return false;
    _wallCastResults.fill(RaycastHit{});
    return true;
}

// --- contact step ------------------------------------------------------------------------------

void PlayerController::OnContact(const Collision& /*contact*/) {
    // One contact per touching collider arrives in a step; the first that finds ground settles it.
    if (_isGrounded) return;
    CapsuleCollider* capsule = _collider.get();
    if (!capsule) return;
    Bounds bounds = capsule->bounds();
    float radius = bounds.extents.x - 0.01f;
    int count = Physics::SphereCastNonAlloc(bounds.center, radius, Vector3::down(), _groundCastResults.data(),
                                            kCastBufferSize, bounds.extents.y - radius * 0.5f,
                                            Physics::AllLayers, QueryTriggerInteraction::Ignore, capsule);
    if (!HitsOther(_groundCastResults.data(), count, capsule)) return;
    _groundCastResults.fill(RaycastHit{});
    _isGrounded = true;
}

// --- frame step --------------------------------------------------------------------------------

void PlayerController::OnFrame() {
    if (Transform* a = arms.get()) a->SetPosition(transform().TransformPoint(armPosition));
    // A frame without a physics step keeps its mouse movement for the next step.
    if (CoversPlay::Shown())
        ForgetLook();
    else
        TakeFrameLook();
    Jump();
    PlayFootstepSounds();
    ProbeInteractions();
}

void PlayerController::Jump() {
    if (!_isGrounded || !input.Jump()) return;
    Rigidbody* rb = _rigidbody.get();
    if (!rb) return;
    _isGrounded = false;
    rb->AddForce(Vector3::up() * jumpForce, ForceMode::Impulse);
}

void PlayerController::PlayFootstepSounds() {
    AudioSource* src = _audioSource.get();
    Rigidbody* rb = _rigidbody.get();
    if (!src || !rb) return;
    if (_isGrounded && rb->velocity().sqrMagnitude() > 0.1f) {
        if (!src->isActiveAndEnabled()) return;
        // Compared by reference: a copy of the clip's handle costs two atomic counts a frame.
        const AudioClip& wanted = input.Run() ? runningSound : walkingSound;
        if (src->clip != wanted) {
            // Another loop: start it from its beginning rather than at the old loop's position.
            src->clip = wanted;
            src->Play();
        } else if (!src->isPlaying()) {
            src->Play();
        }
    } else if (src->isPlaying()) {
        src->Pause();
    }
}

void PlayerController::ProbeInteractions() {
    Vector3 origin = transform().position();
    // The rays start inside the player's own capsule, which they never report: leaving it out of
    // the query spares Bullet's exact test against it every frame.
    const Collider* own = _collider.get();
    // The registered holder stays registered while it lives: asked for again only once it is gone.
    Getter* getter = getter_.get();
    if (!getter) getter_ = getter = Getter::instance();
    GameObject* camera = MainCamera.get();
    // The vehicle probe along the body's forward and the grab probe along the view, from the same
    // point: cast together, they share one walk of the broadphase.
    FanRay rays[2];
    int count = 0;
    FanRay* vehicleRay = nullptr;
    FanRay* grabRay = nullptr;
    if (getter) {
        vehicleRay = &rays[count++];
        vehicleRay->direction = transform().forward();
        vehicleRay->maxDistance = kVehicleReach;
    }
    if (camera) {
        grabRay = &rays[count++];
        grabRay->direction = camera->transform().forward();
        grabRay->maxDistance = kGrabReach;
    }
    if (count > 0)
        Physics::RaycastFan(origin, rays, count, Physics::DefaultRaycastLayers,
                            QueryTriggerInteraction::UseGlobal, own);
    if (getter) {
        const RaycastHit& hit = vehicleRay->hit;
        if (vehicleRay->hasHit && hit.collider) {
            getter->nearCar = hit.collider->CompareTag(PlayerTag());
            getter->nearTruck = hit.collider->CompareTag(TruckTag());
        } else {
            getter->nearCar = false;
            getter->nearTruck = false;
        }
    }

    bool pickable = grabRay && grabRay->hasHit && grabRay->hit.collider &&
                    grabRay->hit.collider->CompareTag(PickableTag());
    if (!pickable) {
        SetActive(GrabButton, false);
        return;
    }
    SetActive(GrabButton, true);
    if (!TouchInput::Get().GetKey("O")) return;
    Inventory* inventory = PlayerInventory.get();
    if (!inventory) {
        // Taking the object out of the world without recording it would lose it for the sale.
        if (!warnedNoInventory_) {
            Log::Warning("PlayerController on '" + gameObject().name +
                         "': `PlayerInventory` is not set; pickables cannot be grabbed");
            warnedNoInventory_ = true;
        }
        return;
    }
    GameObject& item = grabRay->hit.collider->gameObject();
    item.SetActive(false);
    inventory->items.emplace_back(&item);
    SetActive(GrabButton, false);
}

}  // namespace br
