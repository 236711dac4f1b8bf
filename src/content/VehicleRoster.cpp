/*
 * Holds the table of drivable vehicles and derives from it what the garage and the gameplay scene
 * need. AttributesOf scales a vehicle's settings into bars, LookOf joins the stored model with its
 * wheel layout and paint, and ChosenVehicleIndex turns the session's player number, which counts
 * from 1, into a position that exists in the table. All of them work from the one roster that
 * VehicleRoster hands out.
 */
#include "content/VehicleRoster.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "session/Belongings.h"
#include "session/GDK_Settings.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

namespace br::content {
namespace {

// Where the bars end: a little beyond the roster's best, so that none is full by accident.
constexpr float kTopSpeed = 36.0f;        // m/s
constexpr float kTopAcceleration = 9.0f;  // m/s² at full throttle
constexpr float kTopGrip = 3.6f;
constexpr float kTopSteerRate = 34.0f * 130.0f;  // degrees times degrees per second
constexpr float kTopMass = 3000.0f;

// Glass and tyre colours are shared by the whole roster. The wheel layout is not set here;
// WithWheelsOf fills it from the driving settings.
VehicleLook Car(Color body, float length, float width, float bodyBase, float bodyHeight) {
    VehicleLook look;
    look.body = body;
    look.glass = {0.28f, 0.38f, 0.48f, 1};
    look.tyre = {0.08f, 0.08f, 0.08f, 1};
    look.length = length;
    look.width = width;
    look.bodyBase = bodyBase;
    look.bodyHeight = bodyHeight;
    return look;
}

// A Car with a fixed body base and height plus a cargo part: the Pickup passes a cargo height of
// 0.5, the Van 1.7.
VehicleLook Boxed(Color body, Color cargo, float length, float width, float cargoHeight) {
    VehicleLook look = Car(body, length, width, 0.6f, 0.5f);
    look.truck = true;
    look.cargo = cargo;
    look.cargoHeight = cargoHeight;
    return look;
}

// Order matters: the session's choice and the bought paint are both looked up by position, so a
// row inserted in the middle would shift them to another vehicle.
std::vector<RosterVehicle> MakeRoster() {
    std::vector<RosterVehicle> r;
    r.push_back({"Hatchback", "", ItemPurchaseTypes::None, 0, 0, VehicleSettings::Hatchback(), 1200,
                 Car({0.80f, 0.15f, 0.12f, 1}, 4.2f, 1.9f, 0.55f, 0.7f)});
    // The required level is one more than the challenges named in the text, 3 for two passed and 5
    // for four, because it counts unlocked levels.
    r.push_back({"Pickup", "Pass two challenges\nto drive the Pickup.", ItemPurchaseTypes::LevelBased, 0, 3,
                 VehicleSettings::Pickup(), 1900,
                 Boxed({0.20f, 0.45f, 0.25f, 1}, {0.30f, 0.22f, 0.14f, 1}, 5.0f, 2.0f, 0.5f)});
    r.push_back({"Van", "Pass four challenges\nto drive the Van.", ItemPurchaseTypes::LevelBased, 0, 5,
                 VehicleSettings::Van(), 2600,
                 Boxed({0.92f, 0.92f, 0.90f, 1}, {0.92f, 0.92f, 0.90f, 1}, 5.0f, 2.0f, 1.7f)});
    r.push_back({"Roadster", "Buy the Roadster with coins\nearned in challenges.",
                 ItemPurchaseTypes::VirtualItem, 300, 0, VehicleSettings::Roadster(), 1000,
                 Car({0.95f, 0.78f, 0.10f, 1}, 4.0f, 1.85f, 0.4f, 0.5f)});
    r.push_back({"Rally", "Buy the Rally car with coins\nearned in challenges.",
                 ItemPurchaseTypes::VirtualItem, 600, 0, VehicleSettings::Rally(), 1100,
                 Car({0.12f, 0.30f, 0.80f, 1}, 4.1f, 1.9f, 0.5f, 0.75f)});
    return r;
}

// Clamped before scaling, so a value above `top` gives 100 and a negative one 0. Rounds to
// nearest: a mass of 1900 out of 3000 is 63.3 and gives 63.
std::int32_t Percent(float value, float top) {
    return static_cast<std::int32_t>(std::lround(std::clamp(value / top, 0.0f, 1.0f) * 100.0f));
}

}  // namespace

const std::vector<RosterVehicle>& VehicleRoster() {
    // Built on the first call and kept until the program ends, so references into it stay valid.
    static const std::vector<RosterVehicle> roster = MakeRoster();
    return roster;
}

std::vector<std::int32_t> AttributesOf(const RosterVehicle& v) {
    const VehicleSettings& s = v.settings;
    const float steering = s.maxSteerAngle * s.steerSpeed;
    // The mean of grip and steering; the + 1 makes the integer division round halves up, so 70 and
    // 75 give 146 / 2 = 73.
    const std::int32_t handling =
        (Percent(s.frictionSlip, kTopGrip) + Percent(steering, kTopSteerRate) + 1) / 2;
    return {Percent(s.maxSpeed, kTopSpeed), Percent(s.engineAcceleration, kTopAcceleration), handling,
            Percent(v.mass, kTopMass)};
}

std::optional<Color> PaintColour(const std::string& name) {
    if (name == "red") return Color{0.78f, 0.08f, 0.08f, 1};
    if (name == "blue") return Color{0.10f, 0.25f, 0.85f, 1};
    if (name == "gold") return Color{0.85f, 0.66f, 0.20f, 1};
    return std::nullopt;
}

// `look` is a copy, so the roster's own entry stays as it was.
VehicleLook WithWheelsOf(VehicleLook look, const VehicleSettings& settings) {
    look.halfTrack = settings.halfTrack;
    look.frontAxle = settings.frontAxle;
    look.rearAxle = settings.rearAxle;
    look.wheelRadius = settings.wheelRadius;
    look.wheelWidth = settings.wheelWidth;
    return look;
}

VehicleLook LookOf(std::int32_t index) {
    const std::vector<RosterVehicle>& roster = VehicleRoster();
    const RosterVehicle& v = roster[static_cast<size_t>(
        std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(roster.size()) - 1))];
    VehicleLook look = WithWheelsOf(v.look, v.settings);
    if (std::optional<Color> paint = PaintColour(Belongings::Instance().PaintOf(index))) look.body = *paint;
    return look;
}

