// The head-up display's cues that point outside the jet: the target box,
// locator cross, diamond and range text fed by the targeting system; the
// waypoint steering cue of NAV mode with the leg-following steering point;
// the release bar, pipper and box of the two bombing modes; the gun's bullet
// stream with its range reticle and the target's dashed trail; the missile
// launch-range scale and the seeker circle.
//
// A world point reaches the combiner through the eye held in the navigation
// record: its double form less the eye's position, turned by the eye's
// matrix, then projected. A symbol whose anchor does not project (behind the
// viewpoint) is left out.
#include <algorithm>
#include <cmath>

#include "engine/objects/dvector_maths.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/glass/hud.h"
#include "engine/player/player_common.h"
#include "engine/player/stores/armament.h"
#include "engine/player/player_neighbours.h"
#include "engine/units/weapons/missile.h"
#include "engine/units/weapons/rocket.h"
#include "engine/units/unit_neighbours.h"
#include "pel/scene/maths.h"

namespace {

constexpr double kPi = 3.14159265359;
// Full turn in radians; it scales the 16-bit yaw in hudSeekerCircle_ and caps the arc there.
constexpr double kTwoPi = 2 * kPi;
// The store lookup's answer that hudMissileRangeScale_ treats as no missile selected.
constexpr uint32_t kNoMissile = 0x1F;

DisplayContext* Context(HudRecord* hud) { return &hud->context; }

void Line(HudRecord* hud, double ax, double ay, double bx, double by) {
  const DispPoint2 a{ax, ay}, b{bx, by};
  dispLine_(&hud->context, 1, &a, &b);
}

// Puts the previous font back afterwards, so a cue can write in its own font without changing the
// one its caller has set.
void Text(HudRecord* hud, const StrokeFont* font, int32_t mode, double x, double y, const char* text) {
  const StrokeFont* previous = p_dispGetFont_(&hud->context);
  dispSetFont_(&hud->context, font);
  dispText_(&hud->context, mode, x, y, text);
  dispSetFont_(&hud->context, previous);
}

// A scene point (y up) onto the combiner.
bool ProjectScene(HudRecord* hud, dVector p, DispPoint2* out) {
  const CockpitDisplayState* nav = hud->navRecord;
  // Without a navigation record there is no eye to project through. Callers see the same false as
  // for a point behind the viewpoint and leave the symbol out.
  if (!nav) return false;
  // The eye is kept in world form, whose y runs opposite to the scene's, so y is added where x and
  // z are subtracted. With the eye's world y at -3000, a scene point at y 3000 comes out level
  // with it, at 0.
  p.x -= nav->eyePosition[0];
  p.y += nav->eyePosition[1];
  p.z -= nav->eyePosition[2];
  dMatrixMulVector_(&p, &nav->eyeMatrix, &p);
  return bDispProjectPoint_(&hud->context, &p, out) != 0;
}

bool ProjectWorld(HudRecord* hud, const int32_t* world, DispPoint2* out) {
  dVector p;
  dVectorFromWorld_(world, &p);
  return ProjectScene(hud, p, out);
}

const SensorUnit& Unit(const PlayerData* d, int unit) { return d->sensors.units[unit]; }

bool Acquired(const PlayerData* d, int unit) { return (Unit(d, unit).unitFlags & UNIT_ACQUIRED) != 0; }

// Needs both the acquired flag and an id that the object manager still reports as live; the flag
// alone says nothing about the object.
bool LiveTarget(const PlayerData* d, int unit) {
  return Acquired(d, unit) && OM_IsLive(static_cast<ObjectId>(Unit(d, unit).targetId));
}

// The world record of an object, through its class's Get3DObject.
const pelObject* ObjectOf(uint32_t id) {
  // Callers must test for null, which is what a target that is no longer live gives.
  if (!OM_IsLive(static_cast<ObjectId>(id))) return nullptr;
  return reinterpret_cast<const pelObject*>(OM_Send(static_cast<ObjectId>(id), OMSlot::Get3DObject));
}

// Clamps the index, so navSteeringPoint_ may pass an index just outside the route and still get a
// real waypoint.
const int32_t* WaypointOf(const PlayerData* d, int32_t index) {
  if (index < 0) index = 0;
  if (index >= PLAYER_WAYPOINTS) index = PLAYER_WAYPOINTS - 1;
  return d->waypoints[index];
}

// The selected display range in world units: 5 nautical miles doubled per step.
double DisplayRange(const HudRecord* hud) {
  // No navigation record counts as index 0. A nautical mile is 185200 world units, so index 0
  // gives 926000 (5 miles) and index 4 gives 14816000 (80 miles).
  int index = hud->navRecord ? hud->navRecord->rangeIndex : 0;
  if (index < 0) index = 0;
  if (index > 4) index = 4;
  return 926000.0 * (1 << index);
}

// Has to clamp exactly as DisplayRange does, or the number printed above the missile scale would
// not match the scale's length.
int32_t RangeIndex(const HudRecord* hud) {
  const int index = hud->navRecord ? hud->navRecord->rangeIndex : 0;
  return index < 0 ? 0 : index > 4 ? 4 : index;
}

void Circle(HudRecord* hud, double x, double y, double r, int32_t segments) {
  const DispPoint2 centre{x, y};
  dispEllipse_(Context(hud), &centre, r, r, segments);
}

}  // namespace

