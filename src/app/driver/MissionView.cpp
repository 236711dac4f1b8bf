/*
 * Finds the objects of a mission or challenge scene once per load, then answers the driver's
 * questions about them from kept handles and pointers. Refresh has to succeed first: it takes the
 * engine's liveness stamp, loads the handles again when the scene has changed, and copies the
 * getter's flags for the frame. The accessors read plain pointers through live(), which has Relive
 * fetch them from the handles once the stamp has moved. Colliders, boxes, bodies and panel states
 * are found when first asked for, and each is kept under a check of its own.
 */
#include "app/driver/MissionView.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/driver/KindCache.h"
#include "content/ChallengeUi.h"
#include "content/MissionLayout.h"
#include "levelkit/ChallengeDirector.h"
#include "levelkit/GDK_GameController.h"
#include "missions/ChangeController.h"
#include "missions/FieldOfView.h"
#include "missions/Getter.h"
#include "missions/Inventory.h"
#include "missions/LevelManager.h"
#include "missions/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/vehicles/VehicleController.h"

namespace br::playdriver {

using namespace content::mission;

// A false result leaves the four vehicle flags as the last successful call set them, so they say
// nothing about the present scene.
bool MissionView::Refresh() {
    Engine& engine = Engine::Get();
    // Set before anything else because live() and getter() read the stamp through this pointer.
    stamp_ = &engine.livenessStamp();
    Scene* s = &engine.activeScene();
    const int loads = engine.scenes().loadCount();
    // The handles themselves here: what was read from them may come from an engine that is gone.
    if (s != scene_ || loads != loadCount_ || (!manager_ && !director_)) {
        // The load count tells a scene loaded again from the one already read, even at the same
        // address. While neither referee is held, the search is made again on every call.
        if (!Load(engine, *s, loads)) return false;
    }
    // With no getter registered all four flags become false, which onFoot() reports as walking.
    const Getter* g = getter();
    inCar_ = g && g->inCar;
    inTruck_ = g && g->inTruck;
    nearCar_ = g && g->nearCar;
    nearTruck_ = g && g->nearTruck;
    return true;
}

bool MissionView::Load(Engine& engine, Scene& s, int loads) {
    scene_ = &s;
    loadCount_ = loads;
    liveAt_ = 0;  // the handles change here
    manager_.reset();
    director_.reset();
    gameComplete_.reset();
    if (GameObject* m = s.FindByPath(path::kLevelManager)) manager_ = m->GetComponent<LevelManager>();
    // The director is sought only when no level manager was found, so at most one of the two is
    // set and challenge() can test the director alone.
    if (!manager_)
        if (GameObject* d = s.FindByPath(content::challenge::path::kDirector))
            director_ = d->GetComponent<ChallengeDirector>();
    // Leaving here keeps the player, vehicles, panels and watchers of the earlier load.
    if (!manager_ && !director_) return false;
    player_ = manager_ ? manager_->Player : Ref<GameObject>(s.FindByPath(path::kPlayer));
    camera_.reset();
    if (GameObject* p = player_.get())
        if (auto* pc = p->GetComponent<PlayerController>()) {
            camera_ = pc->MainCamera;
            // Held to at least 0.1, so a setting of 0 still gives a positive multiplier. Without a
            // PlayerController the earlier value stays, 7 at first.
            sensitivity_ = std::max(pc->mouseSensitivity, 0.1f);
        }
    car_ = truck_ = nullptr;
    carController_ = truckController_ = nullptr;
    if (GameObject* cc = s.FindByPath(path::kChangeController))
        if (auto* change = cc->GetComponent<ChangeController>()) {
            car_ = change->Car;
            truck_ = change->Truck;
            carController_ = RefCast<VehicleController>(change->CarController);
            truckController_ = RefCast<VehicleController>(change->TruckController);
        }
    shopVolume_ = s.FindByPath(path::kShopVolume);
    // These are looked up on first use. The kept bodies need no reset, since drivenSpeed checks
    // them against the controller's object.
    shopCollider_.reset();
    getter_.reset();
    boxOf_.reset();
    boxCollider_.reset();
    // Both tables follow the order of Ui, whose values index ui_. The asserts below catch a
    // missing entry but not two swapped ones.
    const char* missionPaths[] = {path::kPassedPanel,   path::kFailedPanel,  path::kRevivePanel,
                                  path::kTutorialPanel, path::kPausePanel,   path::kSellPanel,
                                  path::kGrab,          path::kPlayerCanvas, path::kVehicleCanvas};
    // The null stands at Revive, so that panel is never shown on a challenge visit.
    const char* challengePaths[] = {content::challenge::path::kComplete,
                                    content::challenge::path::kFailed,
                                    nullptr,
                                    content::challenge::path::kBrief,
                                    content::challenge::path::kPause,
                                    path::kSellPanel,
                                    path::kGrab,
                                    path::kPlayerCanvas,
                                    path::kVehicleCanvas};
    static_assert(std::size(missionPaths) == static_cast<size_t>(Ui::Count));
    static_assert(std::size(challengePaths) == static_cast<size_t>(Ui::Count));
    for (size_t i = 0; i < std::size(missionPaths); ++i) {
        const char* at = director_ ? challengePaths[i] : missionPaths[i];
        ui_[i] = at ? s.FindByPath(at) : nullptr;
    }
    if (director_) gameComplete_ = s.FindByPath(content::challenge::path::kGameComplete);
    // The panel handles have just changed, so answers worked out from the old ones must not be
    // used again, even at the same stamp.
    std::fill(std::begin(shownAt_), std::end(shownAt_), 0);
    // Every watcher, active or not, in the active scene then the persistent one.
    watchers_.clear();
    KindCache<FieldOfView> kinds;
    for (Scene* in : {&s, &engine.persistentScene()})
        for (auto& obj : in->objects())
            for (auto& component : obj->components())
                if (FieldOfView* w = kinds.Cast(component.get())) watchers_.emplace_back(w);
    return true;
}

void MissionView::Relive() const {
    // The values follow the field order of Live; swapping two of the same type, such as car and
    // truck, would still compile.
    live_ = {manager_.get(), director_.get(),   player_.get(),        camera_.get(),          car_.get(),
             truck_.get(),   shopVolume_.get(), carController_.get(), truckController_.get(), getter_.get()};
    liveAt_ = *stamp_;
}

bool MissionView::ready() const {
    const Live& l = live();
    if (LevelManager* lm = l.manager) return lm->started();
    if (ChallengeDirector* d = l.director) return d->outcome() != ChallengeDirector::Outcome::NotStarted;
    return false;
}

const char* MissionView::resumePath() const {
    return challenge() ? content::challenge::path::kPauseResume : path::kPauseResume;
}

const char* MissionView::continuePath() const {
    return challenge() ? content::challenge::path::kBriefPlay : path::kTutorialContinue;
}

Getter* MissionView::getter() const {
    // A live getter stays the registered one (another registers only once it is gone).
    if (Getter* g = live().getter) return g;
    getter_ = Getter::instance();
    // Written straight into live_, because a getter found now would otherwise wait for the next
    // move of the stamp.
    live_.getter = getter_.get();
    return live_.getter;
}

const LevelsData* MissionView::level() const {
    LevelManager* lm = manager();
    return lm ? lm->level() : nullptr;
}

int MissionView::levelIndex() const {
    if (LevelManager* lm = manager()) return lm->CurrentLevel;
    if (ChallengeDirector* d = director())
        if (GDK_GameController* c = d->Controller.get()) return c->currentLevel - 1;
    return -1;
}

bool MissionView::onFoot() const {
    return !inCar();
}

GameObject* MissionView::drivenVehicle() const {
    // inCar is true for either vehicle, so it is tested first and inTruck only chooses between
    // them.
    if (!inCar()) return nullptr;
    return inTruck() ? truck() : car();
}

VehicleController* MissionView::drivenController() const {
    if (!inCar()) return nullptr;
    return inTruck() ? truckController() : carController();
}

float MissionView::drivenSpeed() const {
    VehicleController* vc = drivenController();
    if (!vc) return 0;
    Ref<Rigidbody>& kept = bodies_[inTruck() ? 1 : 0];
    Rigidbody* body = kept.get();
    // A kept body counts only while it is alive and on this controller's object. Each vehicle has
    // its own slot, so changing vehicles does not discard the other's body.
    if (!body || &body->gameObject() != &vc->gameObject()) {
        body = vc->gameObject().GetComponent<Rigidbody>();
        kept = body;
    }
    // VehicleController::currentSpeed, with the body found above.
    if (!body) return 0;
    // The sign is kept: a velocity of (3, 0, -4) with heading (0, 0, 1) gives -4, so reversing is
    // negative and sideways sliding adds nothing.
    return Vector3::Dot(body->velocity(), vc->transform().forward());
}

GameObject* MissionView::activeCheckpoint() const {
    if (ChallengeDirector* d = director()) {
        GameObject* m = d->outcome() == ChallengeDirector::Outcome::Playing ? d->currentMarker() : nullptr;
        return m && m->activeInHierarchy() ? m : nullptr;
    }
    const LevelsData* lvl = level();
    if (!lvl) return nullptr;
    for (const Ref<GameObject>& cp : lvl->Checkpoints) {
        GameObject* g = cp.get();
        // An object already asked to go may still be active, so it is passed over and the next
        // active one in the list is taken.
        if (g && !g->destroyRequested() && g->activeInHierarchy()) return g;
    }
    return nullptr;
}

const Bounds& MissionView::BoxCache::Of(BoxCollider& c) {
    const std::uint64_t now = c.transform().changeStamp();
    // The size and centre by their bits: one test of all six for the usual case that nothing
    // changed (a box made again from equal values is the same box).
    const Vector3 newSize = c.size(), newCenter = c.center();
    // Comparing bits makes 0 and -0 differ, which costs only one more bounds() call.
    const bool same = std::memcmp(&size, &newSize, sizeof size) == 0 &&
                      std::memcmp(&center, &newCenter, sizeof center) == 0;
    if (collider.get() != &c || stamp != now || !same) {
        collider = &c;
        stamp = now;
        size = c.size();
        center = c.center();
        box = c.bounds();
    }
    return box;
}

MissionView::Checkpoint MissionView::checkpoint() const {
    Checkpoint out;
    GameObject* cp = activeCheckpoint();
    out.object = cp;
    if (!cp) return out;
    // The kept collider is used only for the checkpoint it was found on; a new checkpoint, or one
    // without a box, is searched again.
    BoxCollider* box = boxOf_.get() == cp ? boxCollider_.get() : nullptr;
    if (!box) {
        box = cp->GetComponent<BoxCollider>();
        boxOf_ = cp;
        boxCollider_ = box;
    }
    if (!box) return out;
    out.hasBox = true;
    out.box = checkpointBox_.Of(*box);
    // Read afresh on each call, outside the box cache. A closed checkpoint still reports its box.
    out.open = box->enabled();
    return out;
}

const std::vector<GameObject*>& MissionView::pickablesLeft() const {
    pickables_.clear();
    if (ChallengeDirector* d = director()) {
        pickables_ = d->itemsLeft();
        return pickables_;
    }
    const LevelsData* lvl = level();
    if (!lvl) return pickables_;
    for (const Ref<GameObject>& p : lvl->Pickables)
        if (GameObject* g = p.get(); g && g->activeInHierarchy()) pickables_.push_back(g);
    return pickables_;
}

// This and totalPickables both give 0 on a challenge visit, so equal counts alone do not prove
// that everything was collected.
int MissionView::inventoryCount() const {
    LevelManager* lm = manager();
    if (!lm || !lm->Inventory) return 0;
    return static_cast<int>(lm->Inventory->items.size());
}

int MissionView::totalPickables() const {
    LevelManager* lm = manager();
    return lm ? lm->totalpickables : 0;
}

bool MissionView::shopBox(Bounds& out) const {
    GameObject* v = live().shopVolume;
    // On false, `out` is left untouched.
    if (!v) return false;
    BoxCollider* box = shopCollider_.get();
    if (!box) {
        box = v->GetComponent<BoxCollider>();
        shopCollider_ = box;
    }
    if (!box) return false;
    out = shopBox_.Of(*box);
    return true;
}

bool MissionView::LookShown(Ui which) const {
    // Whether an object is alive and active moves the stamp, which is never 0 (but before the
    // first Refresh).
    const auto i = static_cast<size_t>(which);
    const std::uint64_t now = *stamp_;
    GameObject* g = ui_[i].get();
    // Passed has two possible panels on a challenge visit, and either one being up is enough. On a
    // mission visit gameComplete_ is null and only ui_ decides.
    const bool shown = (which == Ui::Passed && gameComplete_ && gameComplete_->activeInHierarchy()) ||
                       (g && g->activeInHierarchy());
    shownAt_[i] = now;
    shown_[i] = shown;
    return shown;
}

}  // namespace br::playdriver
