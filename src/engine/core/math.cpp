/*
 * Measures angles and converts quaternions to and from axes, Euler angles and look directions.
 * LookRotation builds three perpendicular axes and turns that matrix into a quaternion;
 * EulerAngles undoes Euler by rotating the axes and measuring where they went. Lengths near zero
 * give an angle of 0 or the identity.
 */
#include "engine/core/math.h"

namespace engine {

float Angle(const Vec3& a, const Vec3& b) {
  float d = std::sqrt(a.SqrLength() * b.SqrLength());
  if (d < 1e-15f) return 0;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  return std::acos(Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = axis.Normalized();
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // z first, then x, then y (the usual order for a y-up, z-forward world).
  return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-12f) return Identity();
  Vec3 r = Cross(up, f);
  if (r.SqrLength() < 1e-12f) r = Cross(Vec3::Forward(), f);  // forward parallel to up
  if (r.SqrLength() < 1e-12f) r = Vec3::Right();
  r = r.Normalized();
  Vec3 u = Cross(f, r);
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  // Each branch solves first for a component known to be large, so the divisor `s` stays well away
  // from 0; a half turn has w = 0 and needs one of the others.
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  Vec3 f = (*this) * Vec3::Forward();
  Vec3 u = (*this) * Vec3::Up();
  // Rz leaves forward where it is, so forward gives x and y without z: its y is -sin(x).
  float xr = std::asin(Clamp(-f.y, -1.0f, 1.0f));
  float yr = std::atan2(f.x, f.z);
  Quat noZ = AngleAxis(yr * kRad2Deg, Vec3::Up()) * AngleAxis(xr * kRad2Deg, Vec3::Right());
  Vec3 u0 = noZ * Vec3::Up();
  Vec3 r0 = noZ * Vec3::Right();
  // With x and y known, z is the turn left between their up and the real one.
  float zr = std::atan2(-Dot(u, r0), Dot(u, u0));
  auto wrap = [](float d) {
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360.0f : d;
  };
  return {wrap(xr * kRad2Deg), wrap(yr * kRad2Deg), wrap(zr * kRad2Deg)};
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation; the absolute value picks the shorter way.
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

}  // namespace engine
