// Finding the jet's moving parts in its model and posing them. Hiding a part
// detaches it from its parent; showing it again attaches it at the point of
// the same name in its parent's shape, which also gives it that point's
// position and angles. A part the shape lacks is skipped.
#include "engine/player/glass/model_parts.h"

#include <cmath>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_common.h"
#include "engine/units/effects/shape_hooks.h"
#include "pel/fill/fill_methods.h"
#include "pel/scene/object.h"

namespace {

// A null parent gives a null part, so a gear missing from the shape makes its door, leg, piston
// and wheel null as well.
pelObject* Find(pelObject* under, const char* name) { return under ? PELFINDOBJECT(under, name) : nullptr; }

// Pitch and yaw are passed back unchanged, which keeps the angles the attachment point gave the
// part.
void Roll(pelObject* part, int32_t roll) {
  if (part) PELROTATETO(part, part->pitch, part->yaw, roll);
}
void Pitch(pelObject* part, int32_t pitch) {
  if (part) PELROTATETO(part, pitch, part->yaw, part->roll);
}
// Detaching clears a part's name, so showing it again names the point.
void Show(pelObject* part, pelObject* parent, const char* point) {
  if (part && parent) PELATTACHOBJECTAT(part, parent, point);
}
void Hide(pelObject* part) {
  if (part) PELDETACHOBJECT(part);
}

// A main gear: assembly, door, leg and piston, mirrored by `side` (-1 left,
// +1 right).
void PoseMainGear(pelObject* model, pelObject* assembly, pelObject* door, pelObject* leg, pelObject* piston,
                  float extension, int side, const char* const names[3]) {
  // At exactly 0 the assembly goes and takes its children with it; they keep their last pose and
  // parent until the gear moves again.
  const double e = extension;
  if (e == 0.0) {
    Hide(assembly);
    return;
  }
  Show(assembly, model, names[0]);
  // The door does all its turning in the first 0.6 of the extension: at 0.3 it stands at 7736,
  // half of 15473, which is about 85 degrees.
  Roll(door, e >= 0.6 ? side * 15473 : fmTrunc_(e * 1.6666666666666667 * side * 15473.0));
  const auto t = static_cast<float>(1.0 - e);
  // The leg swings only in the second half of the extension: 0.6 gives t = 0.4 and an angle of
  // 12378, and 1.0 gives 0. At 0.5 the angle is 15473, which still counts as folded and hides it.
  const int32_t legAngle = t <= 0.5f ? fmTrunc_(t * 2.0 * 15473.0) : 15472;
  Roll(leg, legAngle);
  // Attaching comes after the roll and brings the point's own angles, so a leg that has just
  // reappeared shows its computed angle from the next call on. The piston below behaves the same
  // way.
  if (legAngle < 15472) Show(leg, assembly, names[1]);
  else Hide(leg);
  // The resting angle sits right on the limit tested below, so a piston at rest is hidden. From
  // 0.5 on it turns against `side`: fully down, the left one is at 5461 and the right one at
  // -5461.
  const int32_t rest = side < 0 ? 1 : -1;
  const int32_t pistonAngle = e >= 0.5 ? fmTrunc_((e - 0.5) * 2.0 * -side * 5461.0) : rest;
  Roll(piston, pistonAngle);
  if (side < 0 ? pistonAngle > 1 : pistonAngle < -1) Show(piston, assembly, names[2]);
  else Hide(piston);
}

}  // namespace

