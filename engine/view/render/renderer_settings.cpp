// The renderer's detail settings and the drawing state derived from them, its
// pixel depth, mipmapping, sampling and dithering switches, the g-effect tint,
// and its start-up once a theatre library has loaded a landscape.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/objects/start_services.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/sky_clouds.h"
#include "pel/pel.h"

extern "C" {

// Holds the renderer's settings and turns them into the distances, method numbers and vertex
// offsets that drawing reads. rendererApplyDetail_ does the deriving from the detail record, the
// pixel depth and the hardware override; SetRenderDetail_ stores a value and runs it at once,
// while rendererSetBitsPerPixel_ does not, so a depth change reaches the derived state at the next
// rendererApplyDetail_. The remaining switches act directly on globals, the fill method table or
// the shade table. rendererInit_ builds the tables and allocations that frames depend on.
RenderDetail rendererDetail;
int32_t rendererBlackOut;
int32_t rendererRedOut;
int32_t rendererBitsPerPixel = 32;
int32_t rendererMaxMipLevel = 5;
int32_t rendererMipMask = 0;

int32_t _g_lDepthCueDistance;
int32_t _g_lLandscapeDistance;
uint32_t _g_ulMaxViewingDistance;
float _g_fPerspectiveDistance = 262144.0f;
int32_t rendererPolygonThreshold;
uint32_t rendererSkyMethod;
uint32_t rendererCloudMethods[2];
RendererTerrainState rendererTerrain;

void* rendererFlareTextures8[2];
void* rendererFlareTextures32[2];
void** rendererFlarePair = rendererFlareTextures32;

// Squares of -255 to 255, indexed by the value plus 255, so that signed differences need no
// absolute value first.
uint32_t rendererSquares[511];
pelObject* rendererAmbientLight;
void* rendererBlobTexture;
void* rendererShadowCanvas;
// Allocated once in rendererInit_ and reused by each tile list; while it is null,
// rendererBuildTileList_ returns 0 and no tiles are drawn.
RenderTileNode* rendererNodePool;

}  // extern "C"

