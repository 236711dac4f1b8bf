/*
 * Reads the integrity key from a JSON resource and keeps the outcome for the running engine. Both
 * public functions go through Key(), whose first call reads the resource and whose later calls
 * reuse the result. ReadKey gives nothing when there is a problem and logs which one.
 */
#include "session/SaveIntegrityKey.h"

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/io/Application.h"
#include "platform/io/Json.h"

namespace br {
namespace {
// The key of this engine: read once, so every save and every check of one run use the same text.
struct LoadedKey {
    std::optional<std::string> text;  // nothing: the resource gives no usable key
};

std::optional<std::string> ReadKey() {
    const std::string where = std::string("resources/") + kSaveIntegrityKeyResource + ".json";
    auto text = Resources::LoadText(kSaveIntegrityKeyResource);
    if (!text) {
        Log::Error("Save integrity key: " + where + " is missing; the save file is neither read nor written");
        return std::nullopt;
    }
    JsonParseResult doc = ParseJson(*text, {.maxBytes = 4u << 20, .maxDepth = 4});
    // Malformed text gets its own message; a document refused for another reason falls to the next
    // check.
    if (doc.failure == JsonFailure::Malformed) {
        Log::Error("Save integrity key: " + where +
                   " is not valid JSON; the save file is neither read nor written");
        return std::nullopt;
    }
    if (!doc || !doc.value.IsObject()) {
        Log::Error("Save integrity key: " + where +
                   " must be a JSON object; the save file is neither read nor written");
        return std::nullopt;
    }
    std::optional<std::string> key = doc.value["integrityKey"].AsString();
    if (!key || key->empty()) {
        Log::Error("Save integrity key: \"integrityKey\" in " + where +
                   " must be a non-empty text; the save file is neither read nor written");
        return std::nullopt;
    }
    return key;
}

const LoadedKey& Key() {
    // A failed read is kept too, so its error is logged once per engine and not at each query.
    return PerEngine<LoadedKey>([] { return LoadedKey{ReadKey()}; });
}
}  // namespace

const std::string& SaveIntegrityKey() {
    // Gives the returned reference something to refer to after the call when there is no key.
    static const std::string none;
    return Key().text ? *Key().text : none;
}

bool HasSaveIntegrityKey() {
    return Key().text.has_value();
}

}  // namespace br
