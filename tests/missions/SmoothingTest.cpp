// Damped smoothing: the critically damped spring, its overshoot guard, the shorter turn of angles,
// and the step length it takes inside a physics step.
#include "missions/Smoothing.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

constexpr float kStep = 0.02f;

// The exact critically damped spring x'' = -2w x' - w^2 x (w = 2 / smoothTime) started at offset c
// with rate v: x(t) = target + (c + (v + w c) t) e^(-w t).
float SpringAt(float start, float target, float v0, float smoothTime, float t) {
    float w = 2.0f / smoothTime;
    float c = start - target;
    return target + (c + (v0 + w * c) * t) * std::exp(-w * t);
}

struct SpringCase {
    float start, target, v0, smoothTime;
};

TEST(Smoothing, FollowsTheCriticallyDampedSpringWithoutPassingTheTarget) {
    const std::vector<SpringCase> cases = {
        {0, 10, 0, 0.125f},   // the walking speed's smoothing
        {0, -9, 0, 0.125f},   // toward a negative target
        {3, 3.5f, 0, 0.05f},  // the turning's smoothing, a small step
        {5, 0, 0, 0.125f},    // decay to rest
        {-2, 4, -3, 0.25f},   // starts moving away from the target
    };
    for (const SpringCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.start << " -> " << c.target << " v0 " << c.v0 << " T " << c.smoothTime);
        float value = c.start, rate = c.v0;
        float last = value;
        for (int i = 1; i <= 60; ++i) {
            value = DampToward(value, c.target, rate, c.smoothTime, kStep);
            float exact = SpringAt(c.start, c.target, c.v0, c.smoothTime, kStep * static_cast<float>(i));
            // The step uses a polynomial stand-in for exp(); it stays within a fraction of a percent.
            ASSERT_NEAR(value, exact, 0.004f * std::abs(c.target - c.start) + 1e-5f) << "step " << i;
            // Never beyond the target.
            if (c.target >= c.start)
                ASSERT_LE(value, c.target);
            else
                ASSERT_GE(value, c.target);
            last = value;
        }
        EXPECT_NEAR(last, c.target, 0.01f * std::abs(c.target - c.start) + 1e-4f);
        // The class does the same as the function it wraps.
        SmoothVelocity s;
        s.SetCurrent(c.start);
        float ref = c.start, refRate = 0;
        for (int i = 0; i < 10; ++i) {
            ref = DampToward(ref, c.target, refRate, c.smoothTime, kStep);
            EXPECT_FLOAT_EQ(s.Update(c.target, c.smoothTime, kStep), ref);
        }
        EXPECT_FLOAT_EQ(s.currentVelocity(), refRate);
    }
}

TEST(Smoothing, AStepThatWouldPassTheTargetLandsOnItAtRest) {
    // Rushing toward the target fast enough to cross it within one step.
    float rate = 1000.0f;
    EXPECT_FLOAT_EQ(DampToward(0.0f, 1.0f, rate, 0.125f, kStep), 1.0f);
    EXPECT_FLOAT_EQ(rate, 0.0f);
    rate = -1000.0f;
    EXPECT_FLOAT_EQ(DampToward(0.0f, -1.0f, rate, 0.125f, kStep), -1.0f);
    EXPECT_FLOAT_EQ(rate, 0.0f);
    // A value that is already there and still moving away is held there.
    rate = -50.0f;
    EXPECT_FLOAT_EQ(DampToward(2.0f, 2.0f, rate, 0.125f, kStep), 2.0f);
    EXPECT_FLOAT_EQ(rate, 0.0f);
    // A tiny smoothing time is floored instead of dividing by zero.
    rate = 0;
    float v = DampToward(0.0f, 1.0f, rate, 0.0f, kStep);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(v, 1.0f, 1e-3f);
}

TEST(Smoothing, AFrozenOrBrokenStepChangesNothing) {
    for (float dt : {0.0f, -0.02f, std::nanf(""), INFINITY}) {
        SCOPED_TRACE(dt);
        float rate = 3.0f;
        EXPECT_FLOAT_EQ(DampToward(1.0f, 1.0f, rate, 0.125f, dt), 1.0f);
        EXPECT_FLOAT_EQ(DampToward(1.0f, 5.0f, rate, 0.125f, dt), 1.0f);
        EXPECT_FLOAT_EQ(rate, 3.0f);
    }
}

struct AngleCase {
    float start, target, expectedEnd;
};

TEST(Smoothing, AnglesTurnTheShorterWay) {
    const std::vector<AngleCase> cases = {
        {350, 10, 370},                                     // up through 360, not down by 340
        {10, 350, -10},                                     // down through 0
        {0, 90, 90},    {-170, 170, -190}, {720, 30, 750},  // many turns already made
        {0, 180, 180},                                      // exactly opposite: the positive way
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target);
        SmoothRotation r(c.start);
        EXPECT_FLOAT_EQ(r.Current(), c.start);
        float previous = c.start;
        bool up = c.expectedEnd > c.start;
        for (int i = 0; i < 100; ++i) {
            float now = r.Update(c.target, 0.05f, kStep);
            // Every step turns the same way.
            if (up)
                ASSERT_GE(now, previous);
            else
                ASSERT_LE(now, previous);
            previous = now;
        }
        EXPECT_NEAR(r.Current(), c.expectedEnd, 0.01f);
    }
}

TEST(Smoothing, OverwritingTheValueKeepsTheRate) {
    SmoothVelocity v;
    v.Update(10.0f, 0.125f, kStep);
    v.Update(10.0f, 0.125f, kStep);
    float rate = v.currentVelocity();
    ASSERT_GT(rate, 0.0f);
    v.SetCurrent(0.0f);
    EXPECT_FLOAT_EQ(v.Current(), 0.0f);
    EXPECT_FLOAT_EQ(v.currentVelocity(), rate);
    // From 0 with the kept rate it moves exactly as DampToward says.
    float value = 0.0f, r = rate;
    value = DampToward(value, 10.0f, r, 0.125f, kStep);
    EXPECT_FLOAT_EQ(v.Update(10.0f, 0.125f, kStep), value);

    SmoothRotation a(45.0f);
    a.Update(90.0f, 0.05f, kStep);
    float angleRate = a.currentVelocity();
    a.SetCurrent(0.0f);
    EXPECT_FLOAT_EQ(a.Current(), 0.0f);
    EXPECT_FLOAT_EQ(a.currentVelocity(), angleRate);
}

// Smooths inside the physics step with the step's own length.
class SmoothingProbe : public Component {
public:
    SmoothVelocity implicitStep;
    SmoothVelocity explicitStep;
    int steps = 0;
    void OnPhysicsStep() override {
        implicitStep.Update(8.0f, 0.125f);
        explicitStep.Update(8.0f, 0.125f, Time::fixedDeltaTime());
        ++steps;
    }
};

TEST(Smoothing, InsideAPhysicsStepItAdvancesByTheFixedStepNotTheFrame) {
    test::HeadlessWorld world(30.0f);  // frames of 1/30 s: one or two physics steps each
    SmoothingProbe* probe = nullptr;
    world.LoadWith([&](Scene& s) { probe = s.CreateObject("Probe")->AddComponent<SmoothingProbe>(); });
    world.Frames(10);
    ASSERT_GT(probe->steps, 10);
    EXPECT_FLOAT_EQ(probe->implicitStep.Current(), probe->explicitStep.Current());
    EXPECT_FLOAT_EQ(probe->implicitStep.currentVelocity(), probe->explicitStep.currentVelocity());
}

}  // namespace
}  // namespace br
