#include "content/BuildList.h"

namespace br::content {

std::vector<SceneDefinition> BuildList() {
    // The game's six scenes are not assembled yet: until they are, the build holds one empty
    // scene so that the program, its flags and its input scripts can run.
    return {
        {"Boot", [](Scene&) {}},
    };
}

}  // namespace br::content
