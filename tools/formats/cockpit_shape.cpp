#include "tools/formats/cockpit_shape.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "tools/formats/instrument_colours.h"
#include "tools/formats/pel_formats.h"

namespace qorfmt {

namespace {

constexpr int32_t kTexels = 256;

constexpr uint32_t kPanel = ShapeColour(20, 60, 64, 70);
// Lamp colours: the palette index is the demo ramp nearest in colour, so
// that the lamps light at 8 bits per pixel too.
constexpr uint32_t kGlow = ShapeColour(223, 255, 60, 40);
constexpr uint32_t kAmber = ShapeColour(239, 255, 200, 40);
constexpr uint32_t kGreen = ShapeColour(79, 60, 255, 60);

Face Lit(uint32_t colour) { return {kMethodFlatLit, colour, {}}; }

// Instrument colours, unlit so that the markings read in any light: the
// palette index is the top of the demo ramp of the same colour.
constexpr uint32_t kMarking = ShapeColour(207, 176, 172, 164);
constexpr uint32_t kDialFace = ShapeColour(175, 30, 30, 30);
constexpr uint32_t kCase = ShapeColour(63, 50, 50, 50);
constexpr uint32_t kSky = ShapeColour(15, 110, 150, 215);
constexpr uint32_t kGround = ShapeColour(79, 96, 104, 60);
constexpr uint32_t kPointer = ShapeColour(239, 220, 190, 60);
constexpr uint32_t kGrip = ShapeColour(143, 120, 128, 136);
constexpr uint32_t kShaft = ShapeColour(127, 90, 90, 95);

Face Plain(uint32_t colour) { return {kMethodFlat, colour, {}}; }

// A gauge part: boxes in the part's frame (-y up, the front at the lowest z),
// with child parts at points of their names. The children are drawn after
// their parent, the later-named first, so a part's cover or pointers are
// named before the face they lie on.
struct PartBox {
  Vec3 lo, hi;
  uint32_t colour;
};
Bytes Part(const std::vector<std::pair<std::string, std::string>>& children, const std::vector<PartBox>& boxes) {
  ShapeFile s;
  for (const auto& [file, point] : children) s.Child(file, point, {{0, 0, -2}});
  ShapeLevel& level = s.Level(100000);
  for (const PartBox& b : boxes) level.Box(b.lo, b.hi, Plain(b.colour));
  return s.Write();
}

// A square plate of half size `half` just in front of its origin.
PartBox Plate(int32_t half, uint32_t colour, int32_t front = -2) {
  return {{-half, -half, front}, {half, half, front + 2}, colour};
}

// A needle from the pivot up to `length` (turned by the part's bank).
PartBox Needle(int32_t length, int32_t width) { return {{-width, -length, -4}, {width, width, -2}, kMarking}; }

// The angle whose size reading (whole degrees: 180 x angle / divisor,
// truncated, plus 360 below zero) gives `degrees`.
int32_t SizeAngle(int32_t degrees, int32_t divisor) {
  for (int32_t a = -32768; a <= 32767; ++a) {
    int32_t d = 180 * a / divisor;
    if (d < 0) d += 360;
    if (d == degrees) return a;
  }
  throw std::logic_error("size out of range");
}

// Layout points: sizes ride in the angles.
void SizePoint(ShapeFile& s, const std::string& name, Vec3 at, int32_t first, int32_t second, int32_t third,
               int32_t divisor) {
  s.Point(name, {at, SizeAngle(first, divisor), SizeAngle(second, divisor), SizeAngle(third, divisor)});
}

// 5 x 7 digit glyphs, one string of 7 rows of 5 columns each.
constexpr std::array<const char*, 10> kDigits = {
    "01110100011001110101110011000101110", "00100011000010000100001000010001110",
    "01110100010000100010001000100011111", "11111000100010000010000011000101110",
    "00010001100101010010111110001000010", "11111100001111000001000011000101110",
    "00110010001000011110100011000101110", "11111000010001000100010000100001000",
    "01110100011000101110100011000101110", "01110100011000101111000010001001100"};

struct Image {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kTexels * kTexels, 0xFF000000u);
  void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    for (int32_t y = std::max(y0, 0); y < std::min(y1, kTexels); ++y)
      for (int32_t x = std::max(x0, 0); x < std::min(x1, kTexels); ++x) pixels[y * kTexels + x] = colour;
  }
  // A digit scaled to fit a cell of w x h texels at (x, y).
  void Digit(int32_t digit, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    const int32_t sx = std::max(1, (w - 2) / 5), sy = std::max(1, (h - 2) / 7);
    const int32_t left = x + (w - 5 * sx) / 2, top = y + (h - 7 * sy) / 2;
    for (int32_t r = 0; r < 7; ++r)
      for (int32_t c = 0; c < 5; ++c)
        if (kDigits[digit][r * 5 + c] == '1') Fill(left + c * sx, top + r * sy, left + (c + 1) * sx, top + (r + 1) * sy, colour);
  }
};

