// The promotion in the game's own main menu: its "Featured" entry, the panel with the picture, and
// a start without any network.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/BuildList.h"
#include "platform/core/GameObject.h"
#include "platform/io/Application.h"
#include "platform/ui/Ui.h"
#include "services/CrossPromotionManager.h"
#include "session/BuildScenes.h"
#include "support/HeadlessWorld.h"
#include "support/LocalHttpsServer.h"
#include "support/SamplePictures.h"
#include "support/TestHelpers.h"

namespace br::test {
namespace {

// Loads the real main menu with a local HTTPS server in place of the promotion's host, and catches
// the links that would open a browser in a list. A test sets the environment variables and the
// served files first and calls LoadMenu after that, since the menu starts its download once
// loaded. TearDown removes the variables, which belong to the whole process and would otherwise
// reach the next test.
class MainMenuPromotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetBuildList(content::BuildList());
        Application::SetUrlOpenerForTests([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        ::unsetenv("BACKROADS_PROMO_HOST");
        ::unsetenv("BACKROADS_PROMO_CA");
    }
    void LoadMenu() { world.Load(BuildIndex(BuildScene::MainMenu)); }
    GameObject& Featured() { return Need(world.engine().FindByPath("Canvas/MainMenu/Featured")); }
    CrossPromotionManager& Manager() { return Need(CrossPromotionManager::Instance()); }
    // Keeps only the promotion's own lines, so that messages from other parts of the menu do not
    // upset the counts.
    std::vector<std::string> PromotionLines(LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& line : world.LogLines(level))
            if (line.find("CrossPromotion") != std::string::npos) out.push_back(line);
        return out;
    }

    HeadlessWorld world;
    LocalHttpsServer server;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(MainMenuPromotionTest, WithoutAnyNetworkTheMenuSaysSoOnceAndOffersNoFeaturedEntry) {
    ::setenv("BACKROADS_PROMO_HOST",
             ("https://127.0.0.1:" + std::to_string(LocalHttpsServer::FreePort()) + "/").c_str(), 1);
    LoadMenu();
    ASSERT_TRUE(FramesUntil(world, [&] { return !Manager().downloading(); }));
    // Gives a retry or a repeated message time to appear; the single Info line below would then
    // become two.
    world.Seconds(5);
    EXPECT_EQ(PromotionLines(LogLevel::Info).size(), 1u);
    EXPECT_TRUE(PromotionLines(LogLevel::Warning).empty());
    // Unlike the two checks before it, this one covers the whole log: being offline must not cause
    // an error anywhere in the menu.
    EXPECT_TRUE(world.LogLines(LogLevel::Error).empty());
    EXPECT_FALSE(Featured().activeSelf());
    EXPECT_FALSE(world.Click("Canvas/MainMenu/Featured"));
    EXPECT_TRUE(world.Click("Canvas/MainMenu/Play")) << "the menu itself works as before";
}

TEST_F(MainMenuPromotionTest, TheFeaturedEntryOpensThePanelWithThePictureAndTheStoreLink) {
    ASSERT_TRUE(server.ServeFolder());
    // The record's picture address is built from the server's own URL, so both the record and the
    // picture come from this machine.
    server.Put("ActiveRepo/Android/kestrelfoldstudio.txt",
               R"({"gameName": "Barn Rally", "storeLink": "https://play.example.org/barn", "imageUrls": [")" +
                   server.Url("banner.jpg") + "\"]}");
    server.Put("banner.jpg", SampleJpeg());
    ::setenv("BACKROADS_PROMO_HOST", server.Url().c_str(), 1);
    ::setenv("BACKROADS_PROMO_CA", server.caFile().c_str(), 1);
    LoadMenu();
    // The entry stays hidden until the download is done; the wait that follows is for it to
    // appear.
    EXPECT_FALSE(Featured().activeSelf());
    ASSERT_TRUE(FramesUntil(world, [&] { return Featured().activeSelf(); }));
    ASSERT_TRUE(world.Click("Canvas/Consent/Accept"));

    ASSERT_TRUE(world.Click("Canvas/MainMenu/Featured"));
    GameObject& panel = Need(world.engine().FindByPath("Canvas/CrossPromo/PromoPanel"));
    EXPECT_TRUE(panel.activeInHierarchy());
    const Image& picture = Need(
        Need(world.engine().FindByPath("Canvas/CrossPromo/PromoPanel/BackGround")).GetComponent<Image>());
    // Stops the test when no picture arrived, as the next lines read through the texture.
    ASSERT_TRUE(picture.sprite.texture);
    EXPECT_EQ(picture.sprite.texture->width, 16);
    EXPECT_EQ(picture.sprite.texture->height, 8);
    EXPECT_EQ(
        Need(Ui::FirstText(Need(world.engine().FindByPath("Canvas/CrossPromo/PromoPanel/GameName")))).text,
        "Barn Rally");
    ASSERT_TRUE(world.Click("Canvas/CrossPromo/PromoPanel/OpenLink"));
    // Compares the whole list, so a link opened twice would fail as surely as a wrong one.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.example.org/barn"}));

    ASSERT_TRUE(world.Click("Canvas/CrossPromo/PromoPanel/Close"));
    // The closed panel is gone from the scene only after a frame has run.
    world.Frame();
    EXPECT_EQ(world.engine().FindByPath("Canvas/CrossPromo/PromoPanel"), nullptr);
    EXPECT_TRUE(Featured().activeSelf()) << "still ready: it can be opened again";
    // The panel that was opened and closed stood under CrossPromo; this is the separate one
    // directly under the canvas, which must not have been switched on along the way.
    EXPECT_FALSE(Need(world.engine().FindByPath("Canvas/PromoPanel")).activeSelf())
        << "the template stays hidden";
}

}  // namespace br::test
