#pragma once
// Build index 1: the main menu with its consent, settings and exit screens.
//
// Click paths:
//   Canvas/MainMenu/Play, Survival, Garage, Store, Settings, MoreGames, Rate, Share, Exit
//   Store/StorePanel/... (the store, StoreShelf.h)
//   Canvas/Settings/Privacy (reopens the consent screen), Reset, Close
//   Canvas/ExitScreen/Yes, No
//   Canvas/Consent/Accept, Refuse, PrivacyPolicy   (shown while no consent decision is stored)
// The device's back key (Escape) opens the exit screen.
#include <string>

namespace br {
class Scene;
}

namespace br::content {

// The text the share action offers to the share sheet: an invitation with the game's store page
// (built from the configured Android package name; without one, the invitation alone).
std::string MainMenuShareMessage();

void BuildMainMenuScene(Scene& scene);

}  // namespace br::content
