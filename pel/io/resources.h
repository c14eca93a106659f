// Resources loaded by name: the typed loader that shares every loaded block by
// its key with a lock count, the loaders of textures, palettes with their
// colour gradients and fonts, the readers of their files, the placeholder
// textures that stand in for missing ones, and the palette helpers.
#pragma once

#include "pel/core/hooks.h"

extern "C" {

// A palette as the library and the display hooks use it: a 4-byte header
// (not read) and 256 entries with 8-bit values.
struct pelPaletteEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t flags;
};
struct pelPalette {
  uint8_t header[4];
  pelPaletteEntry entries[256];
};
static_assert(sizeof(pelPalette) == 1028, "a palette block is 1028 bytes");

// Turns a freshly loaded file into the resource. It may put a new block in
// place of the file (freeing the file itself) and returns the resulting block;
// when it refuses the file it frees it and returns null.
typedef void* (*pelLoaderParseFn)(void* file, const char* key);
// Called with a block that is already loaded and was just locked again.
typedef void (*pelLoaderReuseFn)(void* block);

// One resource type of the typed loader.
struct pelLoaderType {
  uint32_t area;            // area of the type's blocks x 8
  pelLoaderParseFn parse;   // or null: the file is the resource
  pelLoaderReuseFn reuse;   // or null
  char extension[8];        // a dot and up to 6 characters, zero-padded
  uint32_t alignment;       // alignment of the loaded file
};

enum : int32_t {
  PEL_LOADER_SHAPE,
  PEL_LOADER_TEXTURE8,
  PEL_LOADER_PALETTE,
  PEL_LOADER_GRADIENTS,
  PEL_LOADER_FONT,
  PEL_LOADER_TGA,
  PEL_LOADER_T32,
  PEL_LOADER_COUNT
};
extern const pelLoaderType pelLoaderTypes[PEL_LOADER_COUNT];

// File and resource sizes.
constexpr uint32_t PEL_TEXTURE8_BYTES = 256 * 256;
constexpr uint32_t PEL_TEXTURE32_BYTES = 256 * 256 * 4;
constexpr uint32_t PEL_COL_FILE_BYTES = 256 * 3;
// The shading table starts two rows into the gradient file and has 256 rows.
constexpr uint32_t PEL_GRADIENT_OFFSET = 512;
constexpr uint32_t PEL_GRADIENT_FILE_BYTES = PEL_GRADIENT_OFFSET + 256 * 256;
constexpr uint32_t PEL_FONT_HEADER_BYTES = 20;
constexpr uint32_t PEL_FONT_ROW_BYTES = 128 * 4;
constexpr uint32_t PEL_FONT_MAX_CELL_WIDTH = 32;

// The key of a resource: the name without its extension (a '.' after the last
// '\'), in upper case, followed by the type's extension. out needs room for
// the name's length plus 8.
void pelMakeResourceKey(char* out, const char* name, const char* extension);
// Loads a resource of the type, or locks and returns the block already loaded
// under the same key. Null when the file cannot be loaded or is refused.
void* pelTypedLoad(const pelLoaderType* type, const char* name);

PEL_API void* _pelTextureLoad(const char* name);
PEL_API void* PELTEXTURELOAD(const char* name);
PEL_API void* _pelTextureTgaLoad(const char* name);
PEL_API void* PELTEXTURETGALOAD(const char* name);
PEL_API pelPalette* _pelPaletteLoad(const char* name);
PEL_API pelPalette* PELPALETTELOAD(const char* name);
void* _pelFontLoad(const char* name);

// The palette index nearest to the colour, skipping the reserved system
// colours at both ends; of equally near entries the lower index wins.
int32_t _pelNearestColour(const pelPalette* palette, int32_t red, int32_t green, int32_t blue);
// Copies a ready 65536-byte table into the transparency table.
void _pelSetTransparencyTable(const void* table);

// Readers and checks that the loader table uses as parse functions.
void* pelReadCol(void* file, const char* key);
void* pelReadTga(void* file, const char* key);
void* pelCheckGradients(void* file, const char* key);
void* pelCheckFont(void* file, const char* key);
void* pelPadTexture8(void* file, const char* key);
void* pelPadTexture32(void* file, const char* key);

// The placeholder textures, made on first need and kept in the state block.
void* pelPlaceholder8(void);
void* pelPlaceholder32(void);

}  // extern "C"
