#pragma once
// The scenes of the build, in their fixed order (build index 0 first), as the program loads them.
#include <vector>

#include "platform/core/SceneCatalogue.h"

namespace br::content {

// The build list the program starts with: it loads index 0 first.
std::vector<SceneDefinition> BuildList();

}  // namespace br::content
