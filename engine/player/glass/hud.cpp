// The head-up display's frame: set-up, placement, the per-frame entry point,
// the element mask by mode, declutter level and failures, the blink clock,
// the flight-path marker's place, the order of the elements, and the number
// formatter every display text goes through.
#include "engine/player/glass/hud.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/objects/dvector_maths.h"
#include "engine/objects/objects.h"
#include "engine/player/glass/failures.h"
#include "engine/player/player_common.h"
#include "engine/view/game_view.h"

namespace {

constexpr uint64_t Bits(std::initializer_list<int> bits) {
  uint64_t mask = 0;
  for (int b : bits) mask |= uint64_t{1} << b;
  return mask;
}

// The elements each mode adds at declutter levels 0 to 3 (each level shows
// the levels below it too).
constexpr uint64_t kModeElements[11][4] = {
    // NAV
    {Bits({14, 19, 21, 22}), Bits({6, 8}), Bits({17, 18}), Bits({7, 9, 10, 11, 13, 15, 39, 40})},
    // CCIP
    {Bits({6, 8, 12, 14, 17, 27, 32}), Bits({18, 19}), Bits({7, 9, 11}), Bits({10, 13, 15, 16, 39, 40})},
    // CCIP with the impact box
    {Bits({6, 8, 12, 14, 27, 33}), Bits({17, 18, 19}), Bits({7, 9, 11, 16}), Bits({10, 13, 15, 39, 40})},
    // EO
    {Bits({6, 8, 12, 14, 27, 30, 38}), Bits({17, 18, 19, 28}), Bits({7, 9}), Bits({10, 13, 39, 40})},
    // MSLS
    {Bits({6, 8, 10, 12, 14, 16, 27, 28, 29, 38, 41, 42}), Bits({19}), Bits({31}), Bits({7, 9, 13, 17, 18, 39, 40})},
    // LCOS
    {Bits({6, 8, 10, 12, 14, 16, 24, 25, 27, 28, 42}), Bits({17}), Bits({18}), Bits({7, 9, 13, 39, 40})},
    // SNAP
    {Bits({10, 14, 16, 24, 27, 28, 42}), Bits({17}), Bits({18}), Bits({13, 39, 40})},
    // STRF
    {Bits({6, 8, 10, 12, 14, 16, 27, 28}), Bits({17, 19}), Bits({11, 18}), Bits({13, 39, 40})},
    // ARM
    {Bits({6, 8, 12, 14, 16, 27, 28, 30, 38}), Bits({10, 19}), Bits({17, 18}), Bits({7, 9, 40})},
    // DGFT
    {Bits({6, 8, 10, 12, 14, 16, 24, 27, 28, 29, 42}), Bits({19}), Bits({31}), Bits({7, 9, 13, 17, 18, 39, 40})},
    // LND
    {Bits({6, 8, 11, 14, 17, 21, 23, 34, 43}), Bits({19}), Bits({7, 9, 18}), Bits({10, 13, 15, 16, 39, 40})},
};

// The elements a failed system takes away, in the order they are applied.
struct FailureElements {
  int system;
  uint64_t elements;
};
constexpr FailureElements kFailureElements[] = {
    {FAIL_TARGETING, Bits({12, 16, 24, 25, 27, 28, 29, 30, 32, 33, 38, 41, 42})},
    {FAIL_FLY_BY_WIRE, Bits({6, 7, 8, 9, 10, 11, 13, 14, 15, 17, 18, 19, 21, 22, 31})},
    {FAIL_ILS, Bits({23, 34})},
    {FAIL_RADAR, Bits({16, 27, 28, 29, 30, 38, 41})},
};

// Bits that live from frame to frame: 0 to 5 and 37, 44, 46, 47.
constexpr uint64_t kKeptBits = 0x3Fu | Bits({37, 44, 46, 47});

uint64_t Mask(const HudRecord* hud) {
  uint64_t m = 0;
  for (int i = 0; i < 6; ++i) m |= uint64_t{hud->elementMask[i]} << (8 * i);
  return m;
}

void SetMask(HudRecord* hud, uint64_t m) {
  for (int i = 0; i < 6; ++i) hud->elementMask[i] = static_cast<uint8_t>(m >> (8 * i));
}

// The boresight's height on the combiner, shared by the boresight cross and
// the bullet stream.
double boresightY = 0.43333333333333335;

// The eject cue's box on the combiner: "*EJECT*" centred on the origin in
// the large font, with a little room about it.
constexpr double kCueHalfWidth = 0.26, kCueHalfHeight = 0.06;
// The screen cue's display unit as a share of the screen's height: about
// what the combiner's unit measures straight ahead.
constexpr double kScreenCueUnit = 0.3;

// Whether the combiner's part in view holds the whole cue: its box inside
// the glass's window, and each of its corners in front of the eye and on
// the screen.
bool CueOnGlass(const DisplayContext* c) {
  if (c->windowXMin > -kCueHalfWidth || c->windowXMax < kCueHalfWidth || c->windowYMin > -kCueHalfHeight ||
      c->windowYMax < kCueHalfHeight)
    return false;
  for (double x : {-kCueHalfWidth, kCueHalfWidth})
    for (double y : {-kCueHalfHeight, kCueHalfHeight}) {
      const DispPoint2 p{x, y};
      dVector e;
      dispToEye_(c, &p, &e);
      if (!bDispEdgeInView_(c, &e, &e)) return false;
    }
  return true;
}

// Appends text to a buffer of `size` bytes holding `length` characters.
int32_t Append(char* buffer, int32_t size, int32_t length, const char* text) {
  while (*text && length < size - 1) buffer[length++] = *text++;
  buffer[length] = 0;
  return length;
}

}  // namespace

