#pragma once
// Screen-fade package: one shared fader whose cover (a full-screen black layer) fades in and out,
// and the fade-and-load chain that every scene change behind a fade uses.
//
// Contract (main thread only):
// - Every call returns at once and queues its steps behind those already queued, so requests run
//   one after another in the order they were made, each to its end.
// - FadeAndLoad queues one chain: cover over d, load the scene (by name or build index), uncover
//   over d. The load counts as done once the new scene is active; a scene that the build does not
//   hold is logged by the scene manager and skipped, and the chain goes on to uncover, so the
//   screen never stays covered.
// - Cover(d) / Uncover(d) queue one fade of the cover to fully opaque / fully clear over d seconds,
//   starting from whatever alpha the cover has when the step begins. A fade of 0 seconds (or a
//   negative or non-finite d) is immediate.
// - The fader runs on unscaled time: it keeps going while the time scale is 0.
// - coverAlpha() is what the front end draws over everything, from 0 (clear) to 1 (covered).
//
// Get() is the fader of the current engine (fresh per Engine; our LocalScreenFader unless another
// was installed with Install()).
#include <memory>
#include <string>

namespace br {

class ScreenFader {
public:
    virtual ~ScreenFader() = default;

    static ScreenFader& Get();
    static void Install(std::unique_ptr<ScreenFader> fader);

    virtual void FadeAndLoad(const std::string& sceneName, float duration) = 0;
    virtual void FadeAndLoad(int buildIndex, float duration) = 0;
    virtual void Cover(float duration) = 0;
    virtual void Uncover(float duration) = 0;

    // 0 = clear, 1 = covered.
    virtual float coverAlpha() const = 0;
    // Steps are queued or running.
    virtual bool busy() const = 0;

    // Called by the engine at the end of every frame, after the frame's scene load.
    virtual void OnFrameEnd(float /*unscaledDt*/) {}
};

}  // namespace br
