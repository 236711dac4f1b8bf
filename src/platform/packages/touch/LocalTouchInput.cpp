#include "platform/packages/touch/LocalTouchInput.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/EngineSlot.h"
#include "platform/input/Input.h"
#include "platform/ui/CoversPlay.h"

namespace br {
namespace {
// Float sums of frame times: compare with a small tolerance so that a hold of exactly k frames
// reads in exactly k frames.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

TouchInput& TouchInput::Get() {
    return EngineSlot<TouchInput>::Get<LocalTouchInput>();
}

void TouchInput::Install(std::unique_ptr<TouchInput> service) {
    EngineSlot<TouchInput>::Install(std::move(service));
}

// --- taps --------------------------------------------------------------------------------------

LocalTouchInput::Tap LocalTouchInput::MakeTap(float holdSeconds) {
    const TimeState& t = Engine::Get().time();
    if (!std::isfinite(holdSeconds) || holdSeconds < 0) holdSeconds = 0;
    Tap tap;
    tap.frame = t.frameCount;
    tap.unscaledAt = t.unscaledTime;
    tap.hold = holdSeconds;
    // Inside a physics step the running step has index physicsStepCount; it has already read.
    tap.firstStep = t.physicsStepCount + (t.inPhysicsStep ? 1 : 0);
    const long long steps =
        std::llround(static_cast<double>(holdSeconds) / static_cast<double>(t.fixedDeltaTime));
    tap.steps = steps < 1 ? 1 : static_cast<std::int64_t>(steps);
    return tap;
}

void LocalTouchInput::Press(TapMap& taps, std::string_view name, float holdSeconds) {
    Tap tap = MakeTap(holdSeconds);
    if (auto it = taps.find(name); it != taps.end())
        it->second = tap;
    else
        taps.emplace(std::string(name), tap);
}

bool LocalTouchInput::TapHeld(const TapMap& taps, std::string_view name) {
    auto it = taps.find(name);
    if (it == taps.end()) return false;
    const Tap& tap = it->second;
    const TimeState& t = Engine::Get().time();
    if (t.inPhysicsStep) {
        const std::int64_t step = t.physicsStepCount;
        return step >= tap.firstStep && step < tap.firstStep + tap.steps;
    }
    if (t.frameCount <= tap.frame) return false;
    if (t.frameCount == tap.frame + 1) return true;
    const double frameStart = t.unscaledTime - static_cast<double>(t.unscaledDeltaTime);
    return frameStart - tap.unscaledAt < static_cast<double>(tap.hold) - kTimeEpsilon;
}

bool LocalTouchInput::TapPressedNow(const TapMap& taps, std::string_view name) {
    auto it = taps.find(name);
    if (it == taps.end()) return false;
    const Tap& tap = it->second;
    const TimeState& t = Engine::Get().time();
    if (t.inPhysicsStep) return t.physicsStepCount == tap.firstStep;
    return t.frameCount == tap.frame + 1;
}

// At the end of a frame: no later frame step and no later physics step will read the tap.
bool LocalTouchInput::Expired(const Tap& tap) {
    const TimeState& t = Engine::Get().time();
    if (t.physicsStepCount < tap.firstStep + tap.steps) return false;
    if (t.frameCount <= tap.frame) return false;
    // The next frame starts now.
    return t.unscaledTime - tap.unscaledAt >= static_cast<double>(tap.hold) - kTimeEpsilon;
}

void LocalTouchInput::OnFrameEnd(float) {
    for (TapMap* taps : {&keyTaps_, &buttonTaps_})
        std::erase_if(*taps, [](const auto& entry) { return Expired(entry.second); });
}

// --- holds -------------------------------------------------------------------------------------

void LocalTouchInput::Count(CountMap& holds, std::string_view name, bool down) {
    auto it = holds.find(name);
    if (down) {
        if (it == holds.end())
            holds.emplace(std::string(name), 1);
        else
            ++it->second;
    } else if (it != holds.end() && --it->second <= 0) {
        holds.erase(it);
    }
}

bool LocalTouchInput::Counted(const CountMap& holds, std::string_view name) {
    return holds.find(name) != holds.end();
}

// --- the interface -----------------------------------------------------------------------------

// While a panel covers play the game reads nothing: the player's moves over the panel are meant
// for the panel.
bool LocalTouchInput::GetKey(std::string_view key) const {
    if (CoversPlay::Shown()) return false;
    return Engine::Get().input().GetKey(key) || Counted(keyHolds_, key) || TapHeld(keyTaps_, key);
}

bool LocalTouchInput::GetButton(std::string_view button) const {
    if (CoversPlay::Shown()) return false;
    return Engine::Get().input().GetButton(button) || Counted(buttonHolds_, button) ||
           TapHeld(buttonTaps_, button);
}

bool LocalTouchInput::GetButtonDown(std::string_view button) const {
    if (CoversPlay::Shown()) return false;
    return Engine::Get().input().GetButtonDown(button) || TapPressedNow(buttonTaps_, button);
}

float LocalTouchInput::GetAxisRaw(std::string_view axis) const {
    if (CoversPlay::Shown()) return 0.0f;
    const float v = Engine::Get().input().GetAxisRaw(axis);
    if (v != 0) return v;
    auto it = sticks_.find(axis);
    return it == sticks_.end() ? 0.0f : it->second;
}

bool LocalTouchInput::pointerLocked() const {
    return Engine::Get().input().pointerLocked();
}
void LocalTouchInput::SetPointerLocked(bool locked) {
    Engine::Get().input().SetPointerLocked(locked);
}

void LocalTouchInput::PressKey(std::string_view key, float holdSeconds) {
    Press(keyTaps_, key, holdSeconds);
}
void LocalTouchInput::PressButton(std::string_view button, float holdSeconds) {
    Press(buttonTaps_, button, holdSeconds);
}
void LocalTouchInput::HoldKey(std::string_view key, bool down) {
    Count(keyHolds_, key, down);
}
void LocalTouchInput::HoldButton(std::string_view button, bool down) {
    Count(buttonHolds_, button, down);
}

void LocalTouchInput::SetStickAxis(std::string_view axis, float value) {
    if (!std::isfinite(value)) value = 0;
    if (value == 0) {
        if (auto it = sticks_.find(axis); it != sticks_.end()) sticks_.erase(it);
        return;
    }
    if (auto it = sticks_.find(axis); it != sticks_.end())
        it->second = value;
    else
        sticks_.emplace(std::string(axis), value);
}

}  // namespace br
