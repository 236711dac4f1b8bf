#pragma once
// Our touch-input service: the engine's input model plus the on-screen controls' taps, holds and
// sticks (see TouchInput.h for the contract).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/packages/touch/TouchInput.h"

namespace br {

class Engine;
class Input;

class LocalTouchInput final : public TouchInput {
public:
    // Serves the current engine, which owns it.
    LocalTouchInput();

    bool GetKey(std::string_view key) const override;
    float GetAxisRaw(std::string_view axis) const override;
    bool GetButton(std::string_view button) const override;
    bool GetButtonDown(std::string_view button) const override;
    bool pointerLocked() const override;
    void SetPointerLocked(bool locked) override;

    void PressKey(std::string_view key, float holdSeconds) override;
    void PressButton(std::string_view button, float holdSeconds) override;
    void HoldKey(std::string_view key, bool down) override;
    void HoldButton(std::string_view button, bool down) override;
    void SetStickAxis(std::string_view axis, float value) override;

    void OnFrameEnd(float unscaledDt) override;

    // Taps still being read (tests).
    std::size_t pendingTapCount() const { return keyTaps_.size() + buttonTaps_.size(); }

private:
    struct Tap {
        std::int64_t frame;      // frame count at the press: read from the next frame on
        double unscaledAt;       // unscaled time at the press
        float hold;              // seconds
        std::int64_t firstStep;  // index of the first physics step that reads it
        std::int64_t steps;      // number of physics steps that read it
    };
    // Taps, holds and sticks by name. A few at a time and mostly none, while the game reads by name
    // many times a frame: a short list answers the empty case at once and is searched faster than a
    // tree of string comparisons.
    template <class Value>
    struct Named {
        std::string name;
        Value value;
    };
    template <class Value>
    using NamedList = std::vector<Named<Value>>;
    using TapList = NamedList<Tap>;
    using CountList = NamedList<int>;

    template <class Value>
    static const Value* Find(const NamedList<Value>& list, std::string_view name);
    template <class Value>
    static Value* Find(NamedList<Value>& list, std::string_view name);

    Tap MakeTap(float holdSeconds) const;
    bool TapHeld(const TapList& taps, std::string_view name) const;
    bool TapPressedNow(const TapList& taps, std::string_view name) const;
    bool Expired(const Tap& tap) const;
    void Press(TapList& taps, std::string_view name, float holdSeconds);
    static void Count(CountList& holds, std::string_view name, bool down);

    Engine& engine_;
    Input& input_;
    TapList keyTaps_, buttonTaps_;
    CountList keyHolds_, buttonHolds_;
    NamedList<float> sticks_;
};

}  // namespace br
