// Which controls the mission scene shows for the device the player uses.
#include <gtest/gtest.h>

#include <string>

#include "MissionSceneLoad.h"
#include "content/MissionControls.h"
#include "content/MissionLayout.h"
#include "platform/core/Engine.h"
#include "platform/io/PlayerOptions.h"
#include "platform/ui/Ui.h"
#include "session/SaveData.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using namespace br::test;
namespace path = content::mission::path;

// Returns -1 for a missing object, which matches neither expected alpha, so a wrong path fails
// whether the control should be shown or hidden. An object without its own CanvasGroup counts as
// fully drawn; parents and the active state are not looked at.
float Drawn(const char* p) {
    GameObject* g = Engine::Get().FindByPath(p);
    if (!g) return -1;
    auto* group = g->GetComponent<CanvasGroup>();
    return group ? group->alpha : 1.0f;
}
std::string TextAt(const std::string& p) {
    GameObject* g = Engine::Get().FindByPath(p);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
}

// One row: device and touchSetting are the inputs, the remaining fields the expected result.
// tutorialSays need only occur somewhere in the panel's text, while grabLabel must match whole.
struct DeviceCase {
    const char* name;
    InputDevice device;
    bool touchSetting;
    bool touchControls;
    const char* tutorialSays;
    const char* grabLabel;
};

class MissionControls : public ::testing::TestWithParam<DeviceCase> {
protected:
    HeadlessWorld world{60};
    void Load() {
        // Set before loading, because LoadMissionScene writes this record to the save file.
        SaveData::Instance().currentLevel = 0;  // the tutorial level
        ASSERT_TRUE(LoadMissionScene(world));
        world.Frame();
    }
};

TEST_P(MissionControls, FollowTheDevice) {
    const DeviceCase& c = GetParam();
    PlayerOptions::Get().touchLayout = c.touchSetting;
    Load();
    // The device changes after the scene is up, so a frame must pass before alphas and texts are
    // read.
    world.input().SetLastDevice(c.device);
    world.Frame();
    const float shown = c.touchControls ? 1.0f : 0.0f;
    // A keyboard with touchSetting on expects 1, the same keyboard with it off expects 0.
    for (const char* p : {path::kMoveStick, path::kJump, path::kRun, path::kFootE, path::kDriveStick,
                          path::kBrake, path::kVehicleE})
        EXPECT_EQ(Drawn(p), shown) << p;
    EXPECT_NE(TextAt(std::string(path::kTutorialPanel) + "/Text").find(c.tutorialSays), std::string::npos)
        << TextAt(std::string(path::kTutorialPanel) + "/Text");
    EXPECT_EQ(TextAt(std::string(path::kGrab) + "/Label"), c.grabLabel);
    // The look pad takes the finger but never veils the view.
    auto* pad = Engine::Get().FindByPath(path::kLookPad)->GetComponent<Image>();
    EXPECT_EQ(pad->color.a, 0.0f);
    // Hidden keys still answer a click by path (input scripts, the driver).
    ASSERT_TRUE(world.Click(path::kTutorialContinue));
    world.Frame();
    EXPECT_TRUE(world.Click(path::kJump));
}

// Each row's name ends its test's name, as in FollowTheDevice/Touch, so names must be unique and
// use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, MissionControls,
    ::testing::Values(DeviceCase{"KeyboardAndMouse", InputDevice::KeyboardMouse, false, false,
                                 "Walk with W A S D", "O: Grab"},
                      DeviceCase{"Gamepad", InputDevice::Gamepad, false, false, "right stick", "Grab"},
                      DeviceCase{"Touch", InputDevice::Touch, false, true, "stick on the left", "Grab"},
                      DeviceCase{"TouchLayoutSetting", InputDevice::KeyboardMouse, true, true,
                                 "stick on the left", "Grab"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Works on a local PlayerOptions and loads no scene. LeftShift must read as "Shift", and E, not
// bound here, comes from the defaults.
TEST(MissionControlsText, TheKeyboardTutorialNamesTheBoundKeys) {
    HeadlessWorld world;
    PlayerOptions o;
    ASSERT_TRUE(o.Bind("grab", "G"));
    ASSERT_TRUE(o.Bind("run", "LeftShift"));
    const std::string text = content::mission::ControlsLayout::TutorialText(InputDevice::KeyboardMouse, o);
    EXPECT_NE(text.find("press G to pick them up"), std::string::npos) << text;
    EXPECT_NE(text.find("hold Shift to run"), std::string::npos) << text;
    EXPECT_NE(text.find("press E to get in"), std::string::npos) << text;
}

}  // namespace
}  // namespace br
