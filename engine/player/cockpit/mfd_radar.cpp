// The multi-function displays' radar and route pages: "GM" and "FTT", a
// heading-up scope whose apex is the jet, and "SAT", a route map centred on
// the jet. Every line is clipped to the display's window.
#include <cmath>
#include <cstdio>

#include "engine/objects/objects.h"
#include "engine/player/cockpit/mfd.h"
#include "pel/pel.h"
#include "pel/scene/fixed_point.h"

namespace {

using mfdpages::Line;
using mfdpages::P;

// Ten tenths over 185200 units to the nautical mile, so 1000000 units come to 53.99 tenths.
constexpr double kTenthsOfMilePerUnit = 5.3995680345572353e-05;
constexpr double kSweepScale = 0.00045454545454545455;  // 1 / 2200
constexpr double kApexY = -0.47;
// Angles in radians, counted from the page's x axis towards its top: 30 and 52.5 degrees.
constexpr double kThirty = 0.5235987756666667;
constexpr double kFiftyTwoAndAHalf = 0.9162978574166666;

// A world point on the pages, heading up: across and ahead of the eye,
// divided by the divisor. 32-bit differences, as the world's words are.
DispPoint2 Rotated(const MfdRecord* mfd, const PlayerData* d, const int32_t* p, double divisor) {
  // Without a navigation record the eye is taken to be at the world's origin.
  const int32_t* e = mfd->navRecord ? mfd->navRecord->eyePosition : nullptr;
  const double dx = pel::Sub32(p[0], e ? e[0] : 0);
  const double dz = pel::Sub32(p[2], e ? e[2] : 0);
  // Heading runs clockwise from +z. Heading east (sine 1, cosine 0), a point with dx and dz both
  // 926000 comes out at -926000 across, to the left, and 926000 ahead.
  const double h = d->state.heading;
  const double c = std::cos(h), s = std::sin(h);
  return {(dx * c - dz * s) / divisor, (dx * s + dz * c) / divisor};
}

// The radar pages' mapping: the jet at (0, -0.5), the range ahead at (0, 0.5).
DispPoint2 RadarPoint(const MfdRecord* mfd, const PlayerData* d, const int32_t* p) {
  // The range is in world units, 926000 for 5 miles. A point 463000 ahead gives 0.5, which the
  // shift below moves to the middle of the page.
  DispPoint2 q = Rotated(mfd, d, p, mfdpages::SelectedRange(mfd).rangeValue);
  q.y -= 0.5;
  return q;
}

// The route map's: the jet at the centre, the range on the circle of 0.5.
DispPoint2 RoutePoint(const MfdRecord* mfd, const PlayerData* d, const int32_t* p) {
  // Doubling the divisor puts a point at full range 0.5 from the centre, so 463000 ahead on the
  // 5-mile range is at 0.25.
  return Rotated(mfd, d, p, 2.0 * mfdpages::SelectedRange(mfd).rangeValue);
}

int32_t WaypointCount(const PlayerData* d) {
  // Keeps the loops inside the waypoint array. A negative count passes through and simply gives no
  // iterations.
  return d->waypointCount < PLAYER_WAYPOINTS ? d->waypointCount : PLAYER_WAYPOINTS;
}

void Header(MfdRecord* mfd, const char* title) {
  // dispText_ takes no font, so the context's font is set before the title is drawn.
  dispSetFont_(&mfd->context, &mfdFont);
  dispText_(&mfd->context, 0, -0.47, 0.44, title);
}

void RangeLabel(MfdRecord* mfd) { dispText_(&mfd->context, 0, -0.47, -0.41, mfdpages::SelectedRange(mfd).label); }

// A chain of lines along an arc about the scope's apex, the angle advanced
// by adding the step.
void ScopeArc(MfdRecord* mfd, double radius, double angle, double step, int steps) {
  // The first point is worked out before the loop. After that each line's end serves as the next
  // one's start, so n steps give n joined lines.
  DispPoint2 from{radius * std::cos(angle), kApexY + radius * std::sin(angle)};
  for (int i = 0; i < steps; ++i) {
    angle += step;
    const DispPoint2 to{radius * std::cos(angle), kApexY + radius * std::sin(angle)};
    Line(mfd, from.x, from.y, to.x, to.y);
    from = to;
  }
}

// Corners must go round the outline in order. The first one opens the polygon and the other three
// are added as vertices.
void Quad(MfdRecord* mfd, const DispPoint2 (&corners)[4]) {
  dispPolyBegin_(&mfd->context, &corners[0]);
  for (int i = 1; i < 4; ++i) dispPolyVertex_(&mfd->context, &corners[i]);
  dispPolyEnd_(&mfd->context);
}

void RadarScope(MfdRecord* mfd, PlayerData* d) {
  mfdHorizonBars_(mfd, d->state.bank);
  // This step also writes the range label, so the GM and FTT headers leave it out.
  mfdSweepScales_(mfd, d);
  mfdScopeSector_(mfd);
}

}  // namespace

