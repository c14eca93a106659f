// The sky strip, the cloud layer with its in-cloud haze, and the sun, moon and
// lens flare, with the records through which a theatre library fills the
// cloud data and reaches the 3D library's shading and blending tables.
//
// The frame calls these at fixed points (renderer.h declares the calls the
// scene renderer makes); the game view calls the haze and the lens flare
// after the scene.
#pragma once

#include <cstdint>

#include "devices/devices.h"
#include "engine/view/render/flare_tables.h"
#include "pel/pel_api.h"

extern "C" {

struct pelObject;

// The cloud data of a mission, read by the theatre library through the
// addresses cloudExternModuleInit_ hands out, in this slot order.
struct CloudModuleLinks {
  uint8_t** cloudMap;      // 0: W x H densities, row-major
  uint8_t** topCover;      // 1: 512 x 512 bits: byte z * 64 + (x >> 3), bit 1 << (x & 7)
  uint8_t** baseCover;     // 2: laid out like the top cover map
  uint32_t* width;         // 3: W, a power of two
  uint32_t* height;        // 4: H, a power of two
  int32_t* topHeight;      // 5: y of the layer's top (negated on load)
  int32_t* baseHeight;     // 6: y of the layer's base
  uint32_t* spare[7];      // 7-13: stored by the theatre library, not read here
};
static_assert(sizeof(CloudModuleLinks) == 14 * sizeof(void*), "the cloud link record has 14 slots");

// Tables of the 3D library and of the mission that the theatre library loads,
// in this slot order. Slots 6 to 9 point at the library's own tables, which
// the theatre library reads into place; the others at pointers it sets.
struct KeshModuleLinks {
  uint8_t** colourTable0;   // 0: 4 KB, 256-byte aligned
  uint8_t** colourTable1;   // 1: 4 KB
  void** unused;            // 2: read by nobody
  uint8_t** colourTable3;   // 3: 4 KB
  uint8_t** cloudBlend8;    // 4: the 8-bit cloud blend table, 33 x 256
  uint32_t* glideValue;     // 5: read by the Glide back end
  uint8_t* fogTable8;       // 6: the 8-bit depth-cue table, 256 levels x 256 colours
  uint8_t* shadeTable8;     // 7: the 8-bit shading table
  uint8_t* mixTable;        // 8: 256 x 256 colour mixing
  uint8_t* cloudBlend32;    // 9: the true-colour cloud blend table, 33 x 256
  uint32_t* fogColour;      // 10: the fog grey level in all four bytes
};
static_assert(sizeof(KeshModuleLinks) == 11 * sizeof(void*), "the kesh link record has 11 slots");

PEL_API void cloudExternModuleInit_(CloudModuleLinks* links);
PEL_API void keshExternModuleInit_(KeshModuleLinks* links);

// The cloud data.
extern uint8_t* cloudMap;
extern uint8_t* cloudTopCover;
extern uint8_t* cloudBaseCover;
extern uint32_t cloudMapWidth, cloudMapHeight;
extern int32_t cloudTopHeight, cloudBaseHeight;
extern uint32_t cloudSpare[7];
// The kesh tables that are pointers of our own.
extern uint8_t* keshColourTable0;
extern uint8_t* keshColourTable1;
extern uint8_t* keshColourTable3;
extern uint8_t* keshCloudBlend8;
extern uint32_t keshGlideValue;

// The sky's band table: pairs {band, elevation angle}, ended by an angle of -1.
constexpr int32_t SKY_BANDS = 22;
extern const int32_t rendererSkyBandTable[2 * SKY_BANDS + 2];
// Two vertices a band entry, left and right, in sky space.
struct SkyVertex {
  int32_t x, y, z;
  uint32_t colour[3];  // 16.16 blue, green, red of the band's palette entry
  uint32_t band;       // band << 16 + 0x8000, the colour at 8 bits per pixel
};
extern SkyVertex rendererSkyVertices[2 * SKY_BANDS];
extern int32_t rendererSkyVertexCount;

// The cloud layer's state. The drift (8.8 cloud map cells) lasts for the
// library's life; the rest is made again each frame.
extern uint32_t cloudDriftX, cloudDriftZ;
extern int32_t cloudField[130][128];
extern int32_t cloudInCloudLevel;  // 0..255, read by the lens flare
extern int32_t cloudMinimumDensity;
extern int32_t cloudPlaneHeight;
// A cloud point: the vertex handed to the device, its density and fade.
struct CloudPoint {
  devVertex vertex;
  int32_t density;
  int32_t fade;
};
extern CloudPoint cloudPoints[130][128];
extern uint8_t cloudPointFlags[130][128];  // 0xFF not computed, 1 before the near plane, 0 drawable
extern uint32_t cloudTemplates[256][4];    // attribute words 0x18..0x24 for each density

// The cover at a camera position from a cover map (bilinear over the four
// map bytes around the cell, each 0 where its cover bit is clear).
int32_t cloudCoverAt_(int32_t x, int32_t z, const uint8_t* cover);
void cloudDrawTileBelow_(pelSurface* surface, int32_t x, int32_t z);
void cloudDrawTileAbove_(pelSurface* surface, int32_t x, int32_t z);
// After the scene: the in-cloud haze drawn in the cockpit view, or left to
// the device as a blend colour.
void rendererDrawCloudHaze_(pelSurface* surface, int32_t inCockpit);

// The sun's screen position this frame; sx holds the marker when the sun is
// not in front of the camera.
constexpr int32_t SUN_NOT_SEEN = 123456;
extern int32_t rendererSunX, rendererSunY;

void rendererDrawMoon_(pelObject* sunLight, pelObject* cameraObject);
void rendererDrawLensFlare_(pelSurface* surface);
void rendererReadPixelColour_(int32_t x, int32_t y, int32_t* out);
uint32_t rendererColourToPixel_(int32_t red, int32_t green, int32_t blue);

}  // extern "C"
