// Input scripts: parsing with line-numbered errors, and playing them frame by frame.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <fstream>
#include <random>

#include "platform/input/InputScript.h"
#include "platform/packages/touch/TouchInput.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiBuilders.h"
#include "support/HeadlessWorld.h"

using namespace br;
using Kind = InputScriptCommand::Kind;

TEST(InputScriptParse, EveryCommandWithCommentsBlankLinesAndCrLf) {
    // Twelve lines, of which the comment and the blank one give no command, so ten remain. The
    // times are already in order, and therefore the commands can be checked by their place in the
    // text.
    const char* text =
        "# a walk to the menu\n"
        "\n"
        "0.5 hold W 2.0   # forward\r\n"
        "  1 axis Horizontal -0.7\n"
        "1.0 axis Mouse X 3\n"
        "2 press Jump\n"
        "2.0 hold-button Fire3 1.5\n"
        "2.5 tap E\n"
        "3.0 click Canvas/Main Menu/Play\n"
        "3.0 click Canvas/Tab#2\n"
        "4.0 quit\n"
        "5 quit 3";
    std::string error;
    auto s = InputScript::Parse(text, "walk.txt", &error);
    ASSERT_TRUE(s) << error;
    const auto& c = s->commands();
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0].kind, Kind::Hold);
    EXPECT_EQ(c[0].name, "W");
    EXPECT_DOUBLE_EQ(c[0].time, 0.5);
    EXPECT_DOUBLE_EQ(c[0].duration, 2.0);
    // Lines are counted from 1 in the source text, with comments and blank lines included, so that
    // messages point at the place an editor shows.
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].kind, Kind::Axis);
    EXPECT_FLOAT_EQ(c[1].value, -0.7f);
    EXPECT_EQ(c[2].name, "Mouse X");  // axis names may hold spaces
    EXPECT_FLOAT_EQ(c[2].value, 3.0f);
    EXPECT_EQ(c[3].kind, Kind::Press);
    EXPECT_EQ(c[4].kind, Kind::HoldButton);
    EXPECT_EQ(c[5].kind, Kind::Tap);
    EXPECT_EQ(c[6].name, "Canvas/Main Menu/Play");  // paths may hold spaces
    EXPECT_EQ(c[7].name, "Canvas/Tab#2");           // '#' inside a word is not a comment
    EXPECT_EQ(c[8].kind, Kind::Quit);
    EXPECT_EQ(c[8].exitCode, 0);
    EXPECT_EQ(c[9].exitCode, 3);
    // The last command sets the end here: the holds are over earlier, at 0.5 + 2.0 = 2.5 and 2.0 +
    // 1.5 = 3.5.
    EXPECT_DOUBLE_EQ(s->endTime(), 5.0);
}

TEST(InputScriptParse, EmptyOrCommentOnlyScriptIsValidAndEndsAtOnce) {
    for (const char* text :
         {"", "\n\n", "# nothing\n   # more\n", "\xEF\xBB\xBF# with a byte order mark\n"}) {
        std::string error;
        auto s = InputScript::Parse(text, "empty", &error);
        ASSERT_TRUE(s) << error;
        EXPECT_TRUE(s->commands().empty());
        EXPECT_EQ(s->endTime(), 0.0);
    }
}

// Z at 0 and A at 1 move ahead, while B and C, both at 2, stay as written. An unstable sort could
// swap those two.
TEST(InputScriptParse, CommandsTakeEffectInTimeOrderKeepingTheOrderOfEqualTimes) {
    auto s = InputScript::Parse("2 press B\n1 press A\n2 press C\n0 press Z\n", "t", nullptr);
    ASSERT_TRUE(s);
    std::string order;
    for (auto& c : s->commands()) order += c.name;
    EXPECT_EQ(order, "ZABC");
}

// One malformed script: the line its error must name, counted from 1, and a piece of the message
// that must appear in it. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct BadLine {
    const char* name;
    const char* text;
    int line;
    const char* fragment;
    // Test names in CTest show the case, not its bytes.
    friend void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }
};

