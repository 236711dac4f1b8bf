#pragma once
// The vehicles the player can drive: the garage shows them and the gameplay scene parks the chosen
// one where the car stands. Each has its own driving settings (VehicleSettings presets) and body
// mass, a model built by the vehicle body builder, how it is unlocked, and attribute bars computed
// from those settings, so that what the garage shows is how the vehicle drives.
//
// The save record's default unlock flags cover roster positions 0 to 2, so the coin-priced
// vehicles come after them and get the two flags the garage appends.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "menus/GDK_PlayerSelection.h"
#include "platform/physics/vehicles/VehicleSettings.h"
#include "platform/render/Figures.h"

namespace br::content {

struct RosterVehicle {
    std::string name;
    std::string info;  // how to get it, shown while it is locked
    ItemPurchaseTypes purchase = ItemPurchaseTypes::None;
    std::int32_t price = 0;          // coins, for VirtualItem
    std::int32_t levelRequired = 0;  // unlocked kit levels, for LevelBased
    VehicleSettings settings;
    float mass = 1200;  // kg, the rigid body's
    VehicleLook look;   // sizes and colours of the model; the wheel layout comes from `settings`
};

// The attribute bars, in this order.
inline constexpr const char* kAttributeNames[] = {"Speed", "Acceleration", "Handling", "Weight"};
inline constexpr int kAttributeCount = 4;

const std::vector<RosterVehicle>& VehicleRoster();

// Speed, acceleration, handling and weight, each 0 to 100, from the settings and the mass.
std::vector<std::int32_t> AttributesOf(const RosterVehicle& v);

// The colour of a bought paint ("red", "blue", "gold"); nothing for an unknown name or "".
std::optional<Color> PaintColour(const std::string& name);

// `look` with the wheel layout of `settings`, so the model's wheels sit where the simulated ones are.
VehicleLook WithWheelsOf(VehicleLook look, const VehicleSettings& settings);

// The look of the vehicle at roster position `index` with its wheel layout and the paint bought
// for it.
VehicleLook LookOf(std::int32_t index);

// The roster position of the vehicle the session has chosen (GameManager::CurrentPlayer - 1),
// restored from the last launch; a position outside the roster, or a vehicle no longer unlocked
// by the loaded save record, gives the first vehicle with a warning.
std::int32_t ChosenVehicleIndex();

}  // namespace br::content
