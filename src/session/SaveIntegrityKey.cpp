#include "session/SaveIntegrityKey.h"

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/io/Application.h"
#include "platform/io/Json.h"

namespace br {
namespace {
// The key of this engine: read once, so every save and every check of one run use the same text.
struct LoadedKey {
    std::string text;
};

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
    return PerEngine<LoadedKey>([] { return LoadedKey{ReadKey()}; }).text;
}

}  // namespace br
