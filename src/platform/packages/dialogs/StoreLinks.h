#pragma once
// Store pages for the application, built from its store identifiers (Android: the package name,
// iOS: the numeric store id). Identifiers end up in a link that the desktop's opener receives, so
// they are checked again here by the rules of AppStoreSettings (dotted identifier segments; digits
// only), whoever supplied them. A malformed one gives no link, with a warning.
#include <string>

#include "platform/io/Application.h"

namespace br {

struct StoreIdentifiers {
    std::string android;  // package name, e.g. "com.example.game"
    std::string ios;      // numeric id, e.g. "1234567890"
};

class StoreLinks {
public:
    // The configured identifiers (AppStoreSettings).
    static StoreIdentifiers Configured();

    // The page on which the player rates the application on `platform`: the store app's link on
    // the phones, the web page of the Android listing on the desktop. Empty when the needed
    // identifier is missing or malformed.
    static std::string ReviewPage(RuntimePlatform platform, const StoreIdentifiers& ids);
};

}  // namespace br
