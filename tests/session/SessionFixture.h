#pragma once
// A fresh run for session tests: a headless world (empty temporary data folder, captured log, fresh
// engine and so fresh session objects) with the data folder's lock held, plus helpers for the save
// file.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/io/FolderLock.h"
#include "support/HeadlessWorld.h"

namespace br::test {

class SessionTest : public ::testing::Test {
protected:
    HeadlessWorld world;
    // Held as the program holds it, so leftovers of interrupted saves may be cleaned.
    std::optional<FolderLock> folderLock = FolderLock::Acquire(world.dataDir().string());

    std::string savePath() const;
    // The save file's bytes, or nothing when it is missing.
    std::optional<std::string> ReadSaveFile() const;
    void WriteSaveFile(const std::string& text) const;
    // Names in the data folder (for leftovers of interrupted writes).
    std::vector<std::string> DataFolderEntries() const;
};

// SHA-256 of `bytes` as lower-case hex, computed by the system's sha256sum (not by our code).
std::string Sha256SumHex(const std::string& bytes);
// Our hash's text form from a lower-case hex digest: upper case, each byte without a leading zero.
std::string ToSaveHashText(const std::string& lowerHexDigest);
// The integrity key as the build's setting holds it, read straight from the resource file.
std::string ConfiguredIntegrityKey();

}  // namespace br::test
