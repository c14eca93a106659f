// The kinematic flight both helicopter classes share: speeds that approach
// their targets at fixed rates, the asymmetric heading and yaw rate
// controllers, the vertical speed's slow climb and quicker sink, the body's
// tilt with its motion and the rotors' spin.
#pragma once

#include <cstdint>

#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace rotor {

// The vertical-speed limit of a tick (positive): vertical speeds stay within
// [-limit, limit]; division truncated toward zero.
inline int32_t ClimbLimit(int32_t tickLength) { return tickLength * 841 / 1024; }

// A rate controller: a small error lets the rate decay and then snaps the
// angle; a larger one ramps the rate toward it, faster when the rate turns
// back.
struct RateRule {
  int32_t window;  // |error| below it counts as small
  int32_t decay;   // rate decay per tick inside the window
  int32_t ramp;    // rate step toward the error
  int32_t brake;   // rate step against a rate that points away
  int32_t limit;
};
constexpr RateRule kHeadingRule = {100, 200, 100, 200, 6400};
constexpr RateRule kYawRule = {128, 512, 128, 256, 8192};

inline void Steer(const RateRule& rule, uint16_t wanted, uint16_t& angle, int16_t& rateField) {
  const int32_t e = static_cast<int16_t>(static_cast<uint16_t>(wanted - angle));
  int32_t r = rateField;
  if (e > -rule.window && e < rule.window) {
    if (r > rule.decay) {
      r -= rule.decay;
    } else if (r < -rule.decay) {
      r += rule.decay;
    } else {
      r = 0;
      angle = wanted;
    }
  } else if (r > 0) {
    r += e > 0 ? rule.ramp : -rule.brake;
  } else if (r == 0) {
    r += e > 0 ? rule.ramp : -rule.ramp;
  } else {
    r += e < 0 ? -rule.ramp : rule.brake;
  }
  rateField = static_cast<int16_t>(r < -rule.limit ? -rule.limit : r > rule.limit ? rule.limit : r);
}

// The speed moves toward its target by 16 per ms of the tick (possibly past
// it, coming back at the next tick), then stays within [0, maximum].
inline void Accelerate(int32_t& speed, int32_t target, int32_t maximum, int32_t tick) {
  const int32_t step = 16 * tick;
  if (speed < target) speed = pel::Add32(speed, step);
  else if (speed > target) speed = pel::Sub32(speed, step);
  if (speed > maximum) speed = maximum;
  if (speed < 0) speed = 0;
}

// The vertical speed (positive down) climbs by 1 and sinks by 2 a tick
// toward the desired one, never past the limit either way; at the desired
// value it decays toward 0.
inline void Climb(int32_t& w, int32_t desired, int32_t limit) {
  if (desired < w) {
    if (w > -limit) w -= 1;
  } else if (desired > w) {
    if (w < limit) w += 2;
  } else if (w > 0) {
    w -= 1;
  } else if (w < 0) {
    w += 2;
  }
}

// Heading and yaw integrated over the tick (truncated toward zero); the
// flight path stays level.
inline void Turn(uint16_t* pathAngles, int16_t headingRate, pelObject& body, int16_t yawRate, int32_t tick) {
  pathAngles[0] = pathAngles[2] = 0;
  pathAngles[1] = static_cast<uint16_t>(pathAngles[1] + headingRate * tick / 1024);
  body.yaw = static_cast<uint16_t>(body.yaw + yawRate * tick / 1024);
}

// The body tilts with the motion by a twentieth of the speed: the nose dips
// along it, the body banks when it flies sideways.
inline void Tilt(pelObject& body, uint16_t pathHeading, int32_t speed) {
  int32_t tilt[3] = {0, 0, 0};
  const uint16_t offset[3] = {0, static_cast<uint16_t>(body.yaw - pathHeading), 0};
  PELPROJECTPOINT(tilt, offset, speed / 20);
  body.pitch = static_cast<uint16_t>(tilt[2]);
  body.roll = static_cast<uint16_t>(tilt[0]);
}

// A rotor part turns by 32 x tick - 1 a tick and carries the rotating-part
// mark in its caller word.
constexpr uint32_t kRotorMark = 4;
inline int32_t Spin(int32_t tick) { return 32 * tick - 1; }

// Moves the body by its vertical speed and along the flight path by speed x
// tick / 10240 (truncated), keeping the previous position.
inline void Move(pelObject& body, int32_t* previous, int32_t verticalSpeed, const uint16_t* pathAngles,
                 int32_t speed, int32_t tick) {
  previous[0] = body.x;
  previous[1] = body.y;
  previous[2] = body.z;
  body.y = pel::Add32(body.y, verticalSpeed);
  PELPROJECTPOINT(&body.x, pathAngles, pel::Low32(int64_t{speed} * tick / 10240));
}

}  // namespace rotor
