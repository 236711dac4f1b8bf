// Whole-file access, atomic replacement and its failure points, the data folder and resources.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "support/HeadlessWorld.h"

using namespace br;
namespace fs = std::filesystem;

namespace {
// True only for exactly one entry bearing that name. An empty folder gives n = 0 and so false, and
// a subfolder counts as an entry like any file, so a stray temporary of any kind is noticed.
bool OnlyFileIn(const fs::path& dir, const std::string& name) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        ++n;
        if (e.path().filename() != name) return false;
    }
    return n == 1;
}
}  // namespace

TEST(Files, WriteReadExistsDelete) {
    test::HeadlessWorld world;
    const std::string path = Files::Join(world.dataDir().string(), "save.json");
    EXPECT_FALSE(Files::Exists(path));
    // A missing file gives no value, which callers can tell from the empty string that an existing
    // empty file gives further down.
    EXPECT_FALSE(Files::ReadAll(path).has_value());
    ASSERT_TRUE(Files::WriteAtomic(path, "first"));
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_EQ(Files::ReadAll(path).value_or(""), "first");
    // The length is passed because construction from the literal alone would stop at the NUL after
    // "bin", leaving 3 bytes instead of 7. The write also replaces the longer-lived path from
    // above rather than creating a new one.
    ASSERT_TRUE(Files::WriteAtomic(path, std::string("bin\0ary", 7)));
    EXPECT_EQ(Files::ReadAll(path).value_or(""), std::string("bin\0ary", 7));
    ASSERT_TRUE(Files::WriteAtomic(path, ""));
    // The fallback is "x" here because "" is the expected contents; with "" as fallback a failed
    // read would pass unnoticed.
    EXPECT_EQ(Files::ReadAll(path).value_or("x"), "");
    EXPECT_TRUE(OnlyFileIn(world.dataDir(), "save.json"));  // no temporary left behind
    EXPECT_TRUE(Files::Delete(path));
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_TRUE(Files::Delete(path));  // deleting what is not there is fine
}

TEST(Files, ReadingAFolderOrAnOversizedFileFailsWithAReason) {
    test::HeadlessWorld world;
    std::string error;
    // The limit of 1024 plays no part: the path is refused for being a folder, and the reason
    // arrives through the optional error pointer.
    EXPECT_FALSE(Files::ReadAll(world.dataDir().string(), 1024, &error).has_value());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Files::Exists(world.dataDir().string()));  // a folder is not a file
    const std::string path = Files::Join(world.dataDir().string(), "big");
    ASSERT_TRUE(Files::WriteAtomic(path, std::string(2000, 'x')));
    // Emptied so that the message checked below can come only from the second read, where 2000
    // bytes meet a limit of 1000.
    error.clear();
    EXPECT_FALSE(Files::ReadAll(path, 1000, &error).has_value());
    EXPECT_NE(error.find("larger than 1000 bytes"), std::string::npos);
}

class AtomicWriteFault : public ::testing::TestWithParam<FileFault> {};

// Runs once for each fault listed below. Whichever step fails, the caller must get a failed result
// with a reason, and the folder must look as if the write had never been tried.
TEST_P(AtomicWriteFault, LeavesTheOldContentsAndNoTemporary) {
    test::HeadlessWorld world;
    const std::string path = Files::Join(world.dataDir().string(), "save.json");
    // The old contents are written before the fault is set, since this write has to succeed.
    ASSERT_TRUE(Files::WriteAtomic(path, "old"));
    Files::InjectFaultForTests(GetParam());
    FileResult r = Files::WriteAtomic(path, "new contents");
    // The fault is set through a static call and not tied to this test's objects, so it is cleared
    // before the checks and before later tests touch files.
    Files::InjectFaultForTests(FileFault::None);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(Files::ReadAll(path).value_or(""), "old");
    EXPECT_TRUE(OnlyFileIn(world.dataDir(), "save.json"));
}

INSTANTIATE_TEST_SUITE_P(Faults, AtomicWriteFault,
                         ::testing::Values(FileFault::OpenFails, FileFault::WriteFails, FileFault::DiskFull,
                                           FileFault::SyncFails, FileFault::RenameFails));

