/*
 * Builds transform and projection matrices, multiplies them with each other and with vectors, and
 * inverts them. Every builder starts from the identity that a default Matrix4x4 holds and
 * overwrites the entries it needs. Storage is m[col][row], so the code that indexes m directly
 * names the column first, while Set takes the row first. The three Multiply methods differ in how
 * they treat translation and the bottom row, so the choice between them depends on how the matrix
 * was built.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace gh {

// Scales first, then rotates, then translates. The first three columns are the images of the
// scaled axes: with s.x = 2 and a turn of 90 degrees about z, column 0 becomes about (0, 2, 0).
// The rotation should have unit length, since Quaternion's vector product relies on it.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Vector3 cx = r * Vector3{s.x, 0, 0}, cy = r * Vector3{0, s.y, 0}, cz = r * Vector3{0, 0, s.z};
    Matrix4x4 o;
    o.m[0][0] = cx.x;
    o.m[0][1] = cx.y;
    o.m[0][2] = cx.z;
    o.m[0][3] = 0;
    o.m[1][0] = cy.x;
    o.m[1][1] = cy.y;
    o.m[1][2] = cy.z;
    o.m[1][3] = 0;
    o.m[2][0] = cz.x;
    o.m[2][1] = cz.y;
    o.m[2][2] = cz.z;
    o.m[2][3] = 0;
    o.m[3][0] = t.x;
    o.m[3][1] = t.y;
    o.m[3][2] = t.z;
    o.m[3][3] = 1;
    return o;
}

// Maps the box to -1..1 on each axis, looking down negative z: z = -n gives -1 and z = -f gives 1.
// With l = 0 and r = 200 the x scale is 0.01 and the offset -1, so x = 200 lands on 1. Opposite
// bounds must differ, as their differences are divisors.
Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 o;
    o.Set(0, 0, 2.0f / (r - l));
    o.Set(1, 1, 2.0f / (t - b));
    o.Set(2, 2, -2.0f / (f - n));
    o.Set(0, 3, -(r + l) / (r - l));
    o.Set(1, 3, -(t + b) / (t - b));
    o.Set(2, 3, -(f + n) / (f - n));
    return o;
}

// The field of view is vertical: c scales y directly, and x is also divided by the aspect ratio.
// At 90 degrees c is 1.
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
    Matrix4x4 o;
    float c = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
    o.Set(0, 0, c / aspect);
    o.Set(1, 1, c);
    o.Set(2, 2, -(f + n) / (f - n));
    o.Set(2, 3, -2.0f * f * n / (f - n));
    // Makes the resulting w equal to -z, so the later divide shrinks distant points. After it, z =
    // -n ends at -1 and z = -f at 1.
    o.Set(3, 2, -1.0f);
    // Clears the 1 left by the identity, which would otherwise be added to w.
    o.Set(3, 3, 0.0f);
    return o;
}

// The product applies o first and this matrix second. Sums go into a separate result, so neither
// operand changes while it is still being read.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // A w of 0 has no finite projection, so the result is the zero vector instead of a division by
    // zero. With a Perspective matrix this happens for points at z = 0.
    float w = r.w != 0 ? 1.0f / r.w : 0.0f;
    return {r.x * w, r.y * w, r.z * w};
}

// Skips the bottom row and the divide. It agrees with MultiplyPoint only when that row is 0, 0, 0,
// 1, as in TRS and Ortho results; a Perspective matrix needs MultiplyPoint.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Column 3 is left out, so translation has no effect on a direction. Scale still applies, so a
// unit vector may come back with another length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

// Inverts by cofactors: inv is filled with the adjugate, which is then divided by the determinant.
// It handles projections as well as affine matrices.
Matrix4x4 Matrix4x4::Inverse() const {
    // Views the matrix as 16 floats in column order, so a[4] is row 0 of column 1 and a[12] to
    // a[14] hold the translation. inv uses the same layout.
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Row 0 of the adjugate times column 0 of the matrix gives the determinant, reusing cofactors
    // already computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // A singular matrix, such as a TRS with a scale of 0 on one axis, yields the identity. Callers
    // get no other sign of failure. The test is for exact zero, so very small scales are still
    // inverted.
    if (det == 0) return r;
    det = 1.0f / det;
    float* o = &r.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * det;
    return r;
}

}  // namespace gh
