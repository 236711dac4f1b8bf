/*
 * Builds the rating page's link from the one identifier the platform needs, after checking it
 * again. An empty identifier gives an empty link silently, while a malformed one also logs a
 * warning.
 */
#include "platform/packages/dialogs/StoreLinks.h"

#include "platform/core/Log.h"
#include "platform/packages/dialogs/AppStoreSettings.h"

namespace br {

StoreIdentifiers StoreLinks::Configured() {
    const AppStoreSettings& s = AppStoreSettings::Get();
    return {s.androidPackageName, s.iosAppId};
}

std::string StoreLinks::ReviewPage(RuntimePlatform platform, const StoreIdentifiers& ids) {
    if (platform == RuntimePlatform::IPhonePlayer) {
        if (ids.ios.empty()) return {};
        if (!AppStoreSettings::IsValidIosAppId(ids.ios)) {
            Log::Warning("StoreLinks: the iOS store id '" + ids.ios + "' is not a number; no store link");
            return {};
        }
        return "itms-apps://itunes.apple.com/app/id" + ids.ios + "?action=write-review";
    }
    // Platforms other than iPhone all come through here, so the desktop needs the Android package
    // name even when an iOS id is set.
    if (ids.android.empty()) return {};
    if (!AppStoreSettings::IsValidAndroidPackageName(ids.android)) {
        Log::Warning("StoreLinks: the Android package name '" + ids.android +
                     "' is malformed; no store link");
        return {};
    }
    if (platform == RuntimePlatform::Android) return "market://details?id=" + ids.android;
    return "https://play.google.com/store/apps/details?id=" + ids.android;
}

}  // namespace br
