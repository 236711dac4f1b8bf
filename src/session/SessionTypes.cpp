/*
 * Maps the session's enumerations to text, and scene names back to Scenes members. The reverse
 * lookup compares with ToString's own results, so the two directions share one set of spellings.
 * For scenes the text is also used to load by name, so changing a string changes which scene a
 * load asks for.
 */
#include "session/SessionTypes.h"

namespace br {

const char* ToString(Scenes scene) {
    switch (scene) {
        case Scenes::SplashScreen:
            return "SplashScreen";
        case Scenes::LoadingScreen:
            return "LoadingScreen";
        case Scenes::MainMenu:
            return "MainMenu";
        case Scenes::LevelSelection:
            return "LevelSelection";
        case Scenes::PlayerSelection:
            return "PlayerSelection";
        case Scenes::GamePlay:
            return "GamePlay";
    }
    // Reached by a value outside the enumeration, such as 6 cast to Scenes; with no default label,
    // compilers can warn about a member without a case.
    return "?";
}

std::optional<Scenes> ScenesFromName(std::string_view name) {
    // A new member must be added to this list too, or its name is not found. The match is exact:
    // "MainMenu" gives the member, "mainmenu" gives nothing.
    for (Scenes s : {Scenes::SplashScreen, Scenes::LoadingScreen, Scenes::MainMenu, Scenes::LevelSelection,
                     Scenes::PlayerSelection, Scenes::GamePlay})
        if (name == ToString(s)) return s;
    return std::nullopt;
}

const char* ToString(GameMode mode) {
    switch (mode) {
        case GameMode::LevelMode:
            return "LevelMode";
        case GameMode::SurvivalMode:
            return "SurvivalMode";
    }
    return "?";
}

const char* ToString(GameState state) {
    switch (state) {
        case GameState::None:
            return "None";
        case GameState::GamePaused:
            return "GamePaused";
        case GameState::GameResumed:
            return "GameResumed";
        case GameState::GameWin:
            return "GameWin";
        case GameState::GameLoose:
            return "GameLoose";
    }
    return "?";
}

const char* ToString(SoundType type) {
    switch (type) {
        case SoundType::GameSplash:
            return "GameSplash";
        case SoundType::MenuMusic:
            return "MenuMusic";
        case SoundType::GamePlayMusic:
            return "GamePlayMusic";
        case SoundType::LevelComplete:
            return "LevelComplete";
        case SoundType::LevelFailed:
            return "LevelFailed";
        case SoundType::ButtonPressed:
            return "ButtonPressed";
        case SoundType::CountDown:
            return "CountDown";
        case SoundType::VirtualItemPurchased:
            return "VirtualItemPurchased";
    }
    return "?";
}

}  // namespace br
