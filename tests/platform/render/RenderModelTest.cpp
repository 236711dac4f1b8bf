/*
 * Checks the numbers behind drawing by comparing returned values, without looking at a picture:
 * matrices and the frustum, the choice and order of cameras, projected points, shape meshes, poses
 * and the fit of the shadow map. The pure maths is called directly. Tests that need components
 * build a scene inside LoadWith, keep raw pointers to what they made there, and then change those
 * objects and ask again. RenderWorld::Current() is asked after the scene is loaded, and its
 * answers must follow what is alive and active at that moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderMath.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/ShapeMesh.h"
#include "support/HeadlessWorld.h"

using namespace br;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Apart from depth and tag the camera keeps its defaults, which means a full-screen rect. Tests
// that want a corner view or an overlay change it afterwards.
Camera* AddCamera(Scene& s, const std::string& name, float depth, const std::string& tag = "Untagged") {
    GameObject* o = s.CreateObject(name);
    o->SetTag(tag);
    auto* c = o->AddComponent<Camera>();
    c->depth = depth;
    return c;
}

}  // namespace

TEST(RenderMath, ViewAndProjectionFollowTheTransformAxes) {
    // A viewer at (0, 1, -5) turned 90 degrees to the right looks along +x.
    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    // The world looks along +z when unturned, eye space along -z, so the view matrix has to flip
    // that axis. For (0, 1, -6) the offset from the viewer is (0, 0, -1); after the turn the
    // right-hand axis is world -z, which gives x = 1.
    const Matrix4x4 view = Matrix4x4::View({0, 1, -5}, turn);
    ExpectNear(view.MultiplyPoint({10, 1, -5}), {0, 0, -10});  // straight ahead: down -z
    ExpectNear(view.MultiplyPoint({0, 1, -6}), {1, 0, 0});     // to its right (-z in the world)
    ExpectNear(view.MultiplyPoint({0, 3, -5}), {0, 2, 0});     // above

    // MultiplyPoint has to divide by w for these values to come out: the near plane lands on z =
    // -1 and the far plane on +1, the OpenGL depth range. The half angle is 45 degrees with a
    // tangent of 1, so (4, 4, -4) gives y = 4 / 4 = 1 and x = 4 / (4 * 2) = 0.5.
    const Matrix4x4 proj = Matrix4x4::Perspective(90, 2.0f, 0.5f, 100);
    const Vector3 nearCentre = proj.MultiplyPoint({0, 0, -0.5f});
    const Vector3 farCentre = proj.MultiplyPoint({0, 0, -100});
    EXPECT_NEAR(nearCentre.z, -1, 1e-4f);
    EXPECT_NEAR(farCentre.z, 1, 1e-3f);
    // 90 degrees vertically: a point at 45 degrees up sits on the top edge; the aspect halves x.
    ExpectNear(proj.MultiplyPoint({4, 4, -4}), {0.5f, 1, proj.MultiplyPoint({0, 0, -4}).z});
}

TEST(RenderMath, InverseUndoesPlacementAndMirroringShowsInTheDeterminant) {
    const Matrix4x4 m = Matrix4x4::TRS({3, -2, 7}, Quaternion::Euler(20, 130, -15), {2, 0.5f, 3});
    const Matrix4x4 back = m.Inverse() * m;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(back.m[i], Matrix4x4::Identity().m[i], 1e-4f) << i;
    // A rotation contributes a factor of 1, so the determinant is the product of the scales, 2 *
    // 0.5 * 3 = 3. One negated axis makes it -1, and that sign tells that the winding of triangles
    // is reversed.
    EXPECT_GT(m.Determinant3(), 0);
    EXPECT_LT(Matrix4x4::TRS({}, {}, {-1, 1, 1}).Determinant3(), 0);
    // Normals of a squashed sphere stay perpendicular to its surface.
    const Matrix4x4 squash = Matrix4x4::Scaling({1, 0.25f, 1});
    // The tangent becomes (1, -0.25, 0). Squashing the normal in the same way would give (1, 0.25,
    // 0) and a dot product of 0.9375; the inverse transpose gives the direction (1, 4, 0), and 1 -
    // 0.25 * 4 = 0.
    const Vector3 tangent = squash.MultiplyVector(Vector3{1, -1, 0});
    const Vector3 normal = squash.NormalMatrix().MultiplyVector(Vector3{1, 1, 0});
    EXPECT_NEAR(Vector3::Dot(tangent, normal), 0, 1e-5f);
    // A singular matrix gives the identity instead of infinities.
    EXPECT_EQ(Matrix4x4::Scaling({0, 1, 1}).Inverse().m[0], 1);
}

TEST(RenderMath, FrustumKeepsWhatTheCameraSees) {
    const Matrix4x4 vp = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 200) * Matrix4x4::View({}, {});
    // The planes come from projection times view, so spheres are tested in world space. The far
    // plane is at 200: a radius of 10 at 205 reaches back to 195 and is seen, at 250 it only
    // reaches 240. The sphere at (0, 40, 10) lies about 29.6 above the top plane, so radius 1
    // misses and radius 40 reaches in.
    const Frustum f(vp);
    struct Case {
        Vector3 centre;
        float radius;
        bool seen;
    } cases[] = {
        {{0, 0, 10}, 1, true},    {{0, 0, -10}, 1, false}, {{0, 0, -0.5f}, 1, true},  // straddles the eye
        {{0, 0, 250}, 10, false}, {{0, 0, 205}, 10, true}, {{60, 0, 10}, 1, false},
        {{0, 40, 10}, 1, false},  {{0, 40, 10}, 40, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.IntersectsSphere(c.centre, c.radius), c.seen)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
}

TEST(Camera, MainPrefersTheTaggedCameraThenTheDeepestFullScreenOne) {
    test::HeadlessWorld world;
    Camera *arms = nullptr, *vehicle = nullptr, *minimap = nullptr;
    world.LoadWith([&](Scene& s) {
        arms = AddCamera(s, "Arms", 0, "MainCamera");
        vehicle = AddCamera(s, "VehicleCamera", 5);
        minimap = AddCamera(s, "MinimapCamera", 10);
        // A rect smaller than the screen rules this camera out as the main one, although its depth
        // of 10 is the greatest.
        minimap->rect = {0.75f, 0.7f, 0.23f, 0.28f};
    });
    // The tag outranks depth: 0 with the tag beats 5 without it.
    EXPECT_EQ(Camera::main(), arms);
    arms->gameObject().SetActive(false);  // driving: the player is put away
    EXPECT_EQ(Camera::main(), vehicle);   // the corner view is never the main one
    // Switching off the component counts like deactivating the object. Only the corner view is
    // left now, so there is no main camera at all.
    vehicle->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    arms->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), arms);
    // A destroyed camera leaves the lists at once; nothing dangles.
    world.engine().DestroyNow(&arms->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    // The two left are the disabled vehicle camera and the minimap, so cameras() also lists
    // disabled ones and users of the list must check that themselves.
    EXPECT_EQ(RenderWorld::Current()->cameras().size(), 2u);
}

TEST(Camera, MainIsTheDeepestTaggedCameraWhateverTheOrderAndFollowsRetagging) {
    // Depths in the order the cameras are made, and which of them carry the tag.
    struct Case {
        // depths and tagged run in parallel, one entry for each camera, and main is the index of
        // the expected winner.
        std::vector<float> depths;
        std::vector<bool> tagged;
        int main;
    } cases[] = {
        {{0, 5, 3}, {true, false, true}, 2},    // a deeper untagged camera does not win
        {{3, 0, 5}, {true, true, false}, 0},    // the first tagged one is deeper than the later
        {{1, 1, 1}, {false, true, true}, 1},    // equal depths: the first tagged one stays
        {{0, 9, 4}, {false, false, false}, 1},  // none tagged: the deepest full-screen one
    };
    for (const Case& c : cases) {
        test::HeadlessWorld world;
        std::vector<Camera*> cams;
        world.LoadWith([&](Scene& s) {
            for (size_t i = 0; i < c.depths.size(); ++i)
                cams.push_back(AddCamera(s, "Camera" + std::to_string(i), c.depths[i],
                                         c.tagged[i] ? "MainCamera" : "Untagged"));
        });
        EXPECT_EQ(Camera::main(), cams[static_cast<size_t>(c.main)]) << c.main;
        // The tag is a plain field: a camera tagged or untagged later is taken as it is now.
        Camera* deepest = *std::max_element(cams.begin(), cams.end(),
                                            [](Camera* a, Camera* b) { return a->depth < b->depth; });
        for (Camera* cam : cams) cam->gameObject().SetTag("Untagged");
        // The first camera now holds the only tag and must win even where it is the shallowest, as
        // in the row 0, 5, 3.
        cams.front()->gameObject().SetTag("MainCamera");
        EXPECT_EQ(Camera::main(), cams.front());
        cams.front()->gameObject().SetTag("Untagged");
        // max_element returns the first of several equal maxima, which is also how main() settles
        // ties: with depths 1, 1, 1 and no tag left, both name camera 0.
        EXPECT_EQ(Camera::main(), deepest);
    }
}

TEST(Camera, DrawOrderStartsAtTheTopFullScreenCameraAndKeepsOverlays) {
    test::HeadlessWorld world;
    Camera *low = nullptr, *high = nullptr, *corner = nullptr, *overlay = nullptr;
    world.LoadWith([&](Scene& s) {
        // The cameras are made in an order that matches neither their depths nor the expected
        // lists, so creation order cannot pass for sorting.
        corner = AddCamera(s, "Minimap", 3);
        corner->rect = {0.7f, 0.7f, 0.3f, 0.3f};
        high = AddCamera(s, "Driving", 2);
        low = AddCamera(s, "OnFoot", 1);
        overlay = AddCamera(s, "Arms", 4);
        // A camera that clears depth only leaves the colours beneath it standing. It therefore
        // cannot be the start of the list, although it is full-screen and the deepest.
        overlay->clearFlags = CameraClear::DepthOnly;
    });
    RenderWorld& rw = *RenderWorld::Current();
    // The camera at depth 2 paints the whole screen, so the one at depth 1 would be hidden and is
    // left out. The corner view at 3 and the overlay at 4 follow in rising depth.
    EXPECT_EQ(rw.CamerasToDraw(), (std::vector<Camera*>{high, corner, overlay}));
    high->gameObject().SetActive(false);
    EXPECT_EQ(rw.CamerasToDraw(), (std::vector<Camera*>{low, corner, overlay}));
    low->SetEnabled(false);
    // No full-screen camera left: the overlays still draw (over the plain background).
    EXPECT_EQ(rw.CamerasToDraw(), (std::vector<Camera*>{corner, overlay}));
}

// Projected points follow every change of what the projection depends on, one at a time, from one
// frame to the next: the camera's or its parent's placement, its settings and the screen.
TEST(Camera, ProjectedPointsFollowEachChangeOfTheCameraAndTheScreen) {
    test::HeadlessWorld world;
    Camera* cam = nullptr;
    GameObject* rig = nullptr;
    world.LoadWith([&](Scene& s) {
        rig = s.CreateObject("Rig");
        cam = AddCamera(s, "Cam", 0);
        cam->transform().SetParent(&rig->transform(), false);
    });
    RenderWorld* rw = RenderWorld::Current();
    const Vector3 point{1, 2, 12};
    // The reference value, worked out from the two matrices without WorldToViewportPoint. Dividing
    // by w gives -1..1, which is moved to 0..1; z is the distance ahead, hence the minus sign, as
    // eye space looks along -z.
    const auto fresh = [&] {
        const Vector3 eye = cam->worldToCameraMatrix().MultiplyPoint(point);
        const Vector4 clip = cam->projectionMatrix() * Vector4{eye.x, eye.y, eye.z, 1};
        return Vector3{clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, -eye.z};
    };
    // The changes pile up, each applied on top of those before it. The orthographic switch has to
    // stay last: after it the field of view no longer matters, and that step would leave the point
    // where it was. The viewport and screen steps act through the aspect ratio.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"camera moved",
         [&] {
             cam->transform().SetLocalPosition({0.5f, 1, -2});
         }},
        {"parent turned", [&] { rig->transform().SetRotation(Quaternion::Euler(0, 10, 0)); }},
        {"field of view", [&] { cam->fieldOfView = 40; }},
        {"viewport",
         [&] {
             cam->rect = {0, 0, 0.5f, 1};
         }},
        {"screen", [&] { rw->screenWidth = 1024; }},
        {"orthographic size", [&] { cam->orthographic = true, cam->orthographicSize = 3; }},
    };
    for (const auto& [what, change] : changes) {
        const Vector3 before = cam->WorldToViewportPoint(point);
        change();
        world.Frame();
        const Vector3 after = cam->WorldToViewportPoint(point);
        ExpectNear(after, fresh(), 1e-5f);
        // Agreeing with fresh() is not enough, since both could rest on the same outdated value;
        // the point must also have moved.
        EXPECT_GT(Vector3::Distance(after, before), 1e-4f) << what;
    }
}

TEST(Camera, WorldToScreenPointUsesTheScreenAndTheViewport) {
    test::HeadlessWorld world;
    Camera* cam = nullptr;
    world.LoadWith([&](Scene& s) {
        cam = AddCamera(s, "Cam", 0);
        cam->transform().SetPosition({0, 2, 0});
    });
    RenderWorld::Current()->screenWidth = 800;
    RenderWorld::Current()->screenHeight = 400;
    // A point straight ahead lands in the middle of the 800 x 400 screen, and z is its distance
    // from the camera in world units.
    ExpectNear(cam->WorldToScreenPoint({0, 2, 10}), {400, 200, 10}, 1e-3f);
    const Vector3 right = cam->WorldToScreenPoint({1, 3, 10});
    EXPECT_GT(right.x, 400);
    // Screen y grows upwards: the higher point gets the larger y.
    EXPECT_GT(right.y, 200);
    EXPECT_LT(cam->WorldToScreenPoint({0, 2, -10}).z, 0);  // behind
    // The right half of the screen covers x 400 to 800, so the same point moves to its middle at
    // 600.
    cam->rect = {0.5f, 0, 0.5f, 1};
    ExpectNear(cam->WorldToScreenPoint({0, 2, 10}), {600, 200, 10}, 1e-3f);
    // A top-down orthographic view (a minimap) maps world x and z straight to the screen.
    cam->rect = {};
    cam->orthographic = true;
    // The size is half the visible height, so 20 units fill 400 pixels, or 20 pixels a unit. Ten
    // units north reach the top edge at 200 + 200, ten units east reach 400 + 200, and z is the
    // camera's height of 50.
    cam->orthographicSize = 10;
    cam->transform().SetPositionAndRotation({0, 50, 0}, Quaternion::Euler(90, 0, 0));
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {400, 400, 50}, 1e-2f);  // north is up
    ExpectNear(cam->WorldToScreenPoint({10, 0, 0}), {600, 200, 50}, 1e-2f);  // east is right
}

TEST(RenderWorld, ListsFollowCreationAndDestructionAndSceneLoads) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) {
        for (int i = 0; i < 3; ++i) s.CreateObject("Box" + std::to_string(i))->AddComponent<MeshRenderer>();
        s.CreateObject("Sun")->AddComponent<Light>();
        auto* hidden = s.CreateObject("Sky");
        hidden->AddComponent<Sky>();
        hidden->SetActive(false);
    });
    // This reference is used again after the second LoadWith, so the render world has to outlive
    // the scenes it lists.
    RenderWorld& rw = *RenderWorld::Current();
    EXPECT_EQ(rw.meshes().size(), 3u);
    EXPECT_NE(rw.sun(), nullptr);
    EXPECT_EQ(rw.sky(), nullptr);  // inactive
    // A template copy registers its own renderer.
    world.scene().Instantiate(*world.scene().FindByPath("Box0"));
    EXPECT_EQ(rw.meshes().size(), 4u);
    world.LoadWith([](Scene&) {}, "Empty");
    EXPECT_TRUE(rw.meshes().empty());
    EXPECT_EQ(rw.sun(), nullptr);
}

TEST(ShapeMesh, EveryShapeIsWoundOutwardsAndHasItsDocumentedSize) {
    struct Case {
        MeshShape shape;
        Vector3 extent;  // half sizes
    } cases[] = {
        {MeshShape::Box, {0.5f, 0.5f, 0.5f}},     {MeshShape::Sphere, {0.5f, 0.5f, 0.5f}},
        {MeshShape::Capsule, {0.5f, 1.0f, 0.5f}}, {MeshShape::Cylinder, {0.5f, 1.0f, 0.5f}},
        {MeshShape::Plane, {0.5f, 0.0f, 0.5f}},   {MeshShape::Prism, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        // The vertices are checked for bounds, unit normals and bounding radius, the triangles for
        // winding and total area.
        const MeshData m = BuildShapeMesh(c.shape, 16);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // The bounds start out reversed, so the first vertex replaces both.
        Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : m.vertices) {
            const Vector3 p{v.px, v.py, v.pz};
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            EXPECT_NEAR((Vector3{v.nx, v.ny, v.nz}.magnitude()), 1, 1e-4f);
            // The bounding radius is measured from the mesh's own origin, not from the centre of
            // its bounds.
            EXPECT_LE(p.magnitude(), m.boundingRadius + 1e-4f);
        }
        ExpectNear(hi, c.extent, 1e-4f);
        ExpectNear(lo, -c.extent, 1e-4f);
        double area = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                             &d = m.vertices[m.indices[i + 2]];
            const Vector3 pa{a.px, a.py, a.pz}, pb{b.px, b.py, b.pz}, pd{d.px, d.py, d.pz};
            const Vector3 cross = Vector3::Cross(pb - pa, pd - pa);
            // The geometric normal must point to the same side as the sum of the three vertex
            // normals. The comparison is strict, so a triangle without area, whose cross product
            // is zero, fails as well.
            EXPECT_GT(
                Vector3::Dot(cross, Vector3{a.nx + b.nx + d.nx, a.ny + b.ny + d.ny, a.nz + b.nz + d.nz}), 0);
            area += cross.magnitude() * 0.5;
        }
        // Closed shapes have the surface area of their solids (within the faceting error).
        const double pi = 3.14159265358979;
        // Indexed by the enum's value, so the rows must stay in the order of MeshShape. The
        // capsule is a sphere of radius 0.5 plus a side of height 1; the plane counts one face;
        // the prism has a base of 1, two slopes of length sqrt(1 + 0.25) and two triangular ends
        // of 0.5 each.
        const double want[] = {6.0,
                               pi,
                               4 * pi * 0.25 + 2 * pi * 0.5 * 1,
                               2 * pi * 0.5 * 2 + 2 * pi * 0.25,
                               1.0,
                               1 + 2 * std::sqrt(1.25) + 1};
        EXPECT_NEAR(area, want[static_cast<int>(c.shape)], want[static_cast<int>(c.shape)] * 0.04);
    }
}

TEST(Pose, LegsSwingAgainstEachOtherAndStillFiguresStandStraight) {
    Pose walk{.stride = 1, .cadence = 2, .lean = 0, .headPitch = 0, .peck = 0, .armRaise = 0};
    for (double t : {0.1, 0.37, 0.8}) {
        const Vector3 l = PartRotation(BodyPart::LeftLeg, walk, t),
                      r = PartRotation(BodyPart::RightLeg, walk, t);
        EXPECT_NEAR(l.x, -r.x, 1e-4f);
        EXPECT_LE(std::fabs(l.x), 35.0f);
    }
    // A cadence of 2 means two cycles a second, so a cycle lasts 0.5 s and a quarter of it 0.125
    // s. The swing there must lie between 30 and the limit of 35 degrees.
    EXPECT_GT(std::fabs(PartRotation(BodyPart::LeftLeg, walk, 0.125).x),
              30.0f);  // a quarter cycle: full swing
    const Pose still{};
    for (BodyPart p : {BodyPart::Body, BodyPart::Head, BodyPart::LeftArm, BodyPart::RightLeg, BodyPart::None})
        ExpectNear(PartRotation(p, still, 1.7), {});
    // With no cadence and no peck the time has no effect. The head returns its own 20 degrees, not
    // 50, so the lean of the body is not added in.
    Pose eat{.stride = 0, .cadence = 0, .lean = 30, .headPitch = 20, .peck = 0, .armRaise = 0};
    EXPECT_FLOAT_EQ(PartRotation(BodyPart::Body, eat, 3).x, 30);
    EXPECT_FLOAT_EQ(PartRotation(BodyPart::Head, eat, 3).x, 20);
}

TEST(Pose, AnimatorParametersPickThePose) {
    test::HeadlessWorld world;
    Animator* chicken = nullptr;
    Animator* watcher = nullptr;
    PoseDriver *animal = nullptr, *person = nullptr;
    world.LoadWith([&](Scene& s) {
        GameObject* c = s.CreateObject("Chicken");
        chicken = c->AddComponent<Animator>();
        animal = c->AddComponent<PoseDriver>();
        animal->style = PoseStyle::Animal;
        GameObject* w = s.CreateObject("Watcher");
        watcher = s.CreateObject("Rig", &w->transform())->AddComponent<Animator>();
        person = w->AddComponent<PoseDriver>();
        person->style = PoseStyle::Person;
        // This animator sits on a child object, so it is handed over by pointer; the animal's
        // driver finds the one on its own object.
        person->animator = watcher;
    });
    EXPECT_EQ(animal->current().stride, 0);  // nothing set yet: standing
    chicken->SetBool("Walk", true);
    // No frame runs between setting a parameter and asking, so current() must read the parameters
    // when it is called.
    EXPECT_EQ(animal->current().stride, 1);
    EXPECT_GT(animal->current().cadence, 0);
    chicken->SetBool("Eat", true);  // eating wins over walking
    EXPECT_EQ(animal->current().stride, 0);
    EXPECT_GT(animal->current().peck, 0);
    chicken->SetBool("Eat", false);
    chicken->SetBool("Walk", false);
    chicken->SetBool("Idle", true);
    EXPECT_EQ(animal->current().stride, 0);
    EXPECT_EQ(animal->current().peck, 0);

    // The stride is the speed divided by 0.55, which makes 1 at 0.55 and about 0.545 at 0.3.
    // Raised arms need the running flag and enough speed: the flag at 0.3 is not sufficient.
    struct Case {
        float speed;
        bool running;
        float stride;
        bool armsUp;
    } cases[] = {{0, false, 0, false},
                 {0.3f, false, 0.3f / 0.55f, false},
                 {0.55f, true, 1, true},
                 {0.3f, true, 0.3f / 0.55f, false}};
    for (const Case& c : cases) {
        watcher->SetFloat("Speed_f", c.speed);
        // Parameters are found by name, so the spelling must match what the driver reads letter
        // for letter.
        watcher->SetBool("Runing", c.running);
        const Pose p = person->current();
        EXPECT_NEAR(p.stride, c.stride, 1e-5f) << c.speed;
        EXPECT_EQ(p.armRaise > 0, c.armsUp) << c.speed;
    }
    watcher->speed = 0;  // a frozen animator keeps its stride but stops pacing
    EXPECT_EQ(person->current().cadence, 0);
}

TEST(ShadowFit, CoversTheGroundAheadAndMovesInWholeMapPixels) {
    const Vector3 sun = Vector3{0.4f, -0.8f, 0.3f}.normalized();
    const Vector3 eye{12, 1.7f, -30}, forward = Vector3{0.6f, -0.1f, 0.8f}.normalized();
    // The map covers 60 world units with 1024 pixels, so one pixel is about 0.0586 units wide.
    const ShadowFit fit = FitShadow(eye, forward, sun, 60, 1024);
    EXPECT_NEAR(fit.texel, 60.0f / 1024, 1e-4f);
    // No division by w is needed, because a directional light's projection is orthographic and
    // leaves w at 1.
    auto inside = [&](const ShadowFit& f, Vector3 p) {
        const Vector4 c = f.viewProjection * Vector4{p.x, p.y, p.z, 1};
        return std::fabs(c.x) <= 1 && std::fabs(c.y) <= 1 && std::fabs(c.z) <= 1;
    };
    EXPECT_TRUE(inside(fit, {eye.x, 0, eye.z}));
    EXPECT_TRUE(inside(fit, Vector3{eye.x, 0, eye.z} + Vector3{forward.x, 0, forward.z}.normalized() * 40));
    EXPECT_TRUE(inside(fit, {eye.x, 30, eye.z}));  // the top of a tall building casts too
    // Forty units ahead are covered but sixty behind are not: the map is pushed forward to where
    // the camera looks. The view direction is flattened first because it tilts downwards.
    EXPECT_FALSE(inside(fit, Vector3{eye.x, 0, eye.z} - Vector3{forward.x, 0, forward.z}.normalized() * 60));
    // A small step of the eye moves the map by whole pixels: a fixed point keeps its place in its pixel.
    auto pixel = [](const ShadowFit& f, Vector3 p) {
        // Clip coordinates run over -1..1, two units for 1024 pixels, hence the factor 512.
        const Vector4 c = f.viewProjection * Vector4{p.x, p.y, p.z, 1};
        return Vector2{c.x * 512, c.y * 512};
    };
    const Vector3 post{20, 2, -10};
    // The step is about 0.025 units long, less than half a map pixel. Without snapping the post
    // would shift by that fraction and shadow edges would shimmer as the camera moves.
    const ShadowFit moved = FitShadow(eye + Vector3{0.013f, 0, 0.021f}, forward, sun, 60, 1024);
    const Vector2 d = pixel(fit, post) - pixel(moved, post);
    // Subtracting cancels the post's own position within its pixel, so what remains must be a
    // whole number, zero included.
    EXPECT_NEAR(d.x, std::round(d.x), 2e-2f);
    EXPECT_NEAR(d.y, std::round(d.y), 2e-2f);
}
