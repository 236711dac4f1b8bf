/*
 * Plays the part of the user for the local dialog service: each test asks for an alert, a review
 * request or a share sheet, presses a button, and checks what the caller is told. One dialog is on
 * screen at a time and later alerts queue behind it, so a press always concerns the shown one.
 * Presses go either straight to the service by label or through the UI by object path. Effects
 * outside the dialog are observed through the log, for opened links, and through a clipboard sink.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/packages/dialogs/AppStoreSettings.h"
#include "platform/packages/dialogs/LocalNativeDialogs.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessWorld.h"
#include "support/TestHelpers.h"

using namespace br;

namespace {
using br::test::Need;

// Casting to a reference throws std::bad_cast if another kind of service is in place, so a test
// stops there and does not go on with a wrong object.
LocalNativeDialogs& Dialogs() {
    return dynamic_cast<LocalNativeDialogs&>(NativeDialogs::Get());
}

std::string TextOf(const std::string& path) {
    GameObject* g = Engine::Get().FindByPath(path);
    Text* t = g ? Ui::FirstText(*g) : nullptr;
    return t ? t->text : "<none>";
}

// Empty component that lives and dies with its scene; it serves as the owner of an alert.
struct Owner : Component {};
}  // namespace

TEST(NativeDialogs, TheCompletionReceivesThePressedLabelByPathOrByLabel) {
    struct Case {
        const char* press;  // a label, or a path when it contains '/'
        const char* expected;
    };
    for (Case c :
         {Case{"Purchase", "Purchase"}, Case{"Cancel", "Cancel"},
          Case{"NativeAlert/Buttons/Purchase", "Purchase"}, Case{"NativeAlert/Buttons/Cancel", "Cancel"}}) {
        test::HeadlessWorld world;
        std::vector<std::string> got;
        NativeDialogs::Get().ShowAlert("Confirm your purchase", "Do you want to buy Bullets for 10 Coins?",
                                       {"Purchase", "Cancel"},
                                       [&](const std::string& l) { got.push_back(l); });
        EXPECT_TRUE(Dialogs().dialogShown());
        EXPECT_EQ(TextOf("NativeAlert/Title"), "Confirm your purchase");
        EXPECT_EQ(TextOf("NativeAlert/Message"), "Do you want to buy Bullets for 10 Coins?");
        EXPECT_GT(Need(Need(Dialogs().dialogPanel()).GetComponent<Canvas>()).sortingOrder, 30020)
            << "above the ads";

        const std::string press = c.press;
        // A '/' sends the press through the UI as a click on that path; a bare label goes directly
        // to the service. Both routes must hand the same label to the completion.
        EXPECT_TRUE(press.find('/') != std::string::npos ? world.Click(press) : Dialogs().PressButton(press));
        EXPECT_EQ(got, std::vector<std::string>{c.expected});
        EXPECT_FALSE(Dialogs().dialogShown());
        EXPECT_FALSE(Dialogs().PressButton(c.expected)) << "a closed dialog takes no second press";
        // The dialog already counts as closed, but its object is looked up after a frame has run,
        // by when it must have left the scene. The frame must not call the completion again
        // either.
        world.Frame();
        EXPECT_EQ(world.engine().FindByPath("NativeAlert"), nullptr);
        EXPECT_EQ(got.size(), 1u);
    }
}

TEST(NativeDialogs, DialogsWaitTheirTurnEvenWhenAskedForByACompletion) {
    test::HeadlessWorld world;
    std::vector<std::string> order;
    // This completion runs inside PressButton and asks for another alert while the first is
    // closing. The new alert must join the end of the queue, behind "Purchase Failed", and not
    // jump onto the screen.
    NativeDialogs::Get().ShowAlert("First", "", {"Purchase", "Cancel"}, [&](const std::string& l) {
        order.push_back("first:" + l);
        NativeDialogs::Get().ShowAlert("Item Purchased", "Bullets Added to Your Inventory !", "Ok");
    });
    NativeDialogs::Get().ShowAlert("Purchase Failed", " You don't have enough Coins.", "Ok");
    // The count leaves out the dialog on screen: one is shown and one waits.
    EXPECT_EQ(Dialogs().waitingCount(), 1u);
    EXPECT_FALSE(Dialogs().PressButton("Ok")) << "only the dialog on screen takes presses";

    ASSERT_TRUE(Dialogs().PressButton("Purchase"));
    EXPECT_EQ(TextOf("NativeAlert/Title"), "Purchase Failed") << "the one that waited comes first";
    ASSERT_TRUE(world.Click("NativeAlert/Buttons/Ok"));
    EXPECT_EQ(TextOf("NativeAlert/Title"), "Item Purchased");
    ASSERT_TRUE(Dialogs().PressButton("Ok"));
    EXPECT_FALSE(Dialogs().dialogShown());
    // The two Ok alerts are given no completion, so the first alert leaves the only entry.
    EXPECT_EQ(order, std::vector<std::string>{"first:Purchase"});
}

TEST(NativeDialogs, NoCompletionOnceTheOwnerIsGone) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) { s.CreateObject("Store")->AddComponent<Owner>(); });
    int calls = 0;
    // The owner is passed last. The completion is tied to it, while the dialog itself is not.
    NativeDialogs::Get().ShowAlert(
        "Confirm", "", {"Purchase", "Cancel"}, [&](const std::string&) { ++calls; },
        world.engine().FindObjectOfType<Owner>());
    // Loading another scene destroys Store and its Owner. The press is still accepted, but the
    // completion is dropped, so code belonging to a destroyed component does not run.
    world.LoadWith([](Scene&) {}, "Next");
    ASSERT_TRUE(Dialogs().PressButton("Purchase")) << "the dialog survives the scene change";
    EXPECT_EQ(calls, 0);
}

TEST(NativeDialogs, AnAlertWithoutButtonsGetsOkAndLabelsWithSlashesStayClickable) {
    test::HeadlessWorld world;
    std::string got;
    NativeDialogs::Get().ShowAlert("Empty", "", {}, [&](const std::string& l) { got = l; });
    // An empty button list would give a dialog that cannot be closed, so an Ok button is supplied
    // and the log mentions it.
    EXPECT_TRUE(world.LogContains("has no buttons"));
    ASSERT_TRUE(Dialogs().PressButton("Ok"));
    EXPECT_EQ(got, "Ok");

    NativeDialogs::Get().ShowAlert("Odd", "", {"Yes/No"}, [&](const std::string& l) { got = l; });
    // A slash separates names in an object path, so the button's object carries an underscore in
    // its place. The completion still receives the label as the caller wrote it.
    ASSERT_TRUE(world.Click("NativeAlert/Buttons/Yes_No"));
    EXPECT_EQ(got, "Yes/No");
}

TEST(NativeDialogs, TheReviewRequestOpensTheStorePageForThePlatform) {
    struct Case {
        RuntimePlatform platform;
        const char* url;
    };
    // The Android and Linux links are built from the package name, the iPhone link from the
    // numeric identifier, so both are supplied in each case.
    for (Case c : {Case{RuntimePlatform::Android, "market://details?id=com.example.backroads"},
                   Case{RuntimePlatform::LinuxPlayer,
                        "https://play.google.com/store/apps/details?id=com.example.backroads"},
                   Case{RuntimePlatform::IPhonePlayer,
                        "itms-apps://itunes.apple.com/app/id123456789?action=write-review"}}) {
        test::HeadlessWorld world;
        Application::SetPlatform(c.platform);
        Dialogs().SetStoreIdentifiers(StoreIdentifiers{"com.example.backroads", "123456789"});
        Dialogs().RequestReview();
        Dialogs().RequestReview();  // one review request at a time
        // The repeated request is dropped, not queued: nothing waits behind the dialog on screen.
        EXPECT_EQ(Dialogs().waitingCount(), 0u);
        EXPECT_EQ(TextOf("NativeAlert/Title"), LocalNativeDialogs::kReviewTitle);
        ASSERT_TRUE(Dialogs().PressButton(LocalNativeDialogs::kReviewRate));
        EXPECT_EQ(world.CountLog(std::string("OpenURL(test): ") + c.url), 1);
    }
}

TEST(NativeDialogs, TheReviewRequestUsesTheConfiguredIdentifiers) {
    test::HeadlessWorld world;
    const std::string root = (world.dataDir() / "resources").string();
    // SetStoreIdentifiers is not called in this test, so the identifiers can come only from
    // config/app.json. The file is written before the root is pointed at its folder.
    ASSERT_TRUE(Files::EnsureFolder(root + "/config"));
    ASSERT_TRUE(Files::WriteAtomic(root + "/config/app.json",
                                   R"({"androidPackageName": "com.example.configured", "iosAppId": "42"})"));
    Resources::SetRoot(root);
    Application::SetPlatform(RuntimePlatform::Android);
    Dialogs().RequestReview();
    ASSERT_TRUE(Dialogs().PressButton(LocalNativeDialogs::kReviewRate));
    EXPECT_EQ(world.CountLog("OpenURL(test): market://details?id=com.example.configured"), 1);
    // Clears the root set above so that later tests in this process do not read this
    // configuration.
    Resources::SetRoot(std::nullopt);
}

TEST(NativeDialogs, NoReviewRequestWithoutAUsableStoreIdentifier) {
    // An empty name, one with a semicolon and spaces, one with a leading dash and one with an
    // empty first part. Each is refused before a dialog appears, so none of them ends up in a
    // store link.
    for (const char* id : {"", "com.example;rm -rf", "-p com.x", ".com"}) {
        test::HeadlessWorld world;
        Application::SetPlatform(RuntimePlatform::Android);
        Dialogs().SetStoreIdentifiers(StoreIdentifiers{id, ""});
        Dialogs().RequestReview();
        EXPECT_FALSE(Dialogs().dialogShown()) << id;
        EXPECT_TRUE(world.LogContains("no review request")) << id;
    }
}

TEST(NativeDialogs, TheShareSheetReportsSharedOrClosed) {
    test::HeadlessWorld world;
    std::vector<ShareResult> results;
    std::string clipboard;
    // The sink receives the copied text, which lets the test compare it with what the service
    // itself remembers.
    Dialogs().SetClipboardSink([&](const std::string& t) { clipboard = t; });
    Dialogs().Share("Play Backroads!", [&](ShareResult r) { results.push_back(r); });
    EXPECT_EQ(TextOf("NativeAlert/Message"), "Play Backroads!");
    ASSERT_TRUE(Dialogs().PressButton(LocalNativeDialogs::kShareCopy));
    Dialogs().Share("Again", [&](ShareResult r) { results.push_back(r); });
    ASSERT_TRUE(Dialogs().PressButton(LocalNativeDialogs::kShareCancel));
    EXPECT_EQ(results, (std::vector<ShareResult>{ShareResult::Shared, ShareResult::Closed}));
    // The second sheet was closed with its cancel button, so "Again" must not have replaced the
    // text copied from the first.
    EXPECT_EQ(clipboard, "Play Backroads!");
    EXPECT_EQ(Dialogs().clipboardText(), "Play Backroads!");
}