class InputScriptMalformed : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptMalformed, NamesTheLineAndWhatIsWrong) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(GetParam().text, "play.txt", &error));
    const std::string where = "play.txt:" + std::to_string(GetParam().line) + ": ";
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the error begins with source and line.
    EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().fragment), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptMalformed,
    ::testing::Values(BadLine{"NoTime", "hold W 2", 1, "'hold' is not a time"},
                      BadLine{"BadTime", "# ok\n1.5s hold W 2", 2, "'1.5s' is not a time"},
                      BadLine{"NegativeTime", "-1 press Jump", 1, "negative"},
                      BadLine{"NanTime", "nan press Jump", 1, "not a time"},
                      BadLine{"InfiniteTime", "inf press Jump", 1, "not a time"},
                      BadLine{"TimeAlone", "\n\n3.0", 3, "a command must follow"},
                      BadLine{"UnknownCommand", "0 jump", 1, "unknown command 'jump'"},
                      BadLine{"HoldWithoutDuration", "0 hold W", 1, "needs a duration"},
                      BadLine{"HoldWithoutKey", "0 hold", 1, "needs a key"},
                      BadLine{"HoldZero", "0 hold W 0", 1, "above 0"},
                      BadLine{"HoldNegative", "0 hold W -2", 1, "above 0"},
                      BadLine{"HoldNotNumber", "0 hold W long", 1, "'long'"},
                      BadLine{"LowerCaseKey", "0 hold w 1", 1, "unknown key 'w'"},
                      BadLine{"UnknownKey", "0 tap Enter", 1, "unknown key 'Enter'"},
                      BadLine{"NoSuchFunctionKey", "0 tap F13", 1, "unknown key 'F13'"},
                      BadLine{"AxisWithoutValue", "0 axis Horizontal", 1, "needs a value"},
                      BadLine{"AxisNotNumber", "0 axis Horizontal left", 1, "'left' is not a number"},
                      BadLine{"AxisWithoutName", "4  axis \r\r 55", 1, "needs an axis name"},
                      BadLine{"AxisBeyondFloat", "0 axis Mouse X 1e39", 1, "'1e39' is beyond the range"},
                      BadLine{"AxisBeyondFloatBelow", "# x\n1 axis Vertical -4e38", 2, "beyond the range"},
                      BadLine{"PressWithoutButton", "0 press", 1, "needs a button"},
                      BadLine{"HoldButtonWithoutDuration", "0 hold-button Fire3", 1, "needs a duration"},
                      BadLine{"ClickWithoutPath", "0 click   ", 1, "needs an object path"},
                      BadLine{"QuitCodeTooBig", "0 quit 256", 1, "0 to 255"},
                      BadLine{"QuitCodeFraction", "0 quit 1.5", 1, "whole number"},
                      BadLine{"TrailingWords", "1 press Jump now", 1, "unexpected 'now'"},
                      BadLine{"ErrorAfterGoodLines", "0 hold W 1\n1 axis Vertical 1\n2 tap E\n3 frobnicate\n",
                              4, "frobnicate"}),
    [](const ::testing::TestParamInfo<BadLine>& tc) { return std::string(tc.param.name); });

TEST(InputScriptParse, UnreadableFileIsAnError) {
    test::HeadlessWorld world;
    std::string error;
    EXPECT_FALSE(InputScript::Load((world.dataDir() / "missing.txt").string(), &error));
    EXPECT_NE(error.find("cannot read the input script"), std::string::npos) << error;
    const std::string path = (world.dataDir() / "ok.txt").string();
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before it is loaded.
    std::ofstream(path) << "0 press Jump\n";
    auto s = InputScript::Load(path, &error);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sourceName(), path);
}

// --- playing --------------------------------------------------------------------------------

namespace {
// Records, per frame, what the game read in its frame step.
struct Probe : Component {
    // One entry per frame, empty when nothing was read. A mark with '!' comes from a "down" query,
    // true only in the frame the press begins; the others last as long as the hold. Axes are
    // written times ten, so 0.5 on Horizontal becomes "h5" and W alone gives "Wv10".
    std::vector<std::string> frames;
    void OnFrame() override {
        Input& in = Input::Get();
        std::string f;
        if (in.GetKey("W")) f += "W";
        if (in.GetKeyDown("E")) f += "E!";
        if (in.GetButtonDown("Jump")) f += "J!";
        if (in.GetButton("Fire3")) f += "F";
        if (float h = in.GetAxisRaw("Horizontal"); h != 0)
            f += "h" + std::to_string(static_cast<int>(h * 10));
        if (float v = in.GetAxisRaw("Vertical"); v != 0) f += "v" + std::to_string(static_cast<int>(v * 10));
        frames.push_back(f);
    }
};

// Parses the text under the source name "test" and adds its player to the world's input. The
// caller gets a shared pointer to the same player, so it can ask about progress while the input
// system plays it. The script must be valid: a parse error is only recorded by EXPECT, and the
// line after it still dereferences the result.
std::shared_ptr<InputScriptPlayer> Play(test::HeadlessWorld& world, const char* text) {
    std::string error;
    auto script = InputScript::Parse(text, "test", &error);
    EXPECT_TRUE(script) << error;
    auto player = std::make_shared<InputScriptPlayer>(std::move(*script));
    world.input().AddSource(player);
    return player;
}
}  // namespace

