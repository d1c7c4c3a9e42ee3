/*
 * Declares the 4x4 matrix that combines Quaternion rotations with Vector3 positions and scales,
 * and applies them to points and directions.
 */
#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace gh {

// A column-major 4x4 matrix; m[col][row] so Transform points as M * v.
struct Matrix4x4 {
    // Each inner brace is a column, not a row. The builders and Inverse rely on this identity
    // default for entries they leave alone.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);

    float Get(int row, int col) const { return m[col][row]; }
    // Takes row before column, the reverse of the order in m.
    void Set(int row, int col, float v) { m[col][row] = v; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;     // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 Inverse() const;
};

}  // namespace gh
