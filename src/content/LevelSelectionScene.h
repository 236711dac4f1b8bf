#pragma once
// Build index 2: the mission level selection, one button per mission.
//
// Click paths: Canvas/Missions/Mission0 .. Mission4 (mission index 0 first; pressable when
// unlocked), Canvas/Missions/Back.
namespace br {
class Scene;
}

namespace br::content {

// Buttons of the selection: one per mission flag of a default save record.
inline constexpr int kMissionButtonCount = 5;

void BuildLevelSelectionScene(Scene& scene);

}  // namespace br::content
