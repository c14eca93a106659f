// 3D rendering of a buffer from the listener: distance roll-off, the sound
// cone, the side it is heard on and the Doppler shift, worked out from the
// settings in force (deferred ones count from the listener's commit).
//
// The game's world has y growing downward with x to the right and z ahead,
// a right-handed frame: the listener's right is front x top there (the
// left-handed rule would put a source at +x in the left ear).
#include <algorithm>
#include <cmath>

#include "platform/dsound_internal.h"

namespace plat::ds {

namespace {

struct Vec {
  double x, y, z;
};

Vec V(const D3DVECTOR& v) { return {v.x, v.y, v.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Unit(Vec a, Vec otherwise) {
  const double l = Length(a);
  return l > 1e-9 ? a * (1.0 / l) : otherwise;
}

// Speed of sound in metres per second; the listener's distance factor gives
// metres per unit.
constexpr double kSpeedOfSound = 343.0;
// The far ear hears a source fully on the other side this much quieter, in
// hundredths of a decibel.
constexpr double kFarEarDrop = 2000.0;

// The listener's axes: front, top made square to it, and right.
struct Frame {
  Vec right, top, front;
};

Frame ListenerFrame(const DS3DLISTENER& l) {
  Frame f;
  f.front = Unit(V(l.vOrientFront), {0, 0, 1});
  const Vec top = V(l.vOrientTop);
  f.top = Unit(top - f.front * Dot(top, f.front), {0, -1, 0});
  f.right = Cross(f.front, f.top);
  return f;
}

// A vector given in the listener's axes, in the world's.
Vec ToWorld(const Frame& f, Vec v) {
  return {f.right.x * v.x + f.top.x * v.y + f.front.x * v.z, f.right.y * v.x + f.top.y * v.y + f.front.y * v.z,
          f.right.z * v.x + f.top.z * v.y + f.front.z * v.z};
}

const Buffer3D* ThreeDOf(const Device& d, const Buffer& b) {
  for (const Buffer3D* i : d.buffers3D)
    if (i->buffer == &b) return i;
  return nullptr;
}

// Inverse-distance roll-off from the minimum distance; past the maximum the
// sound holds the maximum's level, or is silent when the buffer asks.
double DistanceGain(const Buffer& b, const DS3DBUFFER& s, double rolloff, double distance) {
  if (distance > s.flMaxDistance && (b.flags & DSBCAPS_MUTE3DATMAXDISTANCE)) return 0.0;
  const double d = std::min<double>(distance, s.flMaxDistance);
  const double minimum = s.flMinDistance;
  if (minimum <= 0.0 || d <= minimum) return 1.0;
  return minimum / (minimum + rolloff * (d - minimum));
}

// Full inside the inner cone, the outside volume beyond the outer one,
// decibels interpolated between.
double ConeGain(const DS3DBUFFER& s, Vec orientation, Vec toListener) {
  if (s.dwInsideConeAngle >= DS3D_MAXCONEANGLE && s.dwOutsideConeAngle >= DS3D_MAXCONEANGLE) return 1.0;
  const Vec o = Unit(orientation, {0, 0, 0});
  if (Length(o) == 0.0 || Length(toListener) == 0.0) return 1.0;
  const double cosine = std::clamp(Dot(o, toListener), -1.0, 1.0);
  const double angle = 2.0 * std::acos(cosine) * 180.0 / 3.14159265358979323846;
  const double inside = s.dwInsideConeAngle, outside = s.dwOutsideConeAngle;
  double level = 0.0;
  if (angle >= outside) level = s.lConeOutsideVolume;
  else if (angle > inside) level = s.lConeOutsideVolume * (angle - inside) / (outside - inside);
  return Gain(static_cast<LONG>(level));
}

}  // namespace

Placement Place(const Device& d, const Buffer& b) {
  Placement p;
  if (d.listeners.empty()) return p;
  const Buffer3D* b3 = ThreeDOf(d, b);
  if (!b3) return p;
  const DS3DBUFFER& s = b3->settings.current;
  if (s.dwMode == DS3DMODE_DISABLE) return p;
  const DS3DLISTENER& l = d.listeners.front()->settings.current;
  const Frame frame = ListenerFrame(l);

  // The source relative to the listener, in the world and in the listener's
  // axes (a head-relative source gives it in the listener's axes already).
  Vec local, world, orientation, relativeVelocity;
  if (s.dwMode == DS3DMODE_HEADRELATIVE) {
    local = V(s.vPosition);
    world = ToWorld(frame, local);
    orientation = ToWorld(frame, V(s.vConeOrientation));
    relativeVelocity = {0, 0, 0};
  } else {
    world = V(s.vPosition) - V(l.vPosition);
    local = {Dot(world, frame.right), Dot(world, frame.top), Dot(world, frame.front)};
    orientation = V(s.vConeOrientation);
    relativeVelocity = V(l.vVelocity);
  }
  const double distance = Length(world);
  const Vec towardsSource = Unit(world, {0, 0, 0});

  const double gain = DistanceGain(b, s, l.flRolloffFactor, distance) *
                      ConeGain(s, orientation, towardsSource * -1.0);
  const double side = distance > 0.0 ? std::clamp(local.x / distance, -1.0, 1.0) : 0.0;
  const double far = Gain(static_cast<LONG>(-std::abs(side) * kFarEarDrop));
  p.left = static_cast<float>(gain * (side > 0.0 ? far : 1.0));
  p.right = static_cast<float>(gain * (side < 0.0 ? far : 1.0));

  // Doppler: the listener's speed towards the source and the source's
  // towards the listener, in metres per second scaled by the Doppler
  // factor; each held within half the speed of sound.
  if (distance > 0.0 && l.flDopplerFactor > 0.0f) {
    const double scale = static_cast<double>(l.flDistanceFactor) * l.flDopplerFactor;
    const double limit = kSpeedOfSound * 0.5;
    const Vec sourceVelocity = s.dwMode == DS3DMODE_HEADRELATIVE ? Vec{0, 0, 0} : V(s.vVelocity);
    const double listenerClosing = std::clamp(Dot(relativeVelocity, towardsSource) * scale, -limit, limit);
    const double sourceClosing = std::clamp(-Dot(sourceVelocity, towardsSource) * scale, -limit, limit);
    p.pitch = (kSpeedOfSound + listenerClosing) / (kSpeedOfSound - sourceClosing);
  }
  return p;
}

}  // namespace plat::ds