constexpr uint32_t kInk = 0xFFF0F0F0u;
constexpr uint32_t kDrum = 0xFF202020u;
constexpr uint32_t kPanelFace = 0xFF3C4046u;
constexpr uint32_t kWindowFrame = 0xFF101010u;

// A digit strip: twelve digit rows (0 to 9, then 0 and 1 again for the
// rolling drums), `pitch` rows each.
void DigitStrip(Image& image, const CockpitStrip& strip) {
  for (int32_t k = 0; k < 12; ++k) {
    const int32_t top = strip.top + k * strip.pitch;
    image.Fill(strip.left, top, strip.left + strip.width, top + strip.pitch, kDrum);
    image.Digit(k % 10, strip.left, top, strip.width, strip.pitch, kInk);
  }
}

// A tape in columns of 256 rows: ticks every 8 rows, a long one every 40,
// and the scale's zero (row `centre`) bright.
void Tape(Image& image, const CockpitTape& tape) {
  for (int32_t t = 0; t < tape.length; ++t) {
    const int32_t x = tape.left + (t + tape.top) / kTexels * tape.width, y = (t + tape.top) % kTexels;
    image.Fill(x, y, x + tape.width, y + 1, kDrum);
    if (t == tape.centre) image.Fill(x, y, x + tape.width, y + 2, 0xFF40FF40u);
    else if (t % 40 == 0) image.Fill(x, y, x + tape.width * 2 / 3, y + 1, kInk);
    else if (t % 8 == 0) image.Fill(x, y, x + tape.width / 3, y + 1, kInk);
  }
}

void Frame(Image& image, const std::array<int32_t, 4>& r) {
  image.Fill(r[0] - 2, r[1] - 2, r[2] + 2, r[3] + 2, kWindowFrame);
  image.Fill(r[0], r[1], r[2], r[3], kDrum);
}

}  // namespace

Bytes CockpitTextureTga(const std::vector<uint32_t>& pixels) {
  TgaImage image;
  // A square picture: a panel texture or a theatre's smaller map picture.
  image.width = image.height = static_cast<uint16_t>(std::lround(std::sqrt(static_cast<double>(pixels.size()))));
  image.pixels = pixels;
  image.topLeft = true;
  return WriteTga(image);
}

// The 8-bit form in the instrument colours, which every mission palette
// holds, so that the panel looks the same in every theatre and light.
Bytes CockpitTexture8(const std::vector<uint32_t>& pixels) { return WriteTm(InstrumentIndices(pixels)); }

const CockpitGaugeTexels& CockpitGauges() {
  static const CockpitGaugeTexels g = {
      // Digit strips: altimeter (20 rows a digit), HSI and fuel flow (16).
      {0, 0, 16, 20}, {16, 0, 12, 16}, {28, 0, 12, 16},
      // Tapes: two columns of 24 texels, 320 rows, zero at row 160.
      {64, 0, 24, 320, 160, 80}, {112, 0, 24, 320, 160, 80},
      // Panel 5: the tapes' windows and the altimeter's drums.
      {16, 40}, {56, 40}, {{{120, 60}, {136, 60}, {152, 60}}}, 20, 30,
      // Panel 2: HSI distance and bearing digits, fuel-flow digits.
      {{{140, 20, 152, 36}, {154, 20, 166, 36}, {168, 20, 180, 36}, {140, 50, 152, 66}, {154, 50, 166, 66},
        {168, 50, 180, 66}}},
      {{{140, 90, 152, 106}, {154, 90, 166, 106}}},
  };
  return g;
}

std::vector<uint32_t> CockpitGaugeStrip() {
  const CockpitGaugeTexels& g = CockpitGauges();
  Image image;
  for (const CockpitStrip* strip : {&g.altimeter, &g.hsi, &g.fuelFlow}) DigitStrip(image, *strip);
  Tape(image, g.aoa);
  Tape(image, g.vvi);
  return image.pixels;
}

