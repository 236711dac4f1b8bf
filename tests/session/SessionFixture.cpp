/*
 * Gives session tests a view of the disk that bypasses the session code: the save file as raw text
 * in the world's data folder, and the integrity key straight from the resource file.
 */
#include "SessionFixture.h"

#include <fstream>

#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "session/SaveLoadManager.h"

namespace br::test {
std::string SessionTest::savePath() const {
    return (world.dataDir() / "SaveFile.json").string();
}

std::optional<std::string> SessionTest::ReadSaveFile() const {
    return Files::ReadAll(savePath());
}

void SessionTest::WriteSaveFile(const std::string& text) const {
    // Binary mode keeps line endings as given; truncation drops any longer earlier content.
    std::ofstream out(savePath(), std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> SessionTest::DataFolderEntries() const {
    std::vector<std::string> names;
    // The order of entries is unspecified, so callers should not depend on it.
    for (auto& e : std::filesystem::directory_iterator(world.dataDir()))
        names.push_back(e.path().filename().string());
    return names;
}

std::string ConfiguredIntegrityKey() {
    std::optional<std::string> text = Files::ReadAll(Resources::root() + "/config/save.json");
    // A missing file and a missing key both give an empty string.
    if (!text) return {};
    return ParseJson(*text, {}).value["integrityKey"].AsString().value_or("");
}

}  // namespace br::test