namespace mfdpages {

void GroundMapPage(MfdRecord* mfd, PlayerData* d) {
  mfdGmHeader_(mfd);
  RadarScope(mfd, d);
  const SensorUnit& unit = d->sensors.units[0];
  // The sensor's cursor is already in page coordinates and needs no mapping.
  if (unit.unitFlags & UNIT_MANUAL) {
    const DispPoint2 cursor{unit.cursorX, unit.cursorY};
    mfdCursorLines_(mfd, &cursor);
  }
  mfdWaypointMarks_(mfd, d);
  mfdRadarContacts_(mfd);
}

void TargetTrackPage(MfdRecord* mfd, PlayerData* d) {
  mfdFttHeader_(mfd);
  RadarScope(mfd, d);
  mfdWaypointMarks_(mfd, d);
  const SensorUnit& unit = d->sensors.units[0];
  // Without a lock the page ends here, with the scope and the waypoint marks alone.
  if (!(unit.unitFlags & UNIT_LOCKED)) return;
  DispPoint2 point{};
  const int32_t range = mfdLockedTargetPoint_(mfd, d, unit.targetId, &point);
  // A lock can outlast its object. The point has then not been filled in, so nothing may be drawn
  // from it.
  if (range < 0) return;
  mfdCursorLines_(mfd, &point);
  mfdTargetDiamond_(mfd, &point);
  char text[32];
  // The range is in tenths of a mile, so 53 prints as 5.3. It cannot be negative here, so the
  // remainder carries no sign of its own.
  std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(range / 10), static_cast<int>(range % 10));
  dispText_(&mfd->context, 1, 0.47, -0.44, text);
}

void RouteMapPage(MfdRecord* mfd, PlayerData* d) {
  mfdRouteMap_(mfd, d);
  mfdSatHeader_(mfd);
}

}  // namespace mfdpages

