#pragma once
// The opening cutscene's car (build index 3). It drives straight toward each waypoint in turn,
// 0.2 units every frame whatever the frame's length, while the first camera rig shows it. Reaching
// the fourth waypoint starts the ending, counted from that frame: the fade cover dips in (0-1 s)
// and out (1-2 s); at 1 s, behind the full cover, `cube` appears and the second camera rig takes
// over; at 3 s the scene fades over to the loading scene (build index 4). The skip button leaves the
// same way at any time.
//
// A waypoint counts when the car is within 1.0 unit of it (measured before the frame's move); the
// next one can only count once the car has been 2.0 units or more away from a waypoint, so a route
// needs its waypoints at least that far apart. With fewer than four waypoints the route never ends
// by itself; in the ending the car goes on toward waypoints[5] and beyond if the route has them.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace br {

class CarAi : public Component {
public:
    CarAi();

    // The route, in driving order.
    std::vector<Ref<GameObject>> waypoints;
    // Index of the waypoint being driven to.
    std::int32_t currentwaypoint = 0;
    // The cutscene's camera rigs: entry 0 is live at first, entry 1 takes over at the end.
    std::vector<Ref<GameObject>> VirtualCamera;
    // Activated at the camera switch.
    Ref<GameObject> cube;
    // Distance to the current waypoint, as last measured.
    float distance = 0;
    // The arrival at the current waypoint has already been counted.
    bool oneTime = false;

    static constexpr float kStepPerFrame = 0.2f;
    static constexpr float kArriveDistance = 1.0f;
    static constexpr float kLeaveDistance = 2.0f;
    static constexpr int kEndWaypoint = 4;
    static constexpr float kFadeDuration = 1.0f;

    void OnFrame() override;

    // By name, 1 s after the end of the route: cube on, rig 0 off, rig 1 on, LoadLevel in 2 s.
    void changeCameraPos();
    // By name, 2 s after changeCameraPos: fade-and-load to the loading scene.
    void LoadLevel();
    // Bound to the skip button: the same as LoadLevel.
    void SkipCutscene();

    // The cutscene has asked to leave (the fade-and-load is queued once, by whichever comes first).
    bool leaving() const { return leaving_; }

private:
    bool leaving_ = false;
};

}  // namespace br
