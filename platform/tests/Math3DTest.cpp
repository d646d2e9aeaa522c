// The scene's math against values worked out by hand, in the left-handed
// row-vector convention (p' = p * M).

#include "platform/Math3D.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace platform;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Each axis has its own check, so a failure names the component that is off. The tolerance is
// absolute and leaves room for float rounding in sines and cosines.
void ExpectNear(const Vec3 &got, const Vec3 &want, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

} // namespace

TEST(Math3D, RotationsTurnTheLeftHandedWay)
{
    // "pitch before yaw" pins the order: pitch takes +y to +z, then yaw takes +z to +x. The axis
    // of length 3 must act like a unit axis. Scaling first gives (2, 2, 2) and then (3, 2, 2); the
    // other order would give (4, 2, 2).
    struct Case {
        const char *name;
        Matrix m;
        Vec3 in, out;
    } cases[] = {
        {"yaw: +x to -z", MatrixRotationYawPitchRoll(kPi / 2, 0, 0), {1, 0, 0}, {0, 0, -1}},
        {"pitch: +y to +z", MatrixRotationYawPitchRoll(0, kPi / 2, 0), {0, 1, 0}, {0, 0, 1}},
        {"roll: +x to +y", MatrixRotationYawPitchRoll(0, 0, kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {"pitch before yaw", MatrixRotationYawPitchRoll(kPi / 2, kPi / 2, 0), {0, 1, 0}, {1, 0, 0}},
        {"axis y = yaw", MatrixRotationAxis({0, 3, 0}, kPi / 2), {1, 0, 0}, {0, 0, -1}},
        {"translation last row", MatrixTranslation(1, 2, 3), {1, 1, 1}, {2, 3, 4}},
        {"scale, then translate", MatrixScaling(2, 2, 2) * MatrixTranslation(1, 0, 0), {1, 1, 1}, {3, 2, 2}},
    };
    for (const Case &c : cases) {
        // The checks inside ExpectNear report the same lines for each row, so the trace tells
        // which row failed.
        SCOPED_TRACE(c.name);
        ExpectNear(Vec3TransformCoord(c.in, c.m), c.out);
    }
    // Directions ignore the translation.
    ExpectNear(Vec3TransformNormal({1, 0, 0}, MatrixTranslation(5, 5, 5)), {1, 0, 0});
}

TEST(Math3D, CameraAndProjection)
{
    // Behind the origin looking along +z: the view keeps x and y.
    Matrix view = MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(Vec3TransformCoord({1, 2, 0}, view), {1, 2, 10});
    // From above, up along +z: world z becomes view y, depth is the height.
    Matrix top = MatrixLookAtLH({0, 10, 0}, {0, 0, 0}, {0, 0, 1});
    ExpectNear(Vec3TransformCoord({3, 0, 5}, top), {3, 5, 10});

    // 90 degrees, twice as wide as high, planes 1 and 101.
    Matrix projection = MatrixPerspectiveFovLH(kPi / 2, 2, 1, 101);
    ExpectNear(Vec3TransformCoord({0, 0, 1}, projection), {0, 0, 0});
    ExpectNear(Vec3TransformCoord({0, 0, 101}, projection), {0, 0, 1});
    ExpectNear(Vec3TransformCoord({1, 1, 1}, projection), {0.5f, 1, 0});
    // Depth is not linear in z. With 101 / (101 - 1) = 1.01, z = 2 gives (2 * 1.01 - 1.01) / 2 =
    // 0.505.
    ExpectNear(Vec3TransformCoord({2, 2, 2}, projection), {0.5f, 1, 0.505f});

    // On the screen: y runs down.
    Viewport vp{0, 0, 100, 50, 0, 1};
    // A Matrix made without arguments has to be the identity, or the points below would not reach
    // the viewport step unchanged.
    Matrix identity;
    ExpectNear(Vec3Project({0, 0, 0.5f}, vp, identity, identity, identity), {50, 25, 0.5f});
    // x = 1 gives (1 + 1) / 2 * 100 = 100, and y = 1 gives (1 - 1) / 2 * 50 = 0, the top edge.
    ExpectNear(Vec3Project({1, 1, 0}, vp, identity, identity, identity), {100, 0, 0});
    ExpectNear(Vec3Project({-1, -1, 1}, vp, identity, identity, identity), {0, 50, 1});
}

TEST(Math3D, PlanesMirrorsAndRays)
{
    // The order of the points decides the side: (0, 0, 1) x (1, 0, 0) is +y. Swapping the last two
    // would turn the normal down.
    Plane floor = PlaneFromPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_FLOAT_EQ(floor.b, 1);
    EXPECT_FLOAT_EQ(floor.d, 0);
    EXPECT_FLOAT_EQ(PlaneDotCoord(floor, {4, 3, 2}), 3);

    ExpectNear(Vec3TransformCoord({1, 2, 3}, MatrixReflect(floor)), {1, -2, 3});
    // A plane at y = 5, given unnormalised.
    ExpectNear(Vec3TransformCoord({1, 2, 3}, MatrixReflect({0, 2, 0, -10})), {1, 8, 3});

    Vec3 hit;
    ASSERT_TRUE(PlaneIntersectLine(floor, {1, 5, 1}, {1, -5, 3}, &hit));
    ExpectNear(hit, {1, 0, 2});
    EXPECT_FALSE(PlaneIntersectLine(floor, {0, 1, 0}, {5, 1, 5}, &hit)); // parallel
    EXPECT_FALSE(PlaneIntersectLine(floor, {0, 0, 0}, {5, 0, 5}, &hit)); // in the plane

    float distance = 0, u = 0, v = 0;
    ASSERT_TRUE(IntersectTriangle({0.25f, 0.25f, -5}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &distance, &u, &v));
    EXPECT_FLOAT_EQ(distance, 5);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    // The first ray passes outside, since 2 + 2 is more than 1. The second starts behind the
    // triangle and moves away, so its distance would be negative.
    EXPECT_FALSE(IntersectTriangle({2, 2, -5}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &distance));
    EXPECT_FALSE(IntersectTriangle({0.25f, 0.25f, 5}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &distance));
}

TEST(Math3D, InversesAndQuaternions)
{
    Matrix m = MatrixRotationYawPitchRoll(0.3f, -1.1f, 0.7f) * MatrixScaling(2, 3, 4) * MatrixTranslation(5, -6, 7);
    Matrix inverse;
    ASSERT_TRUE(MatrixInverse(m, &inverse));
    Matrix product = m * inverse;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], MatrixIdentity().m[i], 1e-5f) << i;
    Matrix singular = MatrixScaling(1, 0, 1);
    EXPECT_FALSE(MatrixInverse(singular, &inverse));
    // The variable held the inverse of m until now, so this shows that a failed call overwrites it
    // with the identity.
    EXPECT_EQ(inverse, MatrixIdentity());

    // The axis has length 2 and must be normalised. Half the angle is pi / 2, so z is its sine, 1,
    // and w its cosine, 0.
    Quaternion q = QuaternionRotationAxis({0, 0, 2}, kPi);
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.z, 1, 1e-6f);
    EXPECT_NEAR(q.w, 0, 1e-6f);
    ExpectNear(Normalize({0, 0, 0}), {0, 0, 0});
}
