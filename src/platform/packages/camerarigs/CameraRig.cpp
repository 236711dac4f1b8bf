/*
 * Picks the live rig by priority and then by activation stamp, and copies its pose into a
 * CameraView that CameraRigBrain applies to its own object. Enabling a rig draws a new stamp from
 * a per-engine counter. The winner is not cached: View() searches again at each call, so a changed
 * priority or state counts from the next call on.
 */
#include "platform/packages/camerarigs/CameraRig.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace br {
namespace {
// Per engine, so stamps restart with every engine.
struct CameraRigStamps : EngineSystem {
    // Starts at 1, which leaves 0 for a rig that has not been stamped yet.
    std::uint64_t next = 1;
};
}  // namespace

std::uint64_t CameraRigs::NextStamp() {
    return Engine::Get().System<CameraRigStamps>().next++;
}

void CameraRig::OnEnabled() {
    MarkActivated();
}
void CameraRig::MarkActivated() {
    stamp_ = CameraRigs::NextStamp();
}

void CameraRig::Refresh() {
    // Move first, then turn: the look-at direction depends on the position just set.
    if (Transform* f = follow.get()) transform().SetPosition(f->position() + followOffset);
    if (Transform* l = lookAt.get()) transform().LookAt(*l);
}

CameraRig* CameraRigs::Live() {
    CameraRig* best = nullptr;
    for (CameraRig* r : Engine::Get().FindObjectsOfType<CameraRig>(false)) {
        if (!r->isActiveAndEnabled()) continue;
        // With priority 10 at stamps 3 and 5 and priority 20 at stamp 1, the last one wins;
        // without it, stamp 5 does.
        if (!best || r->priority > best->priority ||
            (r->priority == best->priority && r->activationStamp() > best->activationStamp()))
            best = r;
    }
    return best;
}

CameraView CameraRigs::View() {
    CameraView v;
    CameraRig* r = Live();
    if (!r) return v;
    // The brain's late step may come before the rig's, so the targets are applied here before the
    // pose is read.
    r->Refresh();
    v.valid = true;
    v.position = r->transform().position();
    v.rotation = r->transform().rotation();
    v.fieldOfView = r->fieldOfView;
    v.rigName = r->rigName();
    return v;
}

CameraRig* CameraRigs::Find(const std::string& rigName) {
    for (CameraRig* r : Engine::Get().FindObjectsOfType<CameraRig>(true))
        if (r->rigName() == rigName) return r;
    return nullptr;
}

bool CameraRigs::Activate(const std::string& rigName) {
    CameraRig* chosen = Find(rigName);
    if (!chosen) {
        Log::Warning("CameraRigs::Activate: no camera rig named '" + rigName + "'; the view is unchanged");
        return false;
    }
    // Rigs on the chosen rig's own object are skipped, since deactivating that object would switch
    // off the chosen rig too.
    for (CameraRig* r : Engine::Get().FindObjectsOfType<CameraRig>(true))
        if (r != chosen && &r->gameObject() != &chosen->gameObject()) r->gameObject().SetActive(false);
    GameObject& obj = chosen->gameObject();
    if (!obj.activeSelf())
        obj.SetActive(true);
    else
        chosen->MarkActivated();  // already active: the latest among equals all the same
    // At this point the other rigs are already off, so a false result from here does not mean that
    // nothing changed.
    if (!chosen->isActiveAndEnabled())
        Log::Warning("CameraRigs::Activate: rig '" + rigName + "' is under an inactive parent or disabled");
    return chosen->isActiveAndEnabled();
}

void CameraRigBrain::Apply() {
    CameraView v = CameraRigs::View();
    if (!v.valid) {
        liveRig.clear();
        return;
    }
    transform().SetPositionAndRotation(v.position, v.rotation);
    fieldOfView = v.fieldOfView;
    liveRig = v.rigName;
}

}  // namespace br
