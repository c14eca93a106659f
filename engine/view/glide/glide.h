// The Glide back end: a second way of putting the 3D library's output on
// screen, through a 3dfx board (platform/glide_board.h). When open and
// switched on it replaces five of the library's render functions with
// routines that draw through the board, keeps textures in the board's memory
// in fixed-size slots reused least-recently-used, and converts every texture
// the library loads into the ".3df" file of the same name.
//
// Nothing in the game opens it: without a board `_glideInit` and
// `_glideEnable` give 0, the switches return at once and the library's own
// routines draw. Texture conversion does not need an open board.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pel/core/state.h"
#include "pel/pel_api.h"
#include "pel/raster/render_functions.h"
#include "platform/glide_board.h"

extern "C" {

// A texture type: mip levels, aspect ratio and format in the board's codes,
// the size of a texture in texels, and its number of slots (0: a share of
// the memory the fixed types leave).
struct GlideTextureType {
  int32_t smallLod, largeLod, aspectRatio, format;
  uint32_t width, height;
  int32_t slotCount;
  GlideTextureType* next;
};

// What the board's memory holds for a texture: its texture info and table.
struct GlideLoadedTexture {
  GrTexInfo info;
  int32_t tableType;  // -1 none, 0 NCC table, 2 palette
  uint8_t table[1024];
};

struct GlideTextureHandle {
  GlideLoadedTexture* texture;
  uint32_t zero;
};

struct GlideSlot;

// The back end's record of a converted texture: the loaded texture, its
// texture type and the slot it is resident in. A block's 32-bit type word
// holds a handle of it (see glidebackend::HandleOf), never its address.
struct GlideTextureInfo {
  uint32_t reserved;
  GlideTextureHandle* texture;
  uint32_t reserved2;
  int32_t type;
  GlideSlot* slot;
};

// Where a slot lies in the board's memory, and the texture last downloaded.
struct GlideSlotHandle {
  GrTexInfo* texture;
  uint32_t start;
};

struct GlideSlot {
  uint32_t reserved;
  GlideSlotHandle* handle;
  uint32_t age;  // uses of its type since it was last selected
  int32_t type;
  GlideTextureInfo* owner;
};

struct GlideSlotGroup {
  uint32_t width, height;
  int32_t slotCount;
  int32_t type;
  GlideSlot* slots;
};

// A resolution the back end offers; a record whose valid word is 0 ends the list.
struct GlideResolution {
  uint32_t code, width, height, valid;
};

// The current texture type: the type textures loaded from now on get. A
// trail clears it while it draws.
extern int32_t glideTextureType;

PEL_API GlideResolution* _glideGetResolutions(void);
PEL_API void _glideSetResolution(int32_t code);
PEL_API int32_t _glideInit(void);
PEL_API int32_t _glideEnable(void);
PEL_API void _glideDisable(void);
PEL_API void _glideUseSoftware(void);
PEL_API void _glideUseHardware(void);
// Converts a texture block with the current type; the handle attached to the
// block's type word, or 0 when nothing was attached. The 3D library's
// texture hook while the back end has started.
PEL_API uint32_t _glideLoadTexture(void* block);
PEL_API void _glideLoadTextureWithType(void* block, int32_t type);

// Internal.
int32_t glideOpen(void);
int32_t glideAddTextureType(int32_t smallLod, int32_t largeLod, int32_t aspectRatio, int32_t format, uint32_t width,
                            uint32_t height, int32_t slotCount);
void glideBuildSlots(void);
void glideForgetResident(void);
void glideUseTexture(void* block);
[[noreturn]] void glideAssertFailed(const char* expression, int32_t line);

// The drawing routines installed while switched (render-function slots 0,
// 1, 2, 4 and 6).
int32_t glideGetPixel(int32_t offset);
int32_t glidePlot(int32_t offset);
void glideLine(pelVertex* a, pelVertex* b, uint32_t flags);
int32_t glidePolygon(pelVertex* top, uint32_t flags, int32_t topY, int32_t bottomY);
int32_t glideSprite(pelVertex* top, uint32_t flags, int32_t topY, int32_t bottomY);

}  // extern "C"

#define GLIDE_ASSERT(expression) ((expression) ? (void)0 : glideAssertFailed(#expression, __LINE__))

namespace glidebackend {

constexpr int32_t kMaxPolygonVertices = 16;

// The module's state.
struct State {
  int32_t opened = 0, windowOpen = 0, enabled = 0, switched = 0;
  int32_t resolution = 7;
  HWND window = nullptr;  // for boards that draw into a window; never set
  int32_t width = 0, height = 0;
  GlideResolution resolutions[2] = {};
  std::vector<std::unique_ptr<GlideTextureType>> types;
  int32_t numberSignType = 0, atSignType = 0;
  std::vector<GlideSlotGroup> groups;
  std::vector<std::vector<GlideSlot>> slots;
  std::vector<std::vector<GlideSlotHandle>> slotHandles;
  // The library's render functions, clip area and depth while switched.
  pelGetPixelFn savedGetPixel = nullptr;
  pelPlotFn savedPlot = nullptr;
  pelLineFn savedLine = nullptr;
  pelRasteriseFn savedPolygon = nullptr;
  pelRasteriseFn savedSprite = nullptr;
  pelClipRect savedClip = {};
  bool clipSaved = false;
  int32_t savedBits = 8;
  // The board state last set, so that each call is made only on a change.
  int32_t textureMode = -1, colourMode = -1, alphaMode = -1, fogMode = -1;
  uint32_t constantColour = 0, fogColour = 0;
  bool constantSet = false, fogColourSet = false;
  // The converted textures; handle k stands for records[k - kHandleBase].
  std::vector<std::unique_ptr<GlideTextureInfo>> records;
  std::vector<std::unique_ptr<GlideTextureHandle>> handles;
  std::vector<std::unique_ptr<GlideLoadedTexture>> textures;
};

// Handles start well above the small words the renderer and the theatre
// libraries keep in texture blocks' type words (0 to 16).
constexpr uint32_t kHandleBase = 0x47000000u;

State& Current();
// Back to the state at program start (tests).
void ResetForTesting();
// The record of a block's type word, or null.
GlideTextureInfo* InfoOf(const void* block);
const GlideBoard& Board();

}  // namespace glidebackend
