#pragma once
// The text appended to the save record's JSON before it is hashed. It is a setting of the build,
// not a constant in the code: the resource "config/save" holds it as
//   { "integrityKey": "<text>" }
// It is read once per run (engine), so every save and every check of one run use the same text.
// It is never written to the save file or the log.
//
// A missing resource or a missing, empty or non-text value is logged as an error (naming the
// resource to fix). Without a key nothing could tell a genuine save from a changed one, so the save
// file is then neither checked nor written (SaveLoadManager): progress lives in memory only.
#include <string>

namespace br {

inline constexpr const char* kSaveIntegrityKeyResource = "config/save";

// The key, or an empty text when the resource gives none.
const std::string& SaveIntegrityKey();
bool HasSaveIntegrityKey();

}  // namespace br
