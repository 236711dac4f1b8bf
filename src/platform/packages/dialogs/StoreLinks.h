#pragma once
// Store pages for the application, built from its store identifiers (Android: the package name,
// iOS: the numeric store id). Identifiers come from configuration and end up in a link that the
// desktop's opener receives, so only identifiers of the stores' own forms are accepted: a package
// name of letters, digits, '_' and '.', an iOS id of digits. Anything else gives no link, with a
// warning.
#include <string>

#include "platform/io/Application.h"

namespace br {

struct StoreIdentifiers {
    std::string android;  // package name, e.g. "com.example.game"
    std::string ios;      // numeric id, e.g. "1234567890"
};

class StoreLinks {
public:
    static bool IsAndroidPackageName(const std::string& id);
    static bool IsIosStoreId(const std::string& id);

    // The page on which the player rates the application on `platform`: the store app's link on
    // the phones, the web page of the Android listing on the desktop. Empty when the needed
    // identifier is missing or malformed.
    static std::string ReviewPage(RuntimePlatform platform, const StoreIdentifiers& ids);
};

}  // namespace br
