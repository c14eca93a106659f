/*
 * Draws the explosion, puff, crater, ripple, shadow and trail pictures by formula and builds the
 * missiles out of boxes, returning them all as named file contents. The texel functions give
 * levels 0-15 on a 256 x 256 grid, which go straight into the .tm files. The pixel functions start
 * from those same levels for the .T32 twins, so a moved or resized outline reaches both formats.
 */
#include "tools/formats/effect_content.h"

#include <algorithm>
#include <cmath>

#include "tools/formats/pel_formats.h"
#include "tools/formats/shape_writer.h"
#include "tools/formats/weapon_content.h"

namespace qorfmt {

namespace {

constexpr int kSide = 256;

// A round blob: 1 at the centre falling to 0 at the radius.
double Blob(double dx, double dy, double radius) {
  const double d = std::sqrt(dx * dx + dy * dy) / radius;
  // Half the radius out this still gives 0.75, so the middle stays full and the fall comes near
  // the edge.
  return d >= 1 ? 0 : (1 - d * d);
}

}  // namespace

std::vector<uint8_t> FireFrameTexels(int texture) {
  std::vector<uint8_t> texels(kSide * kSide, 0);
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    // Textures 1 to 4 give frames 0 to 15: texture 3, quadrant 2 is frame 10, drawn at left 0, top
    // 128.
    const int frame = 4 * (texture - 1) + quadrant;
    const int left = (quadrant & 1) * 128, top = ((quadrant >> 1) & 1) * 128;
    const double radius = 24 + frame * 2.4;
    const double heat = 1.0 - frame / 20.0;
    // Stopping at 126 keeps two zero rows and columns between frames, as the last frame's radius
    // can wobble to 60 x 1.15 = 69, past the quadrant's edge.
    for (int y = 0; y < 126; ++y)
      for (int x = 0; x < 126; ++x) {
        // A ragged edge: the radius wobbles with the angle.
        const double angle = std::atan2(y - 63.0, x - 63.0);
        // The factor on the angle must be whole, or the outline would jump where atan2 wraps from
        // pi to -pi; adding the frame turns the seven bulges between frames.
        const double r = radius * (1 + 0.15 * std::sin(angle * 7 + frame));
        const double v = Blob(x - 63.0, y - 63.0, r) * heat;
        // Levels 0-15 of the fire colour table, as the fire's kind
        // polygons read them.
        texels[(top + y) * kSide + left + x] = static_cast<uint8_t>(std::clamp(std::lround(v * 15), 0L, 15L));
      }
  }
  return texels;
}

std::vector<uint8_t> EffectAlphaTexels() {
  std::vector<uint8_t> texels(kSide * kSide, 0);
  auto put = [&](int x, int y, double v) {
    texels[y * kSide + x] = static_cast<uint8_t>(std::clamp(std::lround(v * 15), 0L, 15L));
  };
  // The puff.
  for (int y = 0; y < 101; ++y)
    for (int x = 0; x < 101; ++x) put(153 + x, 153 + y, Blob(x - 50.0, y - 50.0, 50));
  // The crater: a dark rim round a lighter floor.
  for (int y = 194; y <= 252; ++y)
    for (int x = 51; x <= 109; ++x) {
      const double d = std::hypot(x - 80.0, y - 223.0) / 29;
      put(x, y, d > 1 ? 0 : d > 0.7 ? 1.0 : 0.5);
    }
  // The ripple: a bright ring.
  for (int y = 118; y <= 149; ++y)
    for (int x = 74; x <= 105; ++x) {
      const double d = std::hypot(x - 89.5, y - 133.5) / 16;
      // The ring peaks 12 texels out, at three quarters of the radius, and is down to level 2
      // where it is cut off.
      put(x, y, d > 1 ? 0 : std::exp(-std::pow((d - 0.75) * 6, 2)));
    }
  return texels;
}

void DrawShadowBlob(std::vector<uint8_t>& texels) {
  // An empty vector grows with zeros and a full-size one keeps its texels, so this and
  // DrawTrailStrip can fill the same texture in either order.
  texels.resize(kSide * kSide, 0);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const double d = std::hypot(x - 63.5, y - 63.5) / 62;
      const double v = d >= 1 ? 0 : 1 - d * d;
      texels[y * kSide + x] = static_cast<uint8_t>(std::clamp(std::lround(v * 15), 0L, 15L));
    }
}

void DrawTrailStrip(std::vector<uint8_t>& texels) {
  texels.resize(kSide * kSide, 0);
  for (int y = 0; y < kSide; ++y)
    for (int x = 128; x < 160; ++x) {
      const double across = 1 - std::abs(x - 143.5) / 16;
      const double grain = 0.8 + 0.2 * std::sin(y * 0.7 + x);
      // The cast drops the fraction: the two middle columns reach 14 at most, and the outermost,
      // at 15 / 32, come out as 0.
      texels[y * kSide + x] = static_cast<uint8_t>(std::clamp(across * grain * 15, 0.0, 15.0));
    }
}