extern "C" {

// Parents are looked up before the parts beneath them. The search must run before
// QorPlayer_AnimateModel_ first hides anything, because a detached part has left the tree and lost
// its name.
void QorPlayer_FindModelParts_(PlayerData* d) {
  JetModelParts& p = d->parts;
  pelObject* model = p_PlayerCommon_ViewObject_(d);
  p.rightAileron = Find(model, "RAIL");
  p.leftAileron = Find(model, "LAIL");
  p.rightElevator = Find(model, "RELV");
  p.leftElevator = Find(model, "LELV");
  p.rudder = Find(model, "RUDR");
  p.leftTopBrake = Find(model, "LTAB");
  p.leftBottomBrake = Find(model, "LBAB");
  p.rightTopBrake = Find(model, "RTAB");
  p.rightBottomBrake = Find(model, "RBAB");
  p.head = Find(model, "HEAD");
  p.nozzle = Find(model, "NOZL");
  p.leftGear = Find(model, "LLGP");
  p.noseGear = Find(model, "MLGP");
  p.rightGear = Find(model, "RLGP");
  p.leftDoor = Find(p.leftGear, "LHAT");
  p.rightDoor = Find(p.rightGear, "RHAT");
  p.noseDoor = Find(p.noseGear, "MHAT");
  p.leftLeg = Find(p.leftGear, "LGEA");
  p.rightLeg = Find(p.rightGear, "RGEA");
  p.noseLeg = Find(p.noseGear, "MGEA");
  p.leftPiston = Find(p.leftGear, "LPST");
  p.rightPiston = Find(p.rightGear, "RPST");
  p.nosePiston = Find(p.noseGear, "MPST");
  p.leftWheel = Find(p.leftLeg, "LWHL");
  p.rightWheel = Find(p.rightLeg, "RWHL");
  p.noseWheel = Find(p.noseLeg, "MWHL");
  p.flame = Find(p.nozzle, "FLAME");
  // The flash comes from a file of its own and has no parent until the gun fires.
  p.muzzleFlash = PELLOAD("qor_flar.3dw");
  if (p.muzzleFlash) PELSETRENDERMETHOD(p.muzzleFlash, 0x8000);
  if (p.nozzle) shapeSetNozzleHook_(p.nozzle);
}

void QorPlayer_AnimateModel_(PlayerData* d) {
  JetModelParts& p = d->parts;
  pelObject* model = p_PlayerCommon_ViewObject_(d);
  const FlightInputs& in = d->inputs;
  const AircraftState& s = d->state;

  if (p.nozzle) {
    // The low byte falls from 255 to 0 as the flame grows; a negative difference turns into a huge
    // unsigned value and is held at 255.
    uint32_t word = static_cast<uint32_t>(255 - d->afterburnerFlame);
    if (word > 255) word = 255;
    const int32_t r = fmTrunc_(s.engineSpeed[0] - 40.0);
    // Three steps for each unit of engine speed above 40, plus a flicker of 0 to 15 that changes
    // every 32 units of flight time. Speed 100 with flicker 5 gives 185.
    int64_t glow = int64_t{3} * r + ((d->flightTime >> 5) & 15);
    if (glow < 0) glow = 0;
    if (glow > 255) glow = 255;
    p.nozzle->data = word | static_cast<uint32_t>(glow) << 8;
  }
  if (p.head) {
    const auto a = static_cast<int16_t>(d->savedModelWord);
    PELROTATETO(p.head, static_cast<int16_t>(in.pitchInput * -20), static_cast<int16_t>(a * -25),
                static_cast<int16_t>(a * -15));
  }
  const int32_t aileron = fmTrunc_(in.rollInput * 8192.0 * 0.01);
  Roll(p.rightAileron, aileron);
  Roll(p.leftAileron, aileron);
  const int32_t elevator = fmTrunc_(in.pitchInput * 3000.0 * 0.01);
  Pitch(p.rightElevator, elevator);
  Pitch(p.leftElevator, elevator);
  Roll(p.rudder, fmTrunc_(-(in.rudderInput * 3640.0 * 0.01)));
  // Multiplied in 64 bits and then divided as integers, so 50 percent gives 4550.
  const int32_t brake = static_cast<int32_t>(int64_t{in.speedBrake} * 9101 / 100);
  Roll(p.leftTopBrake, -brake);
  Roll(p.rightTopBrake, -brake);
  Roll(p.leftBottomBrake, brake);
  Roll(p.rightBottomBrake, brake);

  static const char* const kLeft[3] = {"LLGP", "LGEA", "LPST"};
  static const char* const kRight[3] = {"RLGP", "RGEA", "RPST"};
  PoseMainGear(model, p.leftGear, p.leftDoor, p.leftLeg, p.leftPiston, s.gearPosition[2], -1, kLeft);
  PoseMainGear(model, p.rightGear, p.rightDoor, p.rightLeg, p.rightPiston, s.gearPosition[1], 1, kRight);

  const double m = s.gearPosition[0];
  if (m == 0.0) {
    Hide(p.noseGear);
  } else {
    Show(p.noseGear, model, "MLGP");
    Roll(p.noseDoor, m >= 0.6 ? 16383 : fmTrunc_(m * 1.6666666666666667 * 16383.0));
    const auto t = static_cast<float>(1.0 - m);
    if (static_cast<double>(t) > 0.8) {  // 0.8f itself lies just above 0.8
      Hide(p.noseLeg);
      Hide(p.nosePiston);
    } else {
      // Rescales the visible range of t, 0 to 0.8, to 0 to 1. Unlike the main gear, each part is
      // attached before it is rotated, so the computed angle holds at once.
      const double a = t * 1.25;
      Show(p.noseLeg, p.noseGear, "MGEA");
      if (p.noseLeg) PELROTATETO(p.noseLeg, fmTrunc_(a * 19477.0 - 3094.0), 0, 0);
      if (p.noseWheel) PELROTATETO(p.noseWheel, 0, fmTrunc_(a * 16383.0), 0);
      Show(p.nosePiston, p.noseGear, "MPST");
      if (p.nosePiston) PELROTATETO(p.nosePiston, fmTrunc_(a * -3094.0 + 2366.0), 0, 0);
    }
  }

  if (p.flame) {
    if (d->afterburnerFlame > 250) {
      Show(p.flame, p.nozzle, "FLAME");
      p.flame->data = _PolygonHardwareOverride != 0 ? 1 : 0;
    } else {
      Hide(p.flame);
    }
  }

  if (p.muzzleFlash) {
    if (d->controlWord & 1) {
      uint16_t angles[3];
      PELGETANGLES(p.muzzleFlash, angles);
      // The flash turns about 43 degrees per call from its present roll, and the cast lets the sum
      // wrap at a full turn.
      PELROTATETO(p.muzzleFlash, angles[0], angles[1], static_cast<uint16_t>(angles[2] + 7827));
      if (model) PELATTACHOBJECTAT(p.muzzleFlash, model, "CANNON");
    } else {
      Hide(p.muzzleFlash);
    }
  }
}

}  // extern "C"
