#pragma once
// A small world for the window tests: ground, a road, buildings, the five shapes, a glowing
// marker, a running person, an eating chicken, a car and a truck, a sun and a sky, a camera on foot and one
// in the car, a minimap, and a UI with a panel, a button with a label, a loading bar and a modal blocker
// (hidden at first).
#include <string>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"

namespace br::test {

struct TestScene {
    Camera* onFoot = nullptr;
    Camera* inCar = nullptr;
    GameObject* minimap = nullptr;
    GameObject* panel = nullptr;
    GameObject* modal = nullptr;
    Button* button = nullptr;
    Image* bar = nullptr;
    int clicks = 0;

    void Build(Scene& s);
};

// A checkerboard picture for textured surfaces.
std::shared_ptr<const Texture> Checker(int size, Color a, Color b, int cells);

}  // namespace br::test