extern "C" {

void mfdGmHeader_(MfdRecord* mfd) { Header(mfd, "GM"); }
void mfdFttHeader_(MfdRecord* mfd) { Header(mfd, "FTT"); }
void mfdSatHeader_(MfdRecord* mfd) {
  Header(mfd, "SAT");
  RangeLabel(mfd);
}

void mfdHorizonBars_(MfdRecord* mfd, float bank) {
  // Negated because a positive angle turns the bars anticlockwise on the page, while a right bank
  // must lower the right bar. At 30 degrees its outer end lies at (0.217, -0.125).
  const double a = -static_cast<double>(bank);
  const double c = std::cos(a), s = std::sin(a);
  Line(mfd, 0.25 * c, 0.25 * s, 0.05 * c, 0.05 * s);
  Line(mfd, -0.25 * c, -0.25 * s, -0.05 * c, -0.05 * s);
  // The ticks are 0.02 long and perpendicular to the bar, so they turn with it and hang straight
  // down when level.
  Line(mfd, -0.25 * c, -0.25 * s, -0.25 * c + 0.02 * s, -0.25 * s - 0.02 * c);
  Line(mfd, 0.25 * c, 0.25 * s, 0.25 * c + 0.02 * s, 0.25 * s - 0.02 * c);
}

void mfdSweepScales_(MfdRecord* mfd, PlayerData* d) {
  // One loop draws both scales, v being x on the bottom one and y on the left one. Three steps of
  // 0.082 from -0.246 reach zero, so i == 3 is the longer centre tick.
  double v = -0.246;
  for (int i = 0; i < 7; ++i) {
    const double inner = i == 3 ? -0.413 : -0.425;
    Line(mfd, v, -0.45, v, inner);
    Line(mfd, -0.45, v, inner, v);
    v += 0.082;
  }
  // A wide bar and a narrow stem, 0.02 longer, make a T. The position is not held to the scale: a
  // sweep of 1000 gives 0.4545, well past the last tick at 0.246.
  const double a = d->sensors.sweepX * kSweepScale;
  Quad(mfd, {P(a - 0.025, -0.413), P(a + 0.025, -0.413), P(a + 0.025, -0.433), P(a - 0.025, -0.433)});
  Quad(mfd, {P(a - 0.008, -0.413), P(a + 0.008, -0.413), P(a + 0.008, -0.453), P(a - 0.008, -0.453)});
  const double b = d->sensors.sweepY * kSweepScale;
  Quad(mfd, {P(-0.413, b + 0.025), P(-0.413, b - 0.025), P(-0.433, b - 0.025), P(-0.433, b + 0.025)});
  Quad(mfd, {P(-0.413, b + 0.008), P(-0.413, b - 0.008), P(-0.453, b - 0.008), P(-0.453, b + 0.008)});
  RangeLabel(mfd);
}

void mfdScopeSector_(MfdRecord* mfd) {
  Line(mfd, 0, kApexY, -0.47, -0.201);
  Line(mfd, 0, kApexY, 0.47, -0.201);
  // The first two arcs run from 30 to 150 degrees, in 8 steps of 15 and 16 of 7.5. The third
  // covers just 52.5 to 127.5, in 20 steps of 3.75, which keeps its ends near x = 0.457, inside
  // the window's 0.47.
  ScopeArc(mfd, 0.25, kThirty, 0.2617993878333334, 8);
  ScopeArc(mfd, 0.5, kThirty, 0.1308996939166667, 16);
  ScopeArc(mfd, 0.75, kFiftyTwoAndAHalf, 0.06544984695833334, 20);
}

// Full-width cross-hairs, shared by the manual cursor on GM and the locked target on FTT.
void mfdCursorLines_(MfdRecord* mfd, const DispPoint2* point) {
  Line(mfd, -0.47, point->y, 0.47, point->y);
  Line(mfd, point->x, -0.47, point->x, 0.47);
}

void mfdWaypointMarks_(MfdRecord* mfd, PlayerData* d) {
  for (int32_t i = 0; i < WaypointCount(d); ++i) {
    const DispPoint2 q = RadarPoint(mfd, d, d->waypoints[i]);
    // An upturned T whose base is centred on the waypoint itself.
    Line(mfd, q.x, q.y, q.x, q.y + 0.02);
    Line(mfd, q.x + 0.02, q.y, q.x - 0.02, q.y);
  }
}

void mfdRadarContacts_(MfdRecord* mfd) {
  if (!mfd->contacts) return;
  for (int32_t i = 0; i < mfd->contactCount; ++i) {
    const MfdContact& contact = mfd->contacts[i];
    // Here the hidden flag selects a contact: those without it are skipped. Writing the test as
    // !(z > 0) turns away NaN as well as points level with the jet or behind it.
    if (!(contact.z > 0.0) || !(contact.flags & MFD_CONTACT_HIDDEN)) continue;
    // The contact's coordinates are used without rotation. A z of 0.2 lands at y = -0.05.
    const DispPoint2 p{2.0 * contact.x, 2.0 * contact.z - 0.45};
    if (contact.flags & MFD_CONTACT_HIGHLIGHTED) mfdTargetDiamond_(mfd, &p);
    else dispRectCentred_(&mfd->context, 1, &p, 0.02, 0.02);
  }
}

void mfdRouteMap_(MfdRecord* mfd, PlayerData* d) {
  DispPoint2 previous{};
  for (int32_t i = 0; i < WaypointCount(d); ++i) {
    const DispPoint2 q = RoutePoint(mfd, d, d->waypoints[i]);
    // The first waypoint has no predecessor to join, and nothing leads from the last back to the
    // first.
    if (i > 0) Line(mfd, previous.x, previous.y, q.x, q.y);
    const char label[3] = {'D', static_cast<char>('0' + i), 0};
    dispText_(&mfd->context, 0, q.x, q.y, label);
    previous = q;
  }
}

// Returns the ground range in tenths of a mile, or -1 when the id finds no object, in which case
// out is left as it was. The caller may pass a null out to get the range alone.
int32_t mfdLockedTargetPoint_(MfdRecord* mfd, PlayerData* d, uint32_t id, DispPoint2* out) {
  pelObject* object = OM_p_GetViewObject_(static_cast<ObjectId>(id));
  if (!object) return -1;
  int32_t p[3];
  PELGETWORLDPOSITION(object, p);
  const int32_t* e = mfd->navRecord ? mfd->navRecord->eyePosition : nullptr;
  const double dx = pel::Sub32(p[0], e ? e[0] : 0);
  const double dz = pel::Sub32(p[2], e ? e[2] : 0);
  // Height (p[1]) takes no part. The squares are formed in double, where 32-bit integers would
  // overflow, and the cast cuts 53.99 to 53.
  const int32_t range = static_cast<int32_t>(std::sqrt(dx * dx + dz * dz) * kTenthsOfMilePerUnit);
  if (out) *out = RadarPoint(mfd, d, p);
  return range;
}

}  // extern "C"
