/*
 * Exercises the player's settings through a save and relaunch, through unusable files, through
 * out-of-range values and through key rebinding. Tests that touch the disk create a HeadlessWorld
 * first, because it supplies the folder that the settings path points into. PlayerOptions::Get()
 * gives the shared settings of the running world, while FromJson and a local PlayerOptions work
 * without one.
 */
#include "platform/io/PlayerOptions.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "support/HeadlessWorld.h"

namespace br::test {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    // The empty braces make a default-constructed iterator, which marks the end of the stream. A
    // file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PlayerOptions, TheFileLivesInTheTestsOwnConfigFolder) {
    HeadlessWorld world;
    EXPECT_EQ(PlayerOptions::FilePath(), (world.dataDir() / "config" / "settings.json").string());
}

TEST(PlayerOptions, ChangesSurviveTheNextLaunch) {
    HeadlessWorld world;
    PlayerOptions& o = PlayerOptions::Get();
    o.masterVolume = 0.35f;
    o.musicVolume = 0;
    o.effectsVolume = 0.8f;
    o.lookSensitivity = 1.7f;
    o.invertY = true;
    o.fullScreen = true;
    o.quality = "medium";
    o.touchLayout = true;
    ASSERT_TRUE(o.Bind("forward", "I"));
    ASSERT_TRUE(o.Save());
    world.Relaunch();
    // Fetched again after the relaunch, so the values compared are the ones that came back from
    // the file.
    const PlayerOptions& back = PlayerOptions::Get();
    EXPECT_FLOAT_EQ(back.masterVolume, 0.35f);
    EXPECT_FLOAT_EQ(back.musicVolume, 0);
    EXPECT_FLOAT_EQ(back.effectsVolume, 0.8f);
    EXPECT_FLOAT_EQ(back.lookSensitivity, 1.7f);
    EXPECT_TRUE(back.invertY);
    EXPECT_TRUE(back.fullScreen);
    EXPECT_EQ(back.quality, "medium");
    EXPECT_TRUE(back.touchLayout);
    EXPECT_EQ(back.KeyFor("forward"), "I");
    // An action that was not rebound keeps its default next to the saved binding of "forward".
    EXPECT_EQ(back.KeyFor("back"), "S");
}

// A file that is not a settings file gives the defaults with one warning and stays as it was.
TEST(PlayerOptions, ABadFileGivesTheDefaultsWithAWarningAndIsLeftAlone) {
    const char* files[] = {"{ not json", "[1, 2]", R"({"masterVolume": "loud"})", R"({"invertY": 3})",
                           R"({"keys": 5})"};
    for (const char* text : files) {
        SCOPED_TRACE(text);
        // A fresh world for each text gives it its own folder and log, which the count of exactly
        // one warning below depends on.
        HeadlessWorld world;
        std::filesystem::create_directories(world.dataDir() / "config");
        // The bad text has to be in place before this world's first Get(), or the defaults would
        // prove nothing about reading it.
        ASSERT_TRUE(Files::WriteAtomic(PlayerOptions::FilePath(), text));
        const PlayerOptions& o = PlayerOptions::Get();
        EXPECT_FLOAT_EQ(o.masterVolume, 1.0f);
        EXPECT_FALSE(o.invertY);
        EXPECT_EQ(o.KeyFor("forward"), "W");
        const auto warnings = world.LogLines(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("is not a settings file"), std::string::npos) << warnings[0];
        EXPECT_EQ(Slurp(PlayerOptions::FilePath()), text);
    }
}

TEST(PlayerOptions, ValuesOutOfRangeAreBroughtBack) {
    std::string error;
    auto o = PlayerOptions::FromJson(
        R"({"masterVolume": 250, "effectsVolume": -5, "lookSensitivity": 9000, "quality": "ultra",
            "keys": ["jump=", "nosuch=K", "grab=G", "junk"]})",
        &error);
    // Bad values do not fail the parse. Numbers are clamped (250 to 1, -5 to 0, 9000 to 3), an
    // unknown quality becomes empty, and unusable key entries are skipped: "jump=" names no key,
    // so jump stays on Space, while "grab=G" in the same list still counts.
    ASSERT_TRUE(o) << error;
    EXPECT_FLOAT_EQ(o->masterVolume, 1.0f);
    EXPECT_FLOAT_EQ(o->effectsVolume, 0.0f);
    EXPECT_FLOAT_EQ(o->lookSensitivity, 3.0f);
    EXPECT_EQ(o->quality, "");
    EXPECT_EQ(o->KeyFor("jump"), "Space");
    EXPECT_EQ(o->KeyFor("grab"), "G");
}

TEST(PlayerOptions, ABoundKeyNeverDoesTwoThings) {
    PlayerOptions o;
    ASSERT_TRUE(o.Bind("grab", "E"));  // E was "get in / out": that action takes O
    EXPECT_EQ(o.KeyFor("grab"), "E");
    EXPECT_EQ(o.KeyFor("vehicle"), "O");
    // DefaultKeyOf goes from a pressed key to the default key of the action it now drives. E
    // drives "grab", whose default is O, so E gives O; O drives "vehicle", whose default is E.
    EXPECT_EQ(o.DefaultKeyOf("E"), "O");
    EXPECT_EQ(o.DefaultKeyOf("O"), "E");
    ASSERT_TRUE(o.Bind("forward", "I"));
    EXPECT_EQ(o.DefaultKeyOf("I"), "W");
    EXPECT_EQ(o.DefaultKeyOf("W"), "") << "W no longer walks";
    // A key that belongs to no action, by binding or by default, comes back unchanged, unlike W
    // above, which lost its action and gives an empty string.
    EXPECT_EQ(o.DefaultKeyOf("F5"), "F5");
    // An unknown action and an empty key are both refused.
    EXPECT_FALSE(o.Bind("fly", "K"));
    EXPECT_FALSE(o.Bind("jump", ""));
    o.ResetKeys();
    EXPECT_EQ(o.DefaultKeyOf("W"), "W");
    EXPECT_EQ(o.KeyFor("grab"), "O");
}

TEST(PlayerOptions, TheDefaultFolderFollowsXdgConfigHome) {
    HeadlessWorld world;
    // Clears the explicit config folder, so that the path is worked out from the environment.
    Application::SetConfigPath(std::nullopt);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the setenv calls below may invalidate the pointer that getenv
    // returned.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", world.dataDir().c_str(), 1);
    EXPECT_EQ(Application::configPath(), (world.dataDir() / "backroads").string());
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1);  // not absolute: ignored
    EXPECT_NE(Application::configPath(), "relative/path/backroads");
    // The environment belongs to the whole process, so later tests would see the change. A
    // variable that was unset is removed again, not left as an empty string.
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace br::test
