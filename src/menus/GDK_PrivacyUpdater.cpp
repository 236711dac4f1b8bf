#include "menus/GDK_PrivacyUpdater.h"

#include "platform/core/GameObject.h"
#include "platform/io/Application.h"
#include "platform/packages/ads/Advertising.h"
#include "session/GDK_Settings.h"

namespace br {

void GDK_PrivacyUpdater::OpenPrivacyUrl() {
    Application::OpenURL(GDK_Settings::GetPrivacyPolicyURl());
}

// A decision that could not be written still holds for this run (the package logs why); the next
// launch then asks again.
void GDK_PrivacyUpdater::UpdateConsent() {
    (void)Advertising::Get().SetConsent(true);
    gameObject().SetActive(false);
}

void GDK_PrivacyUpdater::RefuseConsent() {
    (void)Advertising::Get().SetConsent(false);
    gameObject().SetActive(false);
}

}  // namespace br