std::vector<uint32_t> CockpitPanel5() {
  const CockpitGaugeTexels& g = CockpitGauges();
  Image image;
  image.Fill(0, 0, kTexels, kTexels, kPanelFace);
  Frame(image, {g.aoaWindow[0], g.aoaWindow[1], g.aoaWindow[0] + g.aoa.width - 1, g.aoaWindow[1] + g.aoa.window});
  Frame(image, {g.vviWindow[0], g.vviWindow[1], g.vviWindow[0] + g.vvi.width - 1, g.vviWindow[1] + g.vvi.window});
  for (int i = 0; i < 3; ++i) {
    const auto& w = g.drums[i];
    Frame(image, {w[0], w[1], w[0] + g.altimeter.width, w[1] + (i == 2 ? g.hundredsHeight : g.drumHeight)});
  }
  return image.pixels;
}

std::vector<uint32_t> CockpitPanel2() {
  const CockpitGaugeTexels& g = CockpitGauges();
  Image image;
  image.Fill(0, 0, kTexels, kTexels, kPanelFace);
  // The moving map's corner, dark until the map is painted.
  image.Fill(0, 0, 128, 128, 0xFF102010u);
  for (const auto& w : g.hsiWindows) Frame(image, w);
  for (const auto& w : g.flowWindows) Frame(image, w);
  return image.pixels;
}

const std::vector<CockpitAnchor>& CockpitAnchors() {
  static const std::vector<CockpitAnchor> anchors = {
      {"HUD_O", {-420, -1300, 2600}}, {"HUD_X", {420, -1300, 2600}}, {"HUD_Y", {-420, -700, 2600}},
      {"LMFD_O", {-1100, 200, 2200}}, {"LMFD_X", {-500, 200, 2200}}, {"LMFD_Y", {-1100, 800, 2200}},
      {"RMFD_O", {500, 200, 2200}},   {"RMFD_X", {1100, 200, 2200}}, {"RMFD_Y", {500, 800, 2200}},
      {"TWI_O", {-1250, -250, 2250}}, {"TWI_X", {-900, -250, 2250}}, {"TWI_Y", {-1250, 100, 2250}},
      {"LCD_O", {-250, 250, 2200}},   {"LCD_X", {250, 250, 2200}},   {"LCD_Y", {-250, 550, 2200}},
  };
  return anchors;
}

