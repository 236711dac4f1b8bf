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
    // The car as the player first gets it: the small car held to town speeds.
    static VehicleSettings Hatchback() {
        VehicleSettings s = Car();
        s.maxSpeed = 22.0f;
        return s;
    }
    // A pickup: longer and taller on its wheels, a little slower, sure-footed.
    static VehicleSettings Pickup() {
        VehicleSettings s;
        s.halfTrack = 0.9f;
        s.frontAxle = 1.6f;
        s.rearAxle = -1.5f;
        s.wheelRadius = 0.42f;
        s.wheelWidth = 0.3f;
        s.suspensionRestLength = 0.4f;
        s.suspensionStiffness = 34.0f;
        s.frictionSlip = 2.8f;
        s.engineAcceleration = 4.2f;
        s.brakeDeceleration = 8.0f;
        s.maxSpeed = 20.0f;
        s.maxSteerAngle = 28.0f;
        s.steerSpeed = 75.0f;
        return s;
    }
    // A delivery van: slow to gather speed and to turn, with the least grip.
    static VehicleSettings Van() {
        VehicleSettings s;
        s.halfTrack = 0.95f;
        s.frontAxle = 1.7f;
        s.rearAxle = -1.6f;
        s.wheelRadius = 0.4f;
        s.wheelWidth = 0.3f;
        s.suspensionRestLength = 0.4f;
        s.suspensionStiffness = 36.0f;
        s.frictionSlip = 2.3f;
        s.engineAcceleration = 3.4f;
        s.brakeDeceleration = 7.5f;
        s.maxSpeed = 17.0f;
        s.maxSteerAngle = 26.0f;
        s.steerSpeed = 65.0f;
        return s;
    }
    // A roadster: low and light, the fastest of all.
    static VehicleSettings Roadster() {
        VehicleSettings s;
        s.frontAxle = 1.3f;
        s.rearAxle = -1.2f;
        s.wheelRadius = 0.33f;
        s.suspensionRestLength = 0.3f;
        s.suspensionStiffness = 40.0f;
        s.frictionSlip = 2.7f;
        s.engineAcceleration = 7.0f;
        s.maxSpeed = 32.0f;
        s.maxSteerAngle = 32.0f;
        s.steerSpeed = 110.0f;
        return s;
    }
    // A rally car: four driven wheels, the quickest off the line and the best grip.
    static VehicleSettings Rally() {
        VehicleSettings s;
        s.frontAxle = 1.3f;
        s.rearAxle = -1.25f;
        s.wheelRadius = 0.37f;
        s.suspensionRestLength = 0.38f;
        s.suspensionStiffness = 36.0f;
        s.frictionSlip = 3.3f;
        s.engineAcceleration = 8.0f;
        s.maxSpeed = 27.0f;
        s.maxSteerAngle = 34.0f;
        s.steerSpeed = 120.0f;
        s.frontWheelDrive = true;
        return s;
    }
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
