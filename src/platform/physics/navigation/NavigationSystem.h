#pragma once
// The navigation system of the engine: builds the navigation mesh when a scene has loaded and
// runs the crowd of agents (once per frame, from the first agent's frame step; not while every agent
// stands at rest).
#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/physics/navigation/NavMesh.h"

namespace br {

struct NavigationImpl;
class NavMeshAgent;

class NavigationSystem final : public EngineSystem {
public:
    NavigationSystem();
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;
    ~NavigationSystem() override;

    static NavigationSystem& Get();

    void OnSceneLoaded(Scene& scene) override;

    NavigationImpl& impl() { return *impl_; }

private:
    std::unique_ptr<NavigationImpl> impl_;
};

}  // namespace br
