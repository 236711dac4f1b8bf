#include "content/MainMenuScene.h"

#include "content/OptionsScreen.h"
#include "content/ScenePieces.h"
#include "content/StoreShelf.h"
#include "menus/GDK_MainMenu.h"
#include "menus/GDK_PrivacyUpdater.h"
#include "platform/core/GameObject.h"
#include "platform/packages/dialogs/AppStoreSettings.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "platform/ui/UiBuilders.h"
#include "services/CrossPromoPrefab.h"
#include "services/CrossPromotionManager.h"
#include "session/GDK_Settings.h"

namespace br::content {
namespace {

constexpr const char* kConsentMessage =
    "Backroads is free because it shows ads. May our advertising partner use data about your device to "
    "show you ads that suit you?\n\nIf you refuse you still get every part of the game; the ads you see "
    "are then not personalised. You can change your choice at any time in Settings.";

void BuildWorld(Scene& scene) {
    AddSunAndSky(scene);
    AddCountryside(scene, -40, 220);
    AddCar(scene, "Car", {-1.8f, 0, 18}, {0.16f, 0.36f, 0.75f, 1});
    AddMainCamera(scene, {5.5f, 3.0f, 8}, {-5.5f, 1.2f, 17.5f});
}

// A column of buttons under `parent`, from the top down, centred on the point `anchor` of the parent.
struct Column {
    Transform& parent;
    float top;
    float step = 64;
    Vector2 size{340, 54};
    Vector2 anchor{0.5f, 0.5f};
    int index = 0;
    Button* Add(const std::string& name, const std::string& label, std::function<void()> onClick,
                Color color = palette::kButton) {
        const float y = top - step * static_cast<float>(index++);
        return MakeButton(parent, name, label, UiPlace::Box(anchor, size, {0, y}), std::move(onClick), color);
    }
};

// The menu stands left of the middle, so that the car on the road shows on the right.
constexpr Vector2 kMenuAnchor{0.27f, 0.5f};

// The promotion of another game: the "Featured" entry at the lower right (the manager shows it only
// while a promotion is ready), the manager whose panels appear over the menu, and the panel's
// template, kept inactive.
void AddCrossPromotion(Transform& root, Transform& menu) {
    Scene& scene = *root.gameObject().scene();
    // The frame sits below the banner (90 units at the top), with room round its picture.
    constexpr float kDown = -45;
    GameObject* panel = MakeScreen(root, "PromoPanel", {760, 530});
    if (Transform* frame = panel->transform().Find("Frame"))
        Place(frame->gameObject(), UiPlace::Box({0.5f, 0.5f}, {760, 530}, {0, kDown}));
    panel->SetActive(false);
    panel->AddComponent<CrossPromoPrefab>();
    MakePanel(panel->transform(), "BackGround", UiPlace::Box({0.5f, 0.5f}, {700, 350}, {0, 60 + kDown}),
              Color::white());
    MakeText(panel->transform(), "GameName", "", UiPlace::Box({0.5f, 0.5f}, {700, 56}, {0, -150 + kDown}), 40,
             palette::kTitle);
    MakeButton(panel->transform(), "OpenLink", "Get It",
               UiPlace::Box({0.5f, 0.5f}, {260, 60}, {-140, -220 + kDown}), nullptr, palette::kAccept);
    MakeButton(panel->transform(), "Close", "Close",
               UiPlace::Box({0.5f, 0.5f}, {260, 60}, {140, -220 + kDown}), nullptr, palette::kQuiet);

    GameObject* holder = scene.CreateObject("CrossPromo", &root);
    Place(*holder, UiPlace::Fill());
    auto* manager = holder->AddComponent<CrossPromotionManager>();
    manager->PromoPrefab = panel;
    Button* featured = MakeButton(menu, "Featured", "Featured", UiPlace::Box({0.86f, 0.1f}, {260, 54}),
                                  Call(manager, &CrossPromotionManager::ShowPromo), palette::kButton);
    featured->gameObject().SetActive(false);
    manager->FeaturedEntry = &featured->gameObject();
}

// Progress is gone for good after a reset: the player confirms it first.
std::function<void()> ConfirmReset(GDK_MainMenu* menu) {
    Ref<GDK_MainMenu> ref(menu);
    return [ref] {
        NativeDialogs::Get().ShowAlert(
            "Reset all progress?", "Coins, unlocked missions, levels and vehicles go back to the start.",
            {"Reset", "Cancel"},
            [ref](const std::string& pressed) {
                if (GDK_MainMenu* m = ref.get(); m && pressed == "Reset") m->ResetGame();
            },
            ref.get());
    };
}

}  // namespace

std::string MainMenuShareMessage() {
    std::string text = "I'm driving the backroads, come along!";
    const std::string& id = AppStoreSettings::Get().androidPackageName;
    if (!id.empty()) text += " " + std::string(GDK_Settings::kGooglePlayDetailsURL) + id;
    return text;
}

void BuildMainMenuScene(Scene& scene) {
    // Keeps sound when the program starts here; in a normal run the splash's controller is kept
    // and this copy removes itself.
    AddSoundController(scene);
    BuildWorld(scene);

    GameObject* controller = scene.CreateObject("MainMenuController");
    auto* menu = controller->AddComponent<GDK_MainMenu>();
    controller->AddComponent<GDK_NotificationManager>();
    menu->EnableLoadingScreen = false;
    menu->NextScene = Scenes::GamePlay;
    menu->SurvivalModeScene = Scenes::GamePlay;
    menu->EnableSurvivalMode = true;
    menu->ShareMessage = MainMenuShareMessage();

    GameObject* canvas = MakeCanvas(scene);
    Transform& root = canvas->transform();

    // The menu itself: the game's name below the banner, the actions in a column.
    GameObject* main = scene.CreateObject("MainMenu", &root);
    Place(*main, UiPlace::Fill());
    MakeText(main->transform(), "Title", "BACKROADS", UiPlace::Box({kMenuAnchor.x, 1}, {560, 80}, {0, -135}),
             72, palette::kTitle);
    Column column{main->transform(), 160, 56, {340, 48}, kMenuAnchor};
    column.Add("Play", "Play", Call(menu, &GDK_MainMenu::PlayLevelsMode), palette::kAccept);
    if (menu->EnableSurvivalMode)
        column.Add("Survival", "Survival", Call(menu, &GDK_MainMenu::PlaySurvivalMode));
    column.Add("Garage", "Garage", Call(menu, &GDK_MainMenu::OpenPlayerSelection));
    AddStoreButton(main->transform(), "Store",
                   UiPlace::Box(kMenuAnchor, column.size,
                                {0, column.top - column.step * static_cast<float>(column.index++)}),
                   false);
    column.Add("Settings", "Settings", Call(menu, &GDK_MainMenu::OpenSettingsScreen));
    column.Add("MoreGames", "More Games", Call(menu, &GDK_MainMenu::OpenMoreGames));
    column.Add("Rate", "Rate Us", Call(menu, &GDK_MainMenu::RateGame));
    column.Add("Share", "Share", Call(menu, &GDK_MainMenu::ShareGame));
    column.Add("Exit", "Exit", Call(menu, &GDK_MainMenu::OpenExitScreen), palette::kQuiet);

    // Settings: the privacy choice can be changed here; reset returns progress to the start.
    GameObject* settings = MakeScreen(root, "Settings", {480, 400});
    MakeText(settings->transform(), "Title", "Settings", UiPlace::Box({0.5f, 0.5f}, {440, 60}, {0, 150}), 40,
             palette::kTitle);
    Column options{settings->transform(), 60, 70, {360, 56}};
    options.Add("Privacy", "Privacy Choices", Call(menu, &GDK_MainMenu::PrivacyDialogue));
    options.Add("Reset", "Reset Progress", ConfirmReset(menu), palette::kRefuse);
    options.Add("Close", "Close", Call(menu, &GDK_MainMenu::CloseSettingsScreen), palette::kQuiet);
    menu->SettingsScreen = settings;
    // The player's own options (sound, look, display, keys) on a screen of their own.
    AddOptionsScreen(root, *settings, {0, -150});

    GameObject* exit = MakeScreen(root, "ExitScreen", {480, 240});
    MakeText(exit->transform(), "Question", "Do you really want to quit?",
             UiPlace::Box({0.5f, 0.5f}, {440, 80}, {0, 45}), 32);
    MakeButton(exit->transform(), "Yes", "Yes", UiPlace::Box({0.5f, 0.5f}, {180, 56}, {-100, -55}),
               Call(menu, &GDK_MainMenu::ExitGame), palette::kRefuse);
    MakeButton(exit->transform(), "No", "No", UiPlace::Box({0.5f, 0.5f}, {180, 56}, {100, -55}),
               Call(menu, &GDK_MainMenu::CloseExitScreen), palette::kAccept);
    menu->ExitScreen = exit;

    AddCrossPromotion(root, main->transform());
    AddStore(scene);

    // The consent screen, on top of everything else of the menu. Accepting and refusing are
    // offered alike: the same size, side by side.
    GameObject* consent = MakeScreen(root, "Consent", {720, 470});
    auto* privacy = consent->AddComponent<GDK_PrivacyUpdater>();
    MakeText(consent->transform(), "Title", "Your privacy", UiPlace::Box({0.5f, 0.5f}, {680, 60}, {0, 185}),
             40, palette::kTitle);
    MakeText(consent->transform(), "Message", kConsentMessage,
             UiPlace::Box({0.5f, 0.5f}, {660, 210}, {0, 50}), 24);
    MakeButton(consent->transform(), "Accept", "Accept", UiPlace::Box({0.5f, 0.5f}, {280, 64}, {-155, -105}),
               Call(privacy, &GDK_PrivacyUpdater::UpdateConsent), palette::kButton);
    MakeButton(consent->transform(), "Refuse", "Refuse", UiPlace::Box({0.5f, 0.5f}, {280, 64}, {155, -105}),
               Call(privacy, &GDK_PrivacyUpdater::RefuseConsent), palette::kButton);
    MakeButton(consent->transform(), "PrivacyPolicy", "Privacy Policy",
               UiPlace::Box({0.5f, 0.5f}, {280, 44}, {0, -185}),
               Call(privacy, &GDK_PrivacyUpdater::OpenPrivacyUrl), palette::kQuiet, 22);
    menu->GDPRScreen = consent;
}

}  // namespace br::content
