#pragma once

// Vectors, matrices, planes and quaternions for the 3D scene.
//
// The game computes its scene in the left-handed, row-vector convention of
// the Direct3D utility library: a point is a row vector multiplied on the
// left of a matrix (p' = p * M), so in a product A * B the transformation A
// applies first; translations sit in the last row; the camera looks along
// +z. Every helper here keeps that meaning (and the utility library's
// names, minus its prefix), so the game's formulas read as they were
// designed. Matrices are stored row after row; loaded into OpenGL as they
// are, they are exactly the column-vector matrices OpenGL expects.

#include <cmath>

namespace platform {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3 &o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3 &o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Vec3 &) const = default;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
};

// The plane a*x + b*y + c*z + d = 0; (a, b, c) points to its front side.
struct Plane {
    float a = 0, b = 0, c = 0, d = 0;
};

struct Matrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float &operator()(int row, int column) { return m[row * 4 + column]; }
    float operator()(int row, int column) const { return m[row * 4 + column]; }
    // A * B: A first, then B.
    Matrix operator*(const Matrix &b) const;
    bool operator==(const Matrix &) const = default;
};

// The screen rectangle and depth range a projection maps to.
struct Viewport {
    float x = 0, y = 0, width = 0, height = 0, minZ = 0, maxZ = 1;
};

inline float Dot(const Vec3 &a, const Vec3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3 &a, const Vec3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3 &v) { return std::sqrt(Dot(v, v)); }
// The vector scaled to length 1; the zero vector stays zero.
Vec3 Normalize(const Vec3 &v);

Matrix MatrixIdentity();
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// Roll about z first, then pitch about x, then yaw about y.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix MatrixRotationAxis(const Vec3 &axis, float angle);
// The camera at `eye` looking at `at`, `up` giving the upward direction.
Matrix MatrixLookAtLH(const Vec3 &eye, const Vec3 &at, const Vec3 &up);
// Vertical field of view in radians; depth 0 at the near plane, 1 at the far.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// The mirror image about a plane (normalised first).
Matrix MatrixReflect(const Plane &plane);
// False, and the identity, when the matrix has no inverse.
bool MatrixInverse(const Matrix &m, Matrix *out);
Matrix MatrixTranspose(const Matrix &m);

// Through three points, with the normal (v2 - v1) x (v3 - v1) normalised.
Plane PlaneFromPoints(const Vec3 &v1, const Vec3 &v2, const Vec3 &v3);
Plane PlaneNormalize(const Plane &p);
inline float PlaneDotCoord(const Plane &p, const Vec3 &v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }
// Where the line through v1 and v2 meets the plane; false when it runs
// parallel to it (or lies in it).
bool PlaneIntersectLine(const Plane &p, const Vec3 &v1, const Vec3 &v2, Vec3 *out);
// A plane given in one space into another: the matrix must be the inverse
// transpose of the point transformation.
Plane PlaneTransform(const Plane &p, const Matrix &inverseTranspose);

// The point transformed and divided by w.
Vec3 Vec3TransformCoord(const Vec3 &v, const Matrix &m);
// The direction transformed (no translation).
Vec3 Vec3TransformNormal(const Vec3 &v, const Matrix &m);
Vec4 Vec3Transform(const Vec3 &v, const Matrix &m);
// Object space to the screen: x, y in pixels (y down), z in the viewport's
// depth range.
Vec3 Vec3Project(const Vec3 &v, const Viewport &viewport, const Matrix &projection, const Matrix &view,
                 const Matrix &world);

Quaternion QuaternionRotationAxis(const Vec3 &axis, float angle);

// Where a ray hits a triangle: the distance along `direction` (in units of
// its length) and the barycentric u, v of the hit. Both faces count.
bool IntersectTriangle(const Vec3 &origin, const Vec3 &direction, const Vec3 &v0, const Vec3 &v1, const Vec3 &v2,
                       float *distance, float *u = nullptr, float *v = nullptr);

} // namespace platform
