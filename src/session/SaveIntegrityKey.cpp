#include "session/SaveIntegrityKey.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/io/Application.h"

namespace br {
namespace {
std::unique_ptr<std::string> gKey;

std::string ReadKey() {
    const std::string where = std::string("resources/") + kSaveIntegrityKeyResource + ".json";
    auto text = Resources::LoadText(kSaveIntegrityKeyResource);
    if (!text) {
        Log::Error("Save integrity key: " + where + " is missing; save files are hashed without a key");
        return {};
    }
    bool tooDeep = false;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(*text, [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > 4) tooDeep = true;
            return !tooDeep;
        });
    } catch (const nlohmann::json::exception&) {
        Log::Error("Save integrity key: " + where +
                   " is not valid JSON; save files are hashed without a key");
        return {};
    }
    if (tooDeep || !j.is_object()) {
        Log::Error("Save integrity key: " + where +
                   " must be a JSON object; save files are hashed without a key");
        return {};
    }
    auto it = j.find("integrityKey");
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        Log::Error("Save integrity key: \"integrityKey\" in " + where +
                   " must be a non-empty text; save files are hashed without a key");
        return {};
    }
    return it->get<std::string>();
}
}  // namespace

const std::string& SaveIntegrityKey() {
    if (!gKey) gKey = std::make_unique<std::string>(ReadKey());
    return *gKey;
}

void ResetSaveIntegrityKeyForTests() {
    gKey.reset();
}

}  // namespace br
