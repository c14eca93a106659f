// The scene renderer: its detail settings and the drawing state derived from
// them, its start-up once a landscape is loaded, the terrain grid and tiles,
// and one frame of the outside world (RenderScene_).
//
// The sky, sun, cloud layer, roads and shadows are drawn by modules of their
// own, called from the frame at fixed points; their calls are declared at the
// end.
#pragma once

#include <cstdint>

#include "devices/devices.h"
#include "engine/view/render/land_tile.h"
#include "engine/view/render/renderer_links.h"
#include "pel/pel_api.h"

extern "C" {

struct Camera;

// The eleven detail settings, written by the game view every frame through
// SetRenderDetail_ only.
struct RenderDetail {
  int32_t viewingDistance;  // the module link's viewing distance (link slot 2)
  int32_t clouds;
  int32_t landTextureDetail8;
  int32_t landPerspective8;
  int32_t lights;
  int32_t lensFlare;
  int32_t staticObjectsDistance;
  int32_t staticShadowsDistance;
  int32_t roadsDistance;
  int32_t shadowsDistance;
  int32_t movingObjectsDistance;
};
extern RenderDetail rendererDetail;

// Stores the value into the setting and derives the drawing state again.
void SetRenderDetail_(int32_t* setting, int32_t value);
// The derivation alone; the camera's select runs it before every frame.
void rendererApplyDetail_(void);

// The renderer's pixel depth, 8 or 32; also library-table slot 164, which the
// render devices write when they select a surface.
extern int32_t rendererBitsPerPixel;
// 32 with the hardware override, otherwise bits; hands it to the library.
PEL_API int32_t rendererSetBitsPerPixel_(int32_t bits);
// On: mip levels up to 5; off: level 0 only.
void rendererSetMipmapping_(int32_t on);
extern int32_t rendererMaxMipLevel;  // 5 on, 0 off
extern int32_t rendererMipMask;      // 0 on, -1 off
// Dithered (on) or point-sampled (off) texels for methods 0x1080 and 0x1040.
PEL_API void rendererSoftwareBilinear_(int32_t on);
// Makes the 8-bit shading table undithered: each colour's rows 1-3 become
// copies of row 0. Looked up by name by the front end.
PEL_API void rendererNoDither_(void);
// Gives each land tile type's level-0 true-colour texture a memory type by
// its extent in the tile; called once the render device is open.
PEL_API void rendererMissionLoadedInitialisation_(void);
// The g-effect tint of the frame from the red-out and black-out levels.
void rendererApplyGTint_(pelSurface* surface);
extern int32_t rendererBlackOut;  // 0..255, written by the game view
extern int32_t rendererRedOut;

// The colour tables effects select before they draw: two puff tables and
// the fire table, and the tables the trails shade through at each depth.
// Each holds 256 rows of 256 bytes: at 8 bits per pixel the colours of the
// mission's effect table, at 32 bits channel values.
struct EffectColourTables {
  const uint8_t* puff[2];
  const uint8_t* fire;
  const uint8_t* shade8;
  const uint8_t* shade32;
};
extern EffectColourTables rendererEffectColourTables;
// Builds the 8-bit tables from the mission's effect table (and the fixed
// true-colour ones once); rendererInit_ calls it.
void rendererBuildEffectTables_(void);
// Points the tables at those of the renderer's depth; the derivation of the
// detail settings calls it.
void rendererSelectEffectTables_(void);

// Derived distances, in world units.
extern int32_t _g_lDepthCueDistance;
extern int32_t _g_lLandscapeDistance;  // the library's second landscape distance
extern uint32_t _g_ulMaxViewingDistance;
extern float _g_fPerspectiveDistance;
extern int32_t rendererPolygonThreshold;  // for method bit 0x200000 polygons
extern uint32_t rendererSkyMethod;
extern uint32_t rendererCloudMethods[2];

// Which words of a LandTileRecord the terrain draws with.
enum RendererTextureBase : int32_t {
  RENDERER_TEXTURES_FIRST = 0,   // the 8-bit images, one per mip level
  RENDERER_TEXTURES_SECOND = 1,  // the true-colour images, one per mip level
  RENDERER_TEXTURES_LAST = 2,    // the record's last word, a palette colour
};

// Terrain drawing state derived from the settings: the texture base, the
// vertex attribute offsets (bytes into the vertex record) and five methods.
struct RendererTerrainState {
  int32_t textureBase;
  int32_t intensityOffset;
  int32_t fogOffset;
  int32_t visibilityOffset;
  int32_t farOffset;
  uint32_t plainMethod;
  uint32_t perspectiveMethod;
  uint32_t nearClipMethod;
  uint32_t fogMethod;
  uint32_t farFogMethod;
};
extern RendererTerrainState rendererTerrain;

// The lens-flare textures loaded at start-up and the pair of the current depth.
extern void* rendererFlareTextures8[2];
extern void* rendererFlareTextures32[2];
extern void** rendererFlarePair;

// k^2 for k = -255..255 at [k + 255].
extern uint32_t rendererSquares[511];
extern pelObject* rendererAmbientLight;
// The blob texture and the silhouette canvas of the shadows.
extern void* rendererBlobTexture;
extern void* rendererShadowCanvas;

// Builds the renderer's tables, textures and lights for a loaded landscape.
// Declared in land_tile.h (the theatre libraries call it).

// A node of the visible-tile lists.
struct RenderTileNode {
  uint8_t x;  // relative to regionMinX
  uint8_t z;  // relative to regionMinZ
  RenderTileNode* next;
  RenderTileNode* previous;
  int32_t key;  // squared distance to the camera, 1/256 tiles
};
constexpr int32_t RENDERER_NODE_POOL = 16384;
constexpr int32_t RENDERER_WINDOW = 127;     // tiles a side, at most
constexpr int32_t RENDERER_GRID_ROWS = 130;  // grid point rows, one spare first
constexpr int32_t RENDERER_GRID_COLUMNS = 128;
extern RenderTileNode* rendererNodePool;

// Frame state.
extern Camera* rendererCamera;
extern pelObject* rendererCameraObject;
extern int32_t* _p_longViewerMatrix;
extern int32_t regionMinX, regionMinZ, regionMaxX, regionMaxZ;
extern int32_t rendererCameraTileX, rendererCameraTileZ;
extern int32_t tileDistance;
extern uint32_t rendererShadowColour;
extern uint32_t rendererHazeColour;  // reset each frame, set by the cloud layer
extern int32_t rendererFlareFade;    // reset each frame, read by the lens flare

// The footprint of the view on the ground: up to 12 (x, z) points, then
// their count.
struct RenderFootprint {
  int32_t points[12][2];
  int32_t count;
};

void RenderScene_(Camera* camera, int32_t time);
void rendererViewFootprint_(pelObject* camera, RenderFootprint* polygon);
int32_t rendererClipFootprint_(RenderFootprint* polygon);
int32_t rendererBuildTileList_(pelObject* camera);
// The visible tile list's sentinel, nearest tile first.
extern RenderTileNode rendererVisibleTiles;

// Terrain: the grid points of the frame's scan rows, and one tile.
void DBLongFillPrecalcArray_(pelSurface* surface, int32_t minX, int32_t minZ, const int32_t* corner,
                             const uint8_t* heightMap, devVertex* points);
void DBLongFillPrecalcArrayProjected_(pelSurface* surface, int32_t minX, int32_t minZ, const int32_t* corner,
                                      const uint8_t* heightMap, devVertex* points);
void rendererDrawTerrainTile_(pelSurface* surface, int32_t x, int32_t z);
// The grid point buffer and its flags: row = tile z - regionMinZ + 1, column
// = tile x - regionMinX.
extern devVertex _g_LandBuff[RENDERER_GRID_ROWS][RENDERER_GRID_COLUMNS];
extern uint8_t _g_PointFlag[RENDERER_GRID_ROWS][RENDERER_GRID_COLUMNS];
constexpr uint8_t RENDERER_POINT_UNSET = 0xFF;
constexpr uint8_t RENDERER_POINT_NEAR = 1;
constexpr uint8_t RENDERER_POINT_PERSPECTIVE = 2;
constexpr uint8_t RENDERER_POINT_FOG = 4;
constexpr uint8_t RENDERER_POINT_FAR_FOG = 8;
// Per grid point: visibility (255 clear), fog (0 none), light intensity, and
// the screen position the mip level is measured with.
struct RenderPointShade {
  uint8_t visibility, fog, intensity;
  int32_t screenX, screenY;
};
extern RenderPointShade rendererPointShade[RENDERER_GRID_ROWS][RENDERER_GRID_COLUMNS];
// Which mip level a tile's screen size picks, before the maximum level.
int32_t rendererMipLevel(int32_t size);

// Tiles and their objects (absolute tile coordinates unless stated).
void rendererDrawFarTile_(pelSurface* surface, int32_t x, int32_t z);
void rendererDrawNearTiles_(pelSurface* surface, const int32_t* x, const int32_t* z);
void rendererDrawTileGround_(int32_t x, int32_t z, int32_t slot);
void rendererDrawTileObjects_(int32_t x, int32_t z, int32_t slot);
void rendererClaimTileObjects_(int32_t x, int32_t z);  // relative coordinates
void rendererDrawStaticShadow_(GameObject3D* entry, pelObject* light, int32_t groundHeight);
// How many objects one tile draws at most.
constexpr int32_t RENDERER_TILE_OBJECTS = 255;
// The moving objects' claim flag, set while an object waits for its tile.
constexpr uint16_t RENDERER_CLAIMED = 0x4000;

// The renderer's own pseudo-random numbers for its drawing effects (the
// terrain ripple); never the library's generator, so drawing leaves the
// simulation's numbers alone.
uint32_t rendererRandom_(void);
// Fills the ripple offsets for a screen pitch and moves the ripple phase on,
// and fills the product table of the filtered overlay.
void rendererRippleStep_(int32_t pitch);

// Modules of their own, called by the frame.
// Sky and cloud layer: the sky strip selects the camera with its yaw at 0 and
// returns the view matrix.
// (sky_clouds.h holds the rest of the sky, cloud and flare modules.)
void rendererBuildSky_(const int32_t* bandTable);
int32_t* rendererDrawSky_(Camera* camera, pelObject* cameraObject);
void cloudDrawLayer_(pelSurface* surface, pelObject* cameraObject, int32_t time);
typedef void (*cloudTileFn)(pelSurface* surface, int32_t x, int32_t z);
extern cloudTileFn cloudDrawTile;  // the per-tile piece the layer chose this frame
extern uint32_t rendererFogColour;  // the fog grey level in all four bytes
// Sun, moon and lens flare.
void rendererDrawSun_(pelObject* sunLight, pelObject* cameraObject);
void rendererLoadFlareTextures_(void);
// Roads and shadows.
struct RoadMeshCache;
extern RoadMeshCache* rendererRoadCache;
void rendererRoadCacheInit_(RoadMeshCache* cache);
void rendererDrawRoadArc_(uint32_t reference, int16_t x, int16_t z, RoadMeshCache* cache);
void rendererPlaceShadows_(void);
void rendererDrawTileShadows_(pelSurface* surface, int32_t x, int32_t z);
void rendererResetShadows_(void);
// Screenshots: the current screen as a Targa file, the given name or the next
// numbered one ("%X.tga", 00000000.tga to 00000063.tga, then round again).
void rendererSaveScreenshot_(const char* name);
// The number of the next numbered screenshot.
extern uint32_t rendererShotCounter;

}  // extern "C"
