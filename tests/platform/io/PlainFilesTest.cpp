/*
 * Runs path classification, capped reads and replacing writes against one folder that holds a
 * plain file, a symbolic link, a folder and a fifo, plus one name that does not exist. Each path
 * goes through KindOf, Read and Write in that order, so the content checks after the loop see what
 * the writes left behind.
 */
#include "platform/io/PlainFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/HeadlessWorld.h"

using namespace br;
namespace fs = std::filesystem;

TEST(PlainFiles, OnlyRegularFilesAreReadOrReplaced) {
    test::HeadlessWorld world;
    const fs::path dir = world.dataDir();
    std::ofstream(dir / "target") << "keep me";
    std::ofstream(dir / "plain") << "old";
    fs::create_symlink(dir / "target", dir / "link");
    fs::create_directory(dir / "folder");
    // A blocking open of a fifo for reading waits for a writer, and there is none here, so a Read
    // that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    struct Case {
        const char* name;
        PathKind kind;
    };
    for (const Case& c :
         {Case{"missing", PathKind::Missing}, Case{"plain", PathKind::Regular}, Case{"link", PathKind::Other},
          Case{"folder", PathKind::Other}, Case{"fifo", PathKind::Other}}) {
        const std::string path = (dir / c.name).string();
        EXPECT_EQ(PlainFiles::KindOf(path), c.kind) << c.name;
        std::string error;
        const bool readable = PlainFiles::Read(path, 1024, &error).has_value();
        EXPECT_EQ(readable, c.kind == PathKind::Regular) << c.name << ": " << error;
        const bool written = PlainFiles::Write(path, "new").ok;
        // A missing path cannot be read but can be created, so the write is refused only for
        // PathKind::Other.
        EXPECT_EQ(written, c.kind != PathKind::Other) << c.name;
    }
    EXPECT_EQ(PlainFiles::Read((dir / "plain").string(), 1024), "new");
    EXPECT_EQ(PlainFiles::Read((dir / "target").string(), 1024), "keep me") << "not written through the link";
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    std::string error;
    // The file now holds the three bytes of "new", one over the cap of 2: the read fails instead
    // of returning a shortened text.
    EXPECT_FALSE(PlainFiles::Read((dir / "plain").string(), 2, &error));
    EXPECT_NE(error.find("larger than 2 bytes"), std::string::npos) << error;
}