std::int32_t ChosenVehicleIndex() {
    (void)Belongings::Instance();  // restores the last launch's choice
    const std::vector<RosterVehicle>& roster = VehicleRoster();
    // CurrentPlayer 1 is position 0. Both fallbacks below return 0 without touching CurrentPlayer,
    // so the session keeps its choice.
    const std::int32_t index = GameManager::Instance().CurrentPlayer - 1;
    if (index < 0 || static_cast<size_t>(index) >= roster.size()) {
        Log::Warning("Vehicle " + std::to_string(index + 1) + " is not in the garage; the " +
                     roster.front().name + " is used");
        return 0;
    }
    // Only a loaded save record can tell (a scene started on its own has not read it yet).
    if (GameManager::Instance().GameInitialized && GDK_Settings::GetPlayerLockStatus()) {
        // A temporary entry with just the two fields that state the unlock rule, so that the
        // garage's own check decides here too.
        GDK_PlayerSelection::PlayerAttributes entry;
        entry.PurchaseType = roster[static_cast<size_t>(index)].purchase;
        entry.LevelRequired = roster[static_cast<size_t>(index)].levelRequired;
        if (!GDK_PlayerSelection::IsUnlocked(entry, index)) {
            Log::Warning("The " + roster[static_cast<size_t>(index)].name + " is locked; the " +
                         roster.front().name + " is used");
            return 0;
        }
    }
    return index;
}

}  // namespace br::content
