#include "platform/packages/ads/AdConsentStore.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/io/Application.h"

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
    if (!std::filesystem::exists(path, ec)) return AdConsent::NotAsked;
    std::string error;
    std::optional<std::string> text = Files::ReadAll(path, kMaxBytes, &error);
    if (!text) {
        Unusable(path, error.empty() ? "unreadable" : error);
        return AdConsent::NotAsked;
    }
    try {
        const nlohmann::json doc = nlohmann::json::parse(*text);
        if (!doc.is_object() || !doc.contains("consent") || !doc["consent"].is_string()) {
            Unusable(path, "no \"consent\" text");
            return AdConsent::NotAsked;
        }
        const std::string value = doc["consent"].get<std::string>();
        if (value == "granted") return AdConsent::Granted;
        if (value == "refused") return AdConsent::Refused;
        Unusable(path, "unknown decision \"" + value + "\"");
    } catch (const nlohmann::json::exception& e) {
        Unusable(path, std::string("not JSON: ") + e.what());
    }
    return AdConsent::NotAsked;
}

FileResult AdConsentStore::Save(const std::string& path, AdConsent consent) {
    if (consent == AdConsent::NotAsked)
        return Files::Exists(path) ? Files::Delete(path) : FileResult{true, {}};
    nlohmann::json doc;
    doc["consent"] = consent == AdConsent::Granted ? "granted" : "refused";
    return Files::WriteAtomic(path, doc.dump(2) + "\n");
}

}  // namespace br
