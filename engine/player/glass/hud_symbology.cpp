// The head-up display's flight symbology: boresight cross, flight-path
// marker, pitch ladder, the vertical-speed, altitude, airspeed, heading and
// bank scales, the landing mode's approach bracket and ILS needles, the text
// block around the edges, and the alarm symbols.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/glass/hud.h"
#include "engine/player/player_common.h"
#include "engine/player/stores/armament.h"
#include "engine/units/weapons/weapons.h"

namespace {

// Turns flight state into lines, polygons and text in display units, drawn through the display
// context inside the HudRecord. Positions are fractions of the combiner around a centre at 0,0,
// with x to the right and y up. The pitch ladder and the flight-path marker both hang on
// fpmPosition, so that must be current before either is drawn. The ladder, approach bracket and
// ILS needles also share ladderStep, the display height of five degrees. Scales and text lines
// that depend on the mode ask bHudElement_ whether they are wanted.
constexpr double kPi = 3.14159265359;

void Line(HudRecord* hud, int32_t clip, double ax, double ay, double bx, double by) {
  const DispPoint2 a{ax, ay}, b{bx, by};
  dispLine_(&hud->context, clip, &a, &b);
}

// Text in a font, which stays selected only for this text.
void Text(HudRecord* hud, const StrokeFont* font, int32_t mode, double x, double y, const char* text) {
  const StrokeFont* previous = p_dispGetFont_(&hud->context);
  dispSetFont_(&hud->context, font);
  dispText_(&hud->context, mode, x, y, text);
  dispSetFont_(&hud->context, previous);
}

// The value passes through fmTrunc_ before formatting, so callers scale it first when they need
// decimals: Mach goes in times 100 with style 2, load factor times 10 with style 1.
int32_t Number(char* buffer, int32_t size, double value, int32_t style) {
  return hudFormatNumber_(buffer, size, fmTrunc_(value), style);
}

// A label of a tape: shown only away from the readout in the middle.
constexpr double kLabelClearance = 0.039;

}  // namespace