std::vector<std::pair<std::string, Bytes>> CockpitFiles() {
  // The instruments sit between the left MFD's digit windows and the right
  // MFD, in the top of the panel that the eye sees straight ahead: airspeed,
  // attitude and altimeter in a row, the standby attitude and the HSI under
  // them, and the engine dials to the right of the right MFD. Each part is
  // placed 50 units in front of the panel on a dial face of its own.
  struct Instrument {
    const char* file;
    const char* point;
    int32_t x, y, half;
  };
  static constexpr Instrument kInstruments[] = {
      {"CK_NEEDL.3DW", "AMIN", -110, 260, 65},  {"CK_ADI.3DW", "ADI", 125, 290, 95},
      {"CK_NEEDL.3DW", "ALTN", 360, 260, 65},   {"CK_SAI.3DW", "SAI", -110, 470, 65},
      {"CK_HSI.3DW", "HSI", 125, 490, 85},      {"CK_DIALN.3DW", "DIAL1", 1190, 200, 45},
      {"CK_DIALN.3DW", "DIAL2", 1190, 310, 45}, {"CK_DIALN.3DW", "DIAL3", 1190, 420, 45},
      {"CK_DIALN.3DW", "DIAL4", 1190, 530, 45},
  };
  ShapeFile panel;
  for (const Instrument& i : kInstruments) panel.Child(i.file, i.point, {{i.x, i.y, 2150}});
  // The throttle turns about its pivot under the floor and the stick's origin
  // lies on the right console: the code moves their origins, and the grips
  // reach up into the bottom of the view, the throttle's at the left, the
  // stick's right of centre.
  panel.Child("CK_THROT.3DW", "LARM", {{-600, 3400, -600}});
  panel.Child("CK_STICK.3DW", "RARM", {{2400, 1200, 450}});
  for (const CockpitAnchor& a : CockpitAnchors()) panel.Point(a.name, {a.at});

  // Gauge layouts: positions are texels, sizes whole degrees in the angles.
  const CockpitGaugeTexels& g = CockpitGauges();
  const Vec3 origin{0, 0, 2200};
  auto at = [](int32_t x, int32_t y, int32_t z) { return Vec3{x, y, z}; };
  SizePoint(panel, "ALT_S", at(g.altimeter.left, g.altimeter.top, g.altimeter.width), 12 * g.altimeter.pitch, 0, 0,
            32767);
  SizePoint(panel, "ALT_D1", at(g.drums[0][0], g.drums[0][1], 0), 0, 0, g.drumHeight, 32768);
  SizePoint(panel, "ALT_D2", at(g.drums[1][0], g.drums[1][1], 0), 0, 0, 0, 32768);
  SizePoint(panel, "ALT_D3", at(g.drums[2][0], g.drums[2][1], 0), 0, 0, g.hundredsHeight, 32768);
  SizePoint(panel, "HSI_S", at(g.hsi.left, g.hsi.top, g.hsi.width), 12 * g.hsi.pitch, 0, 0, 32768);
  for (int i = 0; i < 6; ++i) {
    const auto& w = g.hsiWindows[i];
    SizePoint(panel, "HSI_D" + std::to_string(i + 1), at(w[0], w[1], w[2]), w[3], 0, 0, 32767);
  }
  SizePoint(panel, "FLOW_S", at(g.fuelFlow.left, g.fuelFlow.top, g.fuelFlow.width), 12 * g.fuelFlow.pitch, 0, 0,
            32767);
  for (int i = 0; i < 2; ++i) {
    const auto& w = g.flowWindows[i];
    SizePoint(panel, "FLOW_D" + std::to_string(i + 1), at(w[0], w[1], w[2]), w[3], 0, 0, 32767);
  }
  SizePoint(panel, "AOA_S", at(g.aoa.left, g.aoa.top, g.aoa.width), g.aoa.length, g.aoa.centre, 0, 32767);
  SizePoint(panel, "AOA_D", at(g.aoaWindow[0], g.aoaWindow[1], 0), 0, 0, g.aoa.window, 32767);
  SizePoint(panel, "VVI_S", at(g.vvi.left, g.vvi.top, g.vvi.width), g.vvi.length, g.vvi.centre, 0, 32767);
  SizePoint(panel, "VVI_D", at(g.vviWindow[0], g.vviWindow[1], 0), 0, 0, g.vvi.window, 32767);
  (void)origin;

  // The six threat-warning lamp points, two rows of three on the panel's top
  // left corner, under the TWI.
  static constexpr const char* kLamps[6] = {"TW_CUNT", "TW_LNCH", "TW_MODE", "TW_UNKN", "TW_SYST", "TW_BIGT"};
  for (int i = 0; i < 6; ++i) panel.Point(kLamps[i], {{-1330 + (i % 3) * 60, 50 + (i / 3) * 60, 2180}});

  const size_t panel5 = panel.Texture(kCockpitPanel5Tga);
  const size_t panel2 = panel.Texture(kCockpitPanel2Tga);
  ShapeLevel& level = panel.Level(100000);
  // Drawn in order: the panel, its two textured faces, then the lamps.
  level.Box({-1400, 0, 2200}, {1400, 1400, 2300}, Lit(kPanel));
  level.Box({-1100, 200, 2190}, {100, 1400, 2195}, {kMethodTextured, 0, panel2});
  level.Box({100, 800, 2190}, {1400, 1400, 2195}, {kMethodTextured, 0, panel5});
  // The instruments' faces, rimmed.
  for (const Instrument& i : kInstruments) {
    level.Box({i.x - i.half - 8, i.y - i.half - 8, 2186}, {i.x + i.half + 8, i.y + i.half + 8, 2188},
              Plain(kShaft));
    level.Box({i.x - i.half, i.y - i.half, 2184}, {i.x + i.half, i.y + i.half, 2186}, Plain(kDialFace));
  }
  // Warning lamps lit by the lamp bits of the model's data word: each box
  // is jumped over while its bit is clear.
  static constexpr struct {
    int bit;
    int32_t x;
    uint32_t colour;
  } kLit[] = {{2, -300, kGlow}, {3, -200, kGlow}, {4, -100, kAmber}, {9, 0, kAmber},
              {20, 100, kGlow},  {21, 200, kGreen}, {22, 300, kGlow}};
  for (const auto& lamp : kLit) {
    const Vec3 lo{lamp.x - 30, 60, 2180}, hi{lamp.x + 30, 140, 2188};
    ShapeLevel count(0);
    count.Box(lo, hi, Lit(lamp.colour));
    level.VariableTest(9, static_cast<uint32_t>(31 - lamp.bit) << 16 | 31u << 24);
    level.Jump(level.Here() + 1 + count.Here());
    level.Box(lo, hi, {kMethodFlat, lamp.colour, {}});
  }

  std::vector<std::pair<std::string, Bytes>> files;
  files.emplace_back(kCockpitShapeFile, panel.Write());
  auto part = [&files](const char* file, const std::vector<std::pair<std::string, std::string>>& children,
                       const std::vector<PartBox>& boxes) { files.emplace_back(file, Part(children, boxes)); };
  part("CK_NEEDL.3DW", {}, {Needle(58, 5)});
  part("CK_DIALN.3DW", {}, {Needle(40, 4)});
  // HSI: the case, the compass card with its lubber mark, and the course
  // needle over the card with the deviation bar on it.
  part("CK_HSI.3DW", {{"CK_HSIN.3DW", "HSIN"}, {"CK_HSID.3DW", "HSID"}}, {Plate(85, kCase)});
  part("CK_HSID.3DW", {}, {Plate(72, kDialFace, -4), {{-4, -72, -6}, {4, -52, -4}, kMarking}});
  part("CK_HSIN.3DW", {{"CK_HSIB.3DW", "HSIB"}},
       {{{-4, -66, -10}, {4, -30, -8}, kPointer}, {{-4, 30, -10}, {4, 66, -8}, kPointer}});
  part("CK_HSIB.3DW", {}, {{{-4, -26, -12}, {4, 26, -10}, kPointer}});
  // ADI: the case, the roll index with the sphere (sky over ground), and the
  // localiser and glide-slope bars over them. The bars reach past the sphere:
  // taken off and put back, they are drawn before it.
  part("CK_ADI.3DW", {{"CK_ADILD.3DW", "ADI_LDP"}, {"CK_ADIGS.3DW", "ADI_GSD"}, {"CK_ADIND.3DW", "ADIND"}},
       {Plate(95, kCase)});
  part("CK_ADILD.3DW", {}, {{{-4, -92, -12}, {4, 92, -10}, kPointer}});
  part("CK_ADIGS.3DW", {}, {{{-92, -4, -12}, {92, 4, -10}, kPointer}});
  part("CK_ADIND.3DW", {{"CK_SPHR.3DW", "ADISPHR"}}, {{{-6, -92, -4}, {6, -78, -2}, kMarking}});
  part("CK_SPHR.3DW", {},
       {{{-74, -74, -6}, {74, 0, -4}, kSky},
        {{-74, 0, -6}, {74, 74, -4}, kGround},
        {{-30, -3, -8}, {30, 3, -6}, kPointer}});
  // The standby attitude indicator: the same, smaller.
  part("CK_SAI.3DW", {{"CK_SAIND.3DW", "SAIND"}}, {Plate(65, kCase)});
  part("CK_SAIND.3DW", {{"CK_SSPHR.3DW", "SAISPHR"}}, {{{-5, -63, -4}, {5, -53, -2}, kMarking}});
  part("CK_SSPHR.3DW", {},
       {{{-50, -50, -6}, {50, 0, -4}, kSky},
        {{-50, 0, -6}, {50, 50, -4}, kGround},
        {{-20, -2, -8}, {20, 2, -6}, kPointer}});
  // Throttle and stick: a grip on a short shaft each, far from the origin
  // that the code moves.
  part("CK_THROT.3DW", {},
       {{{-14, -3000, 980}, {14, -2980, 1080}, kShaft}, {{-34, -3150, 1040}, {34, -2990, 1110}, kGrip}});
  part("CK_STICK.3DW", {},
       {{{-2238, -820, 630}, {-2202, -600, 670}, kShaft}, {{-2256, -990, 620}, {-2184, -820, 690}, kGrip}});
  {
    ShapeFile glow;
    glow.Level(100000).Box({-20, -20, -2}, {20, 20, 0}, Lit(kGlow));
    files.emplace_back(kCockpitGlowFile, glow.Write());
  }
  const std::pair<const char*, std::vector<uint32_t>> textures[] = {
      {kCockpitGaugesTga, CockpitGaugeStrip()}, {kCockpitPanel2Tga, CockpitPanel2()}, {kCockpitPanel5Tga, CockpitPanel5()}};
  for (const auto& [name, pixels] : textures) {
    files.emplace_back(name, CockpitTextureTga(pixels));
    std::string tm = name;
    tm.replace(tm.size() - 3, 3, "TM");
    files.emplace_back(tm, CockpitTexture8(pixels));
  }
  return files;
}

}  // namespace qorfmt
