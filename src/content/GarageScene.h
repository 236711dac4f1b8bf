#pragma once
// The garage, the kit's player selection scene ("PlayerSelection", appended to the build list): the
// roster's vehicles on a stage, one shown at a time, with the name, the coin balance, the attribute
// bars, the unlock text and the purchase button. Drive goes on to the mission and challenge
// selection with the vehicle chosen; Back returns to the main menu.
//
// Click paths: Canvas/Garage/Previous, Next, Purchase, Drive, Back.
namespace br {
class Scene;
}

namespace br::content {

namespace garage {
inline constexpr const char* kPrevious = "Canvas/Garage/Previous";
inline constexpr const char* kNext = "Canvas/Garage/Next";
inline constexpr const char* kPurchase = "Canvas/Garage/Purchase";
inline constexpr const char* kDrive = "Canvas/Garage/Drive";
inline constexpr const char* kBack = "Canvas/Garage/Back";
inline constexpr const char* kController = "GarageController";
inline constexpr const char* kStage = "Stage";
}  // namespace garage

void BuildGarageScene(Scene& scene);

}  // namespace br::content
