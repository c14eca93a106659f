// The threat warning display: a rose centred on the jet with one symbol for
// each emitter that paints or locks it (the targeting system's third sensor
// unit), placed on the emitter's bearing from the jet's heading, nearer the
// centre once it has locked on or launched, and shaped by its kind and
// radar class.
#include <cmath>
#include <cstring>

#include "engine/objects/dvector_maths.h"
#include "engine/objects/objects.h"
#include "engine/player/cockpit/mfd.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_common.h"
#include "pel/pel.h"
#include "pel/scene/fixed_point.h"

namespace {

// Draws the threat rose into the record's display context and then a symbol for each tracked
// emitter. Drawing the rose ends by choosing the colour, and the emitter pass relies on it, since
// no symbol routine sets one. For each live track entry the world offset is turned into the jet's
// heading frame, reduced to a direction and scaled to one of two fixed rings, so range is never
// shown. The record must be initialised first and then given its plane, because initialising
// clears the context.
constexpr uint32_t kRoseColour = 0xFF008100u;
constexpr uint32_t kSymbolColour = 0xFF00FF00u;
constexpr uint32_t kInitialColour = 0xFFFF6464u;
// This is 32767 / pi, so half a turn gives 32767, the largest int16_t value, and not 32768, which
// would come out negative.
constexpr double kAngleUnitsPerRadian = 10430.06004058358;
constexpr double kFifteenDegrees = 0.2617993877991666;
// Radii in display units, where the outer ring is 0.5. The longest symbol offset is 0.09, so even
// on the far ring a symbol ends at 0.49 on either axis, which matters because symbols are not
// clipped.
constexpr double kFarRing = 0.4, kNearRing = 0.2;

// Kinds of the emitter's main 3D object.
enum : uint8_t { KIND_SHIP = 1, KIND_GROUND = 2, KIND_AIRCRAFT = 4, KIND_MISSILE = 7 };
// Lock levels and radar classes of an emitter's lock record.
enum : uint8_t { LOCK_LOCKED = 2, LOCK_LAUNCHED = 3 };
// Compared with the lock record's kind, not the object's. The numbers overlap: 1 is a ship as an
// object kind but a fighter as a radar class.
enum : uint8_t { RADAR_FIGHTER = 1, RADAR_BOMBER = 2, RADAR_HOMING = 3, RADAR_SAM = 4 };

// End points relative to the symbol's centre. They are never rotated, so a dart points up the
// display whatever the emitter's bearing.
struct Offset {
  double x1, y1, x2, y2;
};

// Unclipped lines about the symbol's centre.
template <size_t N>
void Symbol(DisplayContext* c, const DispPoint2* p, const Offset (&lines)[N]) {
  for (const Offset& o : lines) {
    const DispPoint2 a{p->x + o.x1, p->y + o.y1}, b{p->x + o.x2, p->y + o.y2};
    // The 0 leaves the line unclipped; the rose's lines pass 1.
    dispLine_(c, 0, &a, &b);
  }
}

// Turns three world corners into an origin and two edge vectors. Both edges start at the first
// corner, so the order of the corners sets the display's axes.
void SetPlane(DisplayContext* c, const int32_t* corner, const int32_t* cornerU, const int32_t* cornerV) {
  dVector origin, u, v;
  dVectorFromWorld_(corner, &origin);
  dVectorFromWorld_(cornerU, &u);
  dVectorFromWorld_(cornerV, &v);
  const dVector edgeU{u.x - origin.x, u.y - origin.y, u.z - origin.z};
  const dVector edgeV{v.x - origin.x, v.y - origin.y, v.z - origin.z};
  dispSetPlane_(c, &origin, &edgeU, &edgeV, 100.0);
}

using SymbolFn = void (*)(DisplayContext*, const DispPoint2*);

// The symbol of an emitter, or null for a kind the display does not show.
SymbolFn SymbolOf(uint8_t kind, const LockRecord* lock, const void* shape) {
  const bool hasClass = lock != nullptr;
  // Without a record the class is 0, which no radar class uses.
  const uint8_t radarClass = lock ? lock->kind : 0;
  switch (kind) {
    case KIND_SHIP: return threatSymbolShip_;
    case KIND_GROUND: return hasClass && radarClass == RADAR_SAM ? threatSymbolZ_ : threatSymbolHookedCross_;
    case KIND_AIRCRAFT: {
      // The radar class is tested before the shape's name, so an awac.3dw with class 1 is a dart,
      // while with class 3 or no record it is a diamond.
      if (hasClass && radarClass == RADAR_FIGHTER) return threatSymbolDart_;
      if (hasClass && radarClass == RADAR_BOMBER) return threatSymbolTriangle_;
      const char* name = shape ? PELMEMNAME(shape) : nullptr;
      // The comparison is exact, including case: AWAC.3DW gets the dart.
      return name && std::strcmp(name, "awac.3dw") == 0 ? threatSymbolDiamond_ : threatSymbolDart_;
    }
    case KIND_MISSILE: return hasClass && radarClass == RADAR_HOMING ? threatSymbolArrow_ : threatSymbolDoubleArrow_;
    default: return nullptr;
  }
}

// A fixed colour as the frame's screen takes it (a palette index on 8-bit
// screens, where the colour word itself would pick an unrelated entry).
uint32_t ScreenColour(const CockpitRecord* cockpit, uint32_t colour) {
  // With no cockpit or no surface there is no screen format to convert to, so the colour word goes
  // through unchanged.
  return cockpit && cockpit->screenSurface ? mfdScreenColour_(cockpit->screenSurface, colour) : colour;
}

const pelObject* WorldObject(uint32_t id) {
  // Track entries can outlast their objects, so the id is checked before a message is sent to it.
  if (!OM_IsLive(static_cast<ObjectId>(id))) return nullptr;
  return reinterpret_cast<const pelObject*>(OM_SendKeep(static_cast<ObjectId>(id), OMSlot::Get3DObject));
}

}  // namespace

