/*
 * Drives a vehicle's audio from its physics. EngineSound runs late in each frame, starting and
 * stopping its loop with the controller and setting the pitch from the body's speed, while
 * ImpactThud waits for contacts and filters them by speed and time. Each has its own AudioSource,
 * so a thud does not interrupt the hum.
 */
#include "content/VehicleSounds.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/vehicles/VehicleController.h"

namespace br::content {

// With the default pitches and a top speed of 20, a speed of 10 gives 0.7 + 1.5 * 0.5 = 1.45. A
// top speed of zero or less stays at the idle pitch instead of dividing by it.
float EngineSound::PitchAt(float speed) const {
    const float f = topSpeed > 0 ? std::clamp(speed / topSpeed, 0.0f, 1.0f) : 0.0f;
    return idlePitch + (topPitch - idlePitch) * f;
}

void EngineSound::OnLateFrame() {
    AudioSource* s = source.get();
    const VehicleController* c = controller.get();
    if (!s) return;
    const bool running = c && c->isActiveAndEnabled();
    if (!running) {
        if (s->isPlaying()) s->Stop();
        return;
    }
    // The vehicle's first body stays its first until it goes: looked up again only then.
    if (!body_ || &body_->gameObject() != &c->gameObject()) body_ = c->gameObject().GetComponent<Rigidbody>();
    const Rigidbody* rb = body_.get();
    s->pitch = PitchAt(rb ? rb->velocity().magnitude() : 0.0f);
    // Started only when silent, since playing again each frame would restart the loop.
    if (!s->isPlaying() && s->isActiveAndEnabled()) s->Play();
}

void ImpactThud::OnContact(const Collision& contact) {
    AudioSource* s = source.get();
    if (!s || !s->isActiveAndEnabled()) return;
    // The speed at which the two close along the contact normal.
    const float closing = std::abs(Vector3::Dot(contact.relativeVelocity, contact.normal));
    if (closing < hardSpeed) return;
    const float now = static_cast<float>(Time::time());
    if (now - lastAt_ < quiet) return;
    // Stamped only when a thud plays, so soft or suppressed contacts do not prolong the quiet
    // time.
    lastAt_ = now;
    ++thuds_;
    // With hardSpeed 4, closing at 6 gives 0.5 and 12 or more gives 1; right at the threshold, a
    // third is raised to 0.4.
    s->volume = std::clamp(closing / (hardSpeed * 3), 0.4f, 1.0f);
    s->Play();
}

void AddVehicleSounds(GameObject& vehicle, VehicleController& controller) {
    auto* hum = vehicle.AddComponent<AudioSource>();
    hum->clip = ClipSynth::EngineHum();
    hum->loop = true;
    hum->volume = 0.45f;
    auto* engine = vehicle.AddComponent<EngineSound>();
    engine->controller = &controller;
    engine->source = hum;
    engine->topSpeed = controller.settings().maxSpeed > 0 ? controller.settings().maxSpeed : 20.0f;

    auto* knock = vehicle.AddComponent<AudioSource>();
    knock->clip = ClipSynth::Thud();
    auto* thud = vehicle.AddComponent<ImpactThud>();
    thud->source = knock;
}

}  // namespace br::content
