/*
 * Applies, inverts and chains 3x3 transforms. Each Transform2D step multiplies from the left, so
 * call order matters: Scale(2, 2) then Translate(10, 0) takes x = 3 to 16, the reverse order to
 * 26.
 */
#include "platform/framework/Matrix3.h"

#include <cmath>

namespace Sexy {

bool Matrix3::IsIdentity() const
{
    return IsTranslation() && m02 == 0 && m12 == 0;
}

bool Matrix3::IsTranslation() const
{
    // Exact comparison: a matrix off by a rounding error does not count.
    return m00 == 1 && m01 == 0 && m10 == 0 && m11 == 1 && m20 == 0 && m21 == 0 && m22 == 1;
}

void Matrix3::TransformPoint(float x, float y, float& outX, float& outY) const
{
    const float w = m20 * x + m21 * y + m22;
    // Affine matrices give w = 1; when w is 0 the point stays undivided rather than becoming
    // infinite.
    const float inv = (w != 0.0f) ? 1.0f / w : 1.0f;
    outX = (m00 * x + m01 * y + m02) * inv;
    outY = (m10 * x + m11 * y + m12) * inv;
}

float Matrix3::Determinant() const
{
    return m00 * (m11 * m22 - m12 * m21) - m01 * (m10 * m22 - m12 * m20) +
           m02 * (m10 * m21 - m11 * m20);
}

Matrix3 Matrix3::Inverse() const
{
    const float det = Determinant();
    // An overflowed or NaN determinant also yields the identity.
    if (det == 0.0f || !std::isfinite(det))
        return Matrix3();
    const float k = 1.0f / det;
    // Scale(2, 4) has determinant 8, so m00 becomes 4/8 = 0.5 and m11 2/8 = 0.25.
    return Matrix3((m11 * m22 - m12 * m21) * k, (m02 * m21 - m01 * m22) * k,
                   (m01 * m12 - m02 * m11) * k, (m12 * m20 - m10 * m22) * k,
                   (m00 * m22 - m02 * m20) * k, (m02 * m10 - m00 * m12) * k,
                   (m10 * m21 - m11 * m20) * k, (m01 * m20 - m00 * m21) * k,
                   (m00 * m11 - m01 * m10) * k);
}

void Transform2D::Translate(float x, float y)
{
    *this = Transform2D(Matrix3(1, 0, x, 0, 1, y, 0, 0, 1) * *this);
}

void Transform2D::RotateRad(float radians)
{
    // Most widgets stand upright and at their own size: no turn, no product.
    if (radians == 0.0f)
        return;
    // At 90 degrees (1, 0) goes to (0, -1), up on the screen.
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    *this = Transform2D(Matrix3(c, s, 0, -s, c, 0, 0, 0, 1) * *this);
}

void Transform2D::RotateDeg(float degrees)
{
    RotateRad(degrees * 3.1415927f / 180.0f);
}

void Transform2D::Scale(float sx, float sy)
{
    if (sx == 1.0f && sy == 1.0f)
        return;
    *this = Transform2D(Matrix3(sx, 0, 0, 0, sy, 0, 0, 0, 1) * *this);
}

} // namespace Sexy
