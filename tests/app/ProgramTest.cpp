// The program: its command line, the headless run's length, scripts, quitting and exit codes.
#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/Program.h"
#include "content/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/io/FolderLock.h"
#include "platform/ui/Ui.h"

using namespace br;
namespace fs = std::filesystem;

namespace {
// What one parse gave: exit holds a code when the program should end at once and is empty when it
// should run.
struct Parsed {
    std::optional<int> exit;
    app::Options options;
    std::string out, err;
};

Parsed Parse(std::vector<std::string> args) {
    // Inserted before the pointers are taken, since a later insert could move the strings and
    // leave argv dangling.
    args.insert(args.begin(), "backroads");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    Parsed p;
    std::ostringstream out, err;
    p.exit = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), p.options, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}
}  // namespace

TEST(CommandLine, DefaultsAndValues) {
    Parsed p = Parse({});
    EXPECT_FALSE(p.exit);
    EXPECT_FALSE(p.options.headless);
    EXPECT_EQ(p.options.fps, 60.0f);
    EXPECT_FALSE(p.options.seconds);

    p = Parse({"--headless", "--fps", "30", "--seconds", "2.5", "--script", "walk.txt", "--data-dir",
               "/tmp/x", "--scene", "Menu"});
    ASSERT_FALSE(p.exit) << p.err;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.fps, 30.0f);
    ASSERT_TRUE(p.options.seconds);
    EXPECT_EQ(*p.options.seconds, 2.5f);
    EXPECT_EQ(p.options.scriptPath, "walk.txt");
    EXPECT_EQ(p.options.dataDir, "/tmp/x");
    EXPECT_EQ(p.options.scene, "Menu");
    // Zero seconds is a given length, not a missing one; a lost value would show as -1.
    EXPECT_EQ(Parse({"--seconds", "0"}).options.seconds.value_or(-1), 0.0f);
}

