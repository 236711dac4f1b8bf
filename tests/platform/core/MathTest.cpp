// Rotations: the short cuts of Euler() and eulerYaw() give exactly what the full computations give.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "platform/core/Math.h"

using namespace br;

namespace {
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}
void ExpectSameBits(Quaternion a, Quaternion b) {
    EXPECT_EQ(Bits(a.x), Bits(b.x));
    EXPECT_EQ(Bits(a.y), Bits(b.y));
    EXPECT_EQ(Bits(a.z), Bits(b.z));
    EXPECT_EQ(Bits(a.w), Bits(b.w));
}
// Euler() as it is defined: yaw, then pitch, then roll.
Quaternion Composed(float pitch, float yaw, float roll) {
    return Quaternion::AngleAxis(yaw, Vector3::up()) * Quaternion::AngleAxis(pitch, Vector3::right()) *
           Quaternion::AngleAxis(roll, Vector3::forward());
}
constexpr float kAngles[] = {0.0f,     -0.0f,  1e-7f,   -1e-7f, 0.5f,   37.25f, -90.0f, 90.0f,
                             179.999f, 180.0f, -180.0f, 270.0f, 359.9f, 360.0f, 725.0f, -1234.5f};
}  // namespace

TEST(Quaternion, EulerWithAHeadingAloneIsExactlyTheComposedRotation) {
    for (float yaw : kAngles)
        for (float pitch : {0.0f, -0.0f, 12.0f})
            for (float roll : {0.0f, -0.0f, -3.5f}) {
                SCOPED_TRACE(::testing::Message() << "pitch " << pitch << " yaw " << yaw << " roll " << roll);
                ExpectSameBits(Quaternion::Euler(pitch, yaw, roll), Composed(pitch, yaw, roll));
            }
}

TEST(Quaternion, EulerYawIsExactlyTheHeadingOfTheEulerAngles) {
    for (float pitch : kAngles)
        for (float yaw : kAngles)
            for (float roll : {0.0f, -0.0f, 20.0f, -170.0f}) {
                SCOPED_TRACE(::testing::Message() << "pitch " << pitch << " yaw " << yaw << " roll " << roll);
                const Quaternion q = Composed(pitch, yaw, roll);
                EXPECT_EQ(Bits(q.eulerYaw()), Bits(q.eulerAngles().y));
            }
    // Straight up and down (the heading comes from the right axis) and an unnormalised rotation.
    for (const Quaternion& q :
         {Quaternion::AngleAxis(90, Vector3::right()), Quaternion::AngleAxis(-90, Vector3::right()),
          Quaternion{0.3f, -1.2f, 0.4f, 2.0f}, Quaternion{0, 0, 0, 0}})
        EXPECT_EQ(Bits(q.eulerYaw()), Bits(q.eulerAngles().y));
}
