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
#include "support/SaveFileOnDisk.h"  // Sha256SumHex, ToSaveHashText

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

// The integrity key as the build's setting holds it, read straight from the resource file.
std::string ConfiguredIntegrityKey();

}  // namespace br::test
