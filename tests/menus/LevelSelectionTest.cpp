// The kit level selection: the level grid from a panel of buttons, locking by the unlocked and
// playable counts, the highlight and the description, and the next and back buttons with their
// latch and targets.

#include "MenuFixture.h"
#include "menus/GDK_LevelSelection.h"
#include "platform/core/GameObject.h"
#include "platform/packages/fader/ScreenFader.h"
#include "platform/ui/Ui.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "support/RecordingFader.h"

namespace br::test {
namespace {

// The set-up of one test. The grid table fills the first four fields by position, so {12, 10, 3,
// true} means buttons, playable, unlocked and lock; inserting or reordering fields here would
// silently change those rows.
struct Options {
    int buttons = 12;
    int playable = 10;
    int unlocked = 3;
    bool lock = true;
    bool dynamicLabels = true;
    bool loadingScreen = true;
    bool withSound = true;
    float fade = 0.8f;
};

class LevelSelectionTest : public MenuTest {
protected:
    RecordingFader* fader = nullptr;
    Ref<GDK_LevelSelection> selection;
    std::vector<Ref<Button>> buttons;  // in the panel's order

    // Prepares the fader, the settings and the save data before the load, since the scene reads
    // them as it starts, and then runs one frame so that the grid is built before a test looks at
    // it.
    GDK_LevelSelection& Open(const Options& o = {}) {
        auto f = std::make_unique<RecordingFader>();
        fader = f.get();
        ScreenFader::Install(std::move(f));
        GDK_Settings& settings = GDK_Settings::Instance();
        // The settings are a shared instance, so these are assigned on every call and not left as
        // an earlier Open set them.
        settings.PlayableLevels = o.playable;
        settings.enableLevelLocking = o.lock;
        settings.fadeDuration = o.fade;
        SaveData::Instance().LevelUnlocked = o.unlocked;
        world.LoadWith([&](Scene& s) {
            if (o.withSound) AddTestSoundController(s);
            auto* sel = s.CreateObject("LevelSelection")->AddComponent<GDK_LevelSelection>();
            sel->EnableLoadingScreen = o.loadingScreen;
            sel->EnableDynamicLabels = o.dynamicLabels;
            sel->PreviousScene = Scenes::MainMenu;
            sel->NextScene = Scenes::GamePlay;
            GameObject* panel = s.CreateObject("Levels");
            panel->AddComponent<RectTransform>();
            buttons.clear();
            for (int i = 0; i < o.buttons; ++i) {
                // The children's order under the panel gives the level numbers: level n is
                // buttons[n - 1].
                GameObject* b = s.CreateObject("Button", &panel->transform());
                // Differs from the 10 by 10 of the highlight frame, so the test can tell that the
                // frame has taken over the button's size.
                b->AddComponent<RectTransform>()->sizeDelta = {90, 70};
                buttons.emplace_back(b->AddComponent<Button>());
                // A placeholder that no level number can equal, which shows whether the label was
                // ever written.
                s.CreateObject("Label", &b->transform())->AddComponent<Text>()->text = "?";
                sel->LevelInfo.push_back("Level info " + std::to_string(i + 1));
            }
            sel->LevelsPanel = panel;
            GameObject* frame = s.CreateObject("Highlight");
            frame->AddComponent<RectTransform>()->sizeDelta = {10, 10};
            sel->HighlightState = frame;
            sel->InfoPanel = s.CreateObject("Info");
            sel->InfoText = s.CreateObject("InfoText")->AddComponent<Text>();
            selection = sel;
        });
        // SaveData is read by InitializeGame at creation; set the count again for the first frame.
        SaveData::Instance().LevelUnlocked = o.unlocked;
        world.Frame();
        return *selection;
    }
    // Takes a level number from 1 and expects the button to have a text below it; the result is
    // dereferenced without a check.
    Text& LabelOf(int level) { return *Ui::FirstText(buttons[static_cast<size_t>(level - 1)]->gameObject()); }
    // Counts plays of the effects source whatever the clip, and gives 0 without a controller. The
    // tests compare it with a value taken just before the action.
    int clicks() const {
        GDK_SoundController* s = GDK_SoundController::Instance();
        AudioSource* sfx = s ? s->sfxAudioSource.get() : nullptr;
        return sfx ? sfx->playCount() : 0;
    }
};

// With locking, the open levels run up to the smaller of the two counts: 3 unlocked of 10 gives 3,
// and 12 unlocked of 10 gives 10. The highest open level is then selected. Without locking the
// playable 10 are open whatever is unlocked, and level 1 is selected. Levels 11 and 12 have
// buttons but stay closed in every row.
TEST_F(LevelSelectionTest, GridOpensTheUnlockedAndPlayableLevelsAndSelectsTheStart) {
    struct Case {
        const char* what;
        Options o;
        int open;      // levels 1..open interactable, the rest closed
        int selected;  // highlighted at start
    } cases[] = {
        {"locked, 3 of 10 unlocked", {12, 10, 3, true}, 3, 3},
        {"locked, more unlocked than playable", {12, 10, 12, true}, 10, 10},
        {"unlocked", {12, 10, 3, false}, 10, 1},
    };
    for (const Case& k : cases) {
        world.Relaunch();
        InstallBuild();
        GDK_LevelSelection& sel = Open(k.o);
        // An assertion, because the checks below index the buttons up to 12.
        ASSERT_EQ(sel.LevelButtons.size(), 12u) << k.what;
        EXPECT_EQ(GameManager::Instance().CurrentLevel, k.selected) << k.what;
        EXPECT_EQ(sel.InfoText->text, "Level info " + std::to_string(k.selected)) << k.what;
        GameObject& frame = *sel.HighlightState;
        EXPECT_TRUE(frame.activeSelf()) << k.what;
        // The highlight is a single frame that is moved under the selected button, so its parent
        // tells which level is marked.
        EXPECT_EQ(frame.transform().parent(), &buttons[static_cast<size_t>(k.selected - 1)]->transform())
            << k.what;
        auto& rect = *frame.GetComponent<RectTransform>();
        if (k.o.lock) {
            // Offsets to the anchors first, then the button's size.
            EXPECT_EQ(rect.sizeDelta, Vector2(90, 70)) << k.what;
        } else {
            // Zero offsets put the edges of the frame exactly on its anchors; no button size is
            // applied afterwards in this case.
            EXPECT_EQ(rect.offsetMin(), Vector2(0, 0)) << k.what;
            EXPECT_EQ(rect.offsetMax(), Vector2(0, 0)) << k.what;
        }
        for (int n = 1; n <= 12; ++n) {
            const bool open = n <= k.open;
            EXPECT_EQ(buttons[static_cast<size_t>(n - 1)]->interactable, open) << k.what << " level " << n;
            EXPECT_EQ(buttons[static_cast<size_t>(n - 1)]->gameObject().name, std::to_string(n));
            Text* label = Ui::FirstText(buttons[static_cast<size_t>(n - 1)]->gameObject());
            ASSERT_NE(label, nullptr);
            // A closed level has its label switched off, yet the number is written to it all the
            // same, as the next check shows.
            EXPECT_EQ(label->enabled(), open) << k.what << " level " << n;
            EXPECT_EQ(label->text, std::to_string(n));
        }
    }
}

// Index 1 is level 2, within the 3 that are unlocked by default; index 5 is level 6 and therefore
// closed. One click moves the session level, the description and the highlight together and makes
// a single sound.
TEST_F(LevelSelectionTest, ClickingALevelSelectsItThenSounds) {
    GDK_LevelSelection& sel = Open();
    const int before = clicks();
    ASSERT_TRUE(buttons[1]->Click());
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
    EXPECT_EQ(sel.InfoText->text, "Level info 2");
    EXPECT_EQ(sel.HighlightState->transform().parent(), &buttons[1]->transform());
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_FALSE(buttons[5]->Click()) << "a closed level takes no click";
}

// The labels are switched off for open and closed levels alike, and the "?" shows that no number
// was written to them.
TEST_F(LevelSelectionTest, WithoutDynamicLabelsEveryLabelIsHidden) {
    Open({.dynamicLabels = false});
    for (int n = 1; n <= 12; ++n) {
        EXPECT_FALSE(LabelOf(n).enabled()) << n;
        EXPECT_EQ(LabelOf(n).text, "?") << n;
    }
}

// With 10 playable levels, 0 and -4 are raised to 1 and 25 is lowered to 10, each with a warning.
// 11 is also shown as 10 but without one, since it is the count left by completing level 10.
TEST_F(LevelSelectionTest, SavedUnlockedCountOutsideTheLevelsIsClampedWithAWarningUnlessAllAreDone) {
    struct Case {
        int saved, start;
        bool warned;  // one past the playable levels is what finishing the last one records
    } cases[] = {{0, 1, true}, {-4, 1, true}, {25, 10, true}, {11, 10, false}};
    for (const Case& k : cases) {
        world.Relaunch();
        InstallBuild();
        // Cleared before Open, as the warning is expected while the scene starts.
        world.ClearLog();
        GDK_LevelSelection& sel = Open({.unlocked = k.saved});
        EXPECT_EQ(GameManager::Instance().CurrentLevel, k.start) << k.saved;
        EXPECT_TRUE(buttons[0]->interactable);
        EXPECT_EQ(world.CountLog(LogLevel::Warning,
                                 "GDK_LevelSelection: the save record unlocks " + std::to_string(k.saved) +
                                     " levels, outside 1 to 10; showing " + std::to_string(k.start)),
                  k.warned ? 1 : 0)
            << k.saved;
        // The clamp applies to what the screen shows; writing it back would change the player's
        // record just by opening the menu.
        EXPECT_EQ(SaveData::Instance().LevelUnlocked, k.saved) << "the record keeps its value";
        EXPECT_EQ(sel.UnlockedLevels(), k.start);
    }
}

// Level 1 is a case of its own: it loads build index 3 with a 0.5 second fade, passing over both
// the configured 0.8 and the loading screen. Other levels follow EnableLoadingScreen, and back
// goes straight to the previous scene even when that is on.
TEST_F(LevelSelectionTest, NextAndBackGoWhereTheyShouldOnce) {
    struct Case {
        const char* what;
        int level;
        bool loadingScreen;
        bool back;
        std::string load;
        Scenes nextToLoad;
    } cases[] = {
        {"level 1 opens index 3 with 0.5 s fades", 1, true, false, "#3@0.50", Scenes::SplashScreen},
        {"level 3 through the loading screen", 3, true, false, "LoadingScreen@0.80", Scenes::GamePlay},
        {"level 3 directly", 3, false, false, "GamePlay@0.80", Scenes::SplashScreen},
        {"back never through the loading screen", 3, true, true, "MainMenu@0.80", Scenes::SplashScreen},
    };
    for (const Case& k : cases) {
        world.Relaunch();
        InstallBuild();
        // With 5 unlocked the screen starts on level 5, so SelectLevel below really changes the
        // selection in each row.
        GDK_LevelSelection& sel = Open({.unlocked = 5, .loadingScreen = k.loadingScreen});
        sel.SelectLevel(k.level);
        const int before = clicks();
        if (k.back)
            sel.BackButton();
        else
            sel.NextButton();
        EXPECT_EQ(fader->loads, std::vector<std::string>{k.load}) << k.what;
        EXPECT_EQ(GameManager::Instance().NextSceneToLoad, k.nextToLoad) << k.what;
        EXPECT_EQ(clicks(), before + 1) << k.what;
        // Next must record level selection as the start of the session: the gameplay controller
        // replaces the chosen mode with its own ModeType when it finds GamePlay here.
        EXPECT_EQ(GameManager::Instance().SessionStartScene,
                  k.back ? Scenes::GamePlay : Scenes::LevelSelection)
            << k.what;
        // The latch is shared by the two buttons, so after either one has been pressed neither
        // loads nor sounds again.
        sel.NextButton();
        sel.BackButton();
        EXPECT_EQ(fader->loads.size(), 1u) << k.what << ": only the first press acts";
        EXPECT_EQ(clicks(), before + 1) << k.what;
    }
}

// Sound is optional: the buttons get their select listener alone, and going on to the next scene
// must work with no controller to play the click.
TEST_F(LevelSelectionTest, WithoutASoundControllerNothingSounds) {
    GDK_LevelSelection& sel = Open({.withSound = false});
    EXPECT_EQ(GDK_SoundController::Instance(), nullptr);
    for (const Ref<Button>& b : buttons) EXPECT_EQ(b->listenerCount(), 1u) << "select only, no click sound";
    sel.NextButton();
    EXPECT_EQ(fader->loads.size(), 1u);
}

}  // namespace
}  // namespace br::test
