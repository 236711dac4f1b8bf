/*
 * Builds a challenge's screens on the mission's canvas and hands each one to the controller
 * through its Interface, so that the controller can show and fill them later. The buttons run the
 * other way: each calls a method of the same controller. The mission's objective and timer texts
 * are reused rather than copied, and its two pause buttons are redirected. Object names given here
 * make up the click paths in the header, so a renamed object needs its path changed too. The
 * canvas and the timer must exist beforehand, as both are dereferenced unchecked.
 */
#include "content/ChallengeUi.h"

#include "content/MissionControls.h"
#include "content/MissionLayout.h"
#include "platform/core/GameObject.h"
#include "platform/io/PlayerOptions.h"
#include "platform/ui/UiBuilders.h"

namespace br::content::challenge {
namespace {

// The mission's key help for the device and the player's bindings, kept up to date by its layout.
void AddControlsHelp(const mission::MissionUi& ui, Transform& screen, UiPlace place, int fontSize) {
    // The text starts empty. A layout on the canvas takes it over; without one it is filled once,
    // from the device and bindings of this moment, and does not follow later changes.
    Text* text = MakeText(screen, "Controls", "", place, fontSize);
    if (auto* layout = ui.canvas->GetComponent<mission::ControlsLayout>())
        layout->AddControlsHelp(*text);
    else
        text->text =
            mission::ControlsLayout::ControlsText(mission::ControlsLayout::Device(), PlayerOptions::Get());
}

// Offsets run from the screen's centre. Buttons are 200 wide, so neighbours in a row need x values
// more than 200 apart: steps of 220 leave a gap of 20.
Button* RowButton(Transform& screen, const std::string& name, const std::string& label, float x, float y,
                  std::function<void()> onClick, Color color = palette::kButton) {
    return MakeButton(screen, name, label, UiPlace::Box({0.5f, 0.5f}, {200, 56}, {x, y}), std::move(onClick),
                      color);
}

// The mission's pause button at `at` now pauses through the controller.
void Rebind(Scene& scene, const char* at, GDK_GameController& c) {
    GameObject* obj = scene.FindByPath(at);
    Button* b = obj ? obj->GetComponent<Button>() : nullptr;
    // A scene without this object, or an object without a Button, is left as it is and nothing is
    // reported.
    if (!b) return;
    // The old listeners go first, otherwise one click would also run the mission's own pause
    // handling.
    b->RemoveAllListeners();
    b->AddListener(Call(&c, &GDK_GameController::PauseGame));
}

}  // namespace

void BuildChallengeUi(Scene& scene, const mission::MissionUi& ui, GDK_GameController& c) {
    Transform& root = ui.canvas->transform();
    GDK::GameController::GamePlayUI& in = c.Interface;
    in.ObjectiveText = ui.objective;
    in.TimerText = ui.timer;
    // The controller gets both the text to write the time into and the object carrying it, which
    // can be switched on and off as a whole.
    in.GameTimer = &ui.timer->gameObject();
    Rebind(scene, mission::path::kFootPause, c);
    Rebind(scene, mission::path::kVehiclePause, c);

    GameObject* brief = mission::MakeTitledScreen(root, "LevelBrief", "Challenge", {760, 460});
    in.LevelBrief = brief;
    // Left empty for the challenge's own briefing. The heights are fitted together: this box
    // covers y 45 to 145, the key help -130 to 30 and the Play button -208 to -152, so enlarging
    // one means moving the others.
    in.BriefingText =
        MakeText(brief->transform(), "Text", "", UiPlace::Box({0.5f, 0.5f}, {700, 100}, {0, 95}), 28);
    AddControlsHelp(ui, brief->transform(), UiPlace::Box({0.5f, 0.5f}, {700, 160}, {0, -50}), 20);
    RowButton(brief->transform(), "Play", "Play", 0, -180, Call(&c, &GDK_GameController::HideLevelBrief),
              palette::kAccept);

    GameObject* pause = mission::MakeTitledScreen(root, "PauseScreen", "Paused", {980, 360});
    in.PauseScreen = pause;
    Transform& p = pause->transform();
    RowButton(p, "Resume", "Resume", 0, 40, Call(&c, &GDK_GameController::ResumeGame), palette::kAccept);
    // Four places 220 apart, at -330, -110, 110 and 330, centre the row on the screen; with the
    // button widths it spans -430 to 430. Resume sits alone above it.
    RowButton(p, "Restart", "Restart", -330, -90, Call(&c, &GDK_GameController::LoadCurrentLevel));
    RowButton(p, "Settings", "Settings", -110, -90, Call(&c, &GDK_GameController::OpenSettings));
    // The object is called Leave while the player reads "Challenges"; paths use the object's name,
    // so the label can change freely.
    RowButton(p, "Leave", "Challenges", 110, -90, Call(&c, &GDK_GameController::LoadPreviousLevel),
              palette::kQuiet);
    // The row's fourth place stays free for the store's button.
    Place(*scene.CreateObject("StoreSlot", &p), UiPlace::Box({0.5f, 0.5f}, {200, 56}, {330, -90}));

    GameObject* settings = mission::MakeTitledScreen(root, "SettingsScreen", "Settings", {760, 360});
    in.SettingsScreen = settings;
    AddControlsHelp(ui, settings->transform(), UiPlace::Box({0.5f, 0.5f}, {700, 180}, {0, 30}), 20);
    RowButton(settings->transform(), "Close", "Close", 0, -120, Call(&c, &GDK_GameController::CloseSettings));

    GameObject* complete = mission::MakeTitledScreen(root, "LevelComplete", "Challenge complete", {760, 320});
    in.LevelComplete = complete;
    MakeText(complete->transform(), "Text", "On to the next challenge?",
             UiPlace::Box({0.5f, 0.5f}, {700, 40}, {0, 20}), 26);
    RowButton(complete->transform(), "Replay", "Replay", -220, -90,
              Call(&c, &GDK_GameController::LoadCurrentLevel));
    RowButton(complete->transform(), "Next", "Next", 0, -90, Call(&c, &GDK_GameController::LoadNextLevel),
              palette::kAccept);
    RowButton(complete->transform(), "Menu", "Challenges", 220, -90,
              Call(&c, &GDK_GameController::LoadPreviousLevel), palette::kQuiet);

    GameObject* all = mission::MakeTitledScreen(root, "GameComplete", "Every challenge done!", {760, 320});
    in.GameComplete = all;
    MakeText(all->transform(), "Text", "You have finished the last challenge.",
             UiPlace::Box({0.5f, 0.5f}, {700, 40}, {0, 20}), 26);
    RowButton(all->transform(), "Replay", "Replay", -120, -90,
              Call(&c, &GDK_GameController::LoadCurrentLevel));
    // With no further challenge to go on to, the way back to the list takes the accept colour that
    // Next has on the screen before.
    RowButton(all->transform(), "Menu", "Challenges", 120, -90,
              Call(&c, &GDK_GameController::LoadPreviousLevel), palette::kAccept);

    GameObject* failed = mission::MakeTitledScreen(root, "LevelFailed", "Challenge failed", {760, 320});
    in.LevelFailed = failed;
    // No text is made on this screen: the space above the buttons, which reach up to y -62, is
    // where the reason panel lies, from -25 to 45.
    RowButton(failed->transform(), "Retry", "Retry", -120, -90,
              Call(&c, &GDK_GameController::LoadCurrentLevel), palette::kAccept);
    RowButton(failed->transform(), "Menu", "Challenges", 120, -90,
              Call(&c, &GDK_GameController::LoadPreviousLevel), palette::kQuiet);

    // Above the outcome screens' boxes.
    GameObject* rewards = MakePanel(root, "RewardsPanel", UiPlace::Box({0.5f, 0.5f}, {420, 70}, {0, 215}));
    in.RewardsPanel = rewards;
    // The list is appended to, so building twice on the same controller would leave a second entry
    // for the first reward.
    in.RewardsText.emplace_back(
        MakeText(rewards->transform(), "Reward0", "", UiPlace::Fill(8), 36, palette::kTitle));
    // Rewards and reason are panels of their own beside the outcome screens, not children of them,
    // so they start hidden and have to be switched on separately.
    rewards->SetActive(false);
    GameObject* reason = MakePanel(root, "ReasonPanel", UiPlace::Box({0.5f, 0.5f}, {700, 70}, {0, 10}));
    in.ReasonPanel = reason;
    in.ReasonText = MakeText(reason->transform(), "Text", "", UiPlace::Fill(8), 28);
    // The icon is the panel's own background image, so a sprite set on it fills the plate behind
    // the text.
    in.ReasonIcon = reason->GetComponent<Image>();
    reason->SetActive(false);

    // Assigning replaces any reasons the controller already held. The order fixes the indices: 0
    // is running out of time, 1 is being caught.
    c.Reasons = {{Sprite{"TimeUp", nullptr}, "The time ran out."},
                 {Sprite{"Caught", nullptr}, "The watcher caught you."}};
}

}  // namespace br::content::challenge
