/*
 * Adds on-screen taps, holds and stick values to the device input, so that game code reads both
 * through one interface. Each getter asks input_ and then the lists kept here by name. A tap is
 * timed on two clocks, physics steps and frames, so that code in either kind of step sees it;
 * OnFrameEnd drops it once both are past. A panel that covers play blocks the key, button and axis
 * reads only: taps keep ageing and holds keep counting behind it.
 */
#include "platform/packages/touch/LocalTouchInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

LocalTouchInput::LocalTouchInput() : engine_(Engine::Get()), input_(engine_.input()) {}

// --- lists by name -----------------------------------------------------------------------------

template <class Value>
inline const Value* LocalTouchInput::Find(const NamedList<Value>& list, std::string_view name) {
    if (list.empty()) return nullptr;  // mostly: nothing tapped, held or dragged
    for (const Named<Value>& entry : list)
        if (entry.name == name) return &entry.value;
    return nullptr;
}

template <class Value>
inline Value* LocalTouchInput::Find(NamedList<Value>& list, std::string_view name) {
    // The cast is sound because the list passed in is itself not const.
    return const_cast<Value*>(Find(std::as_const(list), name));
}

// --- taps --------------------------------------------------------------------------------------

LocalTouchInput::Tap LocalTouchInput::MakeTap(float holdSeconds) const {
    const TimeState& t = engine_.time();
    if (!std::isfinite(holdSeconds) || holdSeconds < 0) holdSeconds = 0;
    Tap tap;
    tap.frame = t.frameCount;
    tap.unscaledAt = t.unscaledTime;
    tap.hold = holdSeconds;
    // Inside a physics step the running step has index physicsStepCount; it has already read.
    tap.firstStep = t.physicsStepCount + (t.inPhysicsStep ? 1 : 0);
    // A hold of 0.1 s with a fixed step of 0.02 s covers 5 physics steps. A hold of 0 rounds to 0
    // and is raised to 1 below, so physics code does not miss a short tap.
    const long long steps =
        std::llround(static_cast<double>(holdSeconds) / static_cast<double>(t.fixedDeltaTime));
    tap.steps = steps < 1 ? 1 : static_cast<std::int64_t>(steps);
    return tap;
}

void LocalTouchInput::Press(TapList& taps, std::string_view name, float holdSeconds) {
    const Tap tap = MakeTap(holdSeconds);
    // A second tap on the same name replaces the first: the hold starts again from now, and the
    // two times do not add up.
    if (Tap* same = Find(taps, name))
        *same = tap;
    else
        taps.push_back({std::string(name), tap});
}

inline bool LocalTouchInput::TapHeld(const TapList& taps, std::string_view name) const {
    const Tap* found = Find(taps, name);
    if (!found) return false;
    const Tap& tap = *found;
    const TimeState& t = engine_.time();
    if (t.inPhysicsStep) {
        const std::int64_t step = t.physicsStepCount;
        // The end is exclusive: firstStep 7 with 5 steps reads as held in steps 7 to 11.
        return step >= tap.firstStep && step < tap.firstStep + tap.steps;
    }
    // Frame code sees nothing in the frame of the tap itself, and the whole next frame counts as
    // held however short the hold is.
    if (t.frameCount <= tap.frame) return false;
    if (t.frameCount == tap.frame + 1) return true;
    const double frameStart = t.unscaledTime - static_cast<double>(t.unscaledDeltaTime);
    // Later frames count by their start time. A 0.04 s hold at 0.02 s a frame reads in two frames:
    // the second starts 0.02 s after the tap, the third 0.04 s after it, which is no longer less
    // than the hold.
    return frameStart - tap.unscaledAt < static_cast<double>(tap.hold) - kTimeEpsilon;
}

