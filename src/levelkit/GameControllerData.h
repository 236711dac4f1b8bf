#pragma once
// The level data of the kit's gameplay controller: one level's definition, its spawns, objectives
// and rewards, the reasons for losing, the character roster and the gameplay panels. Everything
// is set by the scene; the controller (GDK_GameController.h) only reads it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Ui.h"
#include "session/SessionTypes.h"

namespace br::GDK::GameController {

struct PlayerSpawn {
    std::int32_t PlayerIndex = 1;  // a character number, 1-based
    Ref<Transform> SpawnPoint;
};

struct ItemSpawner {
    Ref<GameObject> Item;
    Ref<Transform> SpawnPoint;
};

struct ObjectivesInfo {
    // Shown in the objective text; must not be empty. Absent (no string at all) is allowed.
    std::optional<std::string> Instruction;
    // Marks the objective in the world; may be absent.
    Ref<GameObject> ObjectiveMarker;
    // Scene callbacks run when the objective is completed.
    std::vector<std::function<void()>> OnObjectiveComplete;

    bool ShowMarkerInfo() const { return !ObjectiveMarker; }
};

struct RewardInfo {
    // The time range (minimum, maximum) for which RewardAmount applies.
    std::pair<float, float> MinMaxTime{0.0f, 0.0f};
    std::int32_t RewardAmount = 0;
};

struct RewardData {
    CurrencyTypes RewardType = CurrencyTypes::Coins;
    std::vector<RewardInfo> RewardConditions;
};

struct LevelData {
    std::string LevelName;
    Ref<GameObject> LevelObject;
    std::string LevelBrief;
    PlayerSpawn PrimaryPlayer;
    bool EnableSecondaryPlayers = false;
    std::vector<PlayerSpawn> SecondaryPlayers;
    std::vector<ItemSpawner> Items;
    std::vector<ObjectivesInfo> Objectives;
    bool EnableTimer = false;
    std::int32_t Minutes = 0;  // 0-60
    std::int32_t Seconds = 1;  // 1-60
    bool EnableRewards = false;
    std::vector<RewardData> LevelRewards;

    const std::string& GetLevelName() const { return LevelName; }
    bool IsSecondaryPlayersEnabled() const { return EnableSecondaryPlayers; }
    bool IsTimerEnabled() const { return EnableTimer; }
    bool IsRewardsEnabled() const { return EnableRewards; }
};

struct GameOverReason {
    Sprite Icon;
    std::string Reason;
};

// A character of the roster (not the player-selection record of the same name).
struct PlayerAttributes {
    Ref<GameObject> PlayerObject;
    Ref<CanvasGroup> PlayerControls;

    // The object's name, or "No Player Assigned !".
    std::string GetPlayerName() const;
};

struct GamePlayUI {
    // General dialogues.
    Ref<GameObject> PauseScreen;
    Ref<GameObject> LevelBrief;
    Ref<GameObject> SettingsScreen;
    // Outcome dialogues.
    Ref<GameObject> LevelComplete;
    Ref<GameObject> LevelFailed;
    Ref<GameObject> GameComplete;
    Ref<GameObject> RewardsPanel;
    std::vector<Ref<Text>> RewardsText;
    Ref<GameObject> ReasonPanel;
    Ref<Image> ReasonIcon;
    Ref<Text> ReasonText;
    // On-screen display.
    Ref<GameObject> GameTimer;
    Ref<Text> TimerText;
    Ref<Text> BriefingText;
    Ref<Text> ObjectiveText;
};

}  // namespace br::GDK::GameController
