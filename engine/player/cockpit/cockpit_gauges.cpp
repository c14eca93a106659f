// The panel's gauges and lamps: layouts read from the panel model's points,
// needles, spheres and pointers turned each frame, and the texture-drawn
// tapes, drums and digits copied from the gauge strip into the panel
// textures.
#include <algorithm>
#include <cmath>

#include "devices/devices.h"
#include "engine/loader/loader.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/player_common.h"
#include "engine/units/weapons/weapons.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/overlay_2d.h"
#include "pel/pel.h"

namespace {

// Reads gauge layouts from named points on the panel model, then poses needles, spheres and lamps
// and copies tape and digit pictures from a gauge texture into two panel textures. The cockpitInit
// functions fill c->gauges, and the drawing functions work from those numbers, so a layout must be
// read before its gauge is drawn. Moving parts come from c->parts and are skipped when null. Model
// angles are 16-bit turns, while flight state comes in radians. Texture copies pass through Copy,
// which cuts them to both textures.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// A tape longer than one texture column continues at row 0 of the column to its right, so tape row
// 300 is row 44 of the second column.
constexpr int32_t kColumnRows = 256;
// At 32767 per half turn this is about 75 degrees of pitch, where the SAI sphere stops while the
// ADI sphere goes on turning.
constexpr int32_t kSaiLimit = 13652;
// One nautical mile is 185200 units, so a unit is a centimetre.
constexpr double kNauticalMilesPerUnit = 5.399568034557236e-06;
constexpr double kDegreesPerRadian = 57.29577951307855;
// The order must match c->lamps: cockpitUpdateLamps_ attaches lamp i's glow at point i.
constexpr const char* kLampPoints[COCKPIT_LAMPS] = {"TW_CUNT", "TW_LNCH", "TW_MODE", "TW_UNKN", "TW_SYST", "TW_BIGT"};

// Truncation toward zero; values outside 64 bits (and NaN) give 0.
int64_t Trunc(double v) { return std::fabs(v) < 9.0e18 ? static_cast<int64_t>(v) : 0; }
// The low 16 bits of a truncated angle.
int32_t Angle(double v) { return static_cast<uint16_t>(Trunc(v)); }
// A truncated value beyond 32 bits keeps its low 32 bits; it is not clamped.
int32_t Trunc32(double v) { return static_cast<int32_t>(Trunc(v)); }

// A size kept in a point's angle as whole degrees.
int32_t Degrees(uint16_t angle, int32_t divisor) {
  // The angle is read as signed, then a negative result is moved up by 360, so sizes run from 0 to
  // 359. With divisor 32767, 0x4000 gives 90, and 0xC000 gives -90 and so 270.
  int32_t d = 180 * static_cast<int16_t>(angle) / divisor;
  if (d < 0) d += 360;
  return d;
}

// Both arrays hold layout numbers for the texture gauges: positions give edges and widths, and
// angles give heights and lengths through Degrees.
struct LayoutPoint {
  int32_t position[3] = {0, 0, 0};
  uint16_t angles[3] = {0, 0, 0};
};

// A missing point leaves the zeros: its gauge then has no size and draws
// nothing.
LayoutPoint ReadPoint(CockpitRecord* c, const char* name) {
  LayoutPoint p;
  if (pelObject* shape = c->display.shape) {
    _pelGetPointPosition(shape, name, p.position);
    _pelGetPointAngles(shape, name, p.angles);
  }
  return p;
}

// The four numbers are stored in RECT order: left, top, right, bottom. The third position
// coordinate is the right edge, not a width, and the first angle is the bottom edge, not a height.
void ReadWindow(CockpitRecord* c, const char* name, int32_t* window) {
  const LayoutPoint p = ReadPoint(c, name);
  window[0] = p.position[0];
  window[1] = p.position[1];
  window[2] = p.position[2];
  window[3] = Degrees(p.angles[0], 32767);
}

// A digit strip: left, top and width, and the digits' pitch from a size
// of twelve digits.
template <typename Layout>
void ReadStrip(CockpitRecord* c, const char* name, int32_t divisor, Layout& l) {
  const LayoutPoint s = ReadPoint(c, name);
  l.stripLeft = s.position[0];
  l.stripTop = s.position[1];
  l.stripWidth = s.position[2];
  // A strip 192 rows long gives a pitch of 16. The rows after the tenth digit are needed because a
  // rolling drum can start just short of ten pitches and still read on from there.
  l.pitch = Degrees(s.angles[0], divisor) / 12;
}

// The strip point gives the place, column width, centre row and length; the window point gives the
// place in the panel and the height.
void ReadTape(CockpitRecord* c, const char* strip, const char* window, CockpitTapeLayout& t) {
  const LayoutPoint s = ReadPoint(c, strip);
  t.stripLeft = s.position[0];
  t.stripTop = s.position[1];
  t.columnWidth = s.position[2];
  t.centre = Degrees(s.angles[1], 32767);
  t.length = Degrees(s.angles[0], 32767);
  const LayoutPoint w = ReadPoint(c, window);
  t.windowLeft = w.position[0];
  t.windowTop = w.position[1];
  t.windowHeight = Degrees(w.angles[2], 32767);
  // This is the last offset at which the window still ends inside the tape. It is negative when
  // the window is taller than the tape, which is why the drawing functions raise it to 0 before
  // clamping.
  t.maxOffset = t.length - t.windowHeight;
}

// The texture's size in the coordinates the gauges use (256 texels for a
// texture at full size, whatever its reduction).
void TextureBounds(const pelSurface* s, int32_t* width, int32_t* height) {
  // A texture 128 texels wide at level 1 counts as 256. Without a display mode the size is 0, and
  // Copy then finds nothing to draw.
  const int32_t level = GV2D_SurfaceLevel_(s);
  const pelDisplayMode* f = s->header.modes;
  *width = f ? static_cast<int32_t>(f->width) << level : 0;
  *height = f ? static_cast<int32_t>(f->height) << level : 0;
}

// Copies a rectangle of the gauge strip into a panel texture. Both
// rectangles come from the panel model's points, so the pair is cut to what
// lies inside both textures, keeping source and destination aligned.
void Copy(pelSurface* gauges, RECT from, pelSurface* panel, RECT to) {
  int32_t sw, sh, dw, dh;
  TextureBounds(gauges, &sw, &sh);
  TextureBounds(panel, &dw, &dh);
  // Works on one axis of both rectangles at once. Low edges move up by the larger undershoot and
  // high edges move down by the larger overshoot, so a row keeps its partner. With both sizes 256,
  // source 250 to 266 and target 10 to 26 become 250 to 256 and 10 to 16.
  const auto cut = [](LONG& lo1, LONG& hi1, LONG& lo2, LONG& hi2, int32_t size1, int32_t size2) {
    const LONG skip = std::max({LONG{0}, -lo1, -lo2});
    lo1 += skip, lo2 += skip;
    const LONG over = std::max({LONG{0}, hi1 - size1, hi2 - size2});
    hi1 -= over, hi2 -= over;
  };
  cut(from.left, from.right, to.left, to.right, sw, dw);
  cut(from.top, from.bottom, to.top, to.bottom, sh, dh);
  // A pair wholly outside a texture, or one from a layout of zeros, ends up empty or inverted here
  // and must not reach the copy.
  if (from.right <= from.left || from.bottom <= from.top || to.right <= to.left || to.bottom <= to.top) return;
  CopySurfaceRectScaled_(panel, &to, gauges, &from);
}

// One digit of a digit strip into a window.
void CopyDigit(const CockpitDigitLayout& l, int32_t digit, const int32_t* window, pelSurface* gauges,
               pelSurface* panel) {
  const int32_t top = l.stripTop + digit * l.pitch;
  Copy(gauges, RECT{l.stripLeft, top, l.stripLeft + l.stripWidth, top + l.pitch}, panel,
       RECT{window[0], window[1], window[2], window[3]});
}

void CopyThreeDigits(const CockpitDigitLayout& l, int32_t value, int first, pelSurface* gauges, pelSurface* panel) {
  // Thousands are dropped: 1274 becomes 274 and shows 2, 7 and 4 in three windows from first
  // onwards, with leading zeros drawn.
  const int32_t m = value % 1000;
  const int32_t hundreds = m / 100;
  const int32_t tens = (m - 100 * hundreds) / 10;
  const int32_t units = m - 100 * hundreds - 10 * tens;
  CopyDigit(l, hundreds, l.windows[first], gauges, panel);
  CopyDigit(l, tens, l.windows[first + 1], gauges, panel);
  CopyDigit(l, units, l.windows[first + 2], gauges, panel);
}

// A tape window from tape row t: up to two pieces, the second from the
// next column when the window runs past the column's last row.
void CopyTape(const CockpitTapeLayout& l, int32_t t, pelSurface* gauges, pelSurface* panel) {
  if (l.columnWidth <= 0 || l.windowHeight <= 0) return;
  const int32_t left = l.stripLeft + (t / kColumnRows) * l.columnWidth;
  const int32_t top = t % kColumnRows;
  const int32_t right = left + l.columnWidth - 1;
  int32_t bottom = top + l.windowHeight - 1;
  int32_t overflow = 0;
  // From row 240 a window of 40 rows would end at row 279. The first piece then stops at row 255
  // and the remaining 24 rows come from the top of the next column, placed directly below in the
  // panel.
  if (bottom >= kColumnRows) {
    overflow = bottom - (kColumnRows - 1);
    bottom = kColumnRows - 1;
  }
  const int32_t windowRight = l.windowLeft + l.columnWidth - 1;
  const int32_t firstBottom = l.windowTop + bottom - top;
  Copy(gauges, RECT{left, top, right, bottom}, panel, RECT{l.windowLeft, l.windowTop, windowRight, firstBottom});
  if (overflow > 0) {
    const int32_t nextTop = firstBottom + 1;
    Copy(gauges, RECT{left + l.columnWidth, 0, right + l.columnWidth, overflow - 1}, panel,
         RECT{l.windowLeft, nextTop, windowRight, nextTop + overflow - 1});
  }
}

void* Block(CockpitRecord* c, int which, int variant) { return c->textures[which][variant]; }

}  // namespace

