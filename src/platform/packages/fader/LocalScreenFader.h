#pragma once
// Our fader: a queue of steps advanced at the end of every frame by the frame's unscaled time.
// See ScreenFader.h for the contract.
//
// Timing: a fade step takes exactly its duration of frame time, counted from the end of the frame
// in which it begins; time left over when a fade ends goes to the next step. A load step asks the
// scene manager for the load (carried out at the end of the next frame) and ends once the new scene
// is active; the uncover that follows counts from the next frame on, so the new scene's first frame
// is drawn fully covered.
#include <deque>
#include <string>

#include "platform/packages/fader/ScreenFader.h"

namespace br {

class LocalScreenFader final : public ScreenFader {
public:
    // Frames a load step waits for its scene before it gives up (a load that another request
    // cancelled, say) and lets the chain go on.
    static constexpr int kMaxLoadWaitFrames = 600;

    void FadeAndLoad(const std::string& sceneName, float duration) override;
    void FadeAndLoad(int buildIndex, float duration) override;
    void Cover(float duration) override;
    void Uncover(float duration) override;

    float coverAlpha() const override { return alpha_; }
    bool busy() const override { return !steps_.empty(); }
    // Queued steps, the running one included (tests).
    std::size_t queuedSteps() const { return steps_.size(); }

    void OnFrameEnd(float unscaledDt) override;

private:
    struct Step {
        enum class Kind { Fade, LoadByName, LoadByIndex } kind = Kind::Fade;
        float target = 0;    // Fade: alpha at the end
        float duration = 0;  // Fade: seconds
        std::string sceneName;
        int buildIndex = -1;
        // Progress of the running step.
        bool started = false;
        float from = 0;
        float elapsed = 0;
        int loadsBefore = 0;
        int framesWaited = 0;
    };

    void QueueFade(float target, float duration);
    // Advances the front step by `dt`; returns the time it left unused, or a negative value when
    // it has to wait for a later frame.
    float AdvanceFront(float dt);

    std::deque<Step> steps_;
    float alpha_ = 0;
};

}  // namespace br