extern "C" {

void threatDisplayInit_(ThreatDisplayRecord* twi) {
  // Clears the context along with the rest, so a plane set earlier is lost, and the colour has to
  // be written afterwards.
  std::memset(static_cast<void*>(twi), 0, sizeof *twi);
  dispInit_(&twi->context);
  twi->threatColour = kInitialColour;
}

void threatDisplaySetPlane_(ThreatDisplayRecord* twi, const int32_t* corner, const int32_t* cornerU,
                            const int32_t* cornerV) {
  SetPlane(&twi->context, corner, cornerU, cornerV);
}

int32_t threatDisplayDraw_(CockpitRecord* cockpit, ThreatDisplayRecord* twi, PlayerData* d) {
  DisplayContext* c = &twi->context;
  // Here own means the display's single threatColour, used when the flat flag is set. A null
  // cockpit gives the two fixed colours.
  const bool own = cockpit && (cockpit->cockpitFlags & CKP_FLAT_STRAIGHT_AHEAD);
  dispSetColour_(c, own ? twi->threatColour : ScreenColour(cockpit, kRoseColour));
  const DispPoint2 centre{0, 0};
  if (own) dispEllipse_(c, &centre, 0.5, 0.5, 32);
  dispEllipse_(c, &centre, 0.3, 0.3, 24);
  dispEllipse_(c, &centre, 0.1, 0.1, 16);
  const DispPoint2 axes[4][2] = {{{-0.5, 0}, {-0.1, 0}}, {{0.5, 0}, {0.1, 0}}, {{0, -0.5}, {0, -0.1}}, {{0, 0.5}, {0, 0.1}}};
  for (const auto& axis : axes) dispLine_(c, 1, &axis[0], &axis[1]);
  double theta = kFifteenDegrees;
  for (int k = 0; k < 5; ++k) {
    // The inner end at 0.366 makes the 45-degree tick (k = 2) 0.134 long; the others are 0.067.
    // Angles 0 and 90 are left to the axes.
    const double r = k == 2 ? 0.366 : 0.433;
    const double s = std::sin(theta), co = std::cos(theta);
    static constexpr double kQuadrants[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    // One angle is mirrored into four quadrants, giving 20 ticks from five angles.
    for (const auto& q : kQuadrants) {
      const DispPoint2 outer{q[0] * 0.5 * s, q[1] * 0.5 * co}, inner{q[0] * r * s, q[1] * r * co};
      dispLine_(c, 1, &outer, &inner);
    }
    theta += kFifteenDegrees;
  }
  // Set even when no emitter follows, so the list holds both fixed colours; the single-colour
  // scheme keeps the rose's.
  if (!own) dispSetColour_(c, ScreenColour(cockpit, kSymbolColour));
  if (d) threatDisplayEmitters_(twi, d);
  return 1;
}

void threatDisplayEmitters_(ThreatDisplayRecord* twi, PlayerData* d) {
  const SensorUnit& unit = d->sensors.units[SENSOR_ANTI_RADIATION];
  if (!d->object || !unit.trackArray) return;
  const pelObject* jet = WorldObject(uiPlayerCommon_ObjectId_(d));
  if (!jet) return;
  const int32_t e[3] = {jet->x, jet->y, jet->z};
  // Only the heading is used, so pitch and bank do not tilt the rose. The casts keep the low 16
  // bits: 4.0 radians gives 41720, which wraps to -23816, the same direction.
  const int16_t angles[3] = {0, static_cast<int16_t>(static_cast<uint16_t>(fmTrunc_(d->state.heading * kAngleUnitsPerRadian))), 0};
  // The count is capped at the capacity so that the loop never reads past the array.
  const int32_t count = unit.trackCount < unit.trackCapacity ? unit.trackCount : unit.trackCapacity;
  for (int32_t i = 0; i < count; ++i) {
    const TrackEntry& entry = unit.trackArray[i];
    const pelObject* emitter = WorldObject(entry.id);
    if (!emitter) continue;
    const auto* main =
        reinterpret_cast<const GameObject3D*>(OM_SendKeep(static_cast<ObjectId>(entry.id), OMSlot::GetMain3DObject));
    if (!main) continue;
    const LockRecord* lock = entry.lock;
    // The lock level alone picks the ring; no record, or level 1, means the far one.
    const double ring =
        lock && (lock->priority == LOCK_LOCKED || lock->priority == LOCK_LAUNCHED) ? kNearRing : kFarRing;
    int32_t v[3] = {pel::Sub32(emitter->x, e[0]), pel::Sub32(emitter->y, e[1]), pel::Sub32(emitter->z, e[2])};
    // Turns the world offset into the jet's frame: heading east, an emitter due east ends up on
    // +z, the top of the display.
    vectorUnrotateByAngles_(v, angles);
    const double x = v[0], z = v[2];
    const double length = std::sqrt(x * x + z * z);
    // An emitter right above or below the jet has no bearing to show.
    if (length == 0.0) continue;
    // The mask drops the other bits of the kind byte, so 0x14 still counts as an aircraft.
    const SymbolFn symbol = SymbolOf(main->kind & OBJ_KIND_MASK, lock, main->object.shape);
    if (!symbol) continue;
    // Dividing by the length removes the range: an offset of (-300000, -300000) on the far ring
    // gives about (-0.283, -0.283), as would one ten times as long.
    const DispPoint2 p{ring * x / length, ring * z / length};
    symbol(&twi->context, &p);
  }
}

// A closed outline with its tip at the top and a notch at 0.03 below the centre.
void threatSymbolDart_(DisplayContext* c, const DispPoint2* p) {
  static constexpr Offset kLines[] = {
      {0, 0.06, 0.06, -0.06}, {0.06, -0.06, 0, -0.03}, {0, -0.03, -0.06, -0.06}, {-0.06, -0.06, 0, 0.06}};
  Symbol(c, p, kLines);
}

// The dart's three outer corners joined by a straight base.
void threatSymbolTriangle_(DisplayContext* c, const DispPoint2* p) {
  static constexpr Offset kLines[] = {{0, 0.06, 0.06, -0.06}, {0.06, -0.06, -0.06, -0.06}, {-0.06, -0.06, 0, 0.06}};
  Symbol(c, p, kLines);
}

void threatSymbolShip_(DisplayContext* c, const DispPoint2* p) {
  static constexpr Offset kLines[] = {{0, 0.06, 0, 0},          {0, 0, -0.06, 0},       {-0.06, 0, -0.03, -0.06},
                                      {-0.03, -0.06, 0.03, -0.06}, {0.03, -0.06, 0.06, 0}, {0.06, 0, 0, 0}};
  Symbol(c, p, kLines);
}

// The plain arrow's three lines plus a second head 0.03 further down, reaching 0.09 below the
// centre.
void threatSymbolDoubleArrow_(DisplayContext* c, const DispPoint2* p) {
  static constexpr Offset kLines[] = {{0, 0.06, 0, -0.06},
                                      {-0.02, -0.04, 0, -0.06},
                                      {0.02, -0.04, 0, -0.06},
                                      {0.02, -0.07, 0, -0.09},
                                      {-0.02, -0.07, 0, -0.09}};
  Symbol(c, p, kLines);
}

void threatSymbolArrow_(DisplayContext* c, const DispPoint2* p) {
  static constexpr Offset kLines[] = {{0, 0.06, 0, -0.06}, {-0.02, -0.04, 0, -0.06}, {0.02, -0.04, 0, -0.06}};
  Symbol(c, p, kLines);
}

// A diagonal cross whose two upper ends each carry a pair of 0.02 hooks.
void threatSymbolHookedCross_(DisplayContext* c, const DispPoint2* p) {
  static constexpr Offset kLines[] = {{-0.06, 0.06, 0.06, -0.06}, {-0.06, 0.06, -0.06, 0.04},
                                      {-0.06, 0.06, -0.04, 0.06}, {0.06, 0.06, -0.06, -0.06},
                                      {0.06, 0.06, 0.06, 0.04},   {0.06, 0.06, 0.04, 0.06}};
  Symbol(c, p, kLines);
}

void threatSymbolZ_(DisplayContext* c, const DispPoint2* p) {
  static constexpr Offset kLines[] = {{0.06, 0.06, -0.06, -0.06}, {0.06, -0.06, -0.06, -0.06}, {0.06, -0.06, 0, 0}};
  Symbol(c, p, kLines);
}

void threatSymbolDiamond_(DisplayContext* c, const DispPoint2* p) {
  static constexpr Offset kLines[] = {
      {0, 0.06, 0.06, 0}, {0, -0.06, 0.06, 0}, {0, -0.06, -0.06, 0}, {0, 0.06, -0.06, 0}};
  Symbol(c, p, kLines);
}

}  // extern "C"
