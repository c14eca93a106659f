// The library table: the only way the render device plug-ins and the front
// end's data library reach the 3D library, which they never link against.
//
// The engine puts the table's address into the first word of every record it
// hands such a library; the library reads slot n as the n-th pointer-sized
// word and calls a function slot with the arguments of the operation it holds.
// The order of the slots is an interface between deliverables and never
// changes. A slot holds the forwarding form of an operation (so an allocation
// through it with no area chosen lands in area 11) or the address of a library
// data object; slot 170 holds 0 and ends the table.
#pragma once

#include "pel/pel_api.h"

extern "C" {

constexpr int PEL_LIBRARY_TABLE_SLOTS = 171;

PEL_API const uintptr_t pelLibraryTable[PEL_LIBRARY_TABLE_SLOTS];

// Slots by number, for the libraries that call through the table.
enum pelLibrarySlot : int32_t {
  PEL_SLOT_WORK_BUFFER_A = 0,
  PEL_SLOT_FONT7X7 = 1,
  PEL_SLOT_WORK_BUFFER_B = 2,
  PEL_SLOT_WORK_BUFFER_C = 3,
  PEL_SLOT_FONT12X24 = 4,
  PEL_SLOT_LIBRARY_STATE = 5,
  PEL_SLOT_SCREEN_STATE = 6,
  PEL_SLOT_DRAW_STATISTICS = 7,
  PEL_SLOT_SHADING_FUNCTIONS = 8,
  PEL_SLOT_RENDER_FUNCTIONS = 9,
  PEL_SLOT_HOOKS = 10,
  PEL_SLOT_POLYGON_STATE = 11,
  PEL_SLOT_STR_CAT = 15,
  PEL_SLOT_STR_CHR = 16,
  PEL_SLOT_STR_CMP = 17,
  PEL_SLOT_STR_CPY = 18,
  PEL_SLOT_STR_LEN = 19,
  PEL_SLOT_LOAD_FILE = 22,
  PEL_SLOT_TEXTURE_LOAD = 40,
  PEL_SLOT_TEXTURE_TGA_LOAD = 41,
  PEL_SLOT_FOPEN = 43,
  PEL_SLOT_FCLOSE = 44,
  PEL_SLOT_MEM_ALLOC = 56,
  PEL_SLOT_MEM_FREE = 57,
  PEL_SLOT_MEM_REALLOC = 58,
  PEL_SLOT_MEM_NAME = 60,
  PEL_SLOT_MEM_SET_NAME = 61,
  PEL_SLOT_MEM_TYPE = 62,
  PEL_SLOT_MEM_SET_TYPE = 63,
  PEL_SLOT_MEM_SET = 64,
  PEL_SLOT_MEM_CPY = 65,
  PEL_SLOT_MEM_GET_AREA = 66,
  PEL_SLOT_MEM_SET_AREA = 67,
  PEL_SLOT_DRAW_POLY = 72,
  PEL_SLOT_PRINT = 77,
  PEL_SLOT_SELECT_MEMORY_SCREEN = 78,
  PEL_SLOT_SET_PALETTE = 96,
  PEL_SLOT_NEAREST_COLOUR = 98,
  PEL_SLOT_REMAP_SHAPE = 99,
  PEL_SLOT_REMAP_ALL_SHAPES = 100,
  PEL_SLOT_SHOW_SCREEN = 157,
  PEL_SLOT_POOL_INSTALL = 158,
  PEL_SLOT_POOL_CREATE = 159,
  PEL_SLOT_POOL_FREE_ALL = 160,
  PEL_SLOT_KIND_POLYGON = 161,
  PEL_SLOT_SHADE_OFFSET = 162,
  PEL_SLOT_POLYGON_HARDWARE_OVERRIDE = 163,
  PEL_SLOT_RENDERER_DEPTH = 164,
  PEL_SLOT_SET_BITS_PER_PIXEL = 165,
  PEL_SLOT_SET_MY_CLIP_AREA = 166,
  PEL_SLOT_FILL_METHODS = 167,
  PEL_SLOT_SPAN_STATE = 168,
  PEL_SLOT_PIXEL_DEPTH_INDEX = 169,
  PEL_SLOT_END = 170,
};

// Bytes in each of the work buffers A, B and C: static blocks that no library
// operation touches, kept for the plug-ins.
constexpr uint32_t PEL_WORK_BUFFER_BYTES = 4096;

}  // extern "C"
