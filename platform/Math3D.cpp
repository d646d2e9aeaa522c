/*
 * Matrix, plane, vector and ray arithmetic for 3D drawing, without shared state. Vectors are rows
 * multiplied from the left, so translation sits in row 3 and in a product A * B the effect of A
 * comes first. Views and projections are left-handed, with depth running from 0 to 1. The builders
 * start from a default Matrix, which is the identity, and write only the entries that may differ.
 */
#include "platform/Math3D.h"

#include <cstring>

namespace platform {

// The sums go into a new matrix, so the result may be assigned to either operand.
Matrix Matrix::operator*(const Matrix &b) const
{
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[i * 4 + k] * b.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    return r;
}

// A length of zero, or one that is not a number, fails the comparison and gives Vec3{} instead of
// a division by zero.
Vec3 Normalize(const Vec3 &v)
{
    float length = Length(v);
    return length > 0 ? v * (1.0f / length) : Vec3{};
}

Matrix MatrixIdentity() { return Matrix{}; }

Matrix MatrixTranslation(float x, float y, float z)
{
    Matrix r;
    r(3, 0) = x;
    r(3, 1) = y;
    r(3, 2) = z;
    return r;
}

Matrix MatrixScaling(float x, float y, float z)
{
    Matrix r;
    r(0, 0) = x;
    r(1, 1) = y;
    r(2, 2) = z;
    return r;
}

// Turns y towards z: after a quarter turn (0, 1, 0) becomes (0, 0, 1). Angles are in radians here
// and below.
Matrix MatrixRotationX(float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    Matrix r;
    r(1, 1) = c;
    r(1, 2) = s;
    r(2, 1) = -s;
    r(2, 2) = c;
    return r;
}

// Turns z towards x, which is why the minus sign sits in row 0: a quarter turn takes (0, 0, 1) to
// (1, 0, 0).
Matrix MatrixRotationY(float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    Matrix r;
    r(0, 0) = c;
    r(0, 2) = -s;
    r(2, 0) = s;
    r(2, 2) = c;
    return r;
}

// Turns x towards y: a quarter turn takes (1, 0, 0) to (0, 1, 0).
Matrix MatrixRotationZ(float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    Matrix r;
    r(0, 0) = c;
    r(0, 1) = s;
    r(1, 0) = -s;
    r(1, 1) = c;
    return r;
}

// Roll is applied first, then pitch, then yaw. Rotations do not commute, so another order gives
// another result.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

// The axis may have any length but zero. For (0, 0, 1) the entries reduce to those of
// MatrixRotationZ.
Matrix MatrixRotationAxis(const Vec3 &axis, float angle)
{
    Vec3 n = Normalize(axis);
    float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Matrix r;
    r(0, 0) = t * n.x * n.x + c;
    r(0, 1) = t * n.x * n.y + s * n.z;
    r(0, 2) = t * n.x * n.z - s * n.y;
    r(1, 0) = t * n.x * n.y - s * n.z;
    r(1, 1) = t * n.y * n.y + c;
    r(1, 2) = t * n.y * n.z + s * n.x;
    r(2, 0) = t * n.x * n.z + s * n.y;
    r(2, 1) = t * n.y * n.z - s * n.x;
    r(2, 2) = t * n.z * n.z + c;
    return r;
}

// Writes the camera's axes as columns, which undoes its rotation, and uses row 3 to bring the eye
// to the origin. `up` must not be parallel to the viewing direction, or the cross product is zero
// and x and y vanish.
Matrix MatrixLookAtLH(const Vec3 &eye, const Vec3 &at, const Vec3 &up)
{
    Vec3 z = Normalize(at - eye);
    Vec3 x = Normalize(Cross(up, z));
    // Needs no Normalize, since z and x are perpendicular and of unit length.
    Vec3 y = Cross(z, x);
    Matrix r;
    r(0, 0) = x.x, r(0, 1) = y.x, r(0, 2) = z.x;
    r(1, 0) = x.y, r(1, 1) = y.y, r(1, 2) = z.y;
    r(2, 0) = x.z, r(2, 1) = y.z, r(2, 2) = z.z;
    r(3, 0) = -Dot(x, eye), r(3, 1) = -Dot(y, eye), r(3, 2) = -Dot(z, eye);
    return r;
}

// Row 2 copies the view depth into w, so the later division shrinks distant things. With zNear = 1
// and zFar = 101, r(2, 2) is 1.01 and r(3, 2) is -1.01: depth 1 gives 0 / 1 = 0 and depth 101
// gives 101 / 101 = 1. zNear and zFar must differ, and aspect must not be 0.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
    float yScale = 1.0f / std::tan(fovY / 2);
    Matrix r;
    r(0, 0) = yScale / aspect;
    r(1, 1) = yScale;
    r(2, 2) = zFar / (zFar - zNear);
    r(2, 3) = 1;
    r(3, 2) = -zNear * zFar / (zFar - zNear);
    r(3, 3) = 0;
    return r;
}