extern "C" {

const StrokeFont hudLadderFont = {0.01, 0.025, 0.008, 0.008};
const StrokeFont hudScaleFont = {0.012, 0.03, 0.009, 0.008};
const StrokeFont hudBlockFont = {0.02, 0.034, 0.008, 0.008};
const StrokeFont hudLargeFont = {0.06, 0.1, 0.01, 0.008};

// Indexed directly by the store number, so the order must not change: 17 is the rockets and 18 the
// gun, which hudTextBlock_ counts in their own way. Nine bytes hold the longest name, DURANDAL,
// and its terminator.
const char hudStoreNames[31][9] = {
    "AIM7D", "AIM7E", "AIM7F", "AIM7P",  "AIM9B",   "AIM9E",   "AIM9J", "AIM9L", "AIM9M", "AIM120", "AGM45",
    "AGM88", "AGM65D", "AGM65E", "AGM65G", "AGM84", "AGM119A", "ROCKETS", "GUN", "MK82",  "MK83",   "MK84",
    "CBU72", "CBU87", "DURANDAL", "GBU10", "GBU12", "GBU16",   "FUEL",    "FUEL",  "----"};

// The four strokes start 0.0125 from the centre, which leaves the aiming point itself open.
void hudBoresightCross_(HudRecord* hud) {
  const double y = hudBoresightY();
  for (int s : {-1, 1}) {
    Line(hud, 0, s * 0.0125, y, s * 0.0375, y);
    Line(hud, 0, 0, y + s * 0.0125, 0, y + s * 0.0375);
  }
}

// The wings and the upper stub begin on the rim of the ellipse and reach three radii out, so the
// inside stays clear.
void hudFlightPathMarker_(HudRecord* hud) {
  const double rx = 0.09259259259259259 / 6, ry = 0.07407407407407407 / 6;
  const DispPoint2 f{hud->fpmPosition[0], hud->fpmPosition[1]};
  dispEllipse_(&hud->context, &f, rx, ry, 8);
  Line(hud, 1, f.x - rx, f.y, f.x - 3 * rx, f.y);
  Line(hud, 1, f.x + rx, f.y, f.x + 3 * rx, f.y);
  Line(hud, 1, f.x, f.y + ry, f.x, f.y + 3 * ry);
}

// Draws the five rungs nearest the flight path, not the nose: alpha is taken off pitch, and the
// rungs are placed around the flight-path marker. The vector u runs along a rung and v is one rung
// spacing at right angles to it; both are turned by minus the bank so that the rungs stay parallel
// to the horizon.
void hudPitchLadder_(HudRecord* hud, float pitch, float bank, float alpha) {
  const double s = std::sin(-static_cast<double>(bank)), c = std::cos(-static_cast<double>(bank));
  const double ux = c, uy = s;
  const double vx = hud->ladderStep * -s, vy = hud->ladderStep * c;
  // Half a turn is 32767 units, so a rung interval of 5 degrees is about 910. Ten degrees of climb
  // gives 1820.
  const double pathAngle = std::trunc((static_cast<double>(pitch) - alpha) * 32767.0 / kPi);
  // Converting a NaN or a value outside int32_t is undefined in C++, so such an angle is drawn as
  // level flight instead.
  const int32_t a = (pathAngle >= -2147483648.0 && pathAngle < 2147483648.0) ? static_cast<int32_t>(pathAngle) : 0;
  // The shift by half a turn puts level flight at 32767, which divides into n = 36 and f = 7.
  const int32_t b = a + 32767;
  // Floor division keeps f between 0 and 909 for any b.
  int32_t n = b / 910, f = b % 910;
  // C++ division rounds toward zero, so a negative b leaves a negative remainder. For b = -1 this
  // turns n = 0, f = -1 into n = -1, f = 909.
  if (f < 0) {
    f += 910;
    --n;
  }
  const double fx = hud->fpmPosition[0], fy = hud->fpmPosition[1];
  for (int k = 0; k < 5; ++k) {
    // The middle rung, k = 2, is (n - 36) * 5 degrees. Level flight has n = 36 and shows -10 to
    // 10; a climb of 10 degrees has b = 34587, n = 38 and shows 0 to 20.
    const int32_t w = (n - 38 + k) * 5;
    // In rung spacings from the marker. The fraction f slides the rungs down as the path rises,
    // until n steps and the next rung takes over.
    const double offset = k - 2 - f / 910.0;
    const double cx = fx + offset * vx, cy = fy + offset * vy;
    // The horizon is longer than the other rungs and has neither label nor ticks.
    if (w == 0) {
      for (int side : {-1, 1}) Line(hud, 1, cx + side * 0.05 * ux, cy + side * 0.05 * uy, cx + side * 0.45 * ux,
                                    cy + side * 0.45 * uy);
      continue;
    }
    char label[16];
    hudFormatNumber_(label, sizeof label, w, 0);
    // Rotated text does not go through the Text helper, so the previous font is saved and put back
    // here.
    const StrokeFont* previous = p_dispGetFont_(&hud->context);
    dispSetFont_(&hud->context, &hudLadderFont);
    // Just outside the rung's end at 0.17, so that the label does not touch the tick.
    const double reach = 0.17816;
    dispTextRotated_(&hud->context, 0, cx + reach * ux, cy + reach * uy, label, -static_cast<double>(bank));
    dispTextRotated_(&hud->context, 1, cx - reach * ux, cy - reach * uy, label, -static_cast<double>(bank));
    dispSetFont_(&hud->context, previous);
    // Ticks at the outer ends point toward the horizon.
    const double tick = 0.015625 / hud->ladderStep * (w > 0 ? -1 : 1);
    for (int side : {-1, 1}) {
      const double dx = side * ux, dy = side * uy;
      // Rungs above the horizon are solid, those below it dashed. The last dash runs from 0.146 to
      // 0.17, so both kinds end at the same place and share the tick.
      if (w > 0) {
        Line(hud, 1, cx + 0.05 * dx, cy + 0.05 * dy, cx + 0.17 * dx, cy + 0.17 * dy);
      } else {
        for (double start : {0.05, 0.098, 0.146})
          Line(hud, 1, cx + start * dx, cy + start * dy, cx + (start + 0.024) * dx, cy + (start + 0.024) * dy);
      }
      const double ex = cx + 0.17 * dx, ey = cy + 0.17 * dy;
      // The length of v is ladderStep, which tick has divided out, so the tick is 0.015625 long at
      // any ladder scale. ladderStep must not be zero.
      Line(hud, 1, ex, ey, ex + tick * vx, ey + tick * vy);
    }
  }
}

// Nine ticks run from 0.2 down to -0.2. With 0.0002 units per foot per minute, full scale is 1000
// and neighbouring ticks are 250 apart.
void hudVerticalSpeedScale_(HudRecord* hud, float feetPerMinute) {
  for (int i = 0; i < 9; ++i) {
    const double y = 0.2 - 0.05 * i;
    Line(hud, 1, 0.18, y, i % 2 == 0 ? 0.14 : 0.16, y);
  }
  double p = feetPerMinute * 0.0002;
  // Beyond full scale the pointer rests at the end of the scale: 3000 feet per minute gives 0.6
  // and is held at 0.2.
  if (p < -0.2) p = -0.2;
  if (p > 0.2) p = 0.2;
  const DispPoint2 tip{0.16, p}, low{0.13, p - 0.025}, high{0.13, p + 0.025};
  dispPolyBegin_(&hud->context, &tip);
  dispPolyVertex_(&hud->context, &low);
  dispPolyVertex_(&hud->context, &high);
  dispPolyEnd_(&hud->context);
}

// The readout box, source letter and index mark are drawn in either case; the moving tape only
// with HUD_ALTITUDE_TAPE. Without the tape the letter and mark move in from 0.2 to 0.275, next to
// the box.
void hudAltitudeScale_(HudRecord* hud, float feet) {
  DisplayContext* c = &hud->context;
  const DispPoint2 box[5] = {{0.3125, 0}, {0.3395, 0.027}, {0.45, 0.027}, {0.45, -0.027}, {0.3395, -0.027}};
  dispMoveTo_(c, &box[0]);
  for (int i = 1; i < 5; ++i) dispLineTo_(c, &box[i]);
  dispClosePath_(c);
  char text[24];
  Number(text, sizeof text, feet, 0);
  Text(hud, &hudScaleFont, 2, (0.3395 + 0.45) / 2, 0, text);
  const bool tape = bHudElement_(hud, HUD_ALTITUDE_TAPE);
  const char* letter = hud->altitudeSource == 1 ? "B" : "R";
  const double x = tape ? 0.2 : 0.275;
  Text(hud, &hudScaleFont, 0, x, 0.03, letter);
  Line(hud, 0, x, 0, x + 0.025, 0);
  if (!tape) return;
  const double altitude = feet;
  // Starts at the first multiple of 100 within 850 feet below. At 1230 feet the marks run from 400
  // to 2000, and 400 lies at y = -0.195; 1700 feet span 0.4 units.
  for (double value = std::ceil((altitude - 850) / 100) * 100; value < altitude + 850; value += 100) {
    const double y = (value - altitude) * 0.4 / 1700;
    const auto v = static_cast<int64_t>(value);
    const bool major = v % 500 == 0;
    Line(hud, 0, 0.2375, y, major ? 0.2875 : 0.2625, y);
    // The clearance equals about 166 feet here, which keeps labels off the readout box, whose half
    // height is 0.027.
    if (major && std::fabs(y) > kLabelClearance) {
      Number(text, sizeof text, value / 100, 1);
      Text(hud, &hudScaleFont, 0, 0.3055, y, text);
    }
  }
}

// Mirrors the altitude scale on the left, with 170 knots over the same 0.4 units, marks every 10
// knots and labels every 50. The label clearance comes to about 16.6 knots.
void hudAirspeedScale_(HudRecord* hud, float knots) {
  DisplayContext* c = &hud->context;
  const DispPoint2 box[5] = {{-0.3125, 0}, {-0.3395, -0.027}, {-0.45, -0.027}, {-0.45, 0.027}, {-0.3395, 0.027}};
  dispMoveTo_(c, &box[0]);
  for (int i = 1; i < 5; ++i) dispLineTo_(c, &box[i]);
  dispClosePath_(c);
  char text[24];
  Number(text, sizeof text, knots, 0);
  Text(hud, &hudScaleFont, 2, (-0.45 - 0.3395) / 2, 0, text);
  Text(hud, &hudScaleFont, 0, -0.225, 0.03, hud->speedSource == 1 ? "I" : "T");
  if (!bHudElement_(hud, HUD_AIRSPEED_TAPE)) return;
  Line(hud, 0, -0.2, 0, -0.225, 0);
  const double speed = knots;
  for (double value = std::ceil((speed - 85) / 10) * 10; value < speed + 85; value += 10) {
    const double y = (value - speed) * 0.4 / 170;
    const auto v = static_cast<int64_t>(value);
    const bool major = v % 50 == 0;
    Line(hud, 0, -0.2375, y, major ? -0.2875 : -0.2625, y);
    if (major && std::fabs(y) > kLabelClearance) {
      // Labels are in tens of knots: the mark at 250 reads 25.
      Number(text, sizeof text, value / 10, 0);
      Text(hud, &hudScaleFont, 1, -0.3055, y, text);
    }
  }
}

void hudHeadingScale_(HudRecord* hud, const PlayerData* d) {
  DisplayContext* c = &hud->context;
  const double h = d->state.heading * 180.0 / kPi;
  // Without a navigation record the caret points to north.
  const double bearing = hud->navRecord ? hud->navRecord->waypointBearing * 180.0 / kPi : 0.0;
  double r = bearing - h - 0.5;
  // Takes the shorter way round: bearing 350 on heading 10 gives 339.5, which becomes -20.5, to
  // the left. One turn is enough while both angles lie within 0 to 360.
  if (std::trunc(r) >= 180) r -= 360;
  else if (std::trunc(r) <= -180) r += 360;
  Line(hud, 0, 0, 0.15, 0, 0.19);
  const DispPoint2 box[4] = {{-0.1, 0.35}, {0.1, 0.35}, {0.1, 0.302}, {-0.1, 0.302}};
  dispMoveTo_(c, &box[0]);
  for (int i = 1; i < 4; ++i) dispLineTo_(c, &box[i]);
  dispClosePath_(c);
  char text[24];
  Number(text, sizeof text, h, 0);
  Text(hud, &hudScaleFont, 2, 0, 0.326, text);
  // A waypoint more than 10 degrees off holds the caret at the edge of the tape, x = 0.2 or -0.2,
  // to show the direction to turn.
  if (r > 10) r = 10;
  if (r < -10) r = -10;
  const double x = r * 0.02;
  Line(hud, 0, x, 0.19, x - 0.02, 0.15);
  Line(hud, 0, x, 0.19, x + 0.02, 0.15);
  // Carries the same half degree as r, so the caret stands exactly under the tape mark of the
  // waypoint's bearing.
  const double shown = h + 0.5;
  for (double value = std::ceil((shown - 10) / 5) * 5; value < shown + 10; value += 5) {
    const double tx = (value - shown) * 0.02;
    const auto v = static_cast<int64_t>(value);
    if (v % 10 == 0) {
      Line(hud, 0, tx, 0.21, tx, 0.242);
      // The mark at 360 is labelled 0.
      Number(text, sizeof text, static_cast<double>(v == 360 ? 0 : v), 0);
      Text(hud, &hudScaleFont, 2, tx, 0.269, text);
    } else {
      Line(hud, 0, tx, 0.21, tx, 0.23);
    }
  }
}

// The ticks hang on an arc below the centre -0.2. Multiples of 45 degrees start closer to the
// centre and so are longer.
void hudBankScale_(HudRecord* hud, float bank) {
  const double cx = 0, cy = -0.2, radius = 0.2;
  // Angles from straight down, positive toward +x.
  auto at = [&](double angle, double r, double* x, double* y) {
    *x = cx + std::sin(angle) * r;
    *y = cy - std::cos(angle) * r;
  };
  for (int degrees : {0, 45, -45, 90, -90, 15, -15, 30, -30, 60, -60, 75, -75}) {
    const bool longTick = degrees % 45 == 0;
    double x0, y0, x1, y1;
    at(degrees * kPi / 180, (longTick ? 0.4 : 0.6) * radius, &x0, &y0);
    at(degrees * kPi / 180, 0.8 * radius, &x1, &y1);
    Line(hud, 0, x0, y0, x1, y1);
  }
  double b = bank;
  // With bank counted from 0 to a full turn, the scale covers only the lower half. Past 90 degrees
  // the pointer waits at the nearer end: 120 becomes 90, and 200 becomes 270, the opposite end.
  if (b - kPi / 2 > 0 && b - kPi / 2 < kPi) b = (b - kPi / 2 <= kPi / 2) ? kPi / 2 : 3 * kPi / 2;
  // Negated, so a positive bank moves the pointer toward -x.
  const double angle = -b;
  double tx, ty, bx, by;
  at(angle, 0.85 * radius, &tx, &ty);
  at(angle, radius, &bx, &by);
  // The base corners lie 0.008 either side of the radial line.
  const double px = std::cos(angle) * 0.008, py = std::sin(angle) * 0.008;
  Line(hud, 0, tx, ty, bx + px, by + py);
  Line(hud, 0, bx + px, by + py, bx - px, by - py);
  Line(hud, 0, bx - px, by - py, tx, ty);
}

// One degree tall, centred six degrees below the display's centre, the same height as the ILS
// needles. It does not follow the flight-path marker.
void hudApproachBracket_(HudRecord* hud) {
  const double top = -5.5 * hud->ladderStep / 5, bottom = -6.5 * hud->ladderStep / 5;
  Line(hud, 0, -0.05, top, -0.05, bottom);
  Line(hud, 0, -0.05, top, -0.04, top);
  Line(hud, 0, -0.05, bottom, -0.04, bottom);
}

void hudIlsNeedles_(HudRecord* hud, const LandingBombRecord* ils) {
  // Bit 0 turns the needles on at all; bit 1 chooses live needles over the dashed, parked ones.
  if (!ils || !(ils->ilsFlags & 1)) return;
  const double cy = -6 * hud->ladderStep / 5;
  const double marks[4] = {0.075, 0.025, -0.025, -0.075};
  if (ils->ilsFlags & 2) {
    // A deviation of 1 moves a needle 0.15 units, so 0.5 puts the localiser at x = 0.075. Positive
    // glide-slope deviation moves its bar down. Nothing here limits the deflection.
    const double loc = ils->localiserDeviation, gs = ils->glideSlopeDeviation;
    Line(hud, 1, 0.15 * loc, cy + 0.075, 0.15 * loc, cy - 0.075);
    Line(hud, 1, 0.075, cy - 0.15 * gs, -0.075, cy - 0.15 * gs);
    for (double m : marks) {
      Line(hud, 1, -0.01, cy + m, 0.01, cy + m);
      Line(hud, 1, m, cy - 0.01, m, cy + 0.01);
    }
    return;
  }
  // Four dashes and three gaps of equal length fill the 0.15 units from 0.075 to -0.075.
  const double dash = 0.15 / 7;
  for (int i = 0; i < 4; ++i) {
    const double start = 0.075 - 2 * dash * i;
    Line(hud, 1, -0.15, cy + start, -0.15, cy + start - dash);
    Line(hud, 1, start, cy + 0.15, start - dash, cy + 0.15);
  }
  // The scale marks go with the parked needles, to the left and top edges.
  for (double m : marks) {
    Line(hud, 1, -0.16, cy + m, -0.14, cy + m);
    Line(hud, 1, m, cy + 0.14, m, cy + 0.16);
  }
}

void hudTextBlock_(HudRecord* hud, const PlayerData* d) {
  char number[24], text[48];
  const AircraftState& s = d->state;
  if (bHudElement_(hud, HUD_THROTTLE)) {
    Number(number, sizeof number, d->inputs.throttle[0], 0);
    // The remainder keeps the stage to one digit.
    if (d->inputs.boostStage[0] > 0)
      std::snprintf(text, sizeof text, "T %s AB %d", number, static_cast<int>(d->inputs.boostStage[0] % 10));
    else std::snprintf(text, sizeof text, "T %s", number);
    Text(hud, &hudBlockFont, 0, -0.4, 0.37, text);
  }
  if (bHudElement_(hud, HUD_AOA)) {
    // Below 2 knots the angle of attack is shown as zero.
    const double alpha = s.trueAirspeedKnots < 2.0f ? 0.0 : s.alpha;
    Number(number, sizeof number, alpha * 1800 / kPi, 1);
    std::snprintf(text, sizeof text, "A%s", number);
    Text(hud, &hudBlockFont, 0, -0.4, 0.31, text);
  }
  if (bHudElement_(hud, HUD_G)) {
    const bool resting = (d->stateBits & PSB_ON_GROUND) && std::trunc(fPlayerCommon_Airspeed_(d)) <= 10;
    // At rest the display shows a steady load factor of one, passed as 10 like the scaled value
    // below.
    if (resting) hudFormatNumber_(number, sizeof number, 10, 1);
    else Number(number, sizeof number, s.normalLoadFactor * 10.0, 1);
    const bool letter = hud->mode == 1 || hud->mode == 2 || hud->mode == 3 || hud->mode == 11;
    std::snprintf(text, sizeof text, "%s%s", letter ? "G" : "", number);
    Text(hud, &hudBlockFont, 0, -0.4, 0.25, text);
  }
  if (bHudElement_(hud, HUD_MACH)) {
    Number(number, sizeof number, s.mach * 100.0, 2);
    const bool letter = hud->mode == 1 || hud->mode == 2 || hud->mode == 3 || hud->mode == 5 || hud->mode == 11;
    std::snprintf(text, sizeof text, "%s%s", letter ? "M" : "", number);
    Text(hud, &hudBlockFont, 0, -0.4, -0.29, text);
  }
  if (bHudElement_(hud, HUD_WEAPON)) {
    const int store = d->selectedStore;
    // Also keeps the index into hudStoreNames in range.
    if (store < 0 || store >= 30) {
      std::snprintf(text, sizeof text, "NONE");
    } else {
      int32_t count;
      if (store == 18) count = weaponStationRounds_(&d->stations[0]);
      else if (store == 17) count = d->rockets;
      else count = static_cast<int32_t>(_uiPlayerArmament_PylonUnitCount(&d->armament.configuration, store));
      // A negative count stands for an unlimited supply.
      if (count < 0) std::snprintf(text, sizeof text, "%s INF", hudStoreNames[store]);
      else std::snprintf(text, sizeof text, "%s  %d", hudStoreNames[store], static_cast<int>(count));
    }
    Text(hud, &hudBlockFont, 0, -0.4, -0.35, text);
  }
  if (bHudElement_(hud, HUD_MODE) && hud->mode >= 1 && hud->mode <= 11) {
    char name[7] = {};
    // The seventh byte stays zero, so a name that fills six bytes is still terminated.
    std::memcpy(name, hudModeNames[hud->mode - 1], 6);
    Text(hud, &hudBlockFont, 0, -0.4, -0.41, name);
  }
  if (bHudElement_(hud, HUD_CONFIGURATION)) {
    // Blanks take the place of letters that are off, so the string keeps its length and the others
    // their order.
    const char letters[8] = {d->inputs.gearLever[0] == 1 ? 'G' : ' ', ' ',
                             static_cast<int32_t>(uiPlayerCommon_ToggleByte_(d)) > 0 ? 'W' : ' ', ' ',
                             d->inputs.speedBrake > 0 ? 'A' : ' ', ' ', (d->controlWord & (1u << 6)) ? 'F' : ' ', 0};
    Text(hud, &hudBlockFont, 1, 0.43, 0.37, letters);
  }
  if (bHudElement_(hud, HUD_WIND)) {
    Number(number, sizeof number, s.windSpeed * 100.0, 2);
    std::snprintf(text, sizeof text, "W%s", number);
    Text(hud, &hudBlockFont, 1, 0.43, 0.25, text);
  }
  // Uses the same place as the wind text, so a mode should enable only one of the two.
  if (bHudElement_(hud, HUD_RANGE_VALUE)) {
    Number(number, sizeof number, d->sensors.cueRange / 51, 2);
    Text(hud, &hudBlockFont, 1, 0.43, 0.25, number);
  }
  if (bHudElement_(hud, HUD_WAYPOINT_TEXT) && hud->navRecord) {
    char bearing[8];
    Number(bearing, sizeof bearing, hud->navRecord->waypointBearing * 180.0 / kPi, 7);
    hudFormatNumber_(number, sizeof number, static_cast<int32_t>(hud->navRecord->waypointIndex), 0);
    std::snprintf(text, sizeof text, "D%s.%s", number, bearing);
    Text(hud, &hudBlockFont, 1, 0.43, -0.35, text);
    Number(number, sizeof number, hud->navRecord->waypointDistance / 18520, 1);
    Text(hud, &hudBlockFont, 1, 0.43, -0.41, number);
  }
}

// Drawn at the same spot and size as hudEject_, so the two would overprint if shown together.
void hudWarn_(HudRecord* hud) { Text(hud, &hudLargeFont, 2, 0, 0, "WARN"); }

void hudEject_(HudRecord* hud) { Text(hud, &hudLargeFont, 2, 0, 0, "*EJECT*"); }

void hudInhibitCross_(HudRecord* hud) {
  Line(hud, 0, -0.45, 0.45, 0.45, -0.45);
  Line(hud, 0, 0.45, 0.45, -0.45, -0.45);
}

}  // extern "C"
