#include "SessionFixture.h"

#include <unistd.h>

#include <cstdio>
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
    std::ofstream out(savePath(), std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> SessionTest::DataFolderEntries() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(world.dataDir()))
        names.push_back(e.path().filename().string());
    return names;
}

std::string Sha256SumHex(const std::string& bytes) {
    char name[] = "/tmp/backroads-sha-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0) return {};
    ::close(fd);
    {
        std::ofstream out(name, std::ios::binary);
        out << bytes;
    }
    std::string cmd = std::string("sha256sum ") + name;
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[128];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    std::remove(name);
    return out.substr(0, out.find(' '));
}

std::string ToSaveHashText(const std::string& lowerHexDigest) {
    std::string out;
    for (std::size_t i = 0; i + 1 < lowerHexDigest.size(); i += 2) {
        std::string pair = lowerHexDigest.substr(i, 2);
        if (pair[0] == '0') pair.erase(0, 1);
        for (char& c : pair) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += pair;
    }
    return out;
}

std::string ConfiguredIntegrityKey() {
    std::optional<std::string> text = Files::ReadAll(Resources::root() + "/config/save.json");
    if (!text) return {};
    return ParseJson(*text, {}).value["integrityKey"].AsString().value_or("");
}

}  // namespace br::test
