#pragma once
// Sits on the main menu's consent screen (its own object is the screen). The player accepts or
// refuses personalised advertising; either answer is a stored decision of the advertising package,
// so the screen stays hidden on later visits until the settings screen opens it again.
#include "platform/core/Component.h"

namespace br {

class GDK_PrivacyUpdater : public Component {
public:
    // Opens the privacy-policy page of the settings asset.
    void OpenPrivacyUrl();
    // Stores consent given, then hides the consent screen.
    void UpdateConsent();
    // Stores consent refused, then hides the consent screen. The game stays fully playable: the
    // advertising package then shows only non-personalised ads.
    void RefuseConsent();
};

// A component of the main menu without behaviour.
class GDK_NotificationManager : public Component {};

}  // namespace br
