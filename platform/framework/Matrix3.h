#pragma once

namespace Sexy {

// A 3x3 float matrix on column vectors (x, y, 1):
//   x' = m00*x + m01*y + m02,  y' = m10*x + m11*y + m12.
class Matrix3 {
public:
    Matrix3() { LoadIdentity(); }
    Matrix3(float a00, float a01, float a02, float a10, float a11, float a12, float a20,
            float a21, float a22)
        : m00(a00), m01(a01), m02(a02), m10(a10), m11(a11), m12(a12), m20(a20), m21(a21),
          m22(a22) {}

    void LoadIdentity() { *this = Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1); }
    bool IsIdentity() const;
    // True when the matrix only moves points, by any amount.
    bool IsTranslation() const;
    // The product this * other: other applies first. Inline: every widget's transform is
    // a chain of them, each update and each frame.
    Matrix3 operator*(const Matrix3& o) const
    {
        return Matrix3(m00 * o.m00 + m01 * o.m10 + m02 * o.m20, m00 * o.m01 + m01 * o.m11 + m02 * o.m21,
                       m00 * o.m02 + m01 * o.m12 + m02 * o.m22, m10 * o.m00 + m11 * o.m10 + m12 * o.m20,
                       m10 * o.m01 + m11 * o.m11 + m12 * o.m21, m10 * o.m02 + m11 * o.m12 + m12 * o.m22,
                       m20 * o.m00 + m21 * o.m10 + m22 * o.m20, m20 * o.m01 + m21 * o.m11 + m22 * o.m21,
                       m20 * o.m02 + m21 * o.m12 + m22 * o.m22);
    }
    void TransformPoint(float x, float y, float& outX, float& outY) const;
    float Determinant() const;
    // The adjugate divided by the determinant; the identity for a singular matrix,
    // so that a collapsed transform never produces NaN coordinates.
    Matrix3 Inverse() const;

    bool operator==(const Matrix3& other) const = default;

    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;
};

// A matrix built step by step; each step applies after the previous ones
// (it multiplies from the left).
class Transform2D : public Matrix3 {
public:
    Transform2D() = default;
    explicit Transform2D(const Matrix3& m) : Matrix3(m) {}

    void Translate(float x, float y);
    // Positive angles turn counter-clockwise on the screen (y grows downwards).
    void RotateRad(float radians);
    void RotateDeg(float degrees);
    void Scale(float sx, float sy);
};

} // namespace Sexy
