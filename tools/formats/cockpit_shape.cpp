#include "tools/formats/cockpit_shape.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/formats/instrument_colours.h"
#include "tools/formats/pel_formats.h"

namespace qorfmt {

namespace {

constexpr int32_t kTexels = 256;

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

}  // namespace qorfmt