TEST(CommandLine, AutoplayTakesAnOptionalRoad) {
    struct Case {
        std::vector<std::string> args;
        app::AutoplayRoad road;
        bool headless;
    } cases[] = {{{"--autoplay"}, app::AutoplayRoad::Mission, false},
                 {{"--autoplay", "--headless"}, app::AutoplayRoad::Mission, true},
                 {{"--autoplay", "challenge", "--headless"}, app::AutoplayRoad::Challenge, true}};
    // In the second case the word after --autoplay is another flag: it must not be taken as the
    // road, which stays Mission.
    for (const Case& k : cases) {
        Parsed p = Parse(k.args);
        ASSERT_FALSE(p.exit) << p.err;
        EXPECT_TRUE(p.options.autoplay);
        EXPECT_EQ(p.options.autoplayRoad, k.road);
        EXPECT_EQ(p.options.headless, k.headless);
    }
    EXPECT_FALSE(Parse({}).options.autoplay);
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithZero) {
    Parsed help = Parse({"--help"});
    EXPECT_EQ(help.exit, 0);
    for (const char* flag :
         {"--headless", "--fps", "--seconds", "--script", "--data-dir", "--version", "--scene"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    EXPECT_EQ(Parse({"-h"}).exit, 0);
    Parsed version = Parse({"--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out, std::string("backroads ") + BACKROADS_VERSION + "\n");
}

struct BadArgs {
    const char* name;
    std::vector<std::string> args;
    // Test names in CTest show the case, not its bytes.
    friend void PrintTo(const BadArgs& c, std::ostream* os) { *os << c.name; }
};

class CommandLineRefused : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineRefused, WithUsageExitAndAReason) {
    Parsed p = Parse(GetParam().args);
    EXPECT_EQ(p.exit, app::kExitUsage);
    EXPECT_NE(p.err.find("backroads: "), std::string::npos);
    EXPECT_NE(p.err.find("--help"), std::string::npos);
}

// NaN has its own cases because ordered comparisons with it are false: a check such as seconds < 0
// lets it through. DataDirEmpty differs from ScriptWithoutPath in that a value is present but
// empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefused,
    ::testing::Values(BadArgs{"UnknownFlag", {"--flying"}},
                      BadArgs{"ScreenshotWithoutSeconds", {"--screenshot", "x.png"}},
                      BadArgs{"WindowedAndFullscreen", {"--windowed", "--fullscreen"}},
                      BadArgs{"Positional", {"extra"}}, BadArgs{"FpsZero", {"--fps", "0"}},
                      BadArgs{"FpsWord", {"--fps", "fast"}}, BadArgs{"FpsHuge", {"--fps", "100000"}},
                      BadArgs{"SecondsNegative", {"--seconds", "-1"}},
                      BadArgs{"SecondsNan", {"--seconds", "nan"}}, BadArgs{"FpsNan", {"--fps", "nan"}},
                      BadArgs{"ScriptWithoutPath", {"--script"}}, BadArgs{"DataDirEmpty", {"--data-dir", ""}},
                      BadArgs{"AutoplayUnknownRoad", {"--autoplay", "somewhere"}}),
    [](const ::testing::TestParamInfo<BadArgs>& tc) { return std::string(tc.param.name); });

// --- runs -----------------------------------------------------------------------------------

namespace {
// Counts frames, and does what the test asks at a given frame.
struct Driver : Component {
    // Static because the engine creates the component inside Run and the test has no pointer to
    // it. The count outlives a run, so it keeps adding up across runs until a test resets it.
    static inline int frames = 0;
    // -1 means no quit, since frames is at least 1 when it is compared.
    static inline int quitAt = -1, quitCode = 0;
    static inline float timeScale = 1;
    static inline std::string dataPath;
    void OnCreate() override {
        Time::SetTimeScale(timeScale);
        dataPath = Application::persistentDataPath();
    }
    void OnFrame() override {
        // Counts first, so quitAt = 10 quits in the tenth frame, which is itself counted.
        if (++frames == quitAt) Application::Quit(quitCode);
    }
};

// Two scenes with a Driver each, so frames are counted whichever one starts. Presses of the button
// in "Second" are added to *clicks when it is given; the counter must outlive the run.
std::vector<SceneDefinition> TestBuild(int* clicks = nullptr) {
    return {{"First", [](Scene& s) { s.CreateObject("driver")->AddComponent<Driver>(); }},
            {"Second", [clicks](Scene& s) {
                 s.CreateObject("driver")->AddComponent<Driver>();
                 GameObject* canvas = s.CreateObject("Canvas");
                 auto* b = s.CreateObject("Play", &canvas->transform())->AddComponent<Button>();
                 b->AddListener([clicks] {
                     if (clicks) ++*clicks;
                 });
             }}};
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        Driver::frames = 0;
        Driver::quitAt = -1;
        Driver::quitCode = 0;
        Driver::timeScale = 1;
        Driver::dataPath.clear();
        // The process id and a random number keep test processes running side by side out of each
        // other's folder.
        static std::mt19937_64 rng{std::random_device{}()};
        dir_ = fs::temp_directory_path() /
               ("backroads-app-" + std::to_string(::getpid()) + "-" + std::to_string(rng()));
        fs::create_directories(dir_);
        Application::ResetOverrides();
        Application::SetPersistentDataPath((dir_ / "data").string());
        Log::SetStderrEnabled(std::getenv("BACKROADS_TEST_LOG") != nullptr);
        Log::ClearCapture();
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        Log::ClearCapture();
        Log::SetStderrEnabled(true);
        Application::ResetOverrides();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Script(const std::string& text) {
        const std::string path = (dir_ / "script.txt").string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when the path is returned. A second call in the same test overwrites the first script.
        std::ofstream(path) << text;
        return path;
    }
    // No seconds means no length limit: the run then ends by its script, a quit or a hook.
    static app::Options Headless(std::optional<float> seconds, float fps = 60) {
        app::Options o;
        o.headless = true;
        o.fps = fps;
        o.seconds = seconds;
        return o;
    }
    fs::path dir_;
};
}  // namespace

struct LengthCase {
    const char* name;
    float fps;
    float seconds;
    float timeScale;
    int frames;
    // Test names in CTest show the case, not its bytes.
    friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
};

// Takes the parameter through WithParamInterface, since TestWithParam would bring in a second
// ::testing::Test base beside the one of ProgramRun.
class ProgramRunLength : public ProgramRun, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ProgramRunLength, SecondsAreFramesTimesFrameTimeWhateverTheTimeScale) {
    const LengthCase& p = GetParam();
    Driver::timeScale = p.timeScale;
    EXPECT_EQ(app::Run(Headless(p.seconds, p.fps), TestBuild()), 0);
    EXPECT_EQ(Driver::frames, p.frames);
}

// Frames are fps times seconds, made whole: 60 * 0.509 = 30.54 must give 31 and not 30. Frozen and
// NearlyFrozen still take 60 frames, because the length does not depend on the time scale; zero
// seconds runs no frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramRunLength,
    ::testing::Values(LengthCase{"OneSecond", 60, 1, 1, 60}, LengthCase{"Frozen", 60, 1, 0, 60},
                      LengthCase{"NearlyFrozen", 60, 1, 0.00001f, 60}, LengthCase{"Fps30", 30, 2, 1, 60},
                      LengthCase{"Rounded", 60, 0.509f, 1, 31}, LengthCase{"Zero", 60, 0, 1, 0}),
    [](const ::testing::TestParamInfo<LengthCase>& tc) { return std::string(tc.param.name); });