TEST(InputScriptPlay, HoldsTapsAndPressesLandInTheRightFrames) {
    test::HeadlessWorld world(10);  // frames begin at 0, 0.1, 0.2, ...
    world.LoadWith([](Scene&) {});
    auto* probe = CreateObject("probe")->AddComponent<Probe>();
    auto player = Play(world,
                       "0.1 hold W 0.3\n"   // frames 2-4 (beginning 0.1, 0.2, 0.3)
                       "0.2 tap E\n"        // frame 3
                       "0.25 press Jump\n"  // frame 4 (first to begin at or after 0.25)
                       "0.4 hold-button Fire3 0.2\n"
                       "0.5 axis Horizontal 0.5\n"
                       "0.7 axis Horizontal 0\n");
    world.Frames(9);
    // A hold covers the frames that begin from its start up to, but not including, its end: W from
    // 0.1 for 0.3 is gone in the frame at 0.4, where Fire3 begins. Fire3 lasts through the frame
    // at 0.5, and the axis line set at 0.5 stands until the line at 0.7 puts it back to 0.
    EXPECT_EQ(probe->frames,
              (std::vector<std::string>{"", "Wv10", "WE!v10", "WJ!v10", "F", "Fh5", "h5", "", ""}));
    EXPECT_TRUE(player->finished());
}

namespace {
// Counts the physics steps in which the on-screen key E reads as held (how getting in reads it).
struct StepProbe : Component {
    int held = 0;
    // Counted in the physics step, not the frame step, since a frame can pass without a step and a
    // tap lasting just one frame could then go unread.
    void OnPhysicsStep() override { held += TouchInput::Get().GetKey("E") ? 1 : 0; }
};
}  // namespace

// At 60 frames a second one frame in six runs no 0.02 s physics step; a tap in any frame is read by
// exactly one step.
TEST(InputScriptPlay, ATapOfEReachesExactlyOnePhysicsStepWhateverTheFrame) {
    // Six frames at 60 a second last 0.1 s, the time of five physics steps, so the pattern of
    // frames with and without a step repeats after six.
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE("tap in frame " + std::to_string(frame));
        test::HeadlessWorld world(60);
        world.LoadWith([](Scene&) {});
        auto* probe = CreateObject("probe")->AddComponent<StepProbe>();
        const std::string text = std::to_string(1.0 + frame / 60.0) + " tap E\n";
        Play(world, text.c_str());
        // The latest tap comes at about 1.083 s and the run lasts 1.5 s, which leaves many further
        // steps in which a tap that stayed held would be counted again.
        world.Frames(90);
        EXPECT_EQ(probe->held, 1);
    }
}

TEST(InputScriptPlay, KeysDriveAxesAndAnAxisLineCountsWhileNoneOfItsKeysIsHeld) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    auto* probe = CreateObject("probe")->AddComponent<Probe>();
    Play(world,
         "0 axis Vertical -0.5\n"
         "0.1 hold W 0.1\n"
         "0.3 hold LeftShift 0.1\n"
         "0.3 hold A 0.1\n"
         "0.5 axis Vertical 0\n");
    world.Frames(6);
    // The axis line gives -0.5 at first. W overrides it with 1 in the frame at 0.1, and on release
    // the -0.5 comes back without a new line. At 0.3 LeftShift reads as Fire3 and A drives
    // Horizontal to -1, but neither belongs to Vertical, so -0.5 still counts there.
    EXPECT_EQ(probe->frames, (std::vector<std::string>{"v-5", "Wv10", "v-5", "Fh-10v-5", "v-5", ""}));
}

TEST(InputScriptPlay, FinishesWhenTheLastHoldEnds) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    auto player = Play(world, "0 hold W 0.35\n");
    int frames = 0;
    // The cap of 100 frames makes a player that never finishes fail the count below instead of
    // hanging the test.
    while (!player->finished() && frames < 100) {
        world.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 5);  // held in the frames beginning 0 to 0.3, released in the one at 0.4
    EXPECT_FALSE(world.input().GetKey("W"));
}

TEST(InputScriptPlay, FollowsUnscaledTimeWhilePlayIsFrozen) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    // With the scale at 0 game time stands still, so a player that followed it would never reach
    // 0.5. The sixth frame begins at 0.5 s of unscaled time and plays the press.
    Time::SetTimeScale(0);
    auto player = Play(world, "0.5 press Jump\n");
    world.Frames(6);
    EXPECT_TRUE(player->finished());
}

