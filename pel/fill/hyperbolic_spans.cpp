// The perspective texture span routines of both depths: plain texels, texels
// shaded by the light attribute or by the polygon's flat level, colour-0 (or
// alpha-0) transparency, the texture window, the dithered choice between
// neighbouring texels, depth cue, the light-map overlay and the translucency
// overlay. Each routine is one instance of a pixel rule run by the span frame.
#include "pel/fill/landscape_affine.h"
#include "pel/fill/hyperbolic_frame.h"

namespace {

using namespace pel::landscape;

#define PEL_FILL_ARGS uint8_t *destination, int32_t count, const int32_t *, const pelEdge *left, const pelEdge *right

// How a texel's colour is lit: not at all, by the polygon's flat level, by the
// light in attribute 3, or depth-cued by attribute 3 (8-bit only).
enum class Light { kNone, kFlat, kAttribute, kDepthCue };

// Point sampling, or the dithered choice: per pixel the v and then the u
// accumulator add the coordinate's fraction, and a carry out of 16 bits takes
// the next row or column. Both coordinates wrap at 256 either way.
template <bool kDithered>
struct Sampler {
  uint32_t accumulatorU, accumulatorV;
  uint32_t Offset(uint32_t u, uint32_t v, uint32_t origin) {
    if constexpr (kDithered) {
      accumulatorV += v & 0xFFFF;
      const uint32_t carryV = accumulatorV >> 16;
      accumulatorV &= 0xFFFF;
      accumulatorU += u & 0xFFFF;
      const uint32_t carryU = accumulatorU >> 16;
      accumulatorU &= 0xFFFF;
      return TexelIndex<true>((u >> 16) + carryU, (v >> 16) + carryV, origin);
    } else {
      return TexelIndex<true>(u >> 16, v >> 16, origin);
    }
  }
};

// The textured routines of a pixel type: u and v are attributes 1 and 2, the
// light attribute 3.
template <class Pixel, bool kWindow, bool kDithered, Key kKey, Light kLight>
struct TexturePixels {
  // The 8-bit dithered accumulators start at one half, the 32-bit ones at 0.
  static constexpr uint32_t kAccumulatorStart = sizeof(Pixel) == 1 ? 0x8000 : 0;

  explicit TexturePixels(uint8_t* destination) : out(reinterpret_cast<Pixel*>(destination)) {}

  void Mask(uint32_t* value) const {
    if constexpr (kWindow) {
      value[0] &= window.maskU;
      value[1] &= window.maskV;
    }
  }

  void operator()(const uint32_t* value) {
    const Pixel t = texture[sampler.Offset(value[0], value[1], window.origin)];
    Pixel& pixel = out[i];
    if (!Skipped<kKey>(t)) pixel = Colour(t, value);
    ++i;
  }

  Pixel Colour(Pixel t, const uint32_t* value) const {
    if constexpr (sizeof(Pixel) == 1) {
      if constexpr (kLight == Light::kNone) return t;
      if constexpr (kLight == Light::kDepthCue) return pelDepthCueTable8[(value[2] >> 16) & 0xFF][t];
      const uint32_t level = kLight == Light::kFlat ? flatLevel : value[2] >> 18;
      return pelShadeTable8[t][ShadeColumn(level, static_cast<uint32_t>(i) & 1, rowPhase)];
    } else {
      if constexpr (kLight == Light::kNone) return t & 0xFFFFFFu;
      const uint32_t row = kLight == Light::kFlat ? 4 * flatLevel : (value[2] >> 16) & 0xFF;
      return Lit32(row, t, 0);
    }
  }