// Moves a point by twice its distance to the plane, against the normal. That distance needs a unit
// normal, hence PlaneNormalize. For the plane y = 0 only the sign of y changes.
Matrix MatrixReflect(const Plane &plane)
{
    Plane p = PlaneNormalize(plane);
    Matrix r;
    r(0, 0) = -2 * p.a * p.a + 1, r(0, 1) = -2 * p.b * p.a, r(0, 2) = -2 * p.c * p.a;
    r(1, 0) = -2 * p.a * p.b, r(1, 1) = -2 * p.b * p.b + 1, r(1, 2) = -2 * p.c * p.b;
    r(2, 0) = -2 * p.a * p.c, r(2, 1) = -2 * p.b * p.c, r(2, 2) = -2 * p.c * p.c + 1;
    r(3, 0) = -2 * p.a * p.d, r(3, 1) = -2 * p.b * p.d, r(3, 2) = -2 * p.c * p.d;
    return r;
}

// Collects the transposed cofactors in `inv` and divides them by the determinant. Since `out` is
// written only after the last read of `in`, both may be the same matrix.
bool MatrixInverse(const Matrix &in, Matrix *out)
{
    // Cofactors, in double precision.
    const float *m = in.m;
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    // Expands along the first row with the cofactors just computed, so it has to follow them.
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero or a non-finite value counts as singular; a nearly singular matrix is
    // still inverted and may give very large entries.
    if (det == 0 || !std::isfinite(det)) {
        *out = Matrix{};
        return false;
    }
    for (int i = 0; i < 16; ++i)
        out->m[i] = static_cast<float>(inv[i] / det);
    return true;
}

Matrix MatrixTranspose(const Matrix &m)
{
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r(i, j) = m(j, i);
    return r;
}

// d is divided too, so the plane stays where it is: (0, 2, 0, -6) becomes (0, 1, 0, -3). A plane
// without a normal is returned as it came.
Plane PlaneNormalize(const Plane &p)
{
    float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    if (length == 0)
        return p;
    return {p.a / length, p.b / length, p.c / length, p.d / length};
}

// The order of the points decides which way the normal faces; swapping v2 and v3 turns it round. d
// is chosen so that v1 lies on the plane.
Plane PlaneFromPoints(const Vec3 &v1, const Vec3 &v2, const Vec3 &v3)
{
    Vec3 n = Normalize(Cross(v2 - v1, v3 - v1));
    return {n.x, n.y, n.z, -Dot(n, v1)};
}

// Treats v1 and v2 as two points of an endless line, so the hit may lie outside them. For the
// plane y = 3 and points at y = 1 and y = 2, t is 2. `out` is left alone on false.
bool PlaneIntersectLine(const Plane &p, const Vec3 &v1, const Vec3 &v2, Vec3 *out)
{
    Vec3 direction = v2 - v1;
    float denominator = p.a * direction.x + p.b * direction.y + p.c * direction.z;
    // Zero means that the line runs parallel to the plane or lies in it.
    if (denominator == 0 || !std::isfinite(denominator))
        return false;
    float t = -PlaneDotCoord(p, v1) / denominator;
    if (!std::isfinite(t))
        return false;
    *out = v1 + direction * t;
    return true;
}