Bytes MissileShape(int32_t length, int32_t radius, uint8_t colour) {
  ShapeFile shape;
  ShapeLevel& level = shape.Level(0x7FFFFFFE);
  const uint32_t body = ShapeColour(colour, 200, 200, 200);
  const uint32_t fins = ShapeColour(static_cast<uint8_t>(colour + 1), 120, 120, 120);
  level.Box({-radius, -radius, -length / 2}, {radius, radius, length / 2}, {kMethodFlatLit, body, {}});
  // With length 290 and radius 6 the fins reach 24 units from the axis and cover z from -145 to
  // -121. A radius below 4 would divide to 0 and leave them no thickness.
  level.Box({-radius * 4, -radius / 4, -length / 2}, {radius * 4, radius / 4, -length / 2 + radius * 4},
            {kMethodFlatLit, fins, {}});
  level.Box({-radius / 4, -radius * 4, -length / 2}, {radius / 4, radius * 4, -length / 2 + radius * 4},
            {kMethodFlatLit, fins, {}});
  shape.Point("VAPOR", {{0, 0, -length / 2 - radius}, 0, 0, 0});
  // Where the jet's pylon or rack holds the missile.
  shape.Point("PGRIP", {{0, -radius, 0}, 0, 0, 0});
  return shape.Write();
}

std::vector<uint32_t> FireFramePixels(int texture) {
  const std::vector<uint8_t> levels = FireFrameTexels(texture);
  std::vector<uint32_t> pixels(levels.size());
  auto ramp = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255); };
  for (size_t i = 0; i < levels.size(); ++i) {
    const double t = levels[i] / 255.0;
    pixels[i] = uint32_t{levels[i]} << 24 | ramp(t * 1.6 + 0.2) << 16 | ramp(t * 1.4 - 0.2) << 8 | ramp(t * 2 - 1.2);
  }
  return pixels;
}

std::vector<uint32_t> EffectAlphaPixels() {
  const std::vector<uint8_t> levels = EffectAlphaTexels();
  const std::vector<uint32_t> tracer = TracerPixels();
  std::vector<uint32_t> pixels(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    const uint32_t alpha = levels[i] * 17u;
    // The more opaque pixel wins whole, and a tie goes to the white one. TracerPixels must return
    // at least as many pixels as there are levels.
    pixels[i] = (tracer[i] >> 24) > alpha ? tracer[i] : alpha << 24 | 0xFFFFFFu;
  }
  return pixels;
}

std::vector<uint32_t> DarkeningPixels() {
  std::vector<uint8_t> levels;
  DrawShadowBlob(levels);
  DrawTrailStrip(levels);
  std::vector<uint32_t> pixels(levels.size());
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const size_t i = size_t(y) * kSide + size_t(x);
      const uint32_t alpha = levels[i] * 17u;
      // This test must come first: it also covers the trail strip's upper rows, so in this picture
      // the strip shows only in rows 128-255.
      if (x >= 128 && y < 128) pixels[i] = 0xFF000000u;      // the darkening's even part, black
      else if (x >= 128) pixels[i] = alpha << 24 | 0xFFFFFFu;  // the trail strip
      else pixels[i] = alpha << 24;                           // the shadow blob, black
    }
  return pixels;
}

namespace {

std::vector<std::pair<std::string, Bytes>> MakeEffectContentFiles() {
  std::vector<std::pair<std::string, Bytes>> files;
  for (int n = 1; n <= 4; ++n) {
    files.emplace_back("Exp" + std::to_string(n) + "@.tm", WriteTm(FireFrameTexels(n)));
    files.emplace_back("Exp" + std::to_string(n) + "@.T32", WriteT32(FireFramePixels(n)));
  }
  files.emplace_back("alpha@.tm", WriteTm(EffectAlphaTexels()));
  files.emplace_back("alpha@.T32", WriteT32(EffectAlphaPixels()));
  std::vector<uint8_t> trail;
  DrawShadowBlob(trail);
  DrawTrailStrip(trail);
  files.emplace_back("Alpha2@.tm", WriteTm(trail));
  files.emplace_back("Alpha2@.T32", WriteT32(DarkeningPixels()));
  struct Missile {
    const char* file;
    int32_t length, radius;
  };
  // Sizes are in centimetres like the other shapes', so 290 is 2.9 m; bodies get palette index
  // 200, fins 201.
  for (const Missile& m : {Missile{"Aim-9.3dw", 290, 6}, Missile{"Aim-9-2.3dw", 290, 6}, Missile{"Aim-7.3dw", 366, 10},
                           Missile{"Aim-120.3dw", 366, 9}, Missile{"Agm-45.3dw", 305, 10},
                           Missile{"Agm-65a.3dw", 249, 15}, Missile{"Agm-88.3dw", 417, 13},
                           Missile{"Agm-84.3dw", 384, 17}, Missile{"Agm-119.3dw", 396, 26},
                           Missile{"Scd_1_m.3dw", 1125, 44}})
    files.emplace_back(m.file, MissileShape(m.length, m.radius, 200));
  return files;
}

}  // namespace

// The files never change, and the writers and the tests' fixtures ask for them
// for every mission and every case: they are drawn once, and each caller gets
// its own copy.
std::vector<std::pair<std::string, Bytes>> EffectContentFiles() {
  // Being const, the list is copied on return; DemoContentFiles moves the entries out of what it
  // receives.
  static const std::vector<std::pair<std::string, Bytes>> files = MakeEffectContentFiles();
  return files;
}

}  // namespace qorfmt