TEST_F(ProgramRun, EndsWhenTheScriptEndsUnlessSecondsAreGiven) {
    // At 10 frames per second frames begin at 0, 0.1 and so on, so the press at 0.5 falls in the
    // sixth.
    app::Options o = Headless(std::nullopt, 10);
    o.scriptPath = Script("# two presses\n0 press Jump\n0.5 press Jump\n");
    EXPECT_EQ(app::Run(o, TestBuild()), 0);
    EXPECT_EQ(Driver::frames, 6);  // the frame that begins at 0.5 is the last
    Driver::frames = 0;
    o.seconds = 2;
    EXPECT_EQ(app::Run(o, TestBuild()), 0);
    // 2 s at 10 frames per second: the given length wins over the script's earlier end.
    EXPECT_EQ(Driver::frames, 20);
}

TEST_F(ProgramRun, ScriptClicksReachTheStartScene) {
    int clicks = 0;
    app::Options o = Headless(std::nullopt);
    // Canvas/Play exists only in the second scene of the build.
    o.scene = "Second";
    o.scriptPath = Script("0.1 click Canvas/Play\n0.2 click Canvas/Play\n");
    EXPECT_EQ(app::Run(o, TestBuild(&clicks)), 0);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ProgramRun, QuitEndsTheRunWithTheGamesCode) {
    Driver::quitAt = 10;
    Driver::quitCode = 5;
    // Five seconds would be 300 frames; the quit in frame 10 comes first.
    EXPECT_EQ(app::Run(Headless(5), TestBuild()), 5);
    EXPECT_EQ(Driver::frames, 10);
    Driver::frames = 0;
    Driver::quitCode = 0;
    EXPECT_EQ(app::Run(Headless(std::nullopt), TestBuild()), 0);  // no limit: runs until the quit
    EXPECT_EQ(Driver::frames, 10);
    Driver::frames = 0;
    Driver::quitCode = 1000;
    // 1000 does not fit the 8 bits of a process exit status, which would cut it to 232; Run
    // returns 1 in its place.
    EXPECT_EQ(app::Run(Headless(std::nullopt), TestBuild()), 1);
}

TEST_F(ProgramRun, AFrameHookRunsAfterEveryFrameAndCanEndTheRun) {
    int calls = 0;
    long long lastFrame = 0;
    // The hook returns true to go on: four calls do, the fifth gives false and ends the run.
    auto hook = [&](Engine& e) {
        ++calls;
        lastFrame = e.time().frameCount;
        return calls < 5;
    };
    EXPECT_EQ(app::Run(Headless(10), TestBuild(), hook), 0);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(lastFrame, 5);
    EXPECT_EQ(Driver::frames, 5);
}

TEST_F(ProgramRun, ScriptQuitCarriesItsCode) {
    app::Options o = Headless(10);
    o.scriptPath = Script("0.25 quit 3\n");
    EXPECT_EQ(app::Run(o, TestBuild()), 3);
    // 0.25 s is 15 frame times at 60 frames per second, so the quit comes in the sixteenth frame,
    // which is still counted.
    EXPECT_EQ(Driver::frames, 16);
}

TEST_F(ProgramRun, MalformedScriptStopsBeforeTheRunWithItsLineNumber) {
    app::Options o = Headless(10);
    // The valid first line must not run before the fault in the third is found, and the blank line
    // counts towards the line number.
    o.scriptPath = Script("0 hold W 1\n\n1 jump\n");
    EXPECT_EQ(app::Run(o, TestBuild()), app::kExitBadScript);
    EXPECT_EQ(Driver::frames, 0);
    EXPECT_TRUE(Log::ContainsCaptured(o.scriptPath + ":3: unknown command 'jump'"));
}

TEST_F(ProgramRun, UnreadableScriptStopsBeforeTheRun) {
    app::Options o = Headless(10);
    o.scriptPath = (dir_ / "missing.txt").string();
    EXPECT_EQ(app::Run(o, TestBuild()), app::kExitNoScript);
    EXPECT_EQ(Driver::frames, 0);
    EXPECT_TRUE(Log::ContainsCaptured("cannot read the input script"));
}

