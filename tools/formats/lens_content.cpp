#include "tools/formats/lens_content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/view/render/flare_tables.h"
#include "tools/formats/pel_formats.h"

namespace qorfmt {

namespace {

// Rings on the odd elements up to 9, soft halos on the rest.
bool IsRing(int element) { return element == 1 || element == 4 || element == 9 || element == 14; }

// The brightness 0-1 of element `element` at (x, y) inside its rectangle.
double Brightness(int element, const FlareElement& r, int32_t x, int32_t y) {
  const double fx = (x + 0.5) / r.w * 2 - 1, fy = (y + 0.5) / r.h * 2 - 1;
  const double d = std::sqrt(fx * fx + fy * fy);
  if (element == 0) {
    // A white core with a glow that fades to the rim.
    if (d < 0.25) return 1.0;
    return d >= 1 ? 0.0 : std::pow(1 - (d - 0.25) / 0.75, 2);
  }
  if (element >= 15) {
    // A streak: bright along its middle line, tapering to its ends.
    const bool across = r.w > r.h;
    const double along = across ? fx : fy, side = across ? fy : fx;
    return std::max(0.0, 1 - std::abs(along)) * std::max(0.0, 1 - std::abs(side) * 1.5) * 0.8;
  }
  if (d >= 1) return 0.0;
  if (IsRing(element)) return 0.6 * std::exp(-std::pow((d - 0.8) * 8, 2));
  return 0.35 * (1 - d * d);
}

// The tint of an element: the sun and streaks white-yellow, the rest of the
// flare through a short run of hues.
void Tint(int element, double& r, double& g, double& b) {
  if (element == 0 || element >= 15) {
    r = 1.0, g = 0.95, b = 0.8;
    return;
  }
  const double hue = element * 0.45;
  r = 0.6 + 0.4 * std::cos(hue);
  g = 0.6 + 0.4 * std::cos(hue - 2.1);
  b = 0.6 + 0.4 * std::cos(hue + 2.1);
}

uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255), 0L, 255L)); }

}  // namespace

std::vector<uint8_t> LensTexels8() {
  std::vector<uint8_t> texels(size_t{kLensRows8} * 256, 0);
  for (int e = 0; e < FLARE_ELEMENTS; ++e) {
    const FlareElement& r = rendererFlareTable8[e];
    for (int32_t y = 0; y < r.h; ++y)
      for (int32_t x = 0; x < r.w; ++x) {
        uint8_t& t = texels[size_t(r.v + y) * 256 + size_t(r.u + x)];
        t = std::max(t, Byte(Brightness(e, r, x, y)));
      }
  }
  return texels;
}

std::vector<uint32_t> LensPixels32(int texture) {
  std::vector<uint32_t> pixels(size_t{256} * 256, 0);
  for (int e = 0; e < FLARE_ELEMENTS; ++e) {
    const FlareElement& r = rendererFlareTable32[e];
    if (r.texture != texture) continue;
    double tr, tg, tb;
    Tint(e, tr, tg, tb);
    for (int32_t y = 0; y < r.h; ++y)
      for (int32_t x = 0; x < r.w; ++x) {
        const double v = Brightness(e, r, x, y);
        uint32_t& p = pixels[size_t(r.v + y) * 256 + size_t(r.u + x)];
        const uint32_t red = std::max<uint32_t>((p >> 16) & 0xFF, Byte(v * tr));
        const uint32_t green = std::max<uint32_t>((p >> 8) & 0xFF, Byte(v * tg));
        const uint32_t blue = std::max<uint32_t>(p & 0xFF, Byte(v * tb));
        p = red << 16 | green << 8 | blue;
      }
  }
  return pixels;
}

std::vector<std::pair<std::string, Bytes>> LensContentFiles() {
  return {{"lenses.tm", WriteTm(LensTexels8())},
          {"lenses0.t32", WriteT32(LensPixels32(0))},
          {"lenses1.t32", WriteT32(LensPixels32(1))},
          // The true-colour twin of the 8-bit lenses, for devices that load
          // textures from their true-colour files.
          {"lenses.T32", WriteT32(LensPixels32(0))}};
}

}  // namespace qorfmt
