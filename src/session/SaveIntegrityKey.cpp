#include "session/SaveIntegrityKey.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/io/Json.h"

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
    JsonParseResult doc = ParseJson(*text, {.maxBytes = 4u << 20, .maxDepth = 4});
    if (doc.failure == JsonFailure::Malformed) {
        Log::Error("Save integrity key: " + where +
                   " is not valid JSON; save files are hashed without a key");
        return {};
    }
    if (!doc || !doc.value.IsObject()) {
        Log::Error("Save integrity key: " + where +
                   " must be a JSON object; save files are hashed without a key");
        return {};
    }
    std::optional<std::string> key = doc.value["integrityKey"].AsString();
    if (!key || key->empty()) {
        Log::Error("Save integrity key: \"integrityKey\" in " + where +
                   " must be a non-empty text; save files are hashed without a key");
        return {};
    }
    return *key;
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
