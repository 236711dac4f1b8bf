#include "content/LevelSelectionScene.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "content/ChallengeCatalogue.h"
#include "content/CoinBalance.h"
#include "content/ScenePieces.h"
#include "menus/GDK_LevelSelection.h"
#include "menus/SurvivalStart.h"
#include "missions/LevelSelectionManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/UiBuilders.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

namespace br::content {
namespace {
constexpr float kGap = 24;
constexpr float kMargin = 32;
// Room above the buttons for the title and below them for the back button.
constexpr float kFrameHeight = 380 - kMissionButtonSize.y;
// The button rows sit this far above the panel's centre, clear of the back button.
constexpr float kRowsRaised = 10;

int Columns(int missions) {
    return std::clamp(missions, 1, kMissionColumns);
}
int Rows(int missions) {
    return std::max(1, (missions + kMissionColumns - 1) / kMissionColumns);
}
}  // namespace

Vector2 MissionPanelSize(int missions) {
    const float columns = static_cast<float>(Columns(missions));
    const float rows = static_cast<float>(Rows(missions));
    return {columns * kMissionButtonSize.x + (columns - 1) * kGap + 2 * kMargin,
            kFrameHeight + rows * kMissionButtonSize.y + (rows - 1) * kGap};
}

Vector2 MissionButtonOffset(int index, int missions) {
    const int row = index / kMissionColumns;
    const int inRow = std::min(kMissionColumns, missions - row * kMissionColumns);
    const float column = static_cast<float>(index % kMissionColumns);
    const float stepX = kMissionButtonSize.x + kGap, stepY = kMissionButtonSize.y + kGap;
    const float x = (column - static_cast<float>(inRow - 1) * 0.5f) * stepX;
    const float y =
        kRowsRaised + (static_cast<float>(Rows(missions) - 1) * 0.5f - static_cast<float>(row)) * stepY;
    return {x, y};
}

namespace {

// A click that shows `show` in place of `hide`.
std::function<void()> SwitchPanels(GameObject* hide, GameObject* show) {
    Ref<GameObject> from(hide), to(show);
    return [from, to] {
        if (GameManager::Instance().IsSFXControllerAvailable())
            GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
        if (GameObject* g = from.get()) g->SetActive(false);
        if (GameObject* g = to.get()) g->SetActive(true);
    };
}

void AddMissionName(Button& button, const char* name);
void AddLockBadge(Button& button);

// Where a panel shows the coins: its upper-right corner, level with its title.
UiPlace CoinsPlace() {
    return UiPlace::Box({1, 1}, {210, 44}, {-137, -45});
}

// The challenges: the kit level selection's grid, its description and its next and back buttons.
// The selection's component sits on the panel, so it builds its grid when the panel is first shown.
GameObject* BuildChallengesPanel(Scene& scene, Transform& canvas) {
    const Vector2 size = MissionPanelSize(kChallengeCount) + Vector2{0, 60};
    GameObject* panel = MakePanel(canvas, "Challenges", UiPlace::Box({0.5f, 0.5f}, size, {0, -30}));
    auto* selection = panel->AddComponent<GDK_LevelSelection>();
    selection->PreviousScene = Scenes::MainMenu;
    selection->NextScene = Scenes::GamePlay;
    selection->EnableLoadingScreen = true;
    selection->EnableLevelInfo = true;
    selection->EnableDynamicLabels = true;
    Transform& t = panel->transform();
    MakeText(t, "Title", "Challenges", UiPlace::Row(1, 60, -45), 40, palette::kTitle);
    GameObject* info = MakePanel(t, "Info", UiPlace::Row(1, 44, -100, 40), {0, 0, 0, 0.25f});
    selection->InfoPanel = info;
    selection->InfoText = MakeText(info->transform(), "Text", "", UiPlace::Fill(4), 22);

    GameObject* grid = scene.CreateObject("Levels", &t);
    Place(*grid, UiPlace::Fill());
    selection->LevelsPanel = grid;
    for (int i = 0; i < kChallengeCount; ++i) {
        const ChallengeEntry& e = kChallenges[static_cast<size_t>(i)];
        Button* button = MakeButton(grid->transform(), "Level" + std::to_string(i + 1), e.name,
                                    UiPlace::Box({0.5f, 0.5f}, kMissionButtonSize,
                                                 MissionButtonOffset(i, kChallengeCount) - Vector2{0, 30}),
                                    {}, palette::kButton, 44);
        // The grid's number above the challenge's name, and a padlock while it is locked.
        AddMissionName(*button, e.name);
        AddLockBadge(*button);
        selection->LevelInfo.push_back(std::string(e.name) + ": " + e.description);
    }
    // Anchored at a point: the selection sets its offsets to nothing and its size to the chosen
    // button's, so the frame lies exactly on that button. Four bars draw it; the face stays clear.
    GameObject* frame = MakePanel(t, "Highlight", UiPlace::Box({0.5f, 0.5f}, kMissionButtonSize),
                                  {1.0f, 0.86f, 0.35f, 0.12f});
    constexpr float kEdge = 5;
    for (const UiPlace& edge :
         {UiPlace{{0, 0}, {1, 0}, {0, 0}, {0, kEdge}}, UiPlace{{0, 1}, {1, 1}, {0, -kEdge}, {0, 0}},
          UiPlace{{0, 0}, {0, 1}, {0, 0}, {kEdge, 0}}, UiPlace{{1, 0}, {1, 1}, {-kEdge, 0}, {0, 0}}})
        MakePanel(frame->transform(), "Edge", edge, palette::kTitle);
    for (Image* img : frame->GetComponentsInChildren<Image>(true)) img->raycastTarget = false;
    selection->HighlightState = frame;
    AddCoinBalance(t, CoinsPlace());

    // The session learns that this visit of the gameplay scene plays challenges, then the
    // selection moves on.
    Ref<GDK_LevelSelection> sel(selection);
    MakeButton(
        t, "Play", "Play", UiPlace::Box({0.5f, 0}, {200, 54}, {110, 50}),
        [sel] {
            GDK_LevelSelection* s = sel.get();
            if (!s || s->StartLoadNextScene) return;
            GameManager::Instance().ChallengeVisit = true;
            s->NextButton();
        },
        palette::kAccept);
    MakeButton(t, "Back", "Back", UiPlace::Box({0.5f, 0}, {200, 54}, {-110, 50}),
               Call(selection, &GDK_LevelSelection::BackButton), palette::kQuiet)
        ->gameObject()
        .AddComponent<ShortcutButton>();
    return panel;
}

GameObject* BuildSurvivalPanel(Transform& canvas) {
    GameObject* panel = MakePanel(canvas, "Survival", UiPlace::Box({0.5f, 0.5f}, {760, 360}, {0, -30}));
    auto* start = panel->AddComponent<SurvivalStart>();
    Transform& t = panel->transform();
    MakeText(t, "Title", kSurvivalChallenge.name, UiPlace::Row(1, 60, -45), 40, palette::kTitle);
    MakeText(t, "Text", kSurvivalChallenge.description, UiPlace::Box({0.5f, 0.5f}, {700, 120}, {0, 20}), 26);
    AddCoinBalance(t, CoinsPlace());
    MakeButton(t, "Play", "Play", UiPlace::Box({0.5f, 0}, {200, 54}, {110, 50}),
               Call(start, &SurvivalStart::Play), palette::kAccept);
    MakeButton(t, "Back", "Back", UiPlace::Box({0.5f, 0}, {200, 54}, {-110, 50}),
               Call(start, &SurvivalStart::Back), palette::kQuiet)
        ->gameObject()
        .AddComponent<ShortcutButton>();
    return panel;
}

// The missions' names, in mission order.
constexpr const char* kMissionNames[] = {"Driving lessons", "Delivery", "Shop run", "Back alleys", "Harvest"};
static_assert(std::size(kMissionNames) == kMissionCount, "one name per mission");

// The button's number moves up and the mission's name goes under it; the band above the number
// is left to the padlock.
void AddMissionName(Button& button, const char* name) {
    Transform& b = button.gameObject().transform();
    if (Transform* label = b.Find("Label")) Place(label->gameObject(), UiPlace::Row(0.55f, 36));
    MakeText(b, "Name", name, UiPlace::Row(0.28f, 48, 0, 6), 21);
}

// A padlock in the button's upper corner, above the number, drawn from bars: a body and a
// shackle above it.
void AddLockBadge(Button& button) {
    Transform& b = button.gameObject().transform();
    GameObject* lock = MakePanel(b, "Lock", UiPlace::Box({1, 1}, {30, 34}, {-19, -19}), Color::clear());
    Transform& l = lock->transform();
    const Color metal{0.95f, 0.86f, 0.45f, 1}, edge{0.10f, 0.10f, 0.12f, 1};
    MakePanel(l, "Body", UiPlace::Box({0.5f, 0}, {26, 20}, {0, 11}), edge);
    MakePanel(l, "BodyFace", UiPlace::Box({0.5f, 0}, {22, 16}, {0, 11}), metal);
    for (float x : {-8.0f, 8.0f}) MakePanel(l, "Post", UiPlace::Box({0.5f, 0}, {4, 12}, {x, 26}), metal);
    MakePanel(l, "Arch", UiPlace::Box({0.5f, 0}, {20, 4}, {0, 32}), metal);
    for (Image* img : lock->GetComponentsInChildren<Image>(true)) img->raycastTarget = false;
    lock->AddComponent<LockWhileLocked>()->button = &button;
}

}  // namespace

void LockWhileLocked::OnLateFrame() {
    const Button* b = button.get();
    const bool locked = b && !b->interactable;
    for (Transform* c : transform().children())
        if (c->gameObject().activeSelf() != locked) c->gameObject().SetActive(locked);
}

void BuildLevelSelectionScene(Scene& scene) {
    AddSunAndSky(scene);
    AddCountryside(scene, -40, 240);
    AddCar(scene, "Car", {1.8f, 0, 30}, {0.85f, 0.62f, 0.10f, 1});
    AddMainCamera(scene, {0, 22, -6}, {0, 0, 40});

    GameObject* controller = scene.CreateObject("LevelSelection");
    auto* manager = controller->AddComponent<LevelSelectionManager>();

    GameObject* canvas = MakeCanvas(scene);
    GameObject* panel = MakePanel(canvas->transform(), "Missions",
                                  UiPlace::Box({0.5f, 0.5f}, MissionPanelSize(kMissionCount), {0, -30}));
    Transform& t = panel->transform();
    MakeText(t, "Title", "Choose a mission", UiPlace::Row(1, 60, -45), 40, palette::kTitle);
    for (int i = 0; i < kMissionCount; ++i) {
        Button* button =
            MakeButton(t, "Mission" + std::to_string(i), "Mission " + std::to_string(i + 1),
                       UiPlace::Box({0.5f, 0.5f}, kMissionButtonSize, MissionButtonOffset(i, kMissionCount)),
                       Call(manager, &LevelSelectionManager::selectLevel, static_cast<std::int32_t>(i)));
        AddMissionName(*button, kMissionNames[i]);
        AddLockBadge(*button);
        // A mission, not a challenge, is played on the next visit of the gameplay scene.
        button->AddListener([] { GameManager::Instance().ChallengeVisit = false; });
        // Locked until the save record says otherwise (the manager decides at its first frame).
        button->interactable = i == 0;
        manager->levl.push_back(Level{button});
    }
    // Escape goes back, as on every menu screen with a back button.
    MakeButton(t, "Back", "Back", UiPlace::Box({0.5f, 0}, {200, 54}, {0, 50}),
               Call(manager, &LevelSelectionManager::back), palette::kQuiet)
        ->gameObject()
        .AddComponent<ShortcutButton>();

    GameObject* challenges = BuildChallengesPanel(scene, canvas->transform());
    GameObject* survival = BuildSurvivalPanel(canvas->transform());
    MakeButton(t, "Challenges", "Challenges", UiPlace::Box({1, 0}, {200, 54}, {-130, 50}),
               SwitchPanels(panel, challenges));
    MakeButton(challenges->transform(), "Missions", "Missions", UiPlace::Box({1, 0}, {200, 54}, {-130, 50}),
               SwitchPanels(challenges, panel));

    // Survival from the main menu offers the survival challenge; coming back from a challenge
    // shows the challenges; anything else the missions.
    const GameManager& session = GameManager::Instance();
    const bool offerSurvival = session.CurrentGameMode == GameMode::SurvivalMode;
    const bool backFromChallenge = session.ChallengeVisit && session.SessionStartScene != Scenes::MainMenu;
    survival->SetActive(offerSurvival);
    challenges->SetActive(!offerSurvival && backFromChallenge);
    panel->SetActive(!offerSurvival && !backFromChallenge);
}

}  // namespace br::content