namespace {

constexpr uint8_t kOrderedDither[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// Byte offsets of the vertex attribute words (0x18 is the first).
constexpr int32_t kAttribute0 = 0x18, kAttribute1 = 0x1C, kAttribute2 = 0x20, kAttribute3 = 0x24,
                  kAttribute4 = 0x28;

// Spreads a level's 16 fractional steps over a 4 by 4 pattern: a cell takes the next level when
// the fraction exceeds its threshold. For level 10 and fraction 8, the thresholds 0 to 7 pass, so
// half the cells get 11 and the average is 10.5. Fraction 0 raises no cell.
void FillCloudDitherTable() {
  for (int p = 0; p < 4; ++p)
    for (int q = 0; q < 4; ++q)
      for (int l = 0; l < 32; ++l)
        for (int s = 0; s < 16; ++s)
          pelLevelDitherTable[2048 * p + 64 * l + 4 * s + q] =
              static_cast<uint8_t>(s > kOrderedDither[4 * p + q] ? std::min(32, l + 1) : l);
}

// The blob texture of the shadows, the silhouette canvas (64 KB in the
// devices' area, cleared) and the shadows' per-frame lists.
void LoadRendererTextures() {
  rendererBlobTexture = PELTEXTURELOAD("Alpha2@.tm");
  // Selects the memory area for the allocation that follows, so it must come first.
  PELMEMSETAREA(10);
  rendererShadowCanvas = PELMEMALLOC(0x10000);
  // If the allocation fails the canvas stays null, and naming and clearing are skipped.
  if (rendererShadowCanvas) {
    PELMEMSETNAME(rendererShadowCanvas, "Blank@#.t32");
    std::memset(rendererShadowCanvas, 0, 0x10000);
  }
  rendererResetShadows_();
}

}  // namespace

extern "C" {

// Pass a field of rendererDetail: the state is derived from that record, so a value stored
// elsewhere would change nothing else.
void SetRenderDetail_(int32_t* setting, int32_t value) {
  *setting = value;
  rendererApplyDetail_();
}

// Recomputes the derived state from scratch, so it can be called again after any change of
// setting.
void rendererApplyDetail_(void) {
  const int32_t view = rendererDetail.viewingDistance;
  // At 65536 units per tile, a viewing distance of 0 still gives 8 tiles here, then 17 and 23 on
  // the next two lines. The footprint adds 20 more to the first, reaching 28.
  _g_lDepthCueDistance = view + 0x80000;
  _g_lLandscapeDistance = view + 0x110000;
  _g_ulMaxViewingDistance = static_cast<uint32_t>(view) + 0x170000u;
  rendererSkyMethod = 0x200800;
  rendererPolygonThreshold = 0x800;
  rendererSelectEffectTables_();

  RendererTerrainState& t = rendererTerrain;
  if (rendererBitsPerPixel == 32) {
    rendererFlarePair = rendererFlareTextures32;
    // Values are assigned by position, so they must follow the declaration order of
    // RendererTerrainState.
    t = {RENDERER_TEXTURES_SECOND, kAttribute2, kAttribute3, kAttribute4, kAttribute0,
         0x40000C80, 0x40001080, 0x40201080, 0x40000F80, 0x40000200};
  } else if (rendererBitsPerPixel == 8) {
    rendererFlarePair = rendererFlareTextures8;
    t.farFogMethod = 0x40000200;
    if (rendererDetail.landTextureDetail8) {
      t.textureBase = RENDERER_TEXTURES_FIRST;
      t.intensityOffset = kAttribute2;
      t.fogOffset = kAttribute3;
      t.visibilityOffset = kAttribute4;
      t.farOffset = kAttribute0;
      t.plainMethod = 0x40000C80;
      t.fogMethod = 0x40000F80;
      const bool perspective = rendererDetail.landPerspective8 != 0;
      // Without perspective this falls back to the plain method, and the near-clip method follows
      // the same choice.
      t.perspectiveMethod = perspective ? 0x40001080 : 0x40000C80;
      t.nearClipMethod = perspective ? 0x40201080 : 0x40200C80;
    } else {
      t.textureBase = RENDERER_TEXTURES_LAST;
      t.intensityOffset = kAttribute0;
      t.fogOffset = kAttribute1;
      t.visibilityOffset = kAttribute2;
      t.farOffset = kAttribute0;
      // Plain and perspective share one method here, so landPerspective8 has no effect without
      // land texture detail.
      t.plainMethod = t.perspectiveMethod = 0x40000080;
      t.nearClipMethod = 0x40200080;
      t.fogMethod = 0x40000380;
    }
  }
  // Other depths keep the terrain state they had.

  if (_PolygonHardwareOverride) {
    // Three times the software value (3 * 262144).
    _g_fPerspectiveDistance = 786432.0f;
    rendererCloudMethods[0] = 0x200A00;
    rendererCloudMethods[1] = 0xA00;
  } else {
    _g_fPerspectiveDistance = 262144.0f;
    rendererCloudMethods[0] = 0x200A40;
    rendererCloudMethods[1] = 0xA80;
  }
}

// Under the hardware override the requested depth is ignored and 32 is used. The stored value is
// the one passed on, so the renderer and the library agree. The result is 1 in either case.
int32_t rendererSetBitsPerPixel_(int32_t bits) {
  rendererBitsPerPixel = _PolygonHardwareOverride ? 32 : bits;
  _pelSetBitsPerPixel(rendererBitsPerPixel);
  return 1;
}

// Off sets the highest level to 0 and the mask to all ones; the two are changed together and must
// stay paired.
void rendererSetMipmapping_(int32_t on) {
  rendererMaxMipLevel = on ? 5 : 0;
  rendererMipMask = on ? 0 : -1;
}

// Both branches register under the same two method numbers, so polygons keep their method values
// and only the routines behind them change.
void rendererSoftwareBilinear_(int32_t on) {
  if (on) {
    PELSETFILLMETHOD(0x1080, pelFill8_1080, pelFillWide_1080, 0x1B, PEL_FILL_PARAMETER_TEXTURE);
    PELSETFILLMETHOD(0x1040, pelFill8_1040, pelFillWide_1040, 0x1A, PEL_FILL_PARAMETER_TEXTURE);
  } else {
    PELSETFILLMETHOD(0x1080, pelFill8_1180, pelFillWide_1180, 0x1B, PEL_FILL_PARAMETER_TEXTURE);
    PELSETFILLMETHOD(0x1040, pelFill8_1140, pelFillWide_1140, 0x1A, PEL_FILL_PARAMETER_TEXTURE);
  }
}

// Copies row 0 over the other three, so a shade no longer depends on the row. The old rows are
// overwritten, and nothing here restores them.
void rendererNoDither_(void) {
  // Each colour's 256 bytes are four rows of 64 shade levels.
  for (auto& colour : pelShadeTable8)
    for (int row = 1; row < 4; ++row) std::memcpy(&colour[64 * row], &colour[0], 64);
}

// Gives each land tile type's 32-bit texture a memory type chosen by the larger of its two
// coordinate spans, read from the type's first orientation. Does nothing until land tiles are
// loaded.
void rendererMissionLoadedInitialisation_(void) {
  if (!renderer_landTiles) return;
  for (int32_t type = 0; type < renderer_landTileTypeCount; ++type) {
    const LandTileRecord& r = renderer_landTiles[type * LAND_TILE_ORIENTATIONS];
    void* texture = r.texture32[0];
    if (!texture) continue;
    // Subtracting in 64 bits keeps the difference of two 32-bit coordinates from overflowing.
    const uint32_t u = static_cast<uint32_t>(std::abs(static_cast<int64_t>(r.first[1]) - r.first[0]));
    const uint32_t v = static_cast<uint32_t>(std::abs(static_cast<int64_t>(r.second[2]) - r.second[0]));
    uint32_t type32 = 4;
    // The limits are strict: a span of exactly 0x800000 falls to the next test and gives 2, and
    // one of exactly 0x400000 gives 4.
    if (u > 0x800000 || v > 0x800000)
      type32 = 0;
    else if (u > 0x400000 || v > 0x400000)
      type32 = 2;
    PELMEMSETTYPE(texture, type32);
  }
}

// Red-out lowers green and blue, then black-out scales all three, so the effects combine. With
// both at 128, red is 255 * 127 >> 8 = 126 and the others 126 * 127 >> 8 = 62. With both at 0
// white is sent, which clears an earlier tint.
void rendererApplyGTint_(pelSurface* surface) {
  uint32_t red = 255, green = 255, blue = 255;
  if (rendererRedOut) {
    // Only the low byte counts, which keeps the subtraction from going below zero.
    const uint32_t s = 255u - static_cast<uint32_t>(rendererRedOut & 0xFF);
    green = blue = (s * 255) >> 8;
  }
  if (rendererBlackOut) {
    const uint32_t keep = 255u - static_cast<uint32_t>(rendererBlackOut & 0xFF);
    red = (red * keep) >> 8;
    green = (green * keep) >> 8;
    blue = (blue * keep) >> 8;
  }
  if (surface && surface->surfSetTint) surface->surfSetTint(surface, (red << 16) | (green << 8) | blue);
}

void rendererInit_(void) {
  FillCloudDitherTable();
  rendererBuildSky_(rendererSkyBandTable);
  LoadRendererTextures();
  rendererLoadFlareTextures_();
  rendererBuildEffectTables_();
  PELSETFILLMETHOD(0x0800, pelFill8_0800, pelFillWide_0080, 3, PEL_FILL_PARAMETER_COLOUR);
  PELSETFILLMETHOD(0x0880, pelFill8_0880, pelFillWide_0880, 0, PEL_FILL_PARAMETER_TEXTURE);
  PELSETFILLMETHOD(0x0A80, pelFill8_0A80, pelFillWide_0A80, 1, PEL_FILL_PARAMETER_COLOUR);
  PELSETFILLMETHOD(0x0A40, pelFill8_0A40, pelFillWide_0A40, 0x19, PEL_FILL_PARAMETER_COLOUR);
  for (int32_t k = -255; k <= 255; ++k) rendererSquares[k + 255] = static_cast<uint32_t>(k * k);
  // The node pool is sized by its nodes, so that it holds all of them with
  // 64-bit links.
  rendererNodePool = static_cast<RenderTileNode*>(PELMEMALLOC(RENDERER_NODE_POOL * sizeof(RenderTileNode)));
  // RenderScene_ inserts this light again in each frame, after clearing the object list.
  rendererAmbientLight = PELCREATELIGHT(PEL_KIND_AMBIENT_LIGHT, 100, 0);
  rendererRoadCacheInit_(rendererRoadCache);
}

}  // extern "C"