extern "C" {

void cockpitInitAoa_(CockpitRecord* c) {
  ReadTape(c, "AOA_S", "AOA_D", c->gauges.aoa);
  // Tape rows per radian, equal to 7.2 rows per degree.
  c->gauges.aoa.scale = 412.5296f;
}

void cockpitInitVvi_(CockpitRecord* c) {
  ReadTape(c, "VVI_S", "VVI_D", c->gauges.vvi);
  c->gauges.vvi.scale = 0.036f;
  // Beyond 2000 the tape is marked at half the inner scale; cockpitDrawVviTape_ changes slope
  // there.
  c->gauges.vvi.outerScale = 0.018f;
}

void cockpitInitAltimeter_(CockpitRecord* c) {
  // The windows keep just left and top. Their width is the strip's, and the second window shares
  // the first one's height, so ALT_D2's own angles are not used.
  CockpitAltimeterLayout& l = c->gauges.altimeter;
  ReadStrip(c, "ALT_S", 32767, l);
  const LayoutPoint d1 = ReadPoint(c, "ALT_D1");
  const LayoutPoint d2 = ReadPoint(c, "ALT_D2");
  const LayoutPoint d3 = ReadPoint(c, "ALT_D3");
  const LayoutPoint* windows[3] = {&d1, &d2, &d3};
  for (int i = 0; i < 3; ++i) {
    l.windows[i][0] = windows[i]->position[0];
    l.windows[i][1] = windows[i]->position[1];
  }
  l.height1 = Degrees(d1.angles[2], 32768);
  l.height3 = Degrees(d3.angles[2], 32768);
}

void cockpitInitHsi_(CockpitRecord* c) {
  CockpitDigitLayout& l = c->gauges.hsi;
  ReadStrip(c, "HSI_S", 32768, l);
  static constexpr const char* kWindows[6] = {"HSI_D1", "HSI_D2", "HSI_D3", "HSI_D4", "HSI_D5", "HSI_D6"};
  // Windows 0 to 2 show the waypoint distance and 3 to 5 its bearing, in the order cockpitDrawHsi_
  // fills them.
  for (int i = 0; i < 6; ++i) ReadWindow(c, kWindows[i], l.windows[i]);
}

void cockpitInitFuelFlow_(CockpitRecord* c) {
  CockpitDigitLayout& l = c->gauges.fuelFlow;
  ReadStrip(c, "FLOW_S", 32767, l);
  ReadWindow(c, "FLOW_D1", l.windows[0]);
  ReadWindow(c, "FLOW_D2", l.windows[1]);
}

// One turn is 1000 units of altitude, and whole turns fall away in the 16-bit angle. At 12950 the
// product is -848691, which wraps to 3277, the same place as -950 thousandths of a turn.
void cockpitUpdateAltimeterNeedle_(CockpitRecord* c, PlayerData* d) {
  if (pelObject* needle = c->parts[CKP_ALTIMETER_NEEDLE])
    _pelRotateTo(needle, 0, 0, Angle(d->state.position[2] * -65.536));
}

}  // extern "C"

