// The library's own fill methods: the landscape span routines (flat, dithered
// shading, translucency over the destination, depth cue, affine textures with
// windows and transparent texels, the terrain renderer's gradient, overlay and
// ripple effects), the perspective texture span routines of both pixel
// depths, the scaled-image kinds, and the registration that puts them into
// the fill-method and kind tables at every renderer initialisation.
//
// Every span routine has the generic filler's span-routine signature: the
// first pixel, the width, one per-pixel step per integer attribute (none for
// the perspective routines, which read pelSpanGradients), the left and the
// right edge record. Method names are the method bits in hex: pelFill8_0C40
// draws method 0x0C40 on 8-bit screens, pelFillWide_0C40 on 32-bit screens.
#pragma once

#include "pel/fill/generic_filler.h"
#include "pel/pel_api.h"
#include "pel/raster/render_functions.h"

extern "C" {

// The tables the landscape routines read besides the colour tables. The
// mission loader of a theatre library fills the mix, 8-bit depth-cue and level
// blend tables from the mission file; the scene renderer fills the level
// dither table at its start-up; the terrain renderer fills the gradient
// dither table, the ripple offsets and the product table before it draws.

// [a][b]: the colour shown for the pair of colours a and b.
PEL_API uint8_t pelMixTable[256][256];
// Fog on 8-bit screens: [depth-cue level][colour].
PEL_API uint8_t pelDepthCueTable8[256][256];
// Overlay rows of the 32-bit overlays: [level 0-32][channel value].
constexpr int32_t PEL_LEVEL_BLEND_ROWS = 33;
PEL_API uint8_t pelLevelBlendTable[PEL_LEVEL_BLEND_ROWS][256];
// Dithered overlay levels: a quarter of 2048 bytes per line phase (y & 3);
// in it entry 16 x level + sixteenth holds four bytes, byte x & 3 the whole
// level 0-32 that the pixel shows.
constexpr int32_t PEL_LEVEL_DITHER_BYTES = 8192;
PEL_API uint8_t pelLevelDitherTable[PEL_LEVEL_DITHER_BYTES];
// Colours of the terrain renderer's dithered gradient: a quarter of 1024
// bytes per line phase.
constexpr int32_t PEL_GRADIENT_DITHER_BYTES = 4096;
PEL_API uint8_t pelGradientDitherTable[PEL_GRADIENT_DITHER_BYTES];
// The ripple: eight signed pixel offsets and the phase 0-7 that runs on from
// span to span.
PEL_API int32_t pelRippleOffsets[8];
PEL_API uint32_t pelRipplePhase;
// The filtered level overlay's products: entry [d + 16][f] = d x f + 128 for
// d = -16..16 and f = 0..255.
PEL_API int32_t pelProductTable[33][256];

// Installs the generic filler and registers the library's fill methods and
// kinds, overwriting the entries it names.
PEL_API void rendererRegisterLandscapeFillers_(void);

#define PEL_DECLARE_FILL(name)                                                                      \
  void name(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, \
            const pelEdge* right);

// X(method) for every method of the affine landscape routines with a routine
// at each depth; the routines of one depth only are listed beside them.
#define PEL_LANDSCAPE_BOTH_DEPTHS(X) \
  X(0000) X(0040) X(0140) X(0080) X(0180) X(0200) X(0880) X(0A80) X(0C00) X(0C40) X(0C80) X(0F80) X(1C00) \
  X(1C40) X(1C80) X(1400) X(1440) X(1100) X(1D00) X(0600)
#define PEL_LANDSCAPE_8_ONLY(X) X(0380) X(0800) X(0F00) X(0700)
#define PEL_LANDSCAPE_WIDE_ONLY(X) X(1480)
// The perspective routines; 0x1300 has no 32-bit routine.
#define PEL_PERSPECTIVE_BOTH_DEPTHS(X) \
  X(1000) X(1040) X(1080) X(1140) X(1180) X(1800) X(1840) X(1880) X(2000) X(2040) X(2080) X(2880) X(0600B) X(0A40)
#define PEL_PERSPECTIVE_8_ONLY(X) X(1300)

#define PEL_DECLARE_FILL8(method) PEL_DECLARE_FILL(pelFill8_##method)
#define PEL_DECLARE_FILL_WIDE(method) PEL_DECLARE_FILL(pelFillWide_##method)
PEL_LANDSCAPE_BOTH_DEPTHS(PEL_DECLARE_FILL8)
PEL_LANDSCAPE_BOTH_DEPTHS(PEL_DECLARE_FILL_WIDE)
PEL_LANDSCAPE_8_ONLY(PEL_DECLARE_FILL8)
PEL_LANDSCAPE_WIDE_ONLY(PEL_DECLARE_FILL_WIDE)
PEL_PERSPECTIVE_BOTH_DEPTHS(PEL_DECLARE_FILL8)
PEL_PERSPECTIVE_BOTH_DEPTHS(PEL_DECLARE_FILL_WIDE)
PEL_PERSPECTIVE_8_ONLY(PEL_DECLARE_FILL8)
#undef PEL_DECLARE_FILL8
#undef PEL_DECLARE_FILL_WIDE
#undef PEL_DECLARE_FILL

// The kind routines: scaled screen-aligned images from a kind record.
// Kind 2: opaque copy of texels of the screen's own depth.
void pelKindCopy(pelKindPolygon* record);
// Kinds 1 and 0x10 at 8 bits: the current shading table [texel][dest].
void pelKind8Table(pelKindPolygon* record);
// Kinds 5, 0x0C and 0x14 at 8 bits: the texel darkened by the shade offset,
// then the current shading table [level][dest].
void pelKind8Level(pelKindPolygon* record);
// Kind 3 at 8 bits: the four neighbouring texel levels filtered.
void pelKind8Filtered(pelKindPolygon* record);
// Kinds 1 and 0x10 at 32 bits: texel channels added, saturating.
void pelKindWideAdd(pelKindPolygon* record);
// Kinds 5 and 0x14 at 32 bits: texel channels less the shade offset added.
void pelKindWideOffsetAdd(pelKindPolygon* record);
// Kind 0x0C at 32 bits: the texel level less the shade offset lights every
// channel through the current shading table.
void pelKindWideLevel(pelKindPolygon* record);
// Kind 3 at 32 bits: each channel through its own block of the current
// shading table.
void pelKindWideChannels(pelKindPolygon* record);

}  // extern "C"
