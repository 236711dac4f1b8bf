#include "platform/packages/dialogs/StoreLinks.h"

#include "platform/core/Log.h"

namespace br {
namespace {
bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
}  // namespace

bool StoreLinks::IsAndroidPackageName(const std::string& id) {
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.') return false;
    for (char c : id)
        if (!IsAsciiAlnum(c) && c != '_' && c != '.') return false;
    return true;
}

bool StoreLinks::IsIosStoreId(const std::string& id) {
    if (id.empty() || id.size() > 20) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string StoreLinks::ReviewPage(RuntimePlatform platform, const StoreIdentifiers& ids) {
    if (platform == RuntimePlatform::IPhonePlayer) {
        if (ids.ios.empty()) return {};
        if (!IsIosStoreId(ids.ios)) {
            Log::Warning("StoreLinks: the iOS store id '" + ids.ios + "' is not a number; no store link");
            return {};
        }
        return "itms-apps://itunes.apple.com/app/id" + ids.ios + "?action=write-review";
    }
    if (ids.android.empty()) return {};
    if (!IsAndroidPackageName(ids.android)) {
        Log::Warning("StoreLinks: the Android package name '" + ids.android + "' is malformed; no store link");
        return {};
    }
    if (platform == RuntimePlatform::Android) return "market://details?id=" + ids.android;
    return "https://play.google.com/store/apps/details?id=" + ids.android;
}

}  // namespace br