TEST_F(ProgramRun, StartSceneByNameOrIndexAndUnknownOnesAreRefused) {
    int clicks = 0;
    // Index 1 is "Second", as indexes start at 0. The button is in that scene alone, so a click
    // proves that the right one started.
    for (const char* scene : {"Second", "1"}) {
        app::Options o = Headless(0.1f);
        o.scene = scene;
        o.scriptPath = Script("0 click Canvas/Play\n");
        EXPECT_EQ(app::Run(o, TestBuild(&clicks)), 0);
    }
    EXPECT_EQ(clicks, 2);
    for (const char* scene : {"Nowhere", "2", "-1", "99999"}) {
        app::Options o = Headless(1);
        o.scene = scene;
        EXPECT_EQ(app::Run(o, TestBuild()), app::kExitUsage) << scene;
        EXPECT_TRUE(Log::ContainsCaptured(std::string("--scene: no scene '") + scene +
                                          "' in the build (it holds 2: First, Second)"));
    }
    // Two runs of 0.1 s at 60 frames per second make 6 frames each; the refused ones add none.
    EXPECT_EQ(Driver::frames, 12);
}

TEST_F(ProgramRun, DataFolderIsCreatedAndUsedOrTheRunStops) {
    app::Options o = Headless(0.1f);
    o.dataDir = (dir_ / "nested" / "data").string();
    EXPECT_EQ(app::Run(o, TestBuild()), 0);
    EXPECT_EQ(Driver::dataPath, o.dataDir);
    EXPECT_TRUE(fs::is_directory(o.dataDir));
    std::ofstream(dir_ / "file") << "x";
    // A regular file stands where the parent folder should be, so the folder cannot be created,
    // whatever the user's permissions.
    o.dataDir = (dir_ / "file" / "data").string();
    EXPECT_EQ(app::Run(o, TestBuild()), app::kExitNoDataFolder);
    EXPECT_TRUE(Log::ContainsCaptured("--data-dir: cannot create folder"));
}

TEST_F(ProgramRun, AnEmptyBuildCannotRun) {
    EXPECT_EQ(app::Run(Headless(1), {}), app::kExitCannotRun);
    EXPECT_TRUE(Log::ContainsCaptured("The build holds no scenes"));
}

TEST_F(ProgramRun, TheGamesBuildListStartsAtIndexZero) {
    auto list = content::BuildList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(app::Run(Headless(0.5f), std::move(list)), 0);
}

// --- the real program -------------------------------------------------------------------------

