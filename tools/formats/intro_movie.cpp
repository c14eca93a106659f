#include "tools/formats/intro_movie.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/formats/front_pictures.h"

namespace qorfmt {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr const char* kTitle = "QOR HALVANE";
constexpr uint32_t kLetterColour = 0xE8E0C0;
constexpr uint32_t kShadowColour = 0x101010;
// The sound is fed a tick (66 ms at 15 frames a second) ahead from its
// initial frames on; it lasts whole ticks so that no read falls short.
constexpr uint32_t kSoundRate = 22050;
constexpr uint32_t kSamplesPerTick = kSoundRate * 66 / 1000;
constexpr uint32_t kInitialTicks = 2;

uint32_t Rgb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

// A small deterministic hash of a position, 0..255.
int Noise(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

// Smoothed noise on a grid of cells.
double Cloud(double x, double y) {
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  const double fx = x - cx, fy = y - cy;
  const double a = Noise(cx, cy), b = Noise(cx + 1, cy), c = Noise(cx, cy + 1), d = Noise(cx + 1, cy + 1);
  const double top = a + (b - a) * fx, bottom = c + (d - c) * fx;
  return (top + (bottom - top) * fy) / 255.0;
}

// The title's letters in the 5 x 7 design: lit cells of a grid, and its size.
struct Lettering {
  int width = 0;
  int height = 7;
  std::vector<bool> lit;
};

Lettering Letters() {
  const int cw = 8, ch = 8;
  const std::vector<uint32_t> font = DemoFrontFont(cw, ch, 94, 1);
  struct Glyph {
    int width;
    const uint32_t* cell;
  };
  std::vector<Glyph> glyphs;
  int total = 0;
  for (const char* c = kTitle; *c; ++c) {
    if (*c == ' ') {
      glyphs.push_back({4, nullptr});
      total += 4;
      continue;
    }
    const uint32_t* cell = font.data() + static_cast<size_t>(*c - 33) * cw * ch;
    int w = 0;
    while (w < cw && cell[w] != kFontMarker) ++w;
    glyphs.push_back({w + 1, cell});
    total += w + 1;
  }
  Lettering l;
  l.width = total;
  l.lit.assign(static_cast<size_t>(l.width) * l.height, false);
  int x0 = 0;
  for (const Glyph& g : glyphs) {
    if (g.cell)
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x + 1 < g.width; ++x)
          if ((g.cell[y * cw + x] & 0xFF) >= 128) l.lit[static_cast<size_t>(y) * l.width + x0 + x] = true;
    x0 += g.width;
  }
  return l;
}

}  // namespace

std::vector<uint32_t> IntroPicture(uint32_t frame, uint32_t width, uint32_t height) {
  static const Lettering letters = Letters();
  const double t = static_cast<double>(frame) / kIntroRate;  // seconds
  std::vector<uint32_t> p(static_cast<size_t>(width) * height);
  const double horizon = height * 0.75;
  const double dawn = std::min(1.0, t / 3.0);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t c;
      if (y < horizon) {
        // Dusk sky: deep blue above to a warm glow at the horizon, clouds
        // drifting to the right.
        const double v = y / horizon;
        const double cloud = std::max(0.0, Cloud((x - t * 6.0) / 18.0, y / 7.0) - 0.55) * 2.0;
        c = Rgb(20 + 190 * v * v + 40 * dawn + 120 * cloud, 30 + 90 * v * v + 30 * dawn + 100 * cloud,
                70 + 40 * v + 20 * dawn + 90 * cloud);
      } else {
        const int n = Noise(static_cast<int>(x) / 3, static_cast<int>(y) / 3) / 16;
        c = Rgb(40 + n, 36 + n, 24);
      }
      p[static_cast<size_t>(y) * width + x] = c;
    }

  // The title flies in for two seconds, growing to two pixels a cell, then
  // holds while a glint runs across it.
  const double settle = std::min(1.0, t / 2.0);
  const double ease = 1 - (1 - settle) * (1 - settle);
  const double scale = 0.3 + (2.0 - 0.3) * ease;
  const double centreX = width / 2.0, centreY = height * 0.38 + (1 - ease) * height * 0.3;
  const double glint = (t - 2.0) * 120.0;  // pixels from the title's left
  for (int shadow = 1; shadow >= 0; --shadow)
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const double lx = (x - shadow - centreX) / scale + letters.width / 2.0;
        const double ly = (y - shadow - centreY) / scale + letters.height / 2.0;
        if (lx < 0 || ly < 0 || lx >= letters.width || ly >= letters.height) continue;
        if (!letters.lit[static_cast<size_t>(ly) * letters.width + static_cast<size_t>(lx)]) continue;
        uint32_t c = shadow ? kShadowColour : kLetterColour;
        if (!shadow && std::abs(lx * scale - glint) < 6) c = 0xFFFFFF;
        p[static_cast<size_t>(y) * width + x] = c;
      }
  return p;
}

AviVideo IntroVideo(uint32_t frames, uint16_t bits) {
  AviVideo v;
  v.width = kIntroWidth;
  v.height = kIntroHeight;
  v.bits = bits;
  v.rate = kIntroRate;
  if (bits == 8) {
    // A ramp of the sky, the ground's browns, the letters and their shadow.
    for (uint32_t i = 0; i < 224; ++i) v.palette.push_back(Rgb(20 + i, 30 + i * 0.6, 70 + i * 0.5));
    for (uint32_t i = 0; i < 28; ++i) v.palette.push_back(Rgb(40 + i, 36 + i, 24));
    v.palette.push_back(kLetterColour);
    v.palette.push_back(kShadowColour);
    v.palette.push_back(0xFFFFFF);
    v.palette.push_back(0x000000);
  }
  for (uint32_t i = 0; i < frames; ++i)
    v.frames.push_back(DibImage(IntroPicture(i), v.width, v.height, bits, v.palette));
  return v;
}

AviAudio IntroAudio(uint32_t frames) {
  AviAudio a;
  a.form = {kSoundRate, 16, 1};
  a.initialFrames = kInitialTicks;
  a.suggestedBufferSize = 8 * kSamplesPerTick * 2;
  const uint32_t ticks = frames + kInitialTicks + 1;
  const uint32_t count = ticks * kSamplesPerTick;
  std::vector<float> v(count);
  const double length = static_cast<double>(count) / kSoundRate;
  for (uint32_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    // A swell of a low fifth rising a little in pitch, fading at the end.
    const double rise = std::min(1.0, t / 2.0);
    const double fade = std::min(1.0, (length - t) / 0.3);
    const double f = 110.0 * (1 + 0.05 * rise);
    double s = 0.18 * rise * fade * (std::sin(2 * kPi * f * t) + 0.6 * std::sin(2 * kPi * f * 1.5 * t));
    // A low drum as the title settles.
    const double hit = t - 2.0;
    if (hit >= 0) s += 0.5 * std::exp(-hit * 6) * std::sin(2 * kPi * 55.0 * hit) * fade;
    v[i] = static_cast<float>(s);
  }
  a.samples = QuantiseSamples(a.form, v);
  return a;
}

Bytes IntroMovie() { return AviImage(IntroVideo(), IntroAudio()); }

}  // namespace qorfmt
