// The sun, the moon and the lens flare, and the renderer's colour helpers.
//
// By day the sun is a textured sprite where the sun light's direction meets
// the screen; after the scene, the lens flare draws a row of sprites along
// the line from the sun through the screen centre, as bright as the sun is
// visible in the finished frame, dimmed inside cloud and as the sun nears
// the screen's edge. At night a moon sprite takes the sun's place and there
// is no flare.
#include <algorithm>
#include <cmath>

#include "engine/view/render/renderer.h"
#include "engine/view/render/sky_clouds.h"
#include "pel/pel.h"

extern "C" {

int32_t rendererSunX = SUN_NOT_SEEN, rendererSunY;

}  // extern "C"

namespace {

const FlareElement* g_flareTable = rendererFlareTable32;

constexpr int32_t kSunDistance = 32000;
constexpr uint32_t kReadableFormat = 0x4000;  // the device counts the sun as seen
constexpr uint32_t kTrueColourSurface = 0x80;

int32_t ScaleX() { return static_cast<int32_t>((std::max(pelScreen.width, pelScreen.height) << 16) / 256000); }
int32_t ScaleY() { return static_cast<int32_t>((std::max(pelScreen.width, pelScreen.height) << 16) / 192000); }

// The sun's direction in camera space: the point 32000 units along the sun
// light's pitch and yaw, rotated by the camera's matrix.
bool SunInCamera(pelObject* sunLight, pelObject* cameraObject, int32_t* p) {
  if (!sunLight || !cameraObject) return false;
  const int32_t* m = PELSELECTCAMERA(cameraObject);
  if (!m) return false;
  p[0] = p[1] = p[2] = 0;
  const uint16_t angles[3] = {sunLight->pitch, sunLight->yaw, 0};
  PELPROJECTPOINT(p, angles, kSunDistance);
  _pelRotateVector(p, m);
  return true;
}

// One sprite of the current flare pair. A sprite whose rows lie beyond its
// texture block is not drawn: with the single flare texture of a flare set
// the tables reach past the block.
void DrawSprite(const FlareElement& e, int32_t left, int32_t top, int32_t width, int32_t height, int32_t kind) {
  void* texture = rendererFlarePair[e.texture & 1];
  if (!texture) return;
  const uint64_t rowBytes = rendererBitsPerPixel == 8 ? 256 : 1024;
  if (static_cast<uint64_t>(e.v + e.h) * rowBytes > PELMEMSIZE(texture)) return;
  pelKindPolygon r{};
  r.source = texture;
  r.sourceWidth = e.w;
  r.sourceHeight = e.h;
  r.width = width;
  r.height = height;
  r.x = left;
  r.y = top;
  r.column = e.u;
  r.row = e.v;
  r.kind = kind;
  PELDRAWKINDPOLYGON(&r);
}

// Keeps the library's shading table and shade offset for the sprites and
// puts them back afterwards, so the scene's objects draw as before.
class SpriteShading {
 public:
  SpriteShading(const uint8_t* table, uint8_t offset)
      : table_(pelLevelTable), rows_(pelLevelTableRows), offset_(pelShadeOffset) {
    pelLevelTable = table;
    pelLevelTableRows = 0;
    pelShadeOffset = offset;
  }
  ~SpriteShading() {
    pelLevelTable = table_;
    pelLevelTableRows = rows_;
    pelShadeOffset = offset_;
  }
  SpriteShading(const SpriteShading&) = delete;
  SpriteShading& operator=(const SpriteShading&) = delete;

 private:
  const uint8_t* table_;
  uint32_t rows_;
  uint8_t offset_;
};

// The palette the renderer's colours come from: the mission's, or the one
// on the display before a mission is loaded.
const uint8_t* PaletteEntries() {
  if (renderer_palette) return renderer_palette + 4;
  if (pelState.currentPalette) return static_cast<const uint8_t*>(pelState.currentPalette) + 4;
  return nullptr;
}

}  // namespace

