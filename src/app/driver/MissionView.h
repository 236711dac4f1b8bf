#pragma once
// What the play driver reads of the mission scene to find its way: the level manager and its
// current level (the active checkpoint, whether it is open, the pickables left), the player, the
// vehicles and their flags, the shop, and which panels are up. Reading only: nothing here changes
// the game.
//
// A challenge visit of the scene has no level manager: there the kit's challenge director stands
// in for it (the current objective's marker as the checkpoint, its items as the pickables, no
// sale) and the kit's panels for the mission's (complete or game complete as passed, the brief as
// the tutorial, the pause screen as the pause).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/physics/Bounds.h"

namespace br {
class BoxCollider;
class LevelManager;
class ChallengeDirector;
class Getter;
class Rigidbody;
class VehicleController;
class FieldOfView;
class Scene;
struct LevelsData;
}  // namespace br

namespace br::playdriver {

class MissionView {
public:
    // Finds the mission objects in the active scene; false when it is not a mission scene.
    // Cheap when nothing changed since the last call.
    bool Refresh();

    Scene* scene() const { return scene_; }
    // The mission's level manager; null on a challenge visit.
    LevelManager* manager() const { return live().manager; }
    // The challenge director; null on a mission visit.
    ChallengeDirector* director() const { return live().director; }
    bool challenge() const { return live().director != nullptr; }
    // Play has been set up (the referee's first-frame step has run).
    bool ready() const;
    // The button that closes or answers a panel: the pause's resume, the tutorial's (or brief's)
    // continue.
    const char* resumePath() const;
    const char* continuePath() const;
    Getter* getter() const;
    const LevelsData* level() const;
    int levelIndex() const;

    GameObject* player() const { return live().player; }
    GameObject* camera() const { return live().camera; }
    // The walking controller's look input multiplier.
    float mouseSensitivity() const { return sensitivity_; }
    GameObject* car() const { return live().car; }
    GameObject* truck() const { return live().truck; }
    VehicleController* carController() const { return live().carController; }
    VehicleController* truckController() const { return live().truckController; }
    // The getter's flags as the last Refresh read them (the driver refreshes at the start of its
    // frame and reads these before it clicks anything).
    bool onFoot() const;
    bool inCar() const { return inCar_; }      // driving either vehicle
    bool inTruck() const { return inTruck_; }  // driving the truck
    bool nearCar() const { return nearCar_; }
    bool nearTruck() const { return nearTruck_; }
    // The vehicle being driven, or null.
    GameObject* drivenVehicle() const;
    VehicleController* drivenController() const;
    // The driven vehicle's speed along its heading, as its controller's currentSpeed() gives it
    // (0 when none is driven), with the controller's body kept from one call to the next.
    float drivenSpeed() const;

    // The checkpoint to reach now: the first of the level's list that still exists and is active.
    GameObject* activeCheckpoint() const;
    // The active checkpoint (null: none) and, when it has a box collider, its trigger box in the
    // world and whether it is open (the collider enabled).
    struct Checkpoint {
        GameObject* object = nullptr;
        bool hasBox = false;
        Bounds box;
        bool open = false;
    };
    Checkpoint checkpoint() const;
    // The level's pickables still in the world (valid until the next call).
    const std::vector<GameObject*>& pickablesLeft() const;
    int inventoryCount() const;
    int totalPickables() const;
    // The shop's sell volume.
    bool shopBox(Bounds& out) const;
    // The scene's watchers (built with it), active or not: found once per load of the scene.
    const std::vector<Ref<FieldOfView>>& watchers() const { return watchers_; }

    // The UI pieces the driver watches.
    enum class Ui : int {
        Passed,
        Failed,
        Revive,
        Tutorial,
        Pause,
        Sell,
        Grab,
        FootCanvas,
        VehicleCanvas,
        Count
    };
    // Whether it is up (active in the scene). Worked out again only once the engine's liveness
    // has moved (a piece is asked for several times a frame, and shows or hides in few frames).
    bool Shown(Ui which) const {
        const auto i = static_cast<size_t>(which);
        return *stamp_ != 0 && shownAt_[i] == *stamp_ ? shown_[i] : LookShown(which);
    }

private:
    // Finds the mission objects of a newly loaded scene; false when it is not a mission scene.
    bool Load(Engine& engine, Scene& scene, int loads);

    // What a frame reads comes first and together; what a load sets up and reads again only then
    // (or when the liveness stamp moves) after it.

    // The engine's liveness stamp (until the first Refresh, a stamp of 0, at which nothing is
    // held); Shown's answers and the stamp each was worked out at (0: not yet).
    static constexpr std::uint64_t kNoStamp = 0;
    const std::uint64_t* stamp_ = &kNoStamp;
    // What the handles below (and the getter's) point to, read from them again only once the
    // engine's liveness stamp has moved: a handle's target can go only with a move of the stamp.
    struct Live {
        LevelManager* manager = nullptr;
        ChallengeDirector* director = nullptr;
        GameObject *player = nullptr, *camera = nullptr, *car = nullptr, *truck = nullptr,
                   *shopVolume = nullptr;
        VehicleController *carController = nullptr, *truckController = nullptr;
        Getter* getter = nullptr;
    };
    const Live& live() const {
        if (*stamp_ != liveAt_) Relive();
        return live_;
    }
    void Relive() const;
    bool LookShown(Ui which) const;
    mutable Live live_;
    mutable std::uint64_t liveAt_ = 0;  // 0: to be read
    mutable std::uint64_t shownAt_[static_cast<int>(Ui::Count)] = {};
    mutable bool shown_[static_cast<int>(Ui::Count)] = {};
    bool inCar_ = false, inTruck_ = false, nearCar_ = false, nearTruck_ = false;
    float sensitivity_ = 7.0f;
    Scene* scene_ = nullptr;
    int loadCount_ = -1;
    Ref<LevelManager> manager_;
    Ref<ChallengeDirector> director_;
    // A box collider's world box, kept while its size, centre and placement stay the same.
    struct BoxCache {
        Ref<BoxCollider> collider;
        std::uint64_t stamp = 0;
        Vector3 size, center;
        Bounds box;
        const Bounds& Of(BoxCollider& c);
    };
    // The last checkpoint and its box collider; the shop volume's box collider.
    mutable Ref<GameObject> boxOf_;
    mutable Ref<BoxCollider> boxCollider_;
    mutable BoxCache checkpointBox_;
    mutable std::vector<GameObject*> pickables_;
    // The first body on the car's and the truck's controller objects, as they were last found: a
    // live one stays the first (components are only added after it).
    mutable Ref<Rigidbody> bodies_[2];
    // The registered getter, asked for again only while it is missing.
    mutable Ref<Getter> getter_;

    Ref<GameObject> gameComplete_;
    Ref<GameObject> player_, camera_, car_, truck_, shopVolume_;
    Ref<VehicleController> carController_, truckController_;
    std::vector<Ref<FieldOfView>> watchers_;
    Ref<GameObject> ui_[static_cast<int>(Ui::Count)];
    mutable Ref<BoxCollider> shopCollider_;
    mutable BoxCache shopBox_;
};

}  // namespace br::playdriver
