/*
 * Builds the mission's canvas and returns pointers to the parts that change during play.
 * BuildMissionUi makes the two control canvases, then the texts and the HUD node, then the panels,
 * handing one MissionUi to helpers that fill it in and read what earlier steps stored. Input
 * leaves by two routes: on-screen keys and sticks feed named keys, buttons and axes, while buttons
 * such as Pause and Restart call the level manager. Creation order is also drawing order, so a
 * step moved earlier ends up beneath those after it.
 */
#include "content/MissionUi.h"

#include "content/MissionControls.h"
#include "content/OptionsScreen.h"
#include "missions/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/packages/touch/OnScreenControls.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/CoversPlay.h"
#include "platform/ui/UiBuilders.h"

namespace br::content::mission {
namespace {

constexpr Vector2 kRoundButton{96, 96};
constexpr Color kControl{0.15f, 0.18f, 0.22f, 0.55f};
constexpr Color kKey{0.20f, 0.42f, 0.70f, 0.80f};

// A button that taps an on-screen key or button of the touch-input package when clicked.
GameObject* MakeKey(Transform& parent, const std::string& name, const std::string& label,
                    const UiPlace& place, const std::string& key, const std::string& button) {
    // The button gets no click handler of its own; the OnScreenKey on the same object does the
    // work, so these controls need no level manager.
    Button* b = MakeButton(parent, name, label, place, {}, kKey, 30);
    b->gameObject().AddComponent<OnScreenKey>(key, button);
    return &b->gameObject();
}

// A stick (or a look pad when `pad`) that feeds two axes.
GameObject* MakeStick(Transform& parent, const std::string& name, const UiPlace& place,
                      const std::string& xAxis, const std::string& yAxis, bool pad) {
    GameObject* obj = MakePanel(parent, name, place, pad ? Color{1, 1, 1, 0.04f} : kControl);
    auto* stick = obj->AddComponent<OnScreenStick>();
    stick->horizontalAxis = xAxis;
    stick->verticalAxis = yAxis;
    // A stick's output is held to unit length, while the look pad's is left unclamped so that a
    // fast drag can turn the view further than a slow one.
    stick->clampToUnit = !pad;
    return obj;
}

// The three ways out of a finished or paused play, as a row of buttons near the bottom of a screen.
void AddNavigationRow(Transform& screen, LevelManager* manager, float y) {
    // Buttons 200 wide at -220, 0 and 220 leave gaps of 20 and span -320 to 320, which fits the
    // 760 wide panels that use this row.
    MakeButton(screen, "Restart", "Restart", UiPlace::Box({0.5f, 0.5f}, {200, 56}, {-220, y}),
               Call(manager, &LevelManager::Restart));
    MakeButton(screen, "MainMenu", "Main Menu", UiPlace::Box({0.5f, 0.5f}, {200, 56}, {0, y}),
               Call(manager, &LevelManager::toMainMenu), palette::kQuiet);
    MakeButton(screen, "LevelSelection", "Levels", UiPlace::Box({0.5f, 0.5f}, {200, 56}, {220, y}),
               Call(manager, &LevelManager::toLevelSelection), palette::kQuiet);
}

// Escape and the loss of the window's focus press the pause button, as a player would.
void AddPauseShortcut(Button* pause) {
    // The shortcut sits on the pause button's own object. Both control canvases have such a
    // button, so pausing works on foot and while driving.
    if (!pause) return;
    pause->gameObject().AddComponent<ShortcutButton>()->onFocusLost = true;
}

void BuildFootControls(MissionUi& ui, LevelManager* manager) {
    Transform& foot = ui.playerCanvas->transform();
    // The look pad first, so that the buttons drawn after it take the pointer over it.
    MakeStick(foot, "LookPad", {{0.5f, 0}, {1, 1}, {0, 0}, {0, -80}}, "Mouse X", "Mouse Y", true);
    MakeStick(foot, "MoveStick", UiPlace::Box({0, 0}, {220, 220}, {160, 160}), "Horizontal", "Vertical",
              false);
    // The round buttons are 96 wide and their columns stand 110 apart (-90, -200, -310), which
    // leaves 14 between neighbours.
    MakeKey(foot, "Jump", "Jump", UiPlace::Box({1, 0}, kRoundButton, {-90, 90}), "", "Jump");
    MakeKey(foot, "Run", "Run", UiPlace::Box({1, 0}, kRoundButton, {-200, 70}), "", "Fire3");
    MakeKey(foot, "E", "E", UiPlace::Box({1, 0}, kRoundButton, {-90, 200}), "E", "");
    ui.grabButton = MakeKey(foot, "Grab", "Grab", UiPlace::Box({1, 0}, kRoundButton, {-200, 200}), "O", "");
    // Grab and Sell are hidden once built, and their objects are kept in `ui` because play has to
    // show them later; the other keys stay up with the canvas.
    ui.grabButton->SetActive(false);
    ui.sellButton =
        MakeKey(foot, "SellBtn", "Sell", UiPlace::Box({1, 0}, kRoundButton, {-310, 200}), "L", "");
    ui.sellButton->SetActive(false);
    AddPauseShortcut(MakeButton(foot, "Pause", "II", UiPlace::Box({1, 1}, {64, 64}, {-50, -50}),
                                Call(manager, &LevelManager::GamePaused), palette::kQuiet));
}

void BuildDrivingControls(MissionUi& ui, LevelManager* manager) {
    Transform& drive = ui.vehicleCanvas->transform();
    // Left and right steer, up and down drive and reverse.
    MakeStick(drive, "DriveStick", UiPlace::Box({0, 0}, {240, 240}, {170, 170}), "Horizontal", "Vertical",
              false);
    // Brake taps the same "Jump" button as the on-foot Jump key, and the drive stick feeds the
    // same axes as the move stick. Renaming an input on one canvas therefore leaves the other on
    // the old name.
    MakeKey(drive, "Brake", "Brake", UiPlace::Box({1, 0}, kRoundButton, {-90, 90}), "", "Jump");
    MakeKey(drive, "E", "E", UiPlace::Box({1, 0}, kRoundButton, {-90, 200}), "E", "");
    AddPauseShortcut(MakeButton(drive, "Pause", "II", UiPlace::Box({1, 1}, {64, 64}, {-50, -50}),
                                Call(manager, &LevelManager::GamePaused), palette::kQuiet));
    // Hidden after its controls are in place, so play opens with the on-foot canvas alone.
    ui.vehicleCanvas->SetActive(false);
}

void BuildPanels(MissionUi& ui, LevelManager* manager) {
    Transform& root = ui.canvas->transform();

    ui.tutorialPanel = MakeTitledScreen(root, "TutorialPanel", "How to play", {760, 460});
    MakeText(ui.tutorialPanel->transform(), "Text",
             "Walk with the stick on the left and look around with the right half of the screen.\n"
             "Walk up to the car and press E to get in; drive with the stick and press E again to get out.\n"
             "Point at things and press Grab to pick them up; sell them at the shop.\n"
             "Reach each glowing marker before the time runs out.",
             UiPlace::Box({0.5f, 0.5f}, {700, 240}, {0, 10}), 24);
    MakeButton(ui.tutorialPanel->transform(), "Continue", "Continue",
               UiPlace::Box({0.5f, 0.5f}, {240, 60}, {0, -180}), Call(manager, &LevelManager::Continue),
               palette::kAccept);

    ui.sellPanel = MakeTitledScreen(root, "SellPanel", "Shop", {520, 360});
    Transform& sell = ui.sellPanel->transform();
    MakeText(sell, "PriceLabel", "Price", UiPlace::Box({0.5f, 0.5f}, {200, 40}, {-110, 50}), 26);
    ui.price =
        MakeText(sell, "Price", "", UiPlace::Box({0.5f, 0.5f}, {200, 40}, {110, 50}), 30, palette::kTitle);
    MakeText(sell, "ItemsLabel", "Items", UiPlace::Box({0.5f, 0.5f}, {200, 40}, {-110, 0}), 26);
    ui.items =
        MakeText(sell, "Items", "", UiPlace::Box({0.5f, 0.5f}, {200, 40}, {110, 0}), 30, palette::kTitle);
    // This button calls SellItems directly, unlike SellBtn on the on-foot canvas, which taps the L
    // key.
    MakeButton(sell, "Sell", "Sell", UiPlace::Box({0.5f, 0.5f}, {200, 56}, {-110, -120}),
               Call(manager, &LevelManager::SellItems), palette::kAccept);
    // Walking away without selling: the panel just goes.
    Ref<GameObject> sellPanel(ui.sellPanel);
    // The handler holds a Ref and looks the panel up at each click, so a click after the panel is
    // gone does nothing. It needs no level manager either.
    MakeButton(
        sell, "Close", "Close", UiPlace::Box({0.5f, 0.5f}, {200, 56}, {110, -120}),
        [sellPanel] {
            if (GameObject* p = sellPanel.get()) p->SetActive(false);
        },
        palette::kQuiet);

    ui.revivePanel = MakeTitledScreen(root, "revivePanel", "Out of time", {560, 380});
    Transform& revive = ui.revivePanel->transform();
    MakeText(revive, "Offer", "Watch a video to get two more minutes?",
             UiPlace::Box({0.5f, 0.5f}, {500, 40}, {0, 70}), 26);
    // The "5" is just the opening text; the pointer is kept in `ui` so that the number can be
    // rewritten while the offer is up.
    ui.reviveText = MakeText(revive, "ReviveTxt", "5", UiPlace::Box({0.5f, 0.5f}, {200, 80}, {0, 0}), 64,
                             palette::kTitle);
    MakeButton(revive, "Video", "Watch video", UiPlace::Box({0.5f, 0.5f}, {240, 60}, {-130, -120}),
               Call(manager, &LevelManager::Revive), palette::kAccept);
    MakeButton(revive, "Close", "No thanks", UiPlace::Box({0.5f, 0.5f}, {200, 60}, {130, -120}),
               Call(manager, &LevelManager::CloseReviveMe), palette::kRefuse);

    ui.passedPanel = MakeTitledScreen(root, "LevelPassedPanel", "Level passed", {760, 320});
    MakeText(ui.passedPanel->transform(), "Text", "The next level is unlocked.",
             UiPlace::Box({0.5f, 0.5f}, {700, 40}, {0, 20}), 26);
    AddNavigationRow(ui.passedPanel->transform(), manager, -90);

    // The object's name is part of its path, so this spelling has to agree with the path listed in
    // MissionLayout.h.
    ui.failedPanel = MakeTitledScreen(root, "LevelFaieldPanel", "Level failed", {760, 320});
    MakeText(ui.failedPanel->transform(), "Text", "Try again?",
             UiPlace::Box({0.5f, 0.5f}, {700, 40}, {0, 20}), 26);
    AddNavigationRow(ui.failedPanel->transform(), manager, -90);

    ui.pausePanel = MakeTitledScreen(root, "LevelPausePanel", "Paused", {760, 360});
    MakeButton(ui.pausePanel->transform(), "Resume", "Resume", UiPlace::Box({0.5f, 0.5f}, {240, 60}, {0, 30}),
               Call(manager, &LevelManager::GameResume), palette::kAccept);
    AddNavigationRow(ui.pausePanel->transform(), manager, -90);
}

}  // namespace

GameObject* MakeTitledScreen(Transform& parent, const std::string& name, const std::string& title,
                             Vector2 box) {
    GameObject* screen = MakeScreen(parent, name, box);
    screen->AddComponent<CoversPlay>();  // play takes no input while the screen is up
    // The title is 40 narrower than the box and its centre lies 50 below the top edge: a 760 by
    // 460 box gives a width of 720 and y = 180, measured from the middle.
    MakeText(screen->transform(), "Title", title,
             UiPlace::Box({0.5f, 0.5f}, {box.x - 40, 60}, {0, box.y * 0.5f - 50}), 44, palette::kTitle);
    // The screen is already hidden when the caller gets it, so texts and buttons are added out of
    // sight and it appears when something activates it.
    screen->SetActive(false);
    return screen;
}

MissionUi BuildMissionUi(Scene& scene, LevelManager* manager) {
    MissionUi ui;
    ui.canvas = MakeCanvas(scene);
    Transform& root = ui.canvas->transform();

    // The canvas object must be stored in `ui` before its controls are built, since
    // BuildFootControls dereferences ui.playerCanvas; the vehicle canvas follows the same order.
    ui.playerCanvas = scene.CreateObject("PlayerCanvas", &root);
    Place(*ui.playerCanvas, UiPlace::Fill());
    BuildFootControls(ui, manager);
    ui.vehicleCanvas = scene.CreateObject("VehicleCanvas", &root);
    Place(*ui.vehicleCanvas, UiPlace::Fill());
    BuildDrivingControls(ui, manager);

    ui.objective = MakeText(root, "Objectivetxt", "", UiPlace::Row(1, 48, -40, 260), 30);
    ui.timer =
        MakeText(root, "TimerTxt", "", UiPlace::Box({1, 1}, {160, 48}, {-160, -50}), 36, palette::kTitle);
    // Guidance and feedback (MissionHud.h) go here, under the panels that cover play.
    ui.hud = scene.CreateObject("Hud", &root);
    Place(*ui.hud, UiPlace::Fill());

    // The panels come after the controls, texts and HUD so that they cover them. This must also
    // run before the options screen is added, because that call dereferences ui.pausePanel.
    BuildPanels(ui, manager);
    AddControlsLayout(ui);
    // The player's options, from the pause screen too.
    AddOptionsScreen(root, *ui.pausePanel, {-250, 30});
    return ui;
}

}  // namespace br::content::mission
