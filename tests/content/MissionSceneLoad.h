#pragma once
// The mission scene as the game builds it, loaded alone into a test's world.
#include <gtest/gtest.h>

#include "support/HeadlessWorld.h"

namespace br::test {

// Writes the save file with what the test has set in SaveData (the level to play, those unlocked),
// then loads the mission scene, which reads it; a failure, and nothing loaded, when it cannot be
// written.
::testing::AssertionResult LoadMissionScene(HeadlessWorld& world);

}  // namespace br::test
