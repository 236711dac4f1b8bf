#include "content/MissionGuide.h"

#include <cctype>
#include <cmath>

#include "content/InteractionHud.h"
#include "content/MapIcons.h"
#include "content/ObjectiveMarker.h"
#include "levelkit/ChallengeDirector.h"
#include "missions/Inventory.h"
#include "missions/LevelManager.h"

namespace br::content {
namespace {
// Plays `clip` on the one-shot source, cutting off what it still plays.
void PlayOn(AudioSource* s, const AudioClip& clip) {
    if (!s || !clip || !s->isActiveAndEnabled()) return;
    s->clip = clip;
    s->Play();
}
}  // namespace

MissionGuide::Collect MissionGuide::CollectFor(int level, const std::string& firstPickableName) {
    // "Crate0" -> "Crates"; the harvest asks for half of its pumpkins.
    std::string kind = firstPickableName;
    while (!kind.empty() && std::isdigit(static_cast<unsigned char>(kind.back()))) kind.pop_back();
    if (kind.empty()) return {};
    return {kind + "s", level == 4 ? -2 : 0};
}

void MissionGuide::Play(const AudioClip& clip) {
    PlayOn(effects.get(), clip);
}

void MissionGuide::SaleMade() {
    if (const GameObject* p = sellPanel.get(); p && !p->activeSelf()) Play(saleClip);
}

void MissionGuide::OnFrame() {
    LevelManager* m = manager.get();
    if (!m) return;
    LevelsData* lvl = m->level();
    if (!lvl) return;
    const int index = m->CurrentLevel;
    const Inventory* inv = m->Inventory.get();
    const size_t held = inv ? inv->items.size() : 0;

    if (!started_) {
        started_ = true;
        checkpointsLeft_ = lvl->Checkpoints.size();
        itemsHeld_ = held;
        if (CollectCounter* c = counter.get()) {
            c->inventory = m->Inventory;
            c->items = lvl->Pickables;
            const GameObject* first = lvl->Pickables.empty() ? nullptr : lvl->Pickables.front().get();
            Collect what = CollectFor(index, first ? first->name : std::string());
            c->label = what.label;
            // A negative need asks for that fraction: -2 is half, rounded up.
            const int n = static_cast<int>(lvl->Pickables.size());
            c->need = what.need < 0 ? (n + (-what.need) - 1) / (-what.need) : what.need;
        }
    }

    const bool over = m->LevelPassed || m->LevelFailed;
    Transform* goal = nullptr;
    if (!over && !lvl->Checkpoints.empty())
        if (GameObject* cp = lvl->Checkpoints.front().get()) goal = &cp->transform();
    // Set only when it changes: a handle that already reads as `goal` (or as missing, for none)
    // would read the same after the write.
    if (ObjectiveMarker* mk = marker.get(); mk && mk->target.get() != goal) mk->target = goal;
    if (MapIcon* icon = goalIcon.get(); icon && icon->target.get() != goal) icon->target = goal;

    if (lvl->Checkpoints.size() < checkpointsLeft_ && !lvl->Checkpoints.empty()) Play(checkpointClip);
    checkpointsLeft_ = lvl->Checkpoints.size();
    if (held > itemsHeld_) Play(pickupClip);
    itemsHeld_ = held;

    // One beep as each of the last seconds begins.
    if (!over && m->time > 0 && m->time <= static_cast<float>(countdownFrom)) {
        const int second = static_cast<int>(std::ceil(m->time));
        if (second != lastBeep_) {
            lastBeep_ = second;
            Play(countdownClip);
        }
    } else {
        lastBeep_ = -1;
    }
}

void ChallengeGuide::OnFrame() {
    const ChallengeDirector* d = director.get();
    const bool playing = d && d->outcome() == ChallengeDirector::Outcome::Playing;
    GameObject* goal = playing ? d->currentMarker() : nullptr;
    Transform* t = goal ? &goal->transform() : nullptr;
    if (ObjectiveMarker* m = marker.get(); m && m->target.get() != t) m->target = t;
    if (MapIcon* icon = goalIcon.get(); icon && icon->target.get() != t) icon->target = t;
    if (playing && d->objectiveIndex() > objective_) PlayOn(effects.get(), checkpointClip);
    if (d) objective_ = d->objectiveIndex();
}

}  // namespace br::content
