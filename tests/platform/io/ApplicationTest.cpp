// Platform queries, opening links and quitting.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/io/Application.h"
#include "support/HeadlessWorld.h"

using namespace br;

TEST(Application, DeviceAndPlatformCanBeOverriddenAndReset) {
    test::HeadlessWorld world;
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // model begins with "Linux ".
    EXPECT_EQ(Application::deviceModel().rfind("Linux ", 0), 0u);
    Application::SetDeviceModel("Pixel 7");
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(Application::deviceModel(), "Pixel 7");
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    // One call drops both overrides. The model is then only checked to differ from "Pixel 7",
    // because its real text depends on the machine.
    Application::ResetOverrides();
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_NE(Application::deviceModel(), "Pixel 7");
}

struct UrlCase {
    const char* url;
    // Serves twice: as the return value expected of OpenURL, and as whether the opener may be
    // called.
    bool opened;
    // Test names in CTest show the case, not its bytes.
    friend void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.url; }
};

class OpenUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrl, OnlyWebAndStoreLinksReachTheOpener) {
    test::HeadlessWorld world;
    std::vector<std::string> opened;
    Application::SetUrlOpenerForTests([&](const std::string& u) { opened.push_back(u); });
    EXPECT_EQ(Application::OpenURL(GetParam().url), GetParam().opened);
    if (GetParam().opened) {
        // Comparing the whole list shows that the opener ran exactly once and got the link
        // unchanged.
        EXPECT_EQ(opened, (std::vector<std::string>{GetParam().url}));
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(world.LogContains("OpenURL: refused"));
    }
}

TEST(OpenUrlLog, ControlCharactersOfARefusedLinkAreEscaped) {
    test::HeadlessWorld world;
    Application::SetUrlOpenerForTests([](const std::string&) {});
    // Written out raw, the newline would make the rest look like an entry of its own, and the
    // escape sequence would clear a terminal showing the log.
    EXPECT_FALSE(Application::OpenURL("https://x\n[error] forged\x1b[2J"));
    // An ASSERT, since the next line indexes entry 0 and must not run on an empty list.
    ASSERT_EQ(world.LogLines(LogLevel::Warning).size(), 1u);
    const std::string line = world.LogLines(LogLevel::Warning)[0];
    EXPECT_NE(line.find("https://x\\x0A[error] forged\\x1B[2J"), std::string::npos) << line;
    // The escaped forms are plain text, so neither raw byte may remain anywhere in the entry.
    EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos);
}

// The scheme alone does not decide: a space or a newline gets an https link refused too. Schemes
// are matched case-sensitively, so the link in capitals is refused, as is the empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenUrl,
    ::testing::Values(UrlCase{"https://example.com/privacy", true}, UrlCase{"http://example.com", true},
                      UrlCase{"market://details?id=com.example.game", true},
                      UrlCase{"itms-apps://itunes.apple.com/app/id123", true},
                      UrlCase{"amzn://apps/android?p=com.example", true},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"--help", false}, UrlCase{"https://example.com/a b", false},
                      UrlCase{"https://example.com/\n--x", false}, UrlCase{"ftp://example.com", false},
                      UrlCase{"", false}, UrlCase{"HTTPS://EXAMPLE.COM", false}));

TEST(Application, QuitEndsTheRunWithItsCode) {
    test::HeadlessWorld world;
    EXPECT_FALSE(world.engine().quitRequested());
    // Quit returns to its caller and leaves the request and the code 3 to be read from the engine.
    Application::Quit(3);
    EXPECT_TRUE(world.engine().quitRequested());
    EXPECT_EQ(world.engine().exitCode(), 3);
}
