#include "missions/CarAi.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/packages/fader/ScreenFader.h"
#include "session/BuildScenes.h"
#include "session/SceneTransitions.h"

namespace br {
namespace {
void SetActive(const std::vector<Ref<GameObject>>& list, size_t i, bool on) {
    if (i < list.size())
        if (GameObject* g = list[i].get()) g->SetActive(on);
}
}  // namespace

CarAi::CarAi() {
    ExposeOperation("changeCameraPos", [this] { changeCameraPos(); });
    ExposeOperation("LoadLevel", [this] { LoadLevel(); });
}

void CarAi::OnFrame() {
    // A waypoint that is missing (past the end of the route, or destroyed) skips the drive; the
    // distance keeps its last value.
    if (currentwaypoint >= 0 && static_cast<size_t>(currentwaypoint) < waypoints.size()) {
        if (GameObject* target = waypoints[static_cast<size_t>(currentwaypoint)].get()) {
            const Vector3 goal = target->transform().position();
            const Vector3 here = transform().position();
            distance = Vector3::Distance(here, goal);
            transform().SetPosition(Vector3::MoveTowards(here, goal, kStepPerFrame));
        }
    }
    if (distance <= kArriveDistance && !oneTime) {
        oneTime = true;
        ++currentwaypoint;
    }
    if (distance >= kLeaveDistance) oneTime = false;
    if (currentwaypoint == kEndWaypoint) {
        oneTime = false;
        ScreenFader& fader = ScreenFader::Get();
        fader.Cover(kFadeDuration);
        fader.Uncover(kFadeDuration);
        currentwaypoint = kEndWaypoint + 1;
        Invoke("changeCameraPos", 1.0f);
        oneTime = true;
    }
}

void CarAi::changeCameraPos() {
    if (GameObject* c = cube.get()) c->SetActive(true);
    SetActive(VirtualCamera, 0, false);
    SetActive(VirtualCamera, 1, true);
    Invoke("LoadLevel", 2.0f);
}

void CarAi::LoadLevel() {
    // The skip and the end of the ending both lead here; a second request would load the loading
    // scene twice (it would start over behind another fade).
    if (leaving_) return;
    leaving_ = true;
    FadeAndLoad(BuildIndex(BuildScene::LoadingScreen), kFadeDuration);
}

void CarAi::SkipCutscene() {
    LoadLevel();
}

}  // namespace br
