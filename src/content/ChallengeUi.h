#pragma once
// The kit's gameplay panels for a challenge visit of the gameplay scene, built on the mission
// canvas: the level brief, pause and settings screens, the outcome screens with the rewards and
// the reason for losing, and the mission's own objective and timer texts as the kit's. The
// mission's pause buttons (on foot and driving, with their Escape shortcut) pause through the
// controller instead. Paths below are what the play driver and the tests click.
#include "content/MissionUi.h"
#include "levelkit/GDK_GameController.h"

namespace br::content::challenge {

namespace path {
inline constexpr const char* kController = "GameController";
inline constexpr const char* kDirector = "ChallengeDirector";
inline constexpr const char* kBrief = "Canvas/LevelBrief";
inline constexpr const char* kBriefPlay = "Canvas/LevelBrief/Play";
inline constexpr const char* kPause = "Canvas/PauseScreen";
inline constexpr const char* kPauseResume = "Canvas/PauseScreen/Resume";
inline constexpr const char* kPauseRestart = "Canvas/PauseScreen/Restart";
inline constexpr const char* kPauseSettings = "Canvas/PauseScreen/Settings";
inline constexpr const char* kPauseLeave = "Canvas/PauseScreen/Leave";
// Where the store's button goes once the store exists: an empty place in the pause screen's row.
inline constexpr const char* kPauseStoreSlot = "Canvas/PauseScreen/StoreSlot";
inline constexpr const char* kSettings = "Canvas/SettingsScreen";
inline constexpr const char* kSettingsClose = "Canvas/SettingsScreen/Close";
inline constexpr const char* kComplete = "Canvas/LevelComplete";
inline constexpr const char* kCompleteNext = "Canvas/LevelComplete/Next";
inline constexpr const char* kCompleteReplay = "Canvas/LevelComplete/Replay";
inline constexpr const char* kCompleteMenu = "Canvas/LevelComplete/Menu";
inline constexpr const char* kGameComplete = "Canvas/GameComplete";
inline constexpr const char* kGameCompleteMenu = "Canvas/GameComplete/Menu";
inline constexpr const char* kFailed = "Canvas/LevelFailed";
inline constexpr const char* kFailedRetry = "Canvas/LevelFailed/Retry";
inline constexpr const char* kFailedMenu = "Canvas/LevelFailed/Menu";
inline constexpr const char* kRewards = "Canvas/RewardsPanel";
inline constexpr const char* kRewardText = "Canvas/RewardsPanel/Reward0";
inline constexpr const char* kReason = "Canvas/ReasonPanel";
inline constexpr const char* kReasonText = "Canvas/ReasonPanel/Text";
}  // namespace path

// Builds the panels into `controller.Interface` and the reasons for losing into its Reasons.
void BuildChallengeUi(Scene& scene, const mission::MissionUi& ui, GDK_GameController& controller);

}  // namespace br::content::challenge
