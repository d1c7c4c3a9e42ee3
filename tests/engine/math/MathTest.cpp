#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

namespace gh {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    Vector3 cases[] = {{0, 0, 0},    {30, 0, 0},     {0, 45, 0},    {0, 0, 60},
                       {10, 20, 30}, {80, 170, 350}, {300, 10, 200}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_NEAR(std::fabs(Quaternion::Dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(QuaternionTest, RotatesAboutAxesLeftHanded) {
    // A quarter turn about Y takes forward (z) to right (x); about Z takes right to up.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
}

TEST(MatrixTest, InverseUndoesTRS) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    Vector3 p{5, -6, 7};
    ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
    Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 100);
    ExpectNear(o.MultiplyPoint({2, 1, -0.1f}), {1, 1, -1});
}

TEST(RandomTest, IsRepeatableAndInRange) {
    Random::InitState(42);
    int a[5];
    for (int& x : a) x = Random::Range(0, 10);
    Random::InitState(42);
    for (int x : a) EXPECT_EQ(Random::Range(0, 10), x);
    for (int i = 0; i < 1000; ++i) {
        int r = Random::Range(-3, 3);
        EXPECT_GE(r, -3);
        EXPECT_LT(r, 3);
        float f = Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 1), 5);
}

TEST(ColorTest, EightBitChannelsRoundHalvesToEven) {
    struct Case {
        float value;
        uint8_t byte;
    };
    // x / 255 in single precision times 255 gives x back exactly for these halves.
    const Case cases[] = {{0.5f / 255, 0}, {1.5f / 255, 2}, {2.5f / 255, 2}, {0.5f, 128},
                          {-1, 0},         {2, 255},        {0.2f, 51},      {1, 255}};
    for (const Case& c : cases) EXPECT_EQ(Color32::From({c.value, 0, 0, 1}).r, c.byte) << c.value;
}

TEST(MathfTest, SmoothDampIsACriticallyDampedStepThatNeverOvershoots) {
    // Two steps of 0.05 s from 10 toward 0 with a smoothing time of 0.2 s (omega 10), worked by hand.
    float v = 0;
    EXPECT_NEAR(Mathf::SmoothDamp(10, 0, v, 0.2f, 0.05f), 9.094354f, 1e-4);
    EXPECT_NEAR(v, -30.314513f, 1e-3);
    EXPECT_NEAR(Mathf::SmoothDamp(9.094354f, 0, v, 0.2f, 0.05f), 7.351758f, 1e-4);
    EXPECT_NEAR(v, -36.758788f, 1e-3);

    // Either way it falls (or rises) steadily onto the target and comes to rest there.
    for (float from : {850.0f, -40.0f}) {
        float x = from, vel = 0, last = from;
        for (int i = 0; i < 200; ++i) {
            x = Mathf::SmoothDamp(x, 25, vel, 0.2f, 1.0f / 30);
            EXPECT_TRUE(from > 25 ? x <= last && x >= 25 : x >= last && x <= 25) << from << " step " << i;
            last = x;
        }
        EXPECT_NEAR(x, 25, 1e-3) << from;
    }

    // A step that would pass the target stops on it, at rest.
    for (float velocity : {50.0f, -50.0f}) {
        float vel = velocity;
        const float from = velocity > 0 ? 0.0f : 1.0f, to = 1 - from;
        EXPECT_EQ(Mathf::SmoothDamp(from, to, vel, 0.2f, 0.1f), to) << velocity;
        EXPECT_EQ(vel, 0) << velocity;
    }
    // A smoothing time of 0 counts as 0.0001 s: there in one step, no division by zero.
    float vel = 0;
    EXPECT_NEAR(Mathf::SmoothDamp(5, 2, vel, 0, 0.02f), 2, 1e-3);
}

}  // namespace
}  // namespace gh