// Multiplies the plane as a row of four by m. To carry a plane along with points transformed by
// some matrix, pass the inverse transpose of that matrix.
Plane PlaneTransform(const Plane &p, const Matrix &m)
{
    return {p.a * m(0, 0) + p.b * m(1, 0) + p.c * m(2, 0) + p.d * m(3, 0),
            p.a * m(0, 1) + p.b * m(1, 1) + p.c * m(2, 1) + p.d * m(3, 1),
            p.a * m(0, 2) + p.b * m(1, 2) + p.c * m(2, 2) + p.d * m(3, 2),
            p.a * m(0, 3) + p.b * m(1, 3) + p.c * m(2, 3) + p.d * m(3, 3)};
}

// Takes v with a fourth component of 1, so translation applies, and leaves the division by w to
// the caller.
Vec4 Vec3Transform(const Vec3 &v, const Matrix &m)
{
    return {v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0) + m(3, 0),
            v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1) + m(3, 1),
            v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2) + m(3, 2),
            v.x * m(0, 3) + v.y * m(1, 3) + v.z * m(2, 3) + m(3, 3)};
}

Vec3 Vec3TransformCoord(const Vec3 &v, const Matrix &m)
{
    Vec4 r = Vec3Transform(v, m);
    // With w = 0 there is nothing to divide by, and the undivided values are returned.
    float w = r.w != 0 ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

// Leaves out row 3, so translation does not affect a direction. The length is not restored
// afterwards.
Vec3 Vec3TransformNormal(const Vec3 &v, const Matrix &m)
{
    return {v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0), v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1),
            v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2)};
}

Vec3 Vec3Project(const Vec3 &v, const Viewport &vp, const Matrix &projection, const Matrix &view, const Matrix &world)
{
    Vec3 c = Vec3TransformCoord(v, world * view * projection);
    // Maps -1..1 to the viewport. y is turned round because screen rows run downwards. With vp.x =
    // 0 and a width of 800, c.x = 0.5 lands at 600.
    return {vp.x + (1 + c.x) * vp.width / 2, vp.y + (1 - c.y) * vp.height / 2, vp.minZ + c.z * (vp.maxZ - vp.minZ)};
}

// Uses half the angle because a quaternion is applied to a vector twice, once from each side.
Quaternion QuaternionRotationAxis(const Vec3 &axis, float angle)
{
    Vec3 n = Normalize(axis);
    float s = std::sin(angle / 2);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle / 2)};
}

bool IntersectTriangle(const Vec3 &origin, const Vec3 &direction, const Vec3 &v0, const Vec3 &v1, const Vec3 &v2,
                       float *distance, float *u, float *v)
{
    // Solves origin + d * direction = v0 + bu * e1 + bv * e2. Each unknown is tested as soon as it
    // is known, so most misses end early.
    Vec3 e1 = v1 - v0, e2 = v2 - v0;
    Vec3 p = Cross(direction, e2);
    float det = Dot(e1, p);
    // Near zero the ray runs parallel to the triangle, or the triangle has no area. The sign is
    // ignored, so both faces can be hit.
    if (std::fabs(det) < 1e-12f)
        return false;
    float inverse = 1.0f / det;
    Vec3 t = origin - v0;
    float bu = Dot(t, p) * inverse;
    if (bu < 0 || bu > 1)
        return false;
    Vec3 q = Cross(t, e1);
    float bv = Dot(direction, q) * inverse;
    // The sum covers the edge opposite v0. bv > 1 needs no test of its own, because bu is not
    // negative here.
    if (bv < 0 || bu + bv > 1)
        return false;
    float d = Dot(e2, q) * inverse;
    // A hit behind the origin is refused. The outputs are written only after this last test, with
    // distance counted in lengths of `direction`.
    if (d < 0)
        return false;
    *distance = d;
    if (u)
        *u = bu;
    if (v)
        *v = bv;
    return true;
}

} // namespace platform
