/*
 * Builds the fixed world that the window tests draw and click on, along with the checkerboard
 * texture for its ground. Build works from light and scenery through posed figures and cameras to
 * the UI, creating each parent before its children. Two local helpers make the plain shapes and
 * the UI rectangles, and the parts a test may want to reach are stored in the TestScene's fields.
 * Those pointers refer to objects of the scene passed in, and the button's listener refers back to
 * the TestScene, so the two must be used together.
 */
#include "TestScene.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/packages/minimap/Minimap.h"
#include "platform/render/Figures.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"

namespace br::test {
namespace {

// The position is local to the parent, or to the world when there is none. The renderer is
// returned so that the caller can add a texture or a glow.
MeshRenderer* Mesh(Scene& s, const std::string& name, MeshShape shape, Vector3 pos, Vector3 size, Color c,
                   Transform* parent = nullptr) {
    GameObject* o = s.CreateObject(name, parent);
    o->transform().SetLocalPosition(pos);
    auto* m = o->AddComponent<MeshRenderer>();
    m->shape = shape;
    m->size = size;
    m->color = c;
    return m;
}

// Anchors are fractions of the parent's rectangle and offsets are distances from them. Equal
// anchors therefore give a fixed size, such as the panel's 520 by 300, while anchors from 0 to 1
// stretch with the parent.
RectTransform* Rect(GameObject* o, Vector2 amin, Vector2 amax, Vector2 omin, Vector2 omax) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = amin;
    rt->anchorMax = amax;
    rt->SetOffsetMin(omin);
    rt->SetOffsetMax(omax);
    return rt;
}

}  // namespace

std::shared_ptr<const Texture> Checker(int size, Color a, Color b, int cells) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = size;
    t->name = "checker";
    t->rgba.resize(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Integer division gives the cell number. With size 64 and 2 cells, x from 0 to 31 is
            // cell 0 and from 32 to 63 is cell 1. An even sum takes colour b, so the corner at (0,
            // 0) is b.
            const bool odd = ((x * cells / size) + (y * cells / size)) % 2 != 0;
            const Color c = odd ? a : b;
            unsigned char* p = &t->rgba[static_cast<size_t>((y * size + x) * 4)];
            // Channels must lie between 0 and 1 to fit a byte; the fraction is cut off, so 0.75
            // becomes 191.
            p[0] = static_cast<unsigned char>(c.r * 255);
            p[1] = static_cast<unsigned char>(c.g * 255);
            p[2] = static_cast<unsigned char>(c.b * 255);
            // The texture is opaque whatever alpha the two colours carry.
            p[3] = 255;
        }
    return t;
}