extern "C" {

void hudTargetBox_(HudRecord* hud, PlayerData* d) {
  DispPoint2 p;
  // cueTargetPosition is an integer world point and needs the conversion in ProjectWorld; the
  // locator cross and the diamond use cuePoint, which is already in scene form.
  if (!ProjectWorld(hud, d->sensors.cueTargetPosition, &p)) return;
  dispRectCentred_(Context(hud), 1, &p, 0.07, 0.07);
}

void hudLocatorCross_(HudRecord* hud, PlayerData* d) {
  DispPoint2 p;
  const dVector cue{d->sensors.cuePoint[0], d->sensors.cuePoint[1], d->sensors.cuePoint[2]};
  if (!ProjectScene(hud, cue, &p)) return;
  // The gap leaves the centre open so the arms don't cover the point marked; each arm runs from
  // about 0.017 to 0.117 out from it.
  constexpr double kGap = 1.0 / 60, kArm = 0.1;
  for (int s : {-1, 1}) {
    Line(hud, p.x + s * kGap, p.y, p.x + s * (kGap + kArm), p.y);
    Line(hud, p.x, p.y + s * kGap, p.x, p.y + s * (kGap + kArm));
  }
}

void hudTargetDiamond_(HudRecord* hud, PlayerData* d) {
  DispPoint2 p;
  const dVector cue{d->sensors.cuePoint[0], d->sensors.cuePoint[1], d->sensors.cuePoint[2]};
  if (!ProjectScene(hud, cue, &p)) return;
  // Each pass starts at one side corner and draws the two edges that meet there, so two passes
  // close the diamond.
  for (int s : {-1, 1}) {
    Line(hud, p.x + s * 0.05, p.y, p.x, p.y - 0.05);
    Line(hud, p.x + s * 0.05, p.y, p.x, p.y + 0.05);
  }
}

void hudTargetRange_(HudRecord* hud, PlayerData* d) {
  char text[24];
  // 18520 units are a tenth of a nautical mile, so the value is in tenths, cut off rather than
  // rounded: a range of 926000 gives 50, for 5 miles.
  hudFormatNumber_(text, sizeof text, fmTrunc_(d->sensors.cueRange / 18520), 1);
  Text(hud, &hudBlockFont, 1, 0.43, 0.31, text);
}

// Works on the ground plane, with z held in the points' y. Far from the leg it aims at the nearest
// point of the leg; within 400000 units (4 km) it aims where a circle of that radius round the jet
// cuts the leg ahead, which brings the jet in smoothly. With the leg from (0, 0) to (0, 1000000)
// and the jet at (240000, 300000), the circle cuts 320000 further on, so the result is (0,
// 620000).
void navSteeringPoint_(HudRecord* hud, const int32_t* own, PlayerData* d, DispPoint2* out) {
  const int32_t current = d->currentWaypoint;
  const int32_t* b = WaypointOf(d, current);
  // Waypoint 0 has no predecessor, so its leg comes from waypoint 1. An index outside the route
  // clamps to the same waypoint at both ends and is caught by the coincident-ends test below.
  const int32_t* a = WaypointOf(d, current == 0 ? 1 : current - 1);
  const DispPoint2 pointA{static_cast<double>(a[0]), static_cast<double>(a[2])};
  const DispPoint2 pointB{static_cast<double>(b[0]), static_cast<double>(b[2])};
  // A leg whose two ends coincide has no direction: fly to its end.
  if (pointA.x == pointB.x && pointA.y == pointB.y) {
    *out = pointB;
    return;
  }
  const DispPoint2 p{static_cast<double>(own[0]), static_cast<double>(own[2])};
  const DispLine leg{pointA.x, pointA.y, pointB.x, pointB.y};
  LineQuery query{};
  query.flags = 3;
  const double e = dPointLineDistance_(&p, &leg, &query);
  // Position along the leg: 0 at its start, 1 at the current waypoint, outside that range beyond
  // either end.
  const double t = query.parameter;
  if (e >= 400000) {
    *out = t < 0 ? pointA : t > 1 ? pointB : DispPoint2{query.foot[0], query.foot[1]};
    return;
  }
  // Near the leg's line but past its end. The advance bit is set only when the record's waypoint
  // distance is also below 100000 units (1 km), so a jet that passes wide keeps steering back to
  // this waypoint.
  if (t >= 1) {
    *out = pointB;
    if (hud->navRecord && hud->navRecord->waypointDistance < 100000) hud->elementMask[0] |= 1u << HUD_ADVANCE;
    return;
  }
  CircleQuery circle{};
  circle.flags = 2;
  const int32_t n = iLineCircleIntersect_(&p, 400000, &leg, &circle);
  if (n == 0) {
    *out = pointB;
    return;
  }
  // The larger parameter is the crossing nearer the current waypoint; the smaller one would turn
  // the jet back along the leg.
  const double s = n == 1 ? circle.t1 : std::max(circle.t1, circle.t2);
  if (s < 0)
    *out = pointA;
  else if (s > 1)
    *out = pointB;
  else
    dLinePoint_(&leg, s, out);
}

void hudSteeringCue_(HudRecord* hud, PlayerData* d) {
  const CockpitDisplayState* nav = hud->navRecord;
  if (!nav) return;
  // The direction to the current waypoint in the eye frame.
  const int32_t* w = WaypointOf(d, d->currentWaypoint);
  dVector dir;
  dVectorFromWorld_(w, &dir);
  dir.x -= nav->eyePosition[0];
  dir.y += nav->eyePosition[1];
  dir.z -= nav->eyePosition[2];
  dMatrixMulVector_(&dir, &nav->eyeMatrix, &dir);
  DispPoint2 c{0, 0};
  // The circle is a scaled gauge, not a projected point, so it stays within 0.45 of the centre. A
  // sideways-to-forward ratio of 0.5 puts it at 0.225, and 1 or more pegs it at the edge. A zero z
  // would divide by zero and leaves it in the centre.
  if (dir.z != 0) {
    c.x = 0.45 * std::clamp(dir.x / dir.z, -1.0, 1.0);
    c.y = 0.45 * std::clamp(dir.y / dir.z, -1.0, 1.0);
  }
  Circle(hud, c.x, c.y, 0.0175, 10);
  const int32_t* own = p_PlayerCommon_Position_(d);
  DispPoint2 s;
  navSteeringPoint_(hud, own, d, &s);
  // Bearing of the steering point relative to the nose: 0 draws the tail along +y, a quarter turn
  // to the right draws it along +x. It needs no wrapping, since only its sine and cosine are used.
  const double b = dAtan2_(s.x - own[0], s.y - own[2]) - d->state.heading;
  Line(hud, c.x, c.y, c.x + 0.04 * std::sin(b), c.y + 0.04 * std::cos(b));
}

// Compares where the jet will be when the bomb lands with the predicted impact point, and turns
// that distance into the height of a bar on the pipper's x. Both bombing cues call it first.
void hudReleaseCue_(HudRecord* hud, PlayerData* d) {
  const LandingBombRecord* ils = hud->ilsRecord;
  if (!ils) return;
  const double px = ils->bombImpactHud[0], py = ils->bombImpactHud[1];
  const double radius = ils->bombBlastRadius;
  // Where the jet will be when the bomb lands, stopped by the ground.
  const double travel = static_cast<double>(ils->bombFallTime) * 0.001 * 30.48 * fPlayerCommon_TrueAirspeedFps_(d);
  const int32_t* own = p_PlayerCommon_Position_(d);
  int32_t start[3] = {own[0], own[1], own[2]};
  int32_t q[3] = {own[0], own[1], own[2]};
  PELPROJECTPOINT(q, d->flightPathAngles, fmTrunc_(travel));
  // A ray that reports no point (an end off the map) leaves Q where it is.
  int32_t hit[3] = {q[0], q[1], q[2]};
  if (TerrainRayCast_(start, q, hit) != 0)
    for (int i = 0; i < 3; ++i) q[i] = hit[i];
  const double e = fmTrunc_(dVectorDistance_(q, ils->bombImpact));
  double y;
  // Beyond two blast radii the bar waits at -0.45; between two and one it moves linearly to the
  // impact point's height. With a radius of 10000, py at -0.05 and e at 15000, y is -0.25. The
  // middle case can't divide by zero, because with a zero radius each positive e takes the first
  // case.
  if (e > 2 * radius)
    y = -0.45;
  else if (e > radius)
    y = py < -0.45 ? -0.45 : py + (-0.45 - py) * (e - radius) / radius;
  else
    y = radius > 0 ? py + 0.5 * e / radius : py;  // a zero blast radius with e = 0: on the point
  Line(hud, px + 0.1, y, px - 0.1, y);
  Line(hud, px + 0.1, y, px + 0.1, y + 0.03);
  Line(hud, px - 0.1, y, px - 0.1, y + 0.03);
}

void hudImpactPipper_(HudRecord* hud, PlayerData* d) {
  hudReleaseCue_(hud, d);
  if (!hud->ilsRecord) return;
  const double px = hud->ilsRecord->bombImpactHud[0], py = hud->ilsRecord->bombImpactHud[1];
  Circle(hud, px, py, 0.008, 8);
  Circle(hud, px, py, 0.02, 12);
  // Joins the pipper to the flight-path marker, so the marker must already have been placed for
  // this frame.
  Line(hud, px, py, hud->fpmPosition[0], hud->fpmPosition[1]);
}

void hudImpactBox_(HudRecord* hud, PlayerData* d) {
  hudReleaseCue_(hud, d);
  if (!hud->ilsRecord) return;
  const double px = hud->ilsRecord->bombImpactHud[0], py = hud->ilsRecord->bombImpactHud[1];
  const DispPoint2 a{px - 0.02, py - 0.01}, b{px + 0.02, py + 0.01};
  dispFillRect_(Context(hud), &a, &b);
  // The release bar is centred on this same x, so it travels along this line.
  Line(hud, px, 0.45, px, -0.45);
}

void hudRangeReticle_(HudRecord* hud, const DispPoint2* centre, double angle) {
  Circle(hud, centre->x, centre->y, 0.02, 10);
  Circle(hud, centre->x, centre->y, 0.08, 10);
  // The arc lies between the two circles; its angle is in radians, a full turn at most from
  // hudBulletStream_.
  dispArc_(Context(hud), centre, 0.064, 0.064, 0.0, angle, 10);
}

// Draws where rounds fired at past moments would be now. Each point takes the jet's recorded
// position and angles from about t ms ago and flies a round on from there for t ms, so the line
// bends with the jet's recent turns. The 35 points give at most 34 segments.
void hudBulletStream_(HudRecord* hud, PlayerData* d) {
  const bool ranging = Acquired(d, 1);
  const double range = d->sensors.cueRange;
  int32_t jet[3] = {0, 0, 0};
  bPlayerCommon_GetPosition_(d, jet);
  const uint32_t muzzleSpeed = d->stations[0].projectileSpeed;

  // The reticle search starts from the boresight at distance 0, so a target nearer than the first
  // point still gets a reticle, although no line is drawn on that stretch.
  DispPoint2 previous{0.0, hudBoresightY()};
  bool havePrevious = true, first = true, reticleDrawn = false;
  double previousDistance = 0;
  for (int32_t t = 250; t <= 1950; t += 50) {
    // The sample fired from t ms ago: walk back from the newest sample. The
    // walk stops after the whole ring, as an unfilled ring's steps are 0.
    int32_t index = hud->historyIndex & (HUD_HISTORY - 1);
    // Age counts back to the start of the interval that the indexed sample ends. With historyAge
    // 10 and steps of 50, t = 250 goes through 60, 110, 160 and 210 and stops at 260, four samples
    // back.
    int32_t age = hud->historyAge + hud->history[index].step;
    for (int visited = 1; age < t && visited < HUD_HISTORY; ++visited) {
      // The mask wraps the index only as long as HUD_HISTORY is a power of two.
      index = (index + HUD_HISTORY - 1) & (HUD_HISTORY - 1);
      age += hud->history[index].step;
    }
    const HudOwnSample& sample = hud->history[index];
    int32_t round[3] = {sample.position[0], sample.position[1], sample.position[2]};
    // Moves round in place from the firing position to its position t ms later.
    ffarPredictPosition_(round, sample.angles, static_cast<int32_t>(muzzleSpeed), t);
    DispPoint2 point;
    const bool projected = ProjectWorld(hud, round, &point);
    if (projected && havePrevious && !first) Line(hud, previous.x, previous.y, point.x, point.y);

    const double distance = dVectorDistance_(jet, round);
    // Looks for the first stretch whose end distances enclose the target range and interpolates
    // along it: a range of 90000 between 80000 and 100000 lands halfway. Both ends must project,
    // and reticleDrawn limits it to one reticle per draw.
    if (ranging && !reticleDrawn && projected && havePrevious && range >= previousDistance && range <= distance) {
      // Equal distances put the reticle on this point.
      const double f = distance > previousDistance ? (range - previousDistance) / (distance - previousDistance) : 1.0;
      const DispPoint2 at{previous.x + (point.x - previous.x) * f, previous.y + (point.y - previous.y) * f};
      hudRangeReticle_(hud, &at, distance > 0 ? kTwoPi * range / distance : 0.0);
      reticleDrawn = true;
    }
    previous = point;
    // A point that doesn't project breaks the line here instead of being bridged by a long false
    // segment.
    havePrevious = projected;
    previousDistance = distance;
    first = false;
  }
}

void hudTargetTrail_(HudRecord* hud, PlayerData*) {
  if (hud->trailCount <= 0) return;
  const pelObject* target = ObjectOf(hud->trailTarget);
  if (!target) return;
  // The current position, then the trail from the newest back; every other
  // segment is drawn.
  const int32_t count = std::min(hud->trailCount, HUD_TRAIL);
  DispPoint2 from;
  // Passes the address of x as a three-integer point, so the object's x, y and z must stay
  // adjacent and in that order.
  bool haveFrom = ProjectWorld(hud, &target->x, &from);
  int32_t index = hud->trailIndex & (HUD_TRAIL - 1);
  for (int32_t k = 0; k < count; ++k) {
    DispPoint2 p;
    const bool projected = ProjectWorld(hud, hud->trail[index], &p);
    index = (index + HUD_TRAIL - 1) & (HUD_TRAIL - 1);
    // Even steps draw from the held point to this one; odd steps only move the held point. The
    // dashes thus run from the target to sample 0, then from sample 1 to sample 2, and so on.
    if (k % 2 == 0) {
      if (haveFrom && projected) Line(hud, from.x, from.y, p.x, p.y);
    } else {
      from = p;
      haveFrom = projected;
    }
  }
}

void hudMissileRangeScale_(HudRecord* hud, PlayerData* d) {
  const double displayRange = DisplayRange(hud);
  // Maps range 0 to y -0.2 and the full display range to 0.1, where longer ranges stay pegged. On
  // the 10-mile scale, 926000 units come out at -0.05.
  auto at = [displayRange](double r) { return -0.2 + 0.3 * std::min(1.0, r / displayRange); };
  const StrokeFont* previous = p_dispGetFont_(Context(hud));
  dispSetFont_(Context(hud), &hudLadderFont);

  Line(hud, 0.15, 0.1, 0.19, 0.1);
  Line(hud, 0.15, -0.2, 0.19, -0.2);
  // The narrowing to 8 bits keeps a negative store number small: -1 goes in as 255, not as a huge
  // unsigned value.
  const uint32_t missile = QorPlayer_MissileTypeOfStore_(static_cast<uint32_t>(static_cast<uint8_t>(d->selectedStore)));
  // Only whether either unit has a live target matters below; the range itself comes from the
  // shared cue.
  const int unit = LiveTarget(d, 0) ? 0 : LiveTarget(d, 1) ? 1 : -1;
  if (missile == kNoMissile || unit < 0) {
    Line(hud, 0.15, 0.08, 0.19, 0.08);
    Line(hud, 0.15, -0.2, 0.19, -0.2);
    Line(hud, 0.15, 0.08, 0.15, -0.2);
  } else {
    const double maxRange = missileMaxRange_(static_cast<int32_t>(missile));
    const double minRange = missileMinRange_(static_cast<int32_t>(missile));
    const double yMax = at(maxRange), yMin = at(minRange);
    Line(hud, 0.15, yMax, 0.19, yMax);
    Line(hud, 0.15, yMin, 0.19, yMin);
    Line(hud, 0.15, yMax, 0.15, yMin);
    // A live target on unit 1 adds a second bracket on the scale's other side, up to two thirds of
    // the way from minimum to maximum: limits of 100000 and 1000000 put its top at 700000.
    if (LiveTarget(d, 1)) {
      const double y = at(minRange + (maxRange - minRange) * 2 / 3);
      Line(hud, 0.15, y, 0.19, y);
      Line(hud, 0.19, y, 0.19, yMin);
    }
    // The caret's tip stops just short of the scale line and is pegged at the top like the limits.
    const double yt = at(d->sensors.cueRange);
    Line(hud, 0.12, yt - 0.02, 0.14, yt);
    Line(hud, 0.12, yt + 0.02, 0.14, yt);
  }

  char text[24];
  hudFormatNumber_(text, sizeof text, 5 << RangeIndex(hud), 0);
  dispText_(Context(hud), 2, 0.17, 0.12, text);
  const int32_t v = fmTrunc_(missileLaunchEnvelope_(static_cast<int32_t>(missile), d->sensors.cueRange,
                                                    d->sensors.cueClosure * 10, static_cast<double>(d->publishedSpeed)));
  // Only values of up to three digits are printed; anything else shows as a dash.
  if (v < 0 || v > 999)
    dispText_(Context(hud), 2, 0.17, -0.22, "-");
  else {
    hudFormatNumber_(text, sizeof text, v, 0);
    dispText_(Context(hud), 2, 0.17, -0.22, text);
  }
  dispSetFont_(Context(hud), previous);
}

void hudSeekerCircle_(HudRecord* hud, PlayerData* d) {
  // Store numbers 4 to 8 get the smaller, raised circle with ticks and the range arc; the others
  // get the large centred one.
  const bool infrared = d->selectedStore >= 4 && d->selectedStore <= 8;
  const double r = infrared ? 0.15 : 0.3;
  const DispPoint2 o{0.0, infrared ? 0.2 : 0.0};
  Circle(hud, o.x, o.y, r, 48);
  if (infrared) {
    Line(hud, o.x, o.y + r - 0.01, o.x, o.y + r + 0.02);
    Line(hud, o.x, o.y - r + 0.01, o.x, o.y - r - 0.02);
    Line(hud, o.x - r + 0.01, o.y, o.x - r - 0.02, o.y);
    Line(hud, o.x + r - 0.01, o.y, o.x + r + 0.02, o.y);
  }
  if (!LiveTarget(d, 1)) return;
  const pelObject* target = ObjectOf(Unit(d, 1).targetId);
  if (!target) return;
  // Yaw is a 16-bit turn: 16384 is a quarter turn.
  const double targetHeading = target->yaw * kTwoPi / 65536.0;
  // Places the triangle by the target's heading relative to the jet's. On the same heading a is pi
  // and the triangle sits at the bottom; head-on it is at the top; a target heading a quarter turn
  // to the right of the jet's puts it on the left.
  const double a = kPi - (targetHeading - d->state.heading);
  const double ux = -std::sin(a), uy = std::cos(a);  // outward
  const double sx = std::cos(a), sy = std::sin(a);   // sideways
  // The tip touches the circle and the base lies 0.03 outside, so the triangle points inward.
  const DispPoint2 tip{o.x + r * ux, o.y + r * uy};
  const DispPoint2 base{o.x + (r + 0.03) * ux, o.y + (r + 0.03) * uy};
  const DispPoint2 left{base.x - 0.02 * sx, base.y - 0.02 * sy}, right{base.x + 0.02 * sx, base.y + 0.02 * sy};
  dispPolyBegin_(Context(hud), &tip);
  dispPolyVertex_(Context(hud), &left);
  dispPolyVertex_(Context(hud), &right);
  dispPolyEnd_(Context(hud));
  if (infrared) {
    const uint32_t missile = QorPlayer_MissileTypeOfStore_(static_cast<uint32_t>(d->selectedStore));
    // Holds two thirds of the maximum range, which maps to a quarter turn. With a maximum of
    // 1500000 that is 1000000, so a range of 500000 draws an eighth of a turn, and 4000000 or more
    // the full circle. A zero maximum also gives the full circle and avoids the division.
    const double third = missileMaxRange_(static_cast<int32_t>(missile)) * 2.0 / 3.0;
    const double sweep = third > 0 ? std::min(kTwoPi, d->sensors.cueRange / third * kPi / 2) : kTwoPi;
    const DispPoint2 centre = o;
    dispArc_(Context(hud), &centre, 0.8 * r, 0.8 * r, 0.0, sweep, 48);
  }
}

}  // extern "C"
