#pragma once
// A vehicle's own sounds: the engine's hum while it is driven, played faster (higher) as the
// vehicle speeds up, and a thud when it hits something hard.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace br {
class AudioSource;
class Rigidbody;
class VehicleController;
}  // namespace br

namespace br::content {

class EngineSound : public Component {
public:
    Ref<VehicleController> controller;  // the engine runs while it is enabled
    Ref<AudioSource> source;            // looping hum
    float idlePitch = 0.7f;
    float topPitch = 2.2f;  // at the controller's top speed
    float topSpeed = 20.0f;

    void OnLateFrame() override;
    // The pitch at a speed in metres per second.
    float PitchAt(float speed) const;

private:
    Ref<Rigidbody> body_;  // the controller's vehicle's
};

// On the vehicle's object: a contact whose closing speed reaches `hardSpeed` plays the thud, at
// most once per `quiet` seconds (a scrape along a wall does not drum).
class ImpactThud : public Component {
public:
    Ref<AudioSource> source;
    float hardSpeed = 4.0f;
    float quiet = 0.4f;

    void OnContact(const Collision& contact) override;
    int thuds() const { return thuds_; }

private:
    float lastAt_ = -1e9f;
    int thuds_ = 0;
};

// Adds both to a vehicle: two audio sources on the vehicle's object.
void AddVehicleSounds(GameObject& vehicle, VehicleController& controller);

}  // namespace br::content