TEST(Files, WriteIntoAMissingFolderFails) {
    test::HeadlessWorld world;
    // WriteAtomic does not make missing parent folders; the caller has to create them first.
    FileResult r = Files::WriteAtomic(Files::Join(world.dataDir().string(), "no/such/folder/f"), "x");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot create"), std::string::npos);
}

TEST(Files, UnreadableFileIsReportedNotCrashed) {
    // Root is not held back by permission bits, so mode 0 would not make the read fail.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    test::HeadlessWorld world;
    const std::string path = Files::Join(world.dataDir().string(), "locked");
    ASSERT_TRUE(Files::WriteAtomic(path, "secret"));
    ::chmod(path.c_str(), 0);
    std::string error;
    EXPECT_FALSE(Files::ReadAll(path, 1024, &error).has_value());
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// Walks down the order of precedence: an explicit path, then XDG_DATA_HOME, then HOME. The world
// starts with its own folder set as the override, so that one is checked first.
TEST(DataFolder, OverrideThenXdgThenHome) {
    test::HeadlessWorld world;
    EXPECT_EQ(Application::persistentDataPath(), world.dataDir().string());
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // The text is copied because setenv may invalidate what getenv returned. From here on the two
    // pointers only tell whether each variable existed.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    // An empty optional removes the override, which lets the environment decide.
    Application::SetPersistentDataPath(std::nullopt);
    const std::string xdg = (world.dataDir() / "xdg").string();
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    EXPECT_EQ(Application::persistentDataPath(), xdg + "/backroads");
    EXPECT_TRUE(fs::is_directory(xdg + "/backroads"));  // made on first use
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const std::string home = (world.dataDir() / "home").string();
    ::setenv("HOME", home.c_str(), 1);
    // A relative XDG_DATA_HOME is treated as if it were unset, so the result is the same as after
    // the unsetenv below.
    EXPECT_EQ(Application::persistentDataPath(), home + "/.local/share/backroads");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Application::persistentDataPath(), home + "/.local/share/backroads");
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(Resources, LoadsByPathWithOrWithoutExtensionAndRefusesEscapes) {
    test::HeadlessWorld world;
    const fs::path root = world.dataDir() / "resources";
    fs::create_directories(root / "settings");
    // Each stream is a temporary that is destroyed at the end of its statement, so the file is
    // flushed and closed before anything loads it.
    std::ofstream(root / "settings" / "Kit.json") << "{\"fade\":0.5}";
    std::ofstream(root / "notes.txt") << "hello";
    // A real file just outside the root: without it "../outside" would fail merely for being
    // missing, and the test would not show that leaving the root is refused.
    std::ofstream(world.dataDir() / "outside.txt") << "private";
    Resources::SetRoot(root.string());
    EXPECT_EQ(Resources::LoadText("settings/Kit").value_or(""), "{\"fade\":0.5}");
    EXPECT_EQ(Resources::LoadText("settings/Kit.json").value_or(""), "{\"fade\":0.5}");
    EXPECT_EQ(Resources::LoadText("notes").value_or(""), "hello");
    EXPECT_TRUE(Resources::Exists("notes"));
    EXPECT_EQ(Resources::LoadBytes("notes.txt").value_or(""), "hello");
    // Cleared so that the count below covers only what follows: five LoadText calls in the loop
    // and one LoadBytes call make 6 warnings. Exists answers false without logging, or there would
    // be more.
    world.ClearLog();
    for (const char* bad : {"../outside", "settings/../../outside", "/etc/passwd", "", "missing/thing"}) {
        EXPECT_FALSE(Resources::LoadText(bad).has_value()) << bad;
        EXPECT_FALSE(Resources::Exists(bad)) << bad;
    }
    EXPECT_FALSE(Resources::LoadBytes("settings").has_value());  // a folder
    // Every refusal and every miss says which path it was about.
    EXPECT_EQ(world.LogLines(LogLevel::Warning).size(), 6u);
    EXPECT_TRUE(world.LogContains("'missing/thing'"));
    EXPECT_TRUE(world.LogContains("leaves the resources folder"));
}

TEST(Files, OnlyRegularFilesAreReadOrReplacedAndNothingBlocks) {
    test::HeadlessWorld world;
    const fs::path dir = world.dataDir();
    // Has to exist before the loop, because the symlink case points to it by a relative name and
    // is read through.
    std::ofstream(dir / "target") << "kept";
    struct Case {
        const char* name;
        // Returns 0 on success, like the system calls it wraps. The lambdas capture nothing, which
        // lets them convert to this plain function pointer.
        int (*make)(const char* path);
    } cases[] = {
        {"fifo", [](const char* p) { return ::mkfifo(p, 0644); }},
        {"device", [](const char* p) { return ::mknod(p, S_IFCHR | 0644, makedev(1, 3)); }},
        {"folder", [](const char* p) { return ::mkdir(p, 0755); }},
        {"symlink", [](const char* p) { return ::symlink("target", p); }},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        if (c.make(path.c_str()) != 0) continue;  // not makeable here (a device without root)
        // symlink_status looks at the link itself, where status would follow it and report a
        // regular file. Comparing the type before and after shows that the entry was not swapped
        // for a new file.
        const fs::file_type before = fs::symlink_status(path).type();
        ReadResult r = Files::Read(path, 1024);  // a FIFO without a writer would block a plain open
        if (std::string(c.name) == "symlink") {
            EXPECT_EQ(r.data, "kept") << "a link to a regular file reads through";
        } else {
            EXPECT_EQ(r.status, ReadStatus::NotRegular) << c.name << ": " << r.error;
        }
        // Writing is stricter than reading: the symlink that Read just followed is refused here,
        // as replacing it would put a regular file in the link's place.
        FileResult w = Files::WriteAtomic(path, "replaced");
        EXPECT_FALSE(w) << c.name;
        EXPECT_NE(w.error.find("not a regular file"), std::string::npos) << w.error;
        EXPECT_EQ(fs::symlink_status(path).type(), before) << c.name;
    }
    // The refused write through the symlink must not have reached its target either.
    EXPECT_EQ(Files::ReadAll((dir / "target").string()).value_or(""), "kept");
    EXPECT_EQ(Files::Read((dir / "missing").string()).status, ReadStatus::Missing);
}

TEST(Files, LeftoverTemporariesOfOtherProcessesOnlyAreRemoved) {
    test::HeadlessWorld world;
    const fs::path dir = world.dataDir();
    // Carries the id of the running process, so it counts as a temporary that may still be in use
    // and has to stay.
    const std::string ours = ".tmp" + std::to_string(::getpid()) + "-5";
    // Three names end in ".tmp", a process id, a dash and a number, with an id other than ours,
    // and go. The near misses stay: "notes.tmp" has no numbers, "a.tmp12" no dash, "a.tmp-3" no
    // id, and "b.tmp1-2-3" one part too many.
    for (const std::string& name : std::vector<std::string>{
             "SaveFile.json.tmp4242-17", "AdConsent.json.tmp1-2", "quality.txt.tmp77-0",
             "SaveFile.json" + ours, "notes.tmp", "a.tmp12", "a.tmp-3", "b.tmp1-2-3", "SaveFile.json"})
        std::ofstream(dir / name) << "x";
    EXPECT_EQ(Files::RemoveLeftoverTemporaries(dir.string()), 3);
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected{"SaveFile.json", "SaveFile.json" + ours, "a.tmp-3",
                                      "a.tmp12",       "b.tmp1-2-3",           "notes.tmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST(Resources, FoundBesideACopiedOrBesideAnInstalledProgram) {
    test::HeadlessWorld world;
    const fs::path root = world.dataDir();
    fs::create_directories(root / "copied" / "resources");
    fs::create_directories(root / "prefix" / "bin");
    fs::create_directories(root / "prefix" / "share" / "backroads");
    fs::create_directories(root / "bare");
    // The argument is the path of the program, not its folder, and no such program file exists
    // here: only the folders around it matter.
    EXPECT_EQ(Resources::ResourcesNear((root / "copied" / "backroads").string()),
              (root / "copied" / "resources").string());
    // For a program in "bin" the search goes up one level and into "share/backroads".
    EXPECT_EQ(Resources::ResourcesNear((root / "prefix" / "bin" / "backroads").string()),
              (root / "prefix" / "share" / "backroads").string());
    EXPECT_EQ(Resources::ResourcesNear((root / "bare" / "backroads").string()), std::nullopt);
}
