#pragma once
// The build and handling of a four-wheeled vehicle. Positions are in the vehicle body's local axes
// (x right, y up, z forward); forces are given as accelerations, so that the same settings suit
// any body mass.
namespace br {

struct VehicleSettings {
    // Wheel layout: wheels hang at (±halfTrack, connectionHeight, frontAxle / rearAxle).
    float halfTrack = 0.8f;
    float frontAxle = 1.25f;
    float rearAxle = -1.25f;
    float connectionHeight = 0.0f;
    float wheelRadius = 0.35f;
    float wheelWidth = 0.25f;

    // Suspension (stiffness and damping per unit of body mass).
    float suspensionRestLength = 0.35f;
    float suspensionStiffness = 30.0f;
    float suspensionCompression = 3.3f;
    float suspensionRelaxation = 4.4f;
    float maxSuspensionTravel = 0.5f;  // metres
    float frictionSlip = 2.5f;         // grip: how much sideways and driving force a wheel can take
    float rollInfluence = 0.1f;        // below 1 keeps the body from rolling over in turns

    // Driving, in metres per second squared at full input.
    float engineAcceleration = 5.0f;
    float reverseAcceleration = 2.5f;
    float brakeDeceleration = 9.0f;
    float handbrakeDeceleration = 12.0f;
    float rollingDeceleration = 0.4f;  // slows a coasting vehicle
    float maxSpeed = 40.0f;            // metres per second forwards
    float maxReverseSpeed = 8.0f;
    float maxSteerAngle = 30.0f;  // degrees at the front wheels
    float steerSpeed = 90.0f;     // degrees per second the wheels turn
    bool frontWheelDrive = false;
    bool rearWheelDrive = true;

    bool operator==(const VehicleSettings&) const = default;

    // A small car (about 4 m long, a ton or so).
    static VehicleSettings Car() { return VehicleSettings{}; }
    // A truck: wider, longer, taller wheels, slower and heavier to turn.
    static VehicleSettings Truck() {
        VehicleSettings s;
        s.halfTrack = 1.0f;
        s.frontAxle = 2.2f;
        s.rearAxle = -1.9f;
        s.wheelRadius = 0.5f;
        s.wheelWidth = 0.35f;
        s.suspensionRestLength = 0.45f;
        s.suspensionStiffness = 40.0f;
        s.suspensionCompression = 3.8f;
        s.suspensionRelaxation = 5.0f;
        s.frictionSlip = 2.0f;
        s.engineAcceleration = 3.0f;
        s.reverseAcceleration = 1.5f;
        s.brakeDeceleration = 7.0f;
        s.handbrakeDeceleration = 10.0f;
        s.maxSpeed = 25.0f;
        s.maxReverseSpeed = 5.0f;
        s.maxSteerAngle = 25.0f;
        s.steerSpeed = 60.0f;
        return s;
    }
};

}  // namespace br