  const Pixel* texture = PolygonTexture<Pixel>();
  Pixel* out;
  int32_t i = 0;
  Window window = kWindow ? Window16() : kNoWindow;
  Sampler<kDithered> sampler{kAccumulatorStart, kAccumulatorStart};
  uint32_t flatLevel = FlatLevel();
  uint32_t rowPhase = RowPhase(false);
};

template <class Pixel, bool kWindow, bool kDithered, Key kKey, Light kLight>
void TextureSpan(uint8_t* destination, int32_t count, const pelEdge* left, const pelEdge* right) {
  TexturePixels<Pixel, kWindow, kDithered, kKey, kLight> pixels(destination);
  if (!pixels.texture) return;
  constexpr int kAttributes = kLight == Light::kNone || kLight == Light::kFlat ? 2 : 3;
  PerspectiveSpan<kAttributes>(left, right, count, pixels);
}

// The light-map overlay: the point-sampled byte texel of the light map (the
// texture word of 8-bit screens at both depths) sets a level of the current
// shading table, through which the destination passes.
template <class Pixel>
struct LightMapPixels {
  explicit LightMapPixels(uint8_t* destination) : out(reinterpret_cast<Pixel*>(destination)) {}
  void Mask(uint32_t*) const {}
  void operator()(const uint32_t* value) {
    const uint8_t t = map[TexelIndex<true>(value[0] >> 16, value[1] >> 16, 0)];
    Pixel& pixel = out[i++];
    if constexpr (sizeof(Pixel) == 1) {
      // The low four bits hold the level; a level of 0 or less leaves the pixel.
      const int32_t level = (t & 15) - int32_t{pelShadeOffset};
      if (level > 0) pixel = LevelTableRow(static_cast<uint32_t>(level))[pixel];
    } else {
      // Texel and offset are signed bytes here, and every pixel is written.
      const int32_t texel = static_cast<int8_t>(t), offset = static_cast<int8_t>(pelShadeOffset);
      const uint8_t* row = LevelTableRow(static_cast<uint32_t>(texel >= offset ? texel - offset : 0));
      pixel = KeepByte3(pixel, ThroughRow(pixel, row));
    }
  }
  const uint8_t* map = static_cast<const uint8_t*>(pelPolygon.texture8);
  Pixel* out;
  int32_t i = 0;
};

template <class Pixel>
void LightMapSpan(uint8_t* destination, int32_t count, const pelEdge* left, const pelEdge* right) {
  LightMapPixels<Pixel> pixels(destination);
  if (!pixels.map || !pelLevelTable) return;
  PerspectiveSpan<2>(left, right, count, pixels);
}

// The translucency overlay: the overlay level in attribute 1 picks the row
// through which the destination passes. On 8-bit screens the level is
// dithered over the screen and the rows are those of the table in the
// texture word (at least 33 of them); on 32-bit screens each colour byte
// passes through the level blend table and byte 3 stays.
template <class Pixel>
struct OverlayPixels {
  explicit OverlayPixels(uint8_t* destination) : out(reinterpret_cast<Pixel*>(destination)) {}
  void Mask(uint32_t*) const {}
  void operator()(const uint32_t* value) {
    Pixel& pixel = out[i];
    if constexpr (sizeof(Pixel) == 1) {
      const uint32_t level = std::min<uint32_t>(DitheredLevel(value[0], x + i, y), PEL_LEVEL_BLEND_ROWS - 1);
      pixel = table[level * 256 + pixel];
    } else {
      const uint8_t* row = pelLevelBlendTable[LevelRow(static_cast<int32_t>(value[0]) >> 16)];
      pixel = KeepByte3(pixel, ThroughRow(pixel, row));
    }
    ++i;
  }
  const uint8_t* table = static_cast<const uint8_t*>(pelPolygon.texture8);
  Pixel* out;
  int32_t i = 0;
  int32_t x = pelSpanLeft, y = pelScanline;
};

template <class Pixel>
void OverlaySpan(uint8_t* destination, int32_t count, const pelEdge* left, const pelEdge* right) {
  OverlayPixels<Pixel> pixels(destination);
  if (sizeof(Pixel) == 1 && !pixels.table) return;
  PerspectiveSpan<1>(left, right, count, pixels);
}

}  // namespace

extern "C" {

// X(method, window, dithered, key, light) for each textured routine that
// both depths have; key kZero stands for the 32-bit routines' alpha 0.
#define PEL_TEXTURE_ROUTINES(X)                          \
  X(1000, false, false, kNone, kNone)                    \
  X(1040, false, true, kNone, kFlat)                     \
  X(1080, false, true, kNone, kAttribute)                \
  X(1140, false, false, kNone, kFlat)                    \
  X(1180, false, false, kNone, kAttribute)               \
  X(1800, true, false, kNone, kNone)                     \
  X(1840, true, false, kNone, kFlat)                     \
  X(1880, true, false, kNone, kAttribute)                \
  X(2000, false, false, kZero, kNone)                    \
  X(2040, false, false, kZero, kFlat)                    \
  X(2080, false, false, kZero, kAttribute)               \
  X(2880, true, false, kZero, kAttribute)

#define PEL_DEFINE_TEXTURE_ROUTINES(method, window, dithered, key, light)                         \
  void pelFill8_##method(PEL_FILL_ARGS) {                                                         \
    TextureSpan<uint8_t, window, dithered, Key::key, Light::light>(destination, count, left, right); \
  }                                                                                               \
  void pelFillWide_##method(PEL_FILL_ARGS) {                                                      \
    TextureSpan<uint32_t, window, dithered, Key::key == Key::kZero ? Key::kAlpha : Key::kNone,    \
                Light::light>(destination, count, left, right);                                  \
  }
PEL_TEXTURE_ROUTINES(PEL_DEFINE_TEXTURE_ROUTINES)
#undef PEL_DEFINE_TEXTURE_ROUTINES
#undef PEL_TEXTURE_ROUTINES

void pelFill8_1300(PEL_FILL_ARGS) {
  TextureSpan<uint8_t, false, false, Key::kNone, Light::kDepthCue>(destination, count, left, right);
}

void pelFill8_0600B(PEL_FILL_ARGS) { LightMapSpan<uint8_t>(destination, count, left, right); }
void pelFillWide_0600B(PEL_FILL_ARGS) { LightMapSpan<uint32_t>(destination, count, left, right); }
void pelFill8_0A40(PEL_FILL_ARGS) { OverlaySpan<uint8_t>(destination, count, left, right); }
void pelFillWide_0A40(PEL_FILL_ARGS) { OverlaySpan<uint32_t>(destination, count, left, right); }

}  // extern "C"
