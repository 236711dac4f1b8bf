#pragma once
// The save file as a test finds it on disk, checked without the game's own code: the stored hash
// against sha256sum of the file with an empty hash value followed by the configured integrity
// key, and the values read with plain text matching.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace br::test {

inline std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// SHA-256 of `bytes` as lower-case hex, computed by the system's sha256sum (not by our code).
inline std::string Sha256SumHex(const std::string& bytes) {
    char name[] = "/tmp/backroads-hash-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return {};
    ::close(fd);
    {
        std::ofstream out(name, std::ios::binary);
        out << bytes;
    }
    std::string digest;
    if (FILE* p = ::popen((std::string("sha256sum ") + name).c_str(), "r")) {
        char buf[160];
        while (std::fgets(buf, sizeof buf, p)) digest += buf;
        ::pclose(p);
    }
    std::remove(name);
    return digest.substr(0, digest.find(' '));
}

// Our hash's text form from a lower-case hex digest: upper case, each byte without a leading zero.
inline std::string ToSaveHashText(const std::string& lowerHexDigest) {
    std::string out;
    for (std::size_t i = 0; i + 1 < lowerHexDigest.size(); i += 2) {
        std::string pair = lowerHexDigest.substr(i, 2);
        if (pair[0] == '0') pair.erase(0, 1);
        for (char& c : pair) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += pair;
    }
    return out;
}

// SHA-256 of `bytes` by the system's sha256sum, in our hash's text form.
inline std::string IndependentSaveHash(const std::string& bytes) {
    return ToSaveHashText(Sha256SumHex(bytes));
}

// The build's integrity key, straight from the resource file.
inline std::string IntegrityKeyFromResources(const std::string& resourcesRoot) {
    const auto text = ReadTextFile(std::filesystem::path(resourcesRoot) / "config" / "save.json");
    std::smatch m;
    static const std::regex re("\"integrityKey\"\\s*:\\s*\"([^\"]*)\"");
    return text && std::regex_search(*text, m, re) ? m[1].str() : std::string();
}

struct SaveFileOnDisk {
    std::string text;
    std::string storedHash;
    bool hashVerifies = false;
    long long coins = 0;
    std::vector<bool> players;

    // Nothing when there is no file.
    static std::optional<SaveFileOnDisk> Read(const std::filesystem::path& dataDir, const std::string& key) {
        auto text = ReadTextFile(dataDir / "SaveFile.json");
        if (!text) return std::nullopt;
        SaveFileOnDisk f;
        f.text = *text;
        std::smatch m;
        static const std::regex hash("\"hashedSaveData\": \"([^\"]*)\"");
        if (std::regex_search(f.text, m, hash)) f.storedHash = m[1].str();
        const std::string hashed = std::regex_replace(f.text, hash, "\"hashedSaveData\": \"\"");
        f.hashVerifies = !f.storedHash.empty() && f.storedHash == IndependentSaveHash(hashed + key);
        static const std::regex coins("\"UserCoins\": (-?[0-9]+)");
        if (std::regex_search(f.text, m, coins)) f.coins = std::stoll(m[1].str());
        static const std::regex players("\"isPlayerUnlocked\": \\[([^\\]]*)\\]");
        if (std::regex_search(f.text, m, players)) {
            const std::string list = m[1].str();
            static const std::regex flag("true|false");
            for (auto it = std::sregex_iterator(list.begin(), list.end(), flag); it != std::sregex_iterator();
                 ++it)
                f.players.push_back(it->str() == "true");
        }
        return f;
    }
};

}  // namespace br::test
