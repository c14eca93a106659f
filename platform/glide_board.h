// The 3dfx Glide 2.x board interface: the calls through which the engine's
// Glide back end opens a board, keeps textures in its memory and draws, and
// the reader of ".3df" Glide texture files. A table of entry points stands
// for the board's library; the form this platform gives finds no board (the
// hardware query reports none, a window never opens) and no ".3df" reader
// (every file reads as missing), and every other call does nothing. A
// program or a test may install a board of its own.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

extern "C" {

// A vertex as the board takes it: screen position, colour, depth, alpha and
// the perspective values of each texture unit.
struct GrTmuVertex {
  float sow, tow, oow;
};
struct GrVertex {
  float x, y, z;
  float r, g, b;
  float ooz;
  float a;
  float oow;
  GrTmuVertex tmuvtx[3];
};

// A texture as the board's memory holds it: its mip levels (smallest and
// largest level of detail), aspect ratio, format and texel data.
struct GrTexInfo {
  int32_t smallLod, largeLod, aspectRatio, format;
  void* data;
};

struct GrSstConfig {
  int32_t type;  // 1: a board that draws into a window
};
struct GrHwConfiguration {
  int32_t numSst;
  GrSstConfig sst[4];
};

// A locked frame buffer: its pixels and the bytes from row to row.
struct GrLfbInfo {
  int32_t size;
  void* lfbPtr;
  uint32_t strideInBytes;
  int32_t writeMode;
  int32_t origin;
};

// A ".3df" file: its header, the 1024-byte table (NCC or palette) and the
// texel data the loader reads into the caller's block.
struct Gu3dfHeader {
  uint32_t width, height;
  int32_t smallLod, largeLod, aspectRatio, format;
};
struct Gu3dfInfo {
  Gu3dfHeader header;
  uint8_t table[1024];
  void* data;
  uint32_t memRequired;
};

struct GlideBoard {
  void (*grGlideGetVersion)(char* version);
  void (*grGlideInit)(void);
  int32_t (*grSstQueryHardware)(GrHwConfiguration* configuration);
  void (*grSstSelect)(int32_t board);
  int32_t (*grSstWinOpen)(HWND window, int32_t resolution, int32_t refresh, int32_t colourFormat, int32_t origin,
                          int32_t colourBuffers, int32_t auxBuffers);
  void (*grSstWinClose)(void);
  int32_t (*grSstScreenWidth)(void);
  int32_t (*grSstScreenHeight)(void);
  void (*grClipWindow)(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
  void (*grColorCombine)(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert);
  void (*grAlphaCombine)(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert);
  void (*grAlphaBlendFunction)(int32_t rgbSource, int32_t rgbDestination, int32_t alphaSource,
                               int32_t alphaDestination);
  void (*grConstantColorValue)(uint32_t colour);
  void (*grFogMode)(int32_t mode);
  void (*grFogColorValue)(uint32_t colour);
  void (*grTexCombine)(int32_t tmu, int32_t rgbFunction, int32_t rgbFactor, int32_t alphaFunction,
                       int32_t alphaFactor, int32_t rgbInvert, int32_t alphaInvert);
  void (*grTexClampMode)(int32_t tmu, int32_t s, int32_t t);
  void (*grTexFilterMode)(int32_t tmu, int32_t minify, int32_t magnify);
  void (*grTexMipMapMode)(int32_t tmu, int32_t mode, int32_t lodBlend);
  uint32_t (*grTexMinAddress)(int32_t tmu);
  uint32_t (*grTexMaxAddress)(int32_t tmu);
  uint32_t (*grTexCalcMemRequired)(int32_t smallLod, int32_t largeLod, int32_t aspectRatio, int32_t format);
  void (*grTexDownloadMipMap)(int32_t tmu, uint32_t start, uint32_t evenOdd, GrTexInfo* info);
  void (*grTexDownloadTable)(int32_t tmu, int32_t type, void* table);
  void (*grTexSource)(int32_t tmu, uint32_t start, uint32_t evenOdd, GrTexInfo* info);
  void (*grDrawPolygon)(int32_t count, const int32_t* indices, const GrVertex* vertices);
  void (*grDrawLine)(const GrVertex* a, const GrVertex* b);
  void (*grDrawPoint)(const GrVertex* p);
  int32_t (*grLfbLock)(int32_t type, int32_t buffer, int32_t writeMode, int32_t origin, int32_t pixelPipeline,
                       GrLfbInfo* info);
  int32_t (*grLfbUnlock)(int32_t type, int32_t buffer);
  int32_t (*gu3dfGetInfo)(const char* name, Gu3dfInfo* info);
  int32_t (*gu3dfLoad)(const char* name, Gu3dfInfo* info);
};

// The board in use: the one installed, else the form that finds no board.
PLATFORM_API const GlideBoard* GlideBoard_Current(void);
// Installs a board (null: back to the form that finds none).
PLATFORM_API void GlideBoard_Install(const GlideBoard* board);

}  // extern "C"