TEST(InputScriptPlay, ClicksByPathAndLogsThoseThatReachNoButton) {
    test::HeadlessWorld world(10);
    int clicks = 0;
    world.LoadWith([&](Scene& s) {
        GameObject* canvas = s.CreateObject("Canvas");
        GameObject* play = s.CreateObject("Play", &canvas->transform());
        play->AddComponent<Button>()->AddListener([&] { ++clicks; });
        GameObject* locked = s.CreateObject("Locked", &canvas->transform());
        // The object exists and its path resolves, but the button takes no clicks. That must count
        // as a miss just like the path that names nothing.
        locked->AddComponent<Button>()->interactable = false;
    });
    auto player = Play(world,
                       "0 click Canvas/Play\n"
                       "0.1 click Canvas/Locked\n"
                       "0.2 click Canvas/Nothing\n");
    world.Frames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(player->missedClicks(), 2);
    // The message carries the script's source name and line, so a click that went astray can be
    // traced to the line that asked for it.
    EXPECT_TRUE(world.LogContains("test:2: the click on 'Canvas/Locked' reached no button"));
    EXPECT_TRUE(world.LogContains("test:3: the click on 'Canvas/Nothing' reached no button"));
}

// As in the window: Escape (a tap or the start of a hold) presses the shortcut button on screen,
// the pause or back button; a button without the shortcut is left alone.
TEST(InputScriptPlay, EscapePressesTheShortcutButtonOnScreen) {
    test::HeadlessWorld world(10);
    int paused = 0, other = 0;
    world.LoadWith([&](Scene& s) {
        Transform& canvas = MakeCanvas(s)->transform();
        MakeButton(canvas, "Pause", "II", UiPlace::Box({1, 1}, {64, 64}, {-50, -50}), [&] { ++paused; })
            ->gameObject()
            .AddComponent<ShortcutButton>();
        MakeButton(canvas, "Other", "Other", UiPlace::Box({0.5f, 0.5f}, {200, 60}), [&] { ++other; });
    });
    Play(world,
         "0 tap Escape\n"
         "0.2 hold Escape 0.3\n"
         "0.6 tap E\n");
    world.Frames(8);
    // One press from the tap at 0 and one from the start of the hold at 0.2. The hold goes on for
    // several frames without pressing again, and the tap of E presses nothing.
    EXPECT_EQ(paused, 2);
    EXPECT_EQ(other, 0);
}

TEST(InputScriptPlay, QuitEndsTheRunWithItsCode) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    Play(world, "0.3 quit 4\n");
    // These frames begin at 0, 0.1 and 0.2, all before the quit. The next one begins at 0.3 and
    // must raise the request with the script's code.
    world.Frames(3);
    EXPECT_FALSE(world.engine().quitRequested());
    world.Frame();
    EXPECT_TRUE(world.engine().quitRequested());
    EXPECT_EQ(world.engine().exitCode(), 4);
}

TEST(InputScriptParse, RandomLinesNeverCrashAndErrorsAlwaysNameALine) {
    // Lines made of the script's own words, numbers, and stray bytes: every outcome is either a
    // script or an error that starts with the source and a line number.
    const std::vector<std::string> words = {"0",   "1.5",   "-2",    "nan",         "1e400", "hold",
                                            "tap", "axis",  "press", "hold-button", "click", "quit",
                                            "W",   "Space", "F12",   "Mouse X",     "#",     "##",
                                            "\t",  "",      "\xff",  "Canvas/A B",  "256",   "+3"};
    // A fixed seed gives the same number sequence on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int lines = 1 + static_cast<int>(rng() % 4);
        for (int l = 0; l < lines; ++l) {
            // Zero to four words, so blank lines turn up as well.
            const int n = static_cast<int>(rng() % 5);
            // One time in three no space follows, which glues words together into things like
            // "1.5hold" or "W#".
            for (int w = 0; w < n; ++w) text += words[rng() % words.size()] + (rng() % 3 ? " " : "");
            text += rng() % 5 ? "\n" : "\r\n";
        }
        std::string error;
        auto s = InputScript::Parse(text, "fuzz", &error);
        if (!s) {
            ASSERT_EQ(error.rfind("fuzz:", 0), 0u) << error;
            // The search starts at 5, just past "fuzz:", and so finds the colon and space that
            // close the line number.
            ASSERT_NE(error.find(": ", 5), std::string::npos) << error;
        } else {
            // The word list holds "nan", "1e400", which overflows a double, and "-2". None of them
            // may get through as the time of an accepted command.
            for (auto& c : s->commands()) ASSERT_TRUE(std::isfinite(c.time) && c.time >= 0);
        }
    }
}