namespace {

int32_t AirspeedBank(double v) {
  // The needle's scale: piecewise linear through these speeds (knots) and
  // turns; below the first step it keeps the first segment's slope.
  static constexpr double kSpeed[] = {100.0, 150.0, 300.0, 500.0, 900.0};
  // Turns are negative, with 65534 for a full circle. At 200 knots, a third of the way from 150 to
  // 300, the result is -22451.
  static constexpr double kTurn[] = {-8191.75, -16383.5, -34587.38888888889, -49150.5, -65534.0};
  // Also bounds the search below: a speed under 900 stops it at the last table entry at the
  // latest. The last turn is nearly a full circle, so 0 puts the needle at practically the same
  // mark.
  if (v >= 900.0) return 0;
  // A straight line from 0 at rest that meets the table's first turn, -8191.75, at 100 knots.
  if (v < 100.0) return Trunc32(v * -81.9175);
  int i = 1;
  while (v > kSpeed[i]) ++i;
  const double t = (v - kSpeed[i - 1]) / (kSpeed[i] - kSpeed[i - 1]);
  return Trunc32(kTurn[i - 1] + t * (kTurn[i] - kTurn[i - 1]));
}

}  // namespace

extern "C" {

void cockpitUpdateAirspeedNeedle_(CockpitRecord* c, PlayerData* d) {
  pelObject* needle = c->parts[CKP_AIRSPEED_NEEDLE];
  if (!needle) return;
  const int32_t bank = AirspeedBank(fPlayerCommon_TrueAirspeed_(d));
  // The part's own pitch and yaw are kept; the cast wraps a negative turn, so -22451 becomes
  // 43085.
  _pelRotateTo(needle, needle->pitch, needle->yaw, static_cast<uint16_t>(bank));
}

void cockpitUpdateAttitude_(CockpitRecord* c, PlayerData* d) {
  const int32_t roll = Angle(d->state.bank * -32767.0 / kPi);
  // Pitch stays signed and wide until the SAI clamp. Wrapped to 16 bits first, a small negative
  // angle would look like a large positive one and be clamped to the wrong end.
  const int64_t pitch = Trunc(d->state.pitch * -32767.0 / kPi);
  if (pelObject* p = c->parts[CKP_ADI_INDICATOR]) _pelRotateTo(p, 0, 0, roll);
  if (pelObject* p = c->parts[CKP_ADI_SPHERE]) _pelRotateTo(p, static_cast<uint16_t>(pitch), 0, 0);
  if (pelObject* p = c->parts[CKP_SAI_INDICATOR]) _pelRotateTo(p, 0, 0, roll);
  if (pelObject* p = c->parts[CKP_SAI_SPHERE])
    _pelRotateTo(p, static_cast<uint16_t>(std::clamp<int64_t>(pitch, -kSaiLimit, kSaiLimit)), 0, 0);

  pelObject* adi = c->parts[CKP_ADI];
  pelObject* localiser = c->parts[CKP_ADI_LOCALISER];
  pelObject* glideSlope = c->parts[CKP_ADI_GLIDESLOPE];
  // Bit 1 of the flags shows the bars. A deviation of 0.5 moves a bar 150 units, the localiser
  // along x and the glide slope along y; without the bit both are detached from the panel.
  if (c->navigation.ilsFlags & 2) {
    if (adi && localiser) {
      _pelAttachObjectAt(localiser, adi, "ADI_LDP");
      _pelMoveTo(localiser, Trunc32(c->navigation.localiserDeviation * 300.0), 0, 0);
    }
    if (adi && glideSlope) {
      _pelAttachObjectAt(glideSlope, adi, "ADI_GSD");
      _pelMoveTo(glideSlope, 0, Trunc32(c->navigation.glideSlopeDeviation * 300.0), 0);
    }
  } else {
    if (localiser) _pelDetachObject(localiser);
    if (glideSlope) _pelDetachObject(glideSlope);
  }
}

void cockpitUpdateControls_(CockpitRecord* c, PlayerData* d) {
  // With the autopilot on, lever and stick keep the position they last had.
  if (apIsOn_(&d->autopilot)) return;
  if (pelObject* lever = c->parts[CKP_LEFT_ARM]) {
    // The lever moves in an arc: at throttle 0, 50 and 100, y is 3420, 3320 and 3420 while z runs
    // -600, -200 and 200.
    const double throttle = d->inputs.throttle[0];
    _pelMoveTo(lever, lever->x, Trunc32(3420.0 - 100.0 * std::sin(throttle * 0.01 * 3.14159265359)),
               Trunc32(throttle * 8.0) - 600);
  }
  if (pelObject* stick = c->parts[CKP_RIGHT_ARM])
    _pelMoveTo(stick, 2400 + d->inputs.rollInput / 2, stick->y, 450 - d->inputs.pitchInput / 2);
}

void cockpitUpdateDials_(CockpitRecord* c, PlayerData* d) {
  if (pelObject* dial = c->parts[CKP_DIAL1])
    _pelRotateTo(dial, 0, 0, static_cast<uint16_t>(-21844 - Trunc(d->state.engineTemperatureA[0])));
  if (pelObject* dial = c->parts[CKP_DIAL2])
    _pelRotateTo(dial, 0, 0, static_cast<uint16_t>(-12742 - 160 * d->afterburnerFlame));
  if (pelObject* dial = c->parts[CKP_DIAL3]) {
    const int64_t n = Trunc(d->state.engineSpeed[0]);
    // Two slopes, steeper from 60 upwards: 85 gives -700 * 25 - 24575 = -42075, which wraps to
    // 23461.
    const int64_t turn = n < 60 ? -409 * n : -700 * (n - 60) - 24575;
    _pelRotateTo(dial, 0, 0, static_cast<uint16_t>(turn));
  }
}

void cockpitUpdateLamps_(CockpitRecord* c, PlayerData* d) {
  // Lamps 1 and 2 are set here on each call; the other lamps keep the lit value they already hold.
  c->lamps[1].lit = prioListHighest_(&d->sensors.locksOnMe) == 3 ? 1 : 0;
  c->lamps[2].lit = 1;
  const bool powered = (c->hud.elementMask[0] & 1) != 0;
  pelObject* shape = c->display.shape;
  for (int i = 0; i < COCKPIT_LAMPS; ++i) {
    CockpitLampGlow& lamp = c->lamps[i];
    if (!lamp.glow) continue;
    // The lit value must be exactly 1. Bit 0 of the HUD's first element mask gates the lamps,
    // except those marked alwaysShown.
    const bool shown = lamp.lit == 1 && (powered || lamp.alwaysShown);
    if (shown && shape) _pelAttachObjectAt(lamp.glow, shape, kLampPoints[i]);
    else _pelDetachObject(lamp.glow);
  }
}

// Half the window height is taken off so that the centre row lies mid-window at zero. With centre
// 180, window 40 and 6 degrees (43 rows), the offset is 180 - 20 - 43 = 117.
void cockpitDrawAoaTape_(CockpitRecord* c, pelSurface* gauges, pelSurface* panel, double value) {
  const CockpitTapeLayout& l = c->gauges.aoa;
  const int64_t k = Trunc(value * static_cast<double>(l.scale));
  // Tape rows count from the strip's top, which is added once, below.
  const int64_t off = std::clamp<int64_t>(l.centre - l.windowHeight / 2 - k, 0, std::max(l.maxOffset, 0));
  CopyTape(l, static_cast<int32_t>(off) + l.stripTop, gauges, panel);
}

void cockpitDrawVviTape_(CockpitRecord* c, pelSurface* gauges, pelSurface* panel, double value) {
  const CockpitTapeLayout& l = c->gauges.vvi;
  const double a = l.scale, b = l.outerScale;
  const double f = value * 60.0;
  // The value is scaled by 60, and the window starts 1000 scaled units, 36 rows, above the centre
  // row. With centre 180 the base is 144: a value of 25 (1500 scaled) gives row 90, and 50 (3000
  // scaled) gives 144 - 72 - 18 = 54. The two slopes meet at 2000, so the tape does not jump.
  const int64_t base = Trunc(l.centre - 1000.0 * a);
  int64_t off;
  if (f > 2000.0) off = Trunc(static_cast<double>(Trunc(base - 2000.0 * a)) - b * (f - 2000.0));
  else if (f <= -2000.0) off = Trunc(static_cast<double>(Trunc(base + 2000.0 * a)) - b * (f + 2000.0));
  else off = Trunc(base - a * f);
  off = std::clamp<int64_t>(off, 0, std::max(l.maxOffset, 0));
  CopyTape(l, static_cast<int32_t>(off) + l.stripTop, gauges, panel);
}

// The last drum rolls steadily through the hundreds; the other two stand still until the drum
// below them is about to pass nine. At 12950 with pitch 16, the thousands drum is at 32 + 8 = 40,
// halfway from 2 to 3, and the ten-thousands drum rests at 16.
void cockpitDrawAltimeterDrums_(CockpitRecord* c, pelSurface* gauges, pelSurface* panel, double value) {
  const CockpitAltimeterLayout& l = c->gauges.altimeter;
  const int64_t a = Trunc(value);
  const int64_t t = a / 10;
  const int64_t r = t % 100;
  const int64_t tens = r % 10;
  const int64_t hundreds = r / 10;
  const int64_t thousands = (t / 100) % 10;
  const int64_t tenThousands = (t / 1000) % 10;
  const int64_t p = l.pitch;
  const auto drum = [&](int64_t s, int window, int32_t height) {
    const auto top = static_cast<int32_t>(l.stripTop + s);
    const int32_t* w = l.windows[window];
    Copy(gauges, RECT{l.stripLeft, top, l.stripLeft + l.stripWidth, top + height}, panel,
         RECT{w[0], w[1], w[0] + l.stripWidth, w[1] + height});
  };
  int64_t s = p * r / 10 - 6;
  // The shift by 6 rows goes above the strip near zero; ten pitches further down is the same place
  // on the drum's cycle.
  if (s < 0) s += 10 * p;
  drum(s, 2, l.height3);
  // Tens carry into this drum during the last hundred before a new thousand; the next line also
  // waits for thousands to be 9.
  drum(p * thousands + (hundreds == 9 ? p * tens / 10 : 0), 1, l.height1);
  drum(p * tenThousands + (hundreds == 9 && thousands == 9 ? p * tens / 10 : 0), 0, l.height1);
}

void cockpitDrawHsi_(CockpitRecord* c, PlayerData* d, pelSurface* gauges, pelSurface* panel) {
  const double heading = d->state.heading;
  const CockpitDisplayState& s = c->display;
  if (pelObject* card = c->parts[CKP_HSI_DIAL])
    _pelRotateTo(card, card->pitch, card->yaw, Angle(heading * 65536.0 / kTwoPi));
  if (pelObject* needle = c->parts[CKP_HSI_NEEDLE])
    _pelRotateTo(needle, needle->pitch, needle->yaw, Angle((s.waypointBearing - heading) * -65536.0 / kTwoPi));
  if (pelObject* bar = c->parts[CKP_HSI_BAR]) {
    const double along = s.courseDeviation[2];
    // Sideways over forward distance, limited to 1, so the bar reaches its full 80 units at 45
    // degrees. A forward part of zero would divide by zero, so the bar is centred.
    const double deviation = along == 0.0 ? 0.0 : std::clamp(s.courseDeviation[0] / along, -1.0, 1.0);
    _pelMoveTo(bar, Trunc32(deviation * 80.0), 0, 0);
  }
  const CockpitDigitLayout& l = c->gauges.hsi;
  // Fractions are cut, not rounded: 2000000 units are 10.8 nautical miles and show as 010.
  CopyThreeDigits(l, Trunc32(s.waypointDistance * kNauticalMilesPerUnit), 0, gauges, panel);
  CopyThreeDigits(l, Trunc32(s.waypointBearing * kDegreesPerRadian), 3, gauges, panel);
}

void cockpitDrawFuelFlow_(CockpitRecord* c, PlayerData* d, pelSurface* gauges, pelSurface* panel) {
  const CockpitDigitLayout& l = c->gauges.fuelFlow;
  // The gauge value is divided by 60 before it is split into digits.
  const int64_t f = Trunc(fPlayerCommon_EngineGauge_(d, 0) * 0.01666666666666667);
  const int64_t p = l.pitch;
  const auto drum = [&](int64_t s, const int32_t* w) {
    const auto top = static_cast<int32_t>(l.stripTop + s);
    Copy(gauges, RECT{l.stripLeft, top, l.stripLeft + l.stripWidth, top + l.pitch}, panel,
         RECT{w[0], w[1], w[2], w[3]});
  };
  // Both drums roll continuously. For 2540 with pitch 16 the thousands drum starts at row 40, and
  // the hundreds drum at 86 - 3 = 83; a negative start wraps by ten pitches.
  drum((f % 10000) * p / 1000, l.windows[0]);
  int64_t s = (f % 1000) * p / 100 - 3;
  if (s < 0) s += 10 * p;
  drum(s, l.windows[1]);
}

pelSurface* cockpitPanelTexture_(CockpitRecord* c, int which, pelSurface* surface) {
  pelDeviceRecord* device = _pelGetPresentDevice();
  if (!device || !device->getTexture || !surface || !surface->header.modes) return nullptr;
  // The screen's depth picks the block: variant 0 at 8 bits, variant 1 otherwise. The result can
  // be null, so callers must test it.
  void* block = Block(c, which, surface->header.modes->depth == 8 ? 0 : 1);
  return block ? device->getTexture(device, block) : nullptr;
}

void cockpitDrawPanelGauges_(CockpitRecord* c, PlayerData* d, Camera* camera) {
  pelSurface* surface = p_Camera_Surface_(camera);
  if (!_pelGetPresentDevice() || !surface) return;
  pelSurface* gauges = cockpitPanelTexture_(c, CKP_TEX_GAUGES, surface);
  pelSurface* panel5 = cockpitPanelTexture_(c, CKP_TEX_PANEL5, surface);
  pelSurface* panel2 = cockpitPanelTexture_(c, CKP_TEX_PANEL2, surface);
  // The gauge strip is the source of every copy below. Returning here, or having no panel2, also
  // leaves the HSI card, needle and bar unturned, because cockpitDrawHsi_ moves them.
  if (!gauges) return;
  if (panel5) {
    cockpitDrawAoaTape_(c, gauges, panel5, d->state.alpha);
    cockpitDrawVviTape_(c, gauges, panel5, d->state.verticalSpeed);
    cockpitDrawAltimeterDrums_(c, gauges, panel5, d->state.position[2]);
    // Comes after the three gauges that share this texture have been copied into it.
    if (panel5->surfPresent) panel5->surfPresent(panel5, 0);
  }
  if (panel2) {
    cockpitDrawHsi_(c, d, gauges, panel2);
    if (panel2->surfPresent) panel2->surfPresent(panel2, 0);
    cockpitDrawFuelFlow_(c, d, gauges, panel2);
    if (panel2->surfPresent) panel2->surfPresent(panel2, 0);
  }
}

}  // extern "C"
