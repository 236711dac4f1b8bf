#pragma once
// The kit's shared enumerations. Their numeric values are fixed (they are stored in scenes and
// settings); `Scenes` names scenes for loads by name and its values are not build indexes.
#include <optional>
#include <string_view>

namespace br {

enum class Scenes {
    SplashScreen = 0,
    LoadingScreen = 1,
    MainMenu = 2,
    LevelSelection = 3,
    PlayerSelection = 4,
    GamePlay = 5
};

enum class GameMode { LevelMode = 0, SurvivalMode = 1 };

enum class GameState { None = 0, GamePaused = 1, GameResumed = 2, GameWin = 3, GameLoose = 4 };

// The first two kinds are music (the music source), the others effects.
enum class SoundType {
    GameSplash = 0,
    MenuMusic = 1,
    GamePlayMusic = 2,
    LevelComplete = 3,
    LevelFailed = 4,
    ButtonPressed = 5,
    CountDown = 6,
    VirtualItemPurchased = 7,
};

// How a kit player is unlocked.
enum class ItemPurchaseTypes { None = 0, LevelBased = 1, VirtualItem = 2 };

enum class CurrencyTypes { Coins = 0, Other = 1 };

// The member's name as text ("LoadingScreen"): the name of the scene a load by name reaches.
const char* ToString(Scenes scene);
// The member of that name, if any.
std::optional<Scenes> ScenesFromName(std::string_view name);

const char* ToString(GameMode mode);
const char* ToString(GameState state);
const char* ToString(SoundType type);

}  // namespace br
