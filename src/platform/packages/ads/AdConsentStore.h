#pragma once
// The advertising consent file in the persistent data folder: a small JSON object
// {"consent": "granted"} or {"consent": "refused"}. A missing file means that no decision has been
// stored. A file that cannot be read or understood also counts as no decision, with a warning in the
// log naming the file and the reason, so the player is asked again rather than assumed to agree.
#include <string>

#include "platform/io/Files.h"
#include "platform/packages/ads/Advertising.h"

namespace br {

class AdConsentStore {
public:
    static constexpr const char* kFileName = "AdConsent.json";
    static constexpr std::size_t kMaxBytes = 4096;

    // The file in the current persistent data folder.
    static std::string DefaultPath();
    static AdConsent Load(const std::string& path);
    // Stores Granted or Refused (NotAsked removes the file).
    static FileResult Save(const std::string& path, AdConsent consent);
};

}  // namespace br