inline bool LocalTouchInput::TapPressedNow(const TapList& taps, std::string_view name) const {
    const Tap* tap = Find(taps, name);
    if (!tap) return false;
    const TimeState& t = engine_.time();
    // The press shows in one physics step and in one frame, each on its own clock.
    if (t.inPhysicsStep) return t.physicsStepCount == tap->firstStep;
    return t.frameCount == tap->frame + 1;
}

// At the end of a frame: no later frame step and no later physics step will read the tap.
bool LocalTouchInput::Expired(const Tap& tap) const {
    const TimeState& t = engine_.time();
    // Outside a physics step the count is the index of the next step to run, so the tap is kept
    // while that step would still read it. If no physics steps run, the tap stays listed after its
    // hold time has passed.
    if (t.physicsStepCount < tap.firstStep + tap.steps) return false;
    if (t.frameCount <= tap.frame) return false;
    // The next frame starts now.
    return t.unscaledTime - tap.unscaledAt >= static_cast<double>(tap.hold) - kTimeEpsilon;
}

void LocalTouchInput::OnFrameEnd(float) {
    const auto expired = [this](const Named<Tap>& entry) { return Expired(entry.value); };
    if (!keyTaps_.empty()) std::erase_if(keyTaps_, expired);
    if (!buttonTaps_.empty()) std::erase_if(buttonTaps_, expired);
}

// --- holds -------------------------------------------------------------------------------------

void LocalTouchInput::Count(CountList& holds, std::string_view name, bool down) {
    // Counts holders per name, so two downs and one up leave the name held. An entry is erased
    // when its count reaches 0, which lets the getters take its mere presence as held. An up
    // without a matching down is ignored.
    auto it =
        std::find_if(holds.begin(), holds.end(), [name](const Named<int>& h) { return h.name == name; });
    if (down) {
        if (it != holds.end())
            ++it->value;
        else
            holds.push_back({std::string(name), 1});
    } else if (it != holds.end() && --it->value <= 0) {
        holds.erase(it);
    }
}

// --- the interface -----------------------------------------------------------------------------

// While a panel covers play the game reads nothing: the player's moves over the panel are meant
// for the panel.
bool LocalTouchInput::GetKey(std::string_view key) const {
    if (CoversPlay::Shown()) return false;
    return input_.GetKey(key) || Find(keyHolds_, key) != nullptr || TapHeld(keyTaps_, key);
}

bool LocalTouchInput::GetButton(std::string_view button) const {
    if (CoversPlay::Shown()) return false;
    return input_.GetButton(button) || Find(buttonHolds_, button) != nullptr || TapHeld(buttonTaps_, button);
}

bool LocalTouchInput::GetButtonDown(std::string_view button) const {
    if (CoversPlay::Shown()) return false;
    // Only the device and taps give a press here; HoldButton shows up in GetButton alone.
    return input_.GetButtonDown(button) || TapPressedNow(buttonTaps_, button);
}

float LocalTouchInput::GetAxisRaw(std::string_view axis) const {
    if (CoversPlay::Shown()) return 0.0f;
    const float v = input_.GetAxisRaw(axis);
    // Any device movement wins over the stick, and the two are not summed: device -1 with stick
    // 0.5 reads -1.
    if (v != 0) return v;
    const float* stick = Find(sticks_, axis);
    return stick ? *stick : 0.0f;
}

bool LocalTouchInput::pointerLocked() const {
    // Pointer lock goes straight to the device input, also while a panel covers play.
    return input_.pointerLocked();
}
void LocalTouchInput::SetPointerLocked(bool locked) {
    input_.SetPointerLocked(locked);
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
    // Zero removes the entry, so sticks_ holds non-zero, finite values only; a non-finite value
    // has become 0 above and releases the axis too. Other values are stored without clamping.
    if (value == 0) {
        std::erase_if(sticks_, [axis](const Named<float>& s) { return s.name == axis; });
        return;
    }
    if (float* stick = Find(sticks_, axis))
        *stick = value;
    else
        sticks_.push_back({std::string(axis), value});
}

}  // namespace br