extern "C" {

void rendererLoadFlareTextures_(void) {
  if (renderer_flareSet) {
    void* alpha = PELTEXTURELOAD("Alpha2@.tm");
    rendererFlareTextures8[0] = rendererFlareTextures8[1] = alpha;
    rendererFlareTextures32[0] = rendererFlareTextures32[1] = alpha;
  } else {
    rendererFlareTextures8[0] = rendererFlareTextures8[1] = PELTEXTURELOAD("lenses.tm");
    rendererFlareTextures32[0] = PELTEXTURETGALOAD("lenses0.t32");
    rendererFlareTextures32[1] = PELTEXTURETGALOAD("lenses1.t32");
  }
}

void rendererDrawSun_(pelObject* sunLight, pelObject* cameraObject) {
  if (renderer_nightFlag) {
    rendererSunX = SUN_NOT_SEEN;
    rendererDrawMoon_(sunLight, cameraObject);
    return;
  }
  g_flareTable = rendererBitsPerPixel == 8 ? rendererFlareTable8 : rendererFlareTable32;
  rendererSunX = SUN_NOT_SEEN;
  int32_t p[3];
  if (!SunInCamera(sunLight, cameraObject, p)) return;
  // The light points away from the sun: the sun is seen when this point lies
  // behind the camera.
  if (p[2] >= -256) return;
  const int32_t sx = static_cast<int32_t>(pelScreen.width / 2) +
                     static_cast<int32_t>(int64_t{p[0]} * pelState.focalScaleX / p[2]);
  const int32_t sy = static_cast<int32_t>(pelScreen.height / 2) +
                     static_cast<int32_t>(int64_t{p[1]} * pelState.focalScaleY / p[2]);
  const int32_t kx = ScaleX(), ky = ScaleY();
  const FlareElement& e = g_flareTable[0];
  const SpriteShading shading(renderer_sunTable, 0);
  DrawSprite(e, sx - ((e.w * kx) >> 9), sy - ((e.h * ky) >> 9), (e.w * kx) >> 8, (e.h * ky) >> 8, 16);
  rendererSunX = sx;
  rendererSunY = sy;
}

void rendererDrawMoon_(pelObject* sunLight, pelObject* cameraObject) {
  int32_t p[3];
  if (!SunInCamera(sunLight, cameraObject, p) || p[2] > -256) return;
  const double x = pelScreen.width / 2.0 + static_cast<double>(p[0]) * pelState.focalScaleX / p[2];
  const double y = pelScreen.height / 2.0 + static_cast<double>(p[1]) * pelState.focalScaleY / p[2];
  const double r = std::max(pelScreen.width, pelScreen.height) / 12;
  const double roll = cameraObject->roll * (2.0 * M_PI / 65536.0);
  const double P = 0.6 * r * std::sin(roll), Q = 0.6 * r * std::cos(roll);
  const double corners[4][2] = {{x - Q + P, y - P - Q}, {x + Q + P, y + P - Q}, {x + Q - P, y + P + Q},
                                {x - Q - P, y - P + Q}};
  const bool hardware = _PolygonHardwareOverride != 0;
  const int32_t u0 = hardware ? 96 : 0, u1 = hardware ? 191 : 95;
  const int32_t us[4] = {u0, u1, u1, u0}, vs[4] = {160, 160, 255, 255};
  pelVertex v[4] = {};
  for (int i = 0; i < 4; ++i) {
    v[i].screenX = static_cast<int32_t>(corners[i][0]);
    v[i].screenY = static_cast<int32_t>(corners[i][1]);
    v[i].z = 512 << 8;
    v[i].reciprocalDepth = static_cast<int32_t>(((int64_t{1} << 44) - 1) / (int64_t{512} * 256));
    v[i].attributes[0] = us[i] << 16;
    v[i].attributes[1] = vs[i] << 16;
    v[i].attributes[2] = 0xFFFFFF;
  }
  const SpriteShading shading(rendererBitsPerPixel == 8 ? keshColourTable0 : &pelBlendTable[0][0], 0);
  const auto texture = reinterpret_cast<uintptr_t>(rendererFlareTextures8[0]);
  if (!texture) return;
  PELDRAWPOLY(hardware ? 0xC00 : 0x600, texture, 4, &v[0], &v[1], &v[2], &v[3]);
}

void rendererDrawLensFlare_(pelSurface* surface) {
  const int32_t sx = rendererSunX, sy = rendererSunY;
  if (sx == SUN_NOT_SEEN || !rendererDetail.lensFlare) return;
  const auto w = static_cast<int32_t>(pelScreen.width), h = static_cast<int32_t>(pelScreen.height);
  if (sy < -h || sx < -w || sx > 2 * w || sy > 2 * h) return;
  const int32_t kx = ScaleX(), ky = ScaleY();
  const int32_t dx = kx / 14, dy = ky / 14;

  // How much of the sun shows in the finished frame.
  int32_t seen;
  const bool readable = surface && surface->header.modes && (surface->header.modes->pixelFormatFlags & kReadableFormat);
  if (readable || sx < -dx || sy < -dy || sx >= w + dx || sy >= h + dy) {
    seen = 255;
  } else {
    if (surface && surface->surfLock) surface->surfLock(surface);
    const int32_t points[5][2] = {{sx, sy}, {sx - dx, sy}, {sx + dx, sy}, {sx, sy - dy}, {sx, sy + dy}};
    const bool trueColour = surface && (surface->header.flags & kTrueColourSurface);
    int32_t sum = 0;
    for (const auto& q : points) {
      int32_t rgb[3];
      rendererReadPixelColour_(q[0], q[1], rgb);
      if (trueColour)
        sum += (rgb[0] >= 0xC0 && rgb[1] >= 0xC0 && rgb[2] >= 0xC0) ? 0x33 : 0;
      else
        sum += std::max({rgb[0], rgb[1], rgb[2]});
    }
    seen = trueColour ? sum : sum / 5;
    if (surface && surface->surfBegin) surface->surfBegin(surface);
  }
  const int32_t c = cloudInCloudLevel;
  if (c) seen = (seen * (256 - c)) >> 8;

  // Weaker as the sun nears the screen's corners.
  const int32_t ox = sx - w / 2, oy = sy - h / 2;
  const uint32_t d = (ox || oy) ? PELSQRT(static_cast<uint32_t>(ox * ox + oy * oy)) : 0;
  const uint32_t radius = PELSQRT(static_cast<uint32_t>(w * w / 4 + h * h / 4));
  if (!radius) return;
  const auto t = static_cast<int32_t>((d << 10) / radius);
  if (t >= 0x4FE) return;
  const int32_t intensity = t < 256 ? 255 : (0x4FE - t) / 4;
  const int32_t brightness = intensity * seen;
  const SpriteShading shading(
      renderer_sunTable,
      static_cast<uint8_t>(rendererBitsPerPixel == 32 ? 255 - (brightness >> 8) : brightness / 0xFF0));

  const FlareElement* table = g_flareTable;
  for (int32_t i = 1; i < FLARE_ELEMENTS; ++i) {
    const FlareElement& e = table[i];
    const int32_t cx = sx - (ox * e.position) / 256, cy = sy - (oy * e.position) / 256;
    DrawSprite(e, cx - ((e.w * kx) >> 9) + ((e.dx * kx) >> 8), cy - ((e.h * ky) >> 9) + ((e.dy * ky) >> 8),
               (e.w * kx) >> 8, (e.h * ky) >> 8, 20);
  }
}

uint32_t rendererColourToPixel_(int32_t red, int32_t green, int32_t blue) {
  if (rendererBitsPerPixel != 8) return static_cast<uint32_t>((red << 16) + (green << 8) + blue);
  const uint8_t* entries = PaletteEntries();
  if (!entries) return 10;
  uint32_t best = 10;
  int64_t bestSum = INT64_MAX;
  for (uint32_t i = 10; i <= 245; ++i) {
    const uint8_t* e = entries + 4 * i;
    const int64_t r = e[0] - red, g = e[1] - green, b = e[2] - blue;
    const int64_t sum = r * r + g * g + b * b;
    // A later entry at an equal distance wins.
    if (sum <= bestSum) {
      best = i;
      bestSum = sum;
    }
  }
  return best;
}

void rendererReadPixelColour_(int32_t x, int32_t y, int32_t* out) {
  const int32_t pixel = PELGETPIXEL(x, y);
  if (rendererBitsPerPixel == 8) {
    // The pixel's low byte: the -1 of a point off the screen stays inside
    // the palette.
    const uint8_t* entries = PaletteEntries();
    const uint32_t index = static_cast<uint32_t>(pixel) & 0xFF;
    for (int k = 0; k < 3; ++k) out[k] = entries ? entries[4 * index + static_cast<uint32_t>(k)] : 0;
    return;
  }
  const auto p = static_cast<uint32_t>(pixel);
  out[0] = static_cast<int32_t>((p >> 16) & 0xFF);
  out[1] = static_cast<int32_t>((p >> 8) & 0xFF);
  out[2] = static_cast<int32_t>(p & 0xFF);
}

}  // extern "C"