extern "C" {

const char hudModeNames[11][6] = {"NAV", "CCIP", "CCIP", "EO", "MSLS", "LCOS", "SNAP", "STRF", "ARM", "DGFT", "LND"};

int32_t bHudElement_(const HudRecord* hud, int bit) { return (Mask(hud) >> bit) & 1 ? 1 : 0; }

double hudBoresightY(void) { return boresightY; }

void hudInit_(HudRecord* hud) {
  std::memset(static_cast<void*>(hud), 0, sizeof *hud);
  hud->mode = HUD_LND;
  hud->altitudeSource = 1;
  hud->speedSource = 1;
  hud->blinkHalfPeriod = 500;
  hud->declutterLevel = 3;
  hud->trailTarget = 0xFFFF;
  SetMask(hud, uint64_t{1} << HUD_BLINK);
  dispInit_(&hud->context);
}

void hudSetPlane_(HudRecord* hud, const int32_t* corner, const int32_t* cornerU, const int32_t* cornerV,
                  double distance) {
  dVector origin, u, v;
  dVectorFromWorld_(corner, &origin);
  dVectorFromWorld_(cornerU, &u);
  dVectorFromWorld_(cornerV, &v);
  const dVector edgeU{u.x - origin.x, u.y - origin.y, u.z - origin.z};
  const dVector edgeV{v.x - origin.x, v.y - origin.y, v.z - origin.z};
  dispSetPlane_(&hud->context, &origin, &edgeU, &edgeV, distance);
  hud->ladderStep = 2.0 / 7.0;
}

void hudUpdateElements_(HudRecord* hud, const PlayerData* d) {
  uint64_t m = Mask(hud) & kKeptBits;
  if (hud->mode >= 1 && hud->mode <= 11) {
    const uint32_t level = hud->declutterLevel <= 3 ? hud->declutterLevel : 0;
    for (uint32_t l = 0; l <= level; ++l) m |= kModeElements[hud->mode - 1][l];
  }
  if (d)
    for (const FailureElements& f : kFailureElements)
      if (d->failures[f.system]) m &= ~f.elements;
  SetMask(hud, m);
}

void hudBlink_(HudRecord* hud, const Camera* camera) {
  hud->blinkTime += camera ? static_cast<int32_t>(camera->frameDelta) : 0;
  if (hud->blinkTime >= hud->blinkHalfPeriod) {
    SetMask(hud, Mask(hud) ^ (uint64_t{1} << HUD_BLINK));
    hud->blinkTime = 0;
  }
}

void hudFlightPathPosition_(HudRecord* hud, const PlayerData* d) {
  if (!bHudElement_(hud, HUD_FPM) && !bHudElement_(hud, HUD_LADDER)) return;
  if (!hud->navRecord) return;
  double first = 0, third = 0;
  if (d->state.trueAirspeedKnots >= 2.0f) {
    first = d->state.alpha;
    third = -d->state.beta;
  }
  // The flight path lies below the nose by the angle of attack (a turn
  // about x) and beside it by the sideslip (a turn about y).
  const double angles[3] = {first, third, 0.0};
  dMatrix flightPath, eye;
  dMatrixRotation_(&flightPath, angles, 0x31);
  const int16_t eyeAngles[3] = {static_cast<int16_t>(hud->navRecord->eyeAngles[0]),
                                static_cast<int16_t>(hud->navRecord->eyeAngles[1]),
                                static_cast<int16_t>(hud->navRecord->eyeAngles[2])};
  dMatrixFromAngles_(eyeAngles, &eye);
  dVector p{0, 0, 200000.0};
  dMatrixMulVector_(&p, &flightPath, &p);
  dMatrixMulVector_(&p, &eye, &p);
  dMatrixMulVector_(&p, &hud->navRecord->eyeMatrix, &p);
  DispPoint2 at;
  if (bDispProjectPoint_(&hud->context, &p, &at)) {
    hud->fpmPosition[0] = at.x;
    hud->fpmPosition[1] = at.y;
  }
}

void hudDrawElements_(HudRecord* hud, PlayerData* d, const Camera*) {
  DisplayContext* c = &hud->context;
  dispSetColour_(c, hud->hudColour);
  const dVector ahead{0, 0, 20000.0};
  DispPoint2 boresight;
  if (bDispProjectPoint_(c, &ahead, &boresight)) boresightY = boresight.y;
  const bool blinkOn = bHudElement_(hud, HUD_BLINK);

  if (bHudElement_(hud, HUD_WARN) && blinkOn) hudWarn_(hud);
  if (d->refusal == 1 || (d->controlWord & (1u << 13))) hudInhibitCross_(hud);
  if ((d->controlWord & (1u << 7)) && blinkOn) hudEject_(hud);

  if (bHudElement_(hud, HUD_BORESIGHT)) hudBoresightCross_(hud);
  if (bHudElement_(hud, HUD_FPM)) hudFlightPathMarker_(hud);
  // The ladder is centred on the flight-path marker, which leaves the angle
  // of attack out below 2 knots (as the data block shows it as 0): the
  // ladder does the same, or the flight model's angle of attack of a jet at
  // rest (the angle of whatever air the gear's jiggle gives) would carry the
  // horizon line off the world's horizon and shake it from frame to frame.
  if (bHudElement_(hud, HUD_LADDER))
    hudPitchLadder_(hud, d->state.pitch, d->state.bank, d->state.trueAirspeedKnots >= 2.0f ? d->state.alpha : 0.0f);
  if (bHudElement_(hud, HUD_VSI)) hudVerticalSpeedScale_(hud, fPlayerCommon_VerticalSpeedPerMinute_(d));
  if (bHudElement_(hud, HUD_ALTITUDE))
    hudAltitudeScale_(hud, hud->altitudeSource == 0 ? fPlayerCommon_Altitude_(d) : d->state.position[2]);
  if (bHudElement_(hud, HUD_AIRSPEED))
    hudAirspeedScale_(hud, hud->speedSource == 0 ? d->state.trueAirspeedKnots : fPlayerCommon_Airspeed_(d));
  if (bHudElement_(hud, HUD_HEADING)) hudHeadingScale_(hud, d);
  if (bHudElement_(hud, HUD_BANK)) hudBankScale_(hud, d->state.bank);
  hudTextBlock_(hud, d);
  if (bHudElement_(hud, HUD_BULLETS)) hudBulletStream_(hud, d);

  // Target cues from the first sensor unit with a live acquired target.
  if (d->sensors.systemFlags & TARGETING_ACTIVE) {
    for (int unit = 0; unit < 3; ++unit) {
      const SensorUnit& u = d->sensors.units[unit];
      if (!(u.unitFlags & UNIT_ACQUIRED) || !OM_IsLive(static_cast<ObjectId>(u.targetId))) continue;
      const bool tracking = u.unitFlags & UNIT_TRACKING, locked = u.unitFlags & UNIT_LOCKED;
      if ((u.unitFlags & UNIT_VISIBLE) && bHudElement_(hud, HUD_TARGET_BOX)) hudTargetBox_(hud, d);
      if (tracking && (blinkOn || !locked)) {
        if (unit == 1) {
          if (bHudElement_(hud, HUD_DIAMOND)) hudTargetDiamond_(hud, d);
        } else if (bHudElement_(hud, HUD_LOCATOR)) {
          hudLocatorCross_(hud, d);
        }
      }
      if (bHudElement_(hud, HUD_TARGET_RANGE)) hudTargetRange_(hud, d);
      break;
    }
  }

  if (bHudElement_(hud, HUD_STEERING)) hudSteeringCue_(hud, d);
  if (bHudElement_(hud, HUD_BRACKET)) hudApproachBracket_(hud);
  if (bHudElement_(hud, HUD_ILS)) hudIlsNeedles_(hud, hud->ilsRecord);
  if (bHudElement_(hud, HUD_PIPPER)) hudImpactPipper_(hud, d);
  if (bHudElement_(hud, HUD_IMPACT_BOX)) hudImpactBox_(hud, d);
  if (bHudElement_(hud, HUD_TRAIL_BIT)) hudTargetTrail_(hud, d);
  if (bHudElement_(hud, HUD_MISSILE_SCALE)) hudMissileRangeScale_(hud, d);
  if (bHudElement_(hud, HUD_SEEKER)) hudSeekerCircle_(hud, d);

  // The jet moves its waypoint on in its own tick when it reaches it (the
  // same test as the steering cue's): what this machine draws never changes
  // the simulation. The request is only cleared here.
  if (bHudElement_(hud, HUD_ADVANCE)) SetMask(hud, Mask(hud) & ~(uint64_t{1} << HUD_ADVANCE));
}

int32_t hudDraw_(HudRecord* hud, PlayerData* d, Camera* camera) {
  if (!hud || !d) return 0;
  hudUpdateElements_(hud, d);
  hudBlink_(hud, camera);
  if (!bDispVisible_(&hud->context)) return 0;
  hudFlightPathPosition_(hud, d);
  if (!bDispAllocList_(&hud->context, 16384)) return 0;
  hudBombImpactUpdate_(hud->ilsRecord, d, hud);
  hudDrawElements_(hud, d, camera);
  dispRenderList_(&hud->context);
  dispFreeList_(&hud->context);
  return 1;
}

void hudEjectOffGlass_(HudRecord* hud, const PlayerData* d) {
  if (!hud || !d || !(d->controlWord & (1u << 7)) || !bHudElement_(hud, HUD_BLINK)) return;
  if (CueOnGlass(&hud->context)) return;
  // A glass of its own fixed on the screen: the eye at the origin looking
  // along +z at a square face on, centred in the view, its display unit
  // kScreenCueUnit of the screen's height. The screen is the combiner's.
  HudRecord screen;
  hudInit_(&screen);
  DisplayContext& c = screen.context;
  c.screenCentreX = hud->context.screenCentreX;
  c.screenCentreY = hud->context.screenCentreY;
  c.screenScaleX = hud->context.screenScaleX;
  c.screenScaleY = hud->context.screenScaleY;
  c.tanLimitX = hud->context.tanLimitX;
  c.tanLimitY = hud->context.tanLimitY;
  if (c.screenScaleY <= 0 || c.tanLimitY <= 0) return;
  const dVector eye{0, 0, 0};
  dispSetEye_(&c, &eye, 0, 0, 0);
  dispSetViewpoint_(&c, &eye);
  const double distance = 1000.0, side = distance * 2 * c.tanLimitY * kScreenCueUnit;
  const dVector corner{-side / 2, -side / 2, distance}, edgeU{side, 0, 0}, edgeV{0, side, 0};
  dispSetPlane_(&c, &corner, &edgeU, &edgeV, distance);
  if (!bDispAllocList_(&c, 1024)) return;
  dispSetColour_(&c, hud->hudColour);
  hudEject_(&screen);
  dispRenderList_(&c);
  dispFreeList_(&c);
}

int32_t hudFormatNumber_(char* buffer, int32_t size, int32_t value, int32_t style) {
  if (!buffer || size <= 1) return 0;
  char digits[16];
  const int64_t v = value;
  const bool negative = v < 0;
  const uint64_t magnitude = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(magnitude));
  char text[32];
  switch (style) {
    case 0:
      std::snprintf(text, sizeof text, "%s%s", negative ? "-" : "", digits);
      break;
    case 1:
    case 2:
    case 3: {
      // Enough leading zeros for the point: style 1 one digit after it and
      // at least one before, style 2 two after and one before, style 3 one
      // after and two before.
      const size_t after = style == 2 ? 2 : 1, before = style == 3 ? 2 : 1;
      char padded[24];
      std::snprintf(padded, sizeof padded, "%0*llu", static_cast<int>(after + before),
                    static_cast<unsigned long long>(magnitude));
      const size_t n = std::strlen(padded);
      std::snprintf(text, sizeof text, "%s%.*s.%s", negative ? "-" : "", static_cast<int>(n - after), padded,
                    padded + n - after);
      break;
    }
    case 4:
      std::snprintf(text, sizeof text, "%s%02llu", negative ? "-" : "", static_cast<unsigned long long>(magnitude));
      break;
    case 5:
    case 6:
    case 7:
    case 8: {
      const int width = style - 4;
      uint64_t modulus = 1;
      for (int i = 0; i < width; ++i) modulus *= 10;
      std::snprintf(text, sizeof text, "%0*llu", width, static_cast<unsigned long long>(magnitude % modulus));
      break;
    }
    default:
      text[0] = 0;
      break;
  }
  buffer[0] = 0;
  return Append(buffer, size, 0, text);
}

}  // extern "C"
