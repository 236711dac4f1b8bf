#pragma once
// Our touch-input service: the engine's input model plus the on-screen controls' taps, holds and
// sticks (see TouchInput.h for the contract).
#include <cstdint>
#include <map>
#include <string>

#include "platform/packages/touch/TouchInput.h"

namespace br {

class LocalTouchInput final : public TouchInput {
public:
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
    using TapMap = std::map<std::string, Tap, std::less<>>;
    using CountMap = std::map<std::string, int, std::less<>>;

    static Tap MakeTap(float holdSeconds);
    static bool TapHeld(const TapMap& taps, std::string_view name);
    static bool TapPressedNow(const TapMap& taps, std::string_view name);
    static bool Expired(const Tap& tap);
    static void Press(TapMap& taps, std::string_view name, float holdSeconds);
    static void Count(CountMap& holds, std::string_view name, bool down);
    static bool Counted(const CountMap& holds, std::string_view name);

    TapMap keyTaps_, buttonTaps_;
    CountMap keyHolds_, buttonHolds_;
    std::map<std::string, float, std::less<>> sticks_;
};

}  // namespace br
