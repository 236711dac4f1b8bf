/*
 * Moves the cover's alpha through a queue of fade and load steps. The public calls only append
 * steps; OnFrameEnd does the work, handing the frame's time to AdvanceFront for the front step and
 * popping that step once it is finished. Unused time carries over, so several short steps can end
 * in one frame.
 */
#include "platform/packages/fader/LocalScreenFader.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneCatalogue.h"

namespace br {
namespace {
float SafeDuration(float d) {
    return std::isfinite(d) && d > 0 ? d : 0.0f;
}
}  // namespace

void LocalScreenFader::QueueFade(float target, float duration) {
    Step s;
    s.kind = Step::Kind::Fade;
    s.target = target;
    s.duration = SafeDuration(duration);
    steps_.push_back(std::move(s));
}

void LocalScreenFader::FadeAndLoad(const std::string& sceneName, float duration) {
    QueueFade(1, duration);
    Step load;
    load.kind = Step::Kind::LoadByName;
    load.sceneName = sceneName;
    steps_.push_back(std::move(load));
    QueueFade(0, duration);
}

void LocalScreenFader::FadeAndLoad(int buildIndex, float duration) {
    QueueFade(1, duration);
    Step load;
    load.kind = Step::Kind::LoadByIndex;
    load.buildIndex = buildIndex;
    steps_.push_back(std::move(load));
    QueueFade(0, duration);
}

void LocalScreenFader::Cover(float duration) {
    QueueFade(1, duration);
}
void LocalScreenFader::Uncover(float duration) {
    QueueFade(0, duration);
}

void LocalScreenFader::OnFrameEnd(float unscaledDt) {
    float dt = std::isfinite(unscaledDt) && unscaledDt > 0 ? unscaledDt : 0.0f;
    while (!steps_.empty()) {
        float left = AdvanceFront(dt);
        // Zero left still means the step is finished, so the next one starts within this same
        // frame.
        if (left < 0) return;
        steps_.pop_front();
        dt = left;
    }
}

float LocalScreenFader::AdvanceFront(float dt) {
    Step& s = steps_.front();
    if (s.kind == Step::Kind::Fade) {
        if (!s.started) {
            s.started = true;
            s.from = alpha_;
            s.elapsed = 0;
        }
        const float need = s.duration - s.elapsed;
        // With 0.3 s needed and 0.5 s given, the fade ends and 0.2 s goes back to the caller. A
        // zero duration makes need 0, so the division by duration below is not reached.
        if (dt < need) {
            s.elapsed += dt;
            alpha_ = s.from + (s.target - s.from) * (s.elapsed / s.duration);
            return -1;
        }
        alpha_ = s.target;
        return dt - need;
    }

    SceneManager& scenes = Engine::Get().scenes();
    if (!s.started) {
        s.started = true;
        // Read before the request: a change from this number is the only sign that a load
        // happened, and it does not tell which scene was loaded.
        s.loadsBefore = scenes.loadCount();
        // An unknown scene is logged by the scene manager; the chain then uncovers.
        bool asked =
            s.kind == Step::Kind::LoadByName ? scenes.LoadScene(s.sceneName) : scenes.LoadScene(s.buildIndex);
        // A refused request returns 0, which ends the step at once and lets the uncover begin in
        // this frame.
        return asked ? -1.0f : 0.0f;
    }
    if (scenes.loadCount() != s.loadsBefore) return 0;  // the uncover starts counting next frame
    if (++s.framesWaited >= kMaxLoadWaitFrames) {
        Log::Warning("ScreenFader: the scene load asked for did not happen; uncovering the screen");
        return 0;
    }
    return -1;
}

}  // namespace br
