// The library frame: the one state block, the system set-up, the pixel depth,
// the renderer's constant tables and the fillers' clip rectangle.
#pragma once

#include "pel/core/hooks.h"
#include "platform/win32_types.h"

extern "C" {

struct pelObject;

// Flag bits of pelLibraryState::flags.
enum : uint32_t {
  PEL_FLAG_SYSTEM_SET_UP = 1u << 0,
  PEL_FLAG_TRACE_ON = 1u << 1,
};

// The library's state block, handed to plug-ins through library-table slot 5.
// The words keep their order; words that hold addresses are pointer-sized.
struct pelLibraryState {
  uint32_t flags;                   //  1 bit 0 set up, bit 1 trace on
  void* vertexBuffer;               //  2 shared pelVertex buffer
  uint8_t* vertexFlags;             //  3 shared per-vertex flag bytes
  pelObject** lightList;            //  4 lights inserted this frame
  pelObject** soundList;            //  5 sound objects inserted this frame
  uint32_t areaSelector;            //  6 area of the next allocation x 8, 0 = none
  uint32_t lightCount;              //  7
  uint32_t soundCount;              //  8
  void* normalBuffer;               //  9 shared normal accumulators
  uint32_t methodBits;              // 10 render-method bits of the object drawn
  uint32_t modeFlags;               // 11 flag word of the current render functions
  int32_t focalScaleX;              // 12
  int32_t focalScaleY;              // 13
  uint32_t outlineColour;           // 14
  uint32_t lightsPresent;           // 15 an omni or spot light is inserted
  int32_t range;                    // 16 camera range
  int32_t negativeRange;            // 17
  pelObject** pickObjectDest;       // 18 receives the picked object
  uint8_t* gradientTables;          // 19 512 bytes into the loaded .CG
  int32_t* objectMatrix;            // 20 matrix of the object being drawn
  int32_t cameraPosition[3];        // 21-23
  int32_t cameraMatrix[9];          // 24-32 row-major view matrix
  uint32_t* reciprocals;            // 33 pelReciprocals64K
  uint32_t objectExtra;             // 34 bytes appended to every object record
  int32_t pickX;                    // 35
  int32_t pickY;                    // 36
  int32_t* pickIdDest;              // 37 receives the picked polygon's id
  int32_t parallelDivisor;          // 38 0 = perspective
  void* placeholder8;               // 39 texture for missing 8-bit textures
  uint32_t hostBytes;               // 40 bytes obtained from the host
  int32_t traceLevel;               // 41 0 at the top, one less per nesting
  void* currentPalette;             // 42 palette block last set on the display
  uint32_t reserved43[3];           // 43-45 read and written by nothing
  int32_t forcedDetail;             // 46 0 = detail by distance
  void* placeholder32;              // 47 texture for missing true-colour textures
  uint32_t alignment;               // 48 alignment of the next allocation
  void* subObjectStack;             // 49 save stack of sub-object drawing
  pelObject* drawList;              // 50 first object of the draw list
  void* freedBlock;                 // 51 block being freed (read by the trace)
  uint32_t transparentTexelMask;    // 52 applied to true-colour texels of alpha 0
  uint32_t reservedColours;         // 53 system colours kept at each palette end
  uint32_t effectsDisabled;         // 54
  uint32_t allocCount;              // 55 tracked allocations since the last restore
  uint32_t freeCount;               // 56 tracked frees since the last restore
};

PEL_API pelLibraryState pelState;

// The 21 system entry points handed over by pelSetSystemFunctions, in order.
struct pelSystemFunctionSet {
  HDC (*CreateDCA)(const char* driver, const char* device, const char* output, const void* init);
  HPALETTE (*CreatePalette)(const LOGPALETTE* palette);
  BOOL (*DeleteDC)(HDC dc);
  BOOL (*DeleteObject)(HGDIOBJ object);
  LRESULT (*DispatchMessageA)(const MSG* message);
  HDC (*GetDC)(HWND window);
  UINT (*GetSystemPaletteEntries)(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
  BOOL (*PeekMessageA)(MSG* message, HWND window, UINT first, UINT last, UINT remove);
  BOOL (*PostMessageA)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  UINT (*RealizePalette)(HDC dc);
  int32_t (*ReleaseDC)(HWND window, HDC dc);
  HPALETTE (*SelectPalette)(HDC dc, HPALETTE palette, BOOL background);
  int32_t (*SetDIBitsToDevice)(HDC dc, int32_t x, int32_t y, DWORD width, DWORD height, int32_t srcX,
                               int32_t srcY, UINT startLine, UINT lines, const void* bits,
                               const BITMAPINFO* info, UINT usage);
  int32_t (*StretchDIBits)(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                           int32_t srcY, int32_t srcWidth, int32_t srcHeight, const void* bits,
                           const BITMAPINFO* info, UINT usage, DWORD rop);
  BOOL (*UnrealizeObject)(HGDIOBJ object);
  HFILE (*_lopen)(const char* name, int mode);
  HFILE (*_lclose)(HFILE file);
  HFILE (*_lcreat)(const char* name, int attributes);
  UINT (*_lread)(HFILE file, void* buffer, UINT count);
  UINT (*_lwrite)(HFILE file, const void* buffer, UINT count);
  LONG (*_llseek)(HFILE file, LONG offset, int origin);
};
constexpr int PEL_SYSTEM_FUNCTION_COUNT = 21;
static_assert(sizeof(pelSystemFunctionSet) == PEL_SYSTEM_FUNCTION_COUNT * sizeof(void*));

PEL_API pelSystemFunctionSet pelSystemFunctions;

// Clip rectangle of the fillers: right and bottom exclusive, then the same in
// 24.8 fixed point at pixel centres.
struct pelClipRect {
  int32_t left, top, right, bottom;
  int32_t left8, top8, right8, bottom8;
};
PEL_API pelClipRect pelClipArea;

// 0 for 8-bit, 1 for 16-bit, 2 for 32-bit pixels.
PEL_API uint8_t pelPixelDepthIndex;

// Reciprocal tables. pelReciprocals2048 is preceded by a 0 word so that entry
// -1 reads 0; the pointer addresses entry 0.
PEL_API int32_t* const pelReciprocals2048;
PEL_API float pelFloatReciprocals2048[2048];

// Float constants the fillers read, computed at renderer initialisation.
struct pelFloatConstantSet {
  float one;            // 1.0
  float oneOver2p24;    // 2^-24
  float textureScale;   // 2^28
  float textureUnscale; // 2^-28
};
PEL_API pelFloatConstantSet pelFloatConstants;

PEL_API uint8_t pelShadeDownTable[16][256];
PEL_API uint8_t pelBrightenTable[16][256];
PEL_API uint8_t pelDarkenTable[16][256];

// System set-up.
PEL_API void pelSetSystemFunctions(int32_t count, ...);
PEL_API void _pelInitSystem(pelAllocFn allocate, pelFreeFn free, pelLoadFileFn loadFile);
PEL_API void _pelInitSystemAlt(pelAllocFn allocate, pelFreeFn free, pelLoadFileFn loadFile);
PEL_API void _pelSetBitsPerPixel(int32_t bits);
PEL_API void PELSETBITSPERPIXEL(int32_t bits);
PEL_API void _pelInitRenderer(void);
PEL_API void _pelSetMyClipArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
PEL_API void PELSETMYCLIPAREA(int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // extern "C"