void TestScene::Build(Scene& s) {
    GameObject* sun = s.CreateObject("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetRotation(Quaternion::Euler(50, -30, 0));
    s.CreateObject("Sky")->AddComponent<Sky>();

    auto* ground = Mesh(s, "Ground", MeshShape::Plane, {}, {200, 1, 200}, {0.36f, 0.55f, 0.28f, 1});
    ground->texture = Checker(64, {0.9f, 0.9f, 0.9f, 1}, {0.75f, 0.8f, 0.75f, 1}, 2);
    ground->textureScale = {50, 50};
    // The box is 0.02 thick and centred at 0.01, so its top lies just above the ground and the two
    // surfaces do not flicker through each other.
    Mesh(s, "Road", MeshShape::Box, {0, 0.01f, 30}, {6, 0.02f, 120}, {0.3f, 0.3f, 0.32f, 1});
    // The walking camera stands at the origin and looks along +z, so this house is out of its
    // view.
    Mesh(s, "HouseBehind", MeshShape::Box, {0, 4, -25}, {8, 8, 8}, {0.6f, 0.6f, 0.6f, 1});
    for (int i = 0; i < 6; ++i) {
        const float z = 10.0f + 14.0f * static_cast<float>(i);
        // Even houses stand on the left and odd ones on the right, at z = 10, 24 and so on up to
        // 80. Their inner walls at x = 8 and -8 leave the road, which ends at 3 and -3, free.
        Mesh(s, "House" + std::to_string(i), MeshShape::Box, {(i % 2 ? 12.0f : -12.0f), 4, z}, {8, 8, 10},
             {0.75f - 0.05f * static_cast<float>(i), 0.55f, 0.45f, 1});
    }
    Mesh(s, "Ball", MeshShape::Sphere, {-2.5f, 1, 8}, {1.5f, 1.5f, 1.5f}, {0.9f, 0.2f, 0.2f, 1});
    Mesh(s, "Post", MeshShape::Cylinder, {2.5f, 1, 8}, {0.6f, 1, 0.6f}, {0.9f, 0.9f, 0.2f, 1});
    Mesh(s, "Pill", MeshShape::Capsule, {0, 1, 12}, {1, 1, 1}, {0.2f, 0.4f, 0.9f, 1});
    auto* marker =
        Mesh(s, "Checkpoint", MeshShape::Cylinder, {0, 1.5f, 20}, {4, 1.5f, 4}, {1, 0.85f, 0.1f, 0.45f});
    marker->emissive = true;

    // A walking person, an eating chicken, a car and a truck, posed and built by the figure kit.
    GameObject* walker = s.CreateObject("Watcher");
    walker->transform().SetPositionAndRotation({-1.2f, 0, 5.5f}, Quaternion::Euler(0, 100, 0));
    auto* walk = walker->AddComponent<Animator>();
    walk->SetFloat("Speed_f", 0.55f);
    walk->SetBool("Runing", true);
    BuildPersonFigure(*walker);
    GameObject* hen = s.CreateObject("Chicken");
    hen->transform().SetPositionAndRotation({1.2f, 0, 5}, Quaternion::Euler(0, -60, 0));
    hen->AddComponent<Animator>()->SetBool("Eat", true);
    BuildChickenFigure(*hen);
    GameObject* car = s.CreateObject("Car");
    car->transform().SetPositionAndRotation({5.5f, 0, 16}, Quaternion::Euler(0, -20, 0));
    BuildVehicleBody(*car);
    GameObject* truck = s.CreateObject("Truck");
    truck->transform().SetPositionAndRotation({-6, 0, 30}, Quaternion::Euler(0, 10, 0));
    // Fields not named here keep their default values.
    BuildVehicleBody(*truck, {.body = {0.15f, 0.35f, 0.7f, 1},
                              .glass = {0.25f, 0.35f, 0.45f, 1},
                              .tyre = {0.08f, 0.08f, 0.08f, 1},
                              .truck = true});

    GameObject* foot = s.CreateObject("Arms");
    foot->SetTag("MainCamera");
    foot->transform().SetPositionAndRotation({0, 1.7f, 0}, Quaternion::Euler(8, 0, 0));
    onFoot = foot->AddComponent<Camera>();
    // A close near plane keeps the arms, which are built onto this camera's object, from being cut
    // away.
    onFoot->nearClipPlane = 0.05f;
    BuildArms(*foot);

    GameObject* driving = s.CreateObject("VehicleCamera");
    // The view direction added to the position gives (0, 1, 20), so this camera looks at the
    // checkpoint marker.
    driving->transform().SetPositionAndRotation({-20, 12, -10},
                                                Quaternion::LookRotation(Vector3{20, -11, 30}));
    inCar = driving->AddComponent<Camera>();
    inCar->depth = 5;
    driving->SetActive(false);

    minimap = s.CreateObject("Minimap");
    minimap->AddComponent<Minimap>()->SetTarget(foot);
    minimap->SetActive(false);

    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    panel = s.CreateObject("Panel", &canvas->transform());
    Rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {-260, -150}, {260, 150});
    panel->AddComponent<Image>()->color = {0.08f, 0.1f, 0.16f, 0.92f};
    GameObject* title = s.CreateObject("Title", &panel->transform());
    // Spans the panel's width less 20 on each side, in a strip 70 high along its top edge.
    Rect(title, {0, 1}, {1, 1}, {20, -90}, {-20, -20});
    auto* text = title->AddComponent<Text>();
    text->text = "<color=yellow>Consent</color> needed to show ads";
    text->fontSize = 30;
    GameObject* ok = s.CreateObject("Accept", &panel->transform());
    Rect(ok, {0.5f, 0}, {0.5f, 0}, {-120, 30}, {120, 100});
    ok->AddComponent<Image>()->color = {0.2f, 0.65f, 0.3f, 1};
    button = ok->AddComponent<Button>();
    // The listener captures this TestScene by pointer, so it must not be moved or destroyed while
    // the button can still be clicked.
    button->AddListener([this] { ++clicks; });
    GameObject* label = s.CreateObject("Label", &ok->transform());
    Rect(label, {0, 0}, {1, 1}, {}, {});
    label->AddComponent<Text>()->text = "Accept";

    GameObject* barBack = s.CreateObject("LoadingBar", &canvas->transform());
    Rect(barBack, {0.1f, 0}, {0.9f, 0}, {0, 20}, {0, 44});
    barBack->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
    GameObject* fill = s.CreateObject("Fill", &barBack->transform());
    // Inset by 3 on every side, which leaves the dark back visible as a frame around the fill.
    Rect(fill, {0, 0}, {1, 1}, {3, 3}, {-3, -3});
    bar = fill->AddComponent<Image>();
    bar->color = {0.95f, 0.6f, 0.1f, 1};
    bar->fillAmount = 0.6f;

    modal = s.CreateObject("Dialog");
    // A canvas of its own with a high order puts the dialog above the main canvas, whose order is
    // left at the default.
    modal->AddComponent<Canvas>()->sortingOrder = 31000;
    modal->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    modal->SetActive(false);
}

}  // namespace br::test
