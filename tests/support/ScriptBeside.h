#pragma once
// Input scripts kept beside the tests that play them, in their folder's scripts/, played into a
// headless world's input.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/input/InputScript.h"
#include "support/HeadlessWorld.h"

namespace br::test {

struct ScriptedInput {
    std::shared_ptr<InputScriptPlayer> player;  // null when the script did not load
    double endTime = 0;                         // of its last command, in seconds
};

// The script `name` from the scripts folder beside `testSource` (the test's __FILE__), fed to the
// world's input from its next frame on; a failure of the test, with the reason, when it does not
// load.
inline ScriptedInput PlayScriptBeside(HeadlessWorld& world, const char* testSource, const std::string& name) {
    const auto file = std::filesystem::path(testSource).parent_path() / "scripts" / name;
    std::string error;
    std::optional<InputScript> script = InputScript::Load(file.string(), &error);
    if (!script) {
        ADD_FAILURE() << file.string() << ": " << error;
        return {};
    }
    const double end = script->endTime();
    auto player = std::make_shared<InputScriptPlayer>(std::move(*script));
    world.input().AddSource(player);
    return {player, end};
}

}  // namespace br::test
