/*
 * Assembles common parts of a scene in code: meshes, the camera, sun and sky, a strip of
 * countryside, a car and the sound controller. Each function creates its objects in the given
 * scene, sets up their components and, except for the sun and sky, returns a pointer for further
 * changes. They share no state and none looks for what another made, so a scene can call them in
 * whatever order it likes.
 */
#include "content/ScenePieces.h"

#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/MusicChannel.h"
#include "platform/core/GameObject.h"
#include "platform/render/BuildingModels.h"
#include "platform/render/Camera.h"
#include "platform/render/Figures.h"
#include "platform/render/Lighting.h"
#include "platform/render/SurfaceTextures.h"
#include "session/GDK_SoundController.h"

namespace br::content {

// The position is local to `parent`. The size goes on the mesh and not on the transform's scale,
// so objects parented to it later are not stretched.
MeshRenderer* AddMesh(Scene& scene, const std::string& name, MeshShape shape, Vector3 position, Vector3 size,
                      Color color, Transform* parent) {
    GameObject* obj = scene.CreateObject(name, parent);
    obj->transform().SetLocalPosition(position);
    auto* mesh = obj->AddComponent<MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->color = color;
    return mesh;
}

// The position is set before LookAt, because the direction depends on where the camera stands.
GameObject* AddMainCamera(Scene& scene, Vector3 position, Vector3 lookAt, const std::string& name) {
    GameObject* cam = scene.CreateObject(name);
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(position);
    cam->transform().LookAt(lookAt);
    cam->AddComponent<Camera>();
    return cam;
}

void AddSunAndSky(Scene& scene) {
    GameObject* sun = scene.CreateObject("Sun");
    sun->transform().SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>();
    scene.CreateObject("Sky")->AddComponent<Sky>();
}

// Expects zTo above zFrom. For 0 to 100 the road is 100 long and centred at 50, while the fields
// are 300 long and run from -100 to 200, so the ground goes on past both road ends.
GameObject* AddCountryside(Scene& scene, float zFrom, float zTo) {
    GameObject* root = scene.CreateObject("Countryside");
    Transform* t = &root->transform();
    const float length = zTo - zFrom;
    const float middle = (zFrom + zTo) * 0.5f;
    ApplySurface(*AddMesh(scene, "Fields", MeshShape::Plane, {0, 0, middle}, {400, 1, length + 200},
                          {0.38f, 0.56f, 0.27f, 1}, t),
                 Surface::Grass);
    // Centred at 0.01 and 0.02 thick, the road has its top just above the fields, so the two
    // surfaces don't coincide.
    MeshRenderer* road = AddMesh(scene, "Road", MeshShape::Box, {0, 0.01f, middle}, {7, 0.02f, length},
                                 {0.27f, 0.27f, 0.29f, 1}, t);
    ApplySurface(*road, Surface::Road);
    road->textureTile.x = 7;  // the paint follows this narrower road's edges
    int i = 0;
    // The end is excluded: from 0 to 100 the trees stand at 10, 28, 46, 64 and 82.
    for (float z = zFrom + 10; z < zTo; z += 18, ++i) {
        // Sides alternate while the distance cycles through 9, 12 and 15, so x runs -9, 12, -15,
        // 9, -12, 15 and repeats. The nearest trees stay 5.5 units off the road's edge at 3.5.
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        const float x = side * (9.0f + static_cast<float>(i % 3) * 3.0f);
        GameObject* tree = scene.CreateObject("Tree" + std::to_string(i), t);
        tree->transform().SetLocalPosition({x, 0, z});
        BuildTree(*tree, 6.0f);
    }
    return root;
}

GameObject* AddCar(Scene& scene, const std::string& name, Vector3 position, Color paint) {
    GameObject* car = scene.CreateObject(name);
    car->transform().SetPosition(position);
    VehicleLook look;
    look.body = paint;
    look.width = 1.9f;
    look.wheelRadius = 0.38f;
    BuildVehicleBody(*car, look);
    return car;
}

// Music and effects get separate sources, so looping and volume can differ. Both sit on one
// object, so the pointers from AddComponent are kept: a lookup by type could not tell them apart.
GDK_SoundController* AddSoundController(Scene& scene) {
    GameObject* obj = scene.CreateObject("SoundController");
    auto* music = obj->AddComponent<AudioSource>();
    music->loop = true;
    obj->AddComponent<MusicChannel>()->source = music;
    auto* effects = obj->AddComponent<AudioSource>();
    effects->volume = 0.8f;
    auto* sound = obj->AddComponent<GDK_SoundController>();
    sound->bgAudioSource = music;
    sound->sfxAudioSource = effects;
    sound->MainMenuClip = ClipSynth::MenuMusic();
    sound->GamePlayClip = ClipSynth::GamePlayMusic();
    sound->GameSplash = ClipSynth::SplashChime();
    sound->ButtonPress = ClipSynth::ButtonClick();
    sound->CountDown = ClipSynth::CountdownBeep();
    sound->VirtualItemPurchase = ClipSynth::Purchase();
    sound->LevelComplete = ClipSynth::LevelComplete();
    sound->LevelFailed = ClipSynth::LevelFailed();
    sound->MainMenuVolume = 0.6f;
    sound->GamePlayVolume = 0.5f;
    return sound;
}

}  // namespace br::content
