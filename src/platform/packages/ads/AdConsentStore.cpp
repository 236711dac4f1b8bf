/*
 * Turns the stored advertising decision into an AdConsent and back, with no state kept between
 * calls. Load narrows from file to text to JSON to the "consent" text, and a step that fails ends
 * in NotAsked. Save writes the two words that Load accepts.
 */
#include "platform/packages/ads/AdConsentStore.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/io/Json.h"

namespace br {
namespace {
void Unusable(const std::string& path, const std::string& why) {
    Log::Warning("Advertising: the consent file '" + path + "' cannot be used (" + why +
                 "); consent counts as not asked");
}
}  // namespace

std::string AdConsentStore::DefaultPath() {
    return Files::Join(Application::persistentDataPath(), kFileName);
}

AdConsent AdConsentStore::Load(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports a failed check as false instead of throwing.
    if (!std::filesystem::exists(path, ec)) return AdConsent::NotAsked;
    std::string error;
    std::optional<std::string> text = Files::ReadAll(path, kMaxBytes, &error);
    if (!text) {
        Unusable(path, error.empty() ? "unreadable" : error);
        return AdConsent::NotAsked;
    }
    JsonParseResult doc = ParseJson(*text, {.maxBytes = kMaxBytes, .maxDepth = 8});
    if (!doc) {
        Unusable(path, doc.error);
        return AdConsent::NotAsked;
    }
    std::optional<std::string> value = doc.value["consent"].AsString();
    if (!value) {
        Unusable(path, "no \"consent\" text");
        return AdConsent::NotAsked;
    }
    // The match is exact: "Granted" with a capital is an unknown decision and gives NotAsked.
    if (*value == "granted") return AdConsent::Granted;
    if (*value == "refused") return AdConsent::Refused;
    Unusable(path, "unknown decision \"" + *value + "\"");
    return AdConsent::NotAsked;
}

FileResult AdConsentStore::Save(const std::string& path, AdConsent consent) {
    // With no file there is nothing to remove, so that counts as success.
    if (consent == AdConsent::NotAsked)
        return Files::Exists(path) ? Files::Delete(path) : FileResult{true, {}};
    JsonObjectWriter doc;
    doc.Text("consent", consent == AdConsent::Granted ? "granted" : "refused");
    return Files::WriteAtomic(path, doc.Dump(2) + "\n");
}

}  // namespace br
