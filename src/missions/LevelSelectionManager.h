#pragma once
// The mission level selection (build index 2): one button per mission level, pressable when the
// save record marks the level unlocked. A choice stores the level's index as the save record's
// currentLevel, saves, and leads into play: level 0 through the opening cutscene (build index 3),
// every other level straight through the loading scene (build index 4).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace br {

class Button;

// One level's entry of the selection.
struct Level {
    Ref<Button> LevelBtn;
};

class LevelSelectionManager : public Component {
public:
    // The level buttons; position i belongs to mission level i.
    std::vector<Level> levl;

    // Time scale 1.
    void OnCreate() override;
    // Loads the save file and makes each button pressable exactly when its level is unlocked; a
    // position for which the save record holds no flag keeps the button as the scene has it.
    void OnStart() override;

    // Bound to level i's button: fade-and-load to the cutscene (i = 0) or the loading scene, then
    // currentLevel = i and a save (written before the queued load runs).
    void selectLevel(std::int32_t i);
    // Bound to the back button: fade-and-load to the main menu (build index 1).
    void back();

    static constexpr float kFadeDuration = 0.5f;
};

}  // namespace br
