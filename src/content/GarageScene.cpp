#include "content/GarageScene.h"

#include "content/ScenePieces.h"
#include "content/VehicleRoster.h"
#include "menus/GDK_PlayerSelection.h"
#include "platform/core/GameObject.h"
#include "platform/render/SurfaceTextures.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/UiBuilders.h"

namespace br::content {
namespace {

// The vehicles stand on a round stage in a light shed, seen from the front left.
void BuildStage(Scene& scene, GDK_PlayerSelection& garage) {
    AddSunAndSky(scene);
    AddCountryside(scene, -40, 120);
    GameObject* stage = scene.CreateObject(garage::kStage);
    stage->transform().SetPosition({6, 0, 14});
    // The shed's floor and back wall in the world's own materials, as the mission's sheds are.
    ApplySurface(
        *AddMesh(scene, "Floor", MeshShape::Box, {6, 0.02f, 14}, {16, 0.04f, 14}, {0.36f, 0.36f, 0.38f, 1}),
        Surface::Concrete);
    AddMesh(scene, "Turntable", MeshShape::Cylinder, {6, 0.06f, 14}, {7.5f, 0.08f, 7.5f},
            {0.55f, 0.56f, 0.60f, 1});
    ApplySurface(
        *AddMesh(scene, "BackWall", MeshShape::Box, {6, 2.5f, 21}, {16, 5, 0.2f}, {0.72f, 0.70f, 0.66f, 1}),
        Surface::Metal);
    const std::vector<RosterVehicle>& roster = VehicleRoster();
    for (size_t i = 0; i < roster.size(); ++i) {
        const RosterVehicle& v = roster[i];
        GameObject* model = scene.CreateObject(v.name, &stage->transform());
        model->transform().SetLocalPosition({0, 0.1f, 0});
        model->transform().SetLocalEulerAngles({0, -35, 0});
        BuildVehicleBody(*model, LookOf(static_cast<std::int32_t>(i)));
        model->SetActive(i == 0);

        GDK_PlayerSelection::PlayerAttributes entry;
        entry.PlayerName = v.name;
        entry.PlayerObject = model;
        entry.PlayerInfo = v.info;
        entry.Attributes = AttributesOf(v);
        entry.PurchaseType = v.purchase;
        entry.VirtualItemPrice = v.price;
        entry.LevelRequired = v.levelRequired;
        garage.Players.push_back(std::move(entry));
    }
    // Framed right of the panel, clear of the previous button.
    AddMainCamera(scene, {0.5f, 2.6f, 5}, {4.6f, 1.0f, 14.5f});
}

void BuildPanel(Scene& scene, GDK_PlayerSelection& garage) {
    GameObject* canvas = MakeCanvas(scene);
    GameObject* panel = scene.CreateObject("Garage", &canvas->transform());
    Place(*panel, UiPlace::Fill());
    Transform& root = panel->transform();
    GDK_PlayerSelection::Selection_UI& ui = garage.SelectionUI;

    // The left column, held to the left edge and below the menu's banner (90 units at the top) so
    // that it fits from 800 x 600 up: title, the name between the stepping buttons, balance, bars.
    constexpr Vector2 kSide{400, 600};
    constexpr Vector2 kSideCentre{20 + kSide.x * 0.5f, -45};
    GameObject* side = MakePanel(root, "Side", UiPlace::Box({0, 0.5f}, kSide, kSideCentre));
    Transform& s = side->transform();
    MakeText(s, "Title", "Garage", UiPlace::Box({0.5f, 1}, {380, 60}, {0, -45}), 44, palette::kTitle);
    constexpr float kNameY = -110;
    ui.PlayerName = MakeText(s, "Name", "", UiPlace::Box({0.5f, 1}, {260, 56}, {0, kNameY}), 40);
    MakeText(s, "CoinsLabel", "Coins", UiPlace::Box({0.5f, 1}, {170, 40}, {-95, -165}), 28, palette::kText,
             Text::Align::Right);
    ui.CoinsAmount = MakeText(s, "Coins", "", UiPlace::Box({0.5f, 1}, {170, 40}, {95, -165}), 30,
                              palette::kTitle, Text::Align::Left);
    for (int k = 0; k < kAttributeCount; ++k) {
        const float y = -230 - 58.0f * static_cast<float>(k);
        MakeText(s, std::string(kAttributeNames[k]) + "Label", kAttributeNames[k],
                 UiPlace::Box({0.5f, 1}, {360, 26}, {0, y}), 22, palette::kText, Text::Align::Left);
        ui.AtrributeFillBars.emplace_back(MakeBar(s, kAttributeNames[k],
                                                  UiPlace::Box({0.5f, 1}, {360, 18}, {0, y - 24}),
                                                  palette::kQuiet, palette::kAccept));
    }
    ui.PlayerInfoObject =
        MakePanel(s, "Info", UiPlace::Box({0.5f, 0}, {380, 90}, {0, 60}), palette::kBackdrop);
    ui.PlayerInfoText = MakeText(ui.PlayerInfoObject->transform(), "Text", "", UiPlace::Fill(8), 22);

    // Stepping on either side of the name (children of the screen, over the column), clear of the
    // vehicle on the stage; the actions along the bottom right.
    const float nameY = kSideCentre.y + kSide.y * 0.5f + kNameY;
    ui.PreviousPlayer =
        MakeButton(root, "Previous", "<", UiPlace::Box({0, 0.5f}, {56, 56}, {kSideCentre.x - 165, nameY}),
                   Call(&garage, &GDK_PlayerSelection::SelectPrevious));
    ui.NextPlayer =
        MakeButton(root, "Next", ">", UiPlace::Box({0, 0.5f}, {56, 56}, {kSideCentre.x + 165, nameY}),
                   Call(&garage, &GDK_PlayerSelection::SelectNext));
    Button* purchase = MakeButton(root, "Purchase", "Buy", UiPlace::Box({1, 0}, {240, 60}, {-400, 60}),
                                  Call(&garage, &GDK_PlayerSelection::PurchasePlayer), palette::kAccept);
    if (Transform* label = purchase->transform().Find("Label")) {
        if (auto* rect = label->gameObject().GetComponent<RectTransform>()) rect->SetOffsetMax({-120, 0});
    }
    ui.PurchaseButton = purchase;
    ui.PurchaseAmount = MakeText(purchase->transform(), "Price", "",
                                 UiPlace::Box({1, 0.5f}, {110, 50}, {-65, 0}), 28, palette::kTitle);
    ui.PlayLevel = MakeButton(root, "Drive", "Drive", UiPlace::Box({1, 0}, {240, 60}, {-140, 60}),
                              Call(&garage, &GDK_PlayerSelection::NextButton), palette::kAccept);
    // Top right below the banner; Escape goes back too.
    MakeButton(root, "Back", "Back", UiPlace::Box({1, 1}, {160, 54}, {-100, -130}),
               Call(&garage, &GDK_PlayerSelection::BackButton), palette::kQuiet)
        ->gameObject()
        .AddComponent<ShortcutButton>();
}

}  // namespace

void BuildGarageScene(Scene& scene) {
    AddSoundController(scene);
    auto* garage = scene.CreateObject(garage::kController)->AddComponent<GDK_PlayerSelection>();
    garage->PreviousScene = Scenes::MainMenu;
    // On to the missions and challenges, which then play with the chosen vehicle.
    garage->NextScene = Scenes::LevelSelection;
    garage->EnableLoadingScreen = false;
    BuildStage(scene, *garage);
    BuildPanel(scene, *garage);
}

}  // namespace br::content