#ifdef BACKROADS_BIN
namespace {
// Runs the built program through the shell and gives its exit code, or -1 when the shell did not
// exit normally. The env text goes before the program's path and the redirect text after its
// arguments, both as shell syntax. Arguments are put in single quotes, so they must not contain
// one.
int RunProgram(const std::vector<std::string>& args, const std::string& env = "",
               const std::string& redirect = " >/dev/null 2>&1") {
    std::string cmd = env + " '" + BACKROADS_BIN + "'";
    for (auto& a : args) cmd += " '" + a + "'";
    cmd += redirect;
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST_F(ProgramRun, TheProgramsExitCodes) {
    const std::string data = (dir_ / "data").string();
    EXPECT_EQ(RunProgram({"--headless", "--seconds", "0.5", "--data-dir", data}), 0);
    EXPECT_EQ(RunProgram({"--help"}), 0);
    EXPECT_EQ(RunProgram({"--version"}), 0);
    EXPECT_EQ(RunProgram({"--bogus"}), app::kExitUsage);
    // Script reuses one file name, which works because each program has ended before the next
    // script is written.
    EXPECT_EQ(RunProgram({"--headless", "--script", Script("1 quit 7\n"), "--data-dir", data}), 7);
    EXPECT_EQ(RunProgram({"--headless", "--script", Script("oops\n"), "--data-dir", data}),
              app::kExitBadScript);
    EXPECT_EQ(RunProgram({"--headless", "--seconds", "1", "--scene", "NoSuchScene", "--data-dir", data}),
              app::kExitUsage);
}

TEST_F(ProgramRun, HostileTargetsAndFoldersEndWithTheirCodesAndTouchNothing) {
    const std::string data = (dir_ / "data").string();
    fs::create_directories(data);
    const fs::path kept = dir_ / "kept.png";
    std::ofstream(kept) << "not replaced";
    fs::create_symlink(kept, dir_ / "link.png");
    std::ofstream(dir_ / "file") << "x";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string env;
        int code;
    } cases[] = {
        {"screenshot onto a device",
         {"--seconds", "0.1", "--screenshot", "/dev/null", "--data-dir", data},
         "",
         64},
        {"screenshot through a symlink",
         {"--seconds", "0.1", "--screenshot", (dir_ / "link.png").string(), "--data-dir", data},
         "",
         64},
        {"screenshot onto a folder", {"--seconds", "0.1", "--screenshot", data, "--data-dir", data}, "", 64},
        {"screenshot without a display",
         {"--seconds", "0.1", "--screenshot", (dir_ / "shot.png").string(), "--data-dir", data},
         "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         70},
        {"default data folder that cannot be made",
         {"--headless", "--seconds", "0.1"},
         "env -u HOME XDG_DATA_HOME='" + (dir_ / "file").string() + "'",
         73},
    };
    for (const Case& c : cases) EXPECT_EQ(RunProgram(c.args, c.env), c.code) << c.what;
    // Checks the kind of file: a program that wrote a new file and renamed it over the target
    // would leave a regular file here.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not replaced");
    EXPECT_FALSE(fs::exists(dir_ / "shot.png"));
}

TEST_F(ProgramRun, AClosedLogPipeCostsTheLogNotTheRun) {
    const std::string data = (dir_ / "data").string();
    // The reader of standard error is gone before the program writes its first line.
    const std::string status = (dir_ / "status").string();
    // The shell runs ( program 2>&1 >/dev/null; echo $? >file ) | true. The order of the
    // redirections matters: standard error takes the pipe before standard output goes to
    // /dev/null. The status goes through a file because the pipeline's own result is that of true.
    RunProgram({"--headless", "--seconds", "1", "--data-dir", data}, "(",
               " 2>&1 >/dev/null; echo $? >'" + status + "') | true");
    std::ifstream in(status);
    // Stays -1 when the status file is missing or empty, so that fails the test too.
    int code = -1;
    in >> code;
    // A shell reports death by a signal as 128 plus its number, and SIGPIPE is 13.
    EXPECT_NE(code, 141) << "killed by SIGPIPE";
    EXPECT_EQ(code, 0);
}

TEST_F(ProgramRun, ASecondProgramOnTheSameDataFolderSaysSoAndLeavesTheFirstOnesFilesAlone) {
    const std::string data = (dir_ / "data").string();
    fs::create_directories(data);
    // The first program: a process that holds the data folder's lock as the game does, until told to end
    // (a headless game itself runs too fast to be caught in the middle).
    int ready[2], stop[2];
    // The ready pipe carries the child's report to the test; stop is never written to, and closing
    // it tells the child to end.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    // The child leaves through _exit, which skips the exit handlers and the stream flushing it
    // inherited from the test program.
    if (first == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(ready[0]);
        ::close(stop[1]);
        // Taken before the report is sent, so the test goes on with the lock already held. It is
        // kept until the child ends.
        std::optional<FolderLock> lock = FolderLock::Acquire(data);
        const char byte = lock ? 1 : 0;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
        char ignored;
        // Blocks until the test closes its end, when read gives 0. The child closed its own copy
        // of stop[1] above, or that end of file would not come.
        while (::read(stop[0], &ignored, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    char held = 0;
    // Waits for the child's report; a child that died early gives 0 bytes and fails here instead
    // of hanging.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 1) << "the first process could not take the lock";
    // A temporary file that a live program could be writing.
    const fs::path inFlight = fs::path(data) / "SaveFile.json.tmp424242-7";
    std::ofstream(inFlight) << "being written";
    const std::string err = (dir_ / "second.err").string();
    EXPECT_EQ(
        RunProgram({"--headless", "--seconds", "0.1", "--data-dir", data}, "", " >/dev/null 2>'" + err + "'"),
        app::kExitDataFolderInUse);
    std::ifstream in(err);
    const std::string said(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(said.find("Another backroads is running on the data folder"), std::string::npos) << said;
    // The second program did not get the lock, so it must not clear temporaries that the first may
    // be writing.
    EXPECT_TRUE(fs::exists(inFlight));
    ::close(stop[1]);
    // Waiting for the child makes sure its lock is gone before the program is started again.
    int status = 0;
    ::waitpid(first, &status, 0);
    ::close(ready[0]);
    // Once the first has ended the folder is free again, and the leftover goes.
    EXPECT_EQ(RunProgram({"--headless", "--seconds", "0.1", "--data-dir", data}), 0);
    EXPECT_FALSE(fs::exists(inFlight));
}
#endif
