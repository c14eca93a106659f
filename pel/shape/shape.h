// Shapes: the .3DW file layout, the located working form that drawing runs,
// and the operations that locate, share and release a shape image.
//
// A shape file is loaded whole into one tracked block (area 1) and located in
// place. The image keeps the file's size, so every chunk and item keeps its
// length and the colour passes can step over them. What locating changes:
//
//   - a chunk's first word is the index of its row in the chunk routine table,
//     which is indexed by chunk type, so the checked type itself is the index;
//   - the offset word of Jump and Call, and word 0 of an AttributeSet's values,
//     become offsets from the image base (of the target chunk, and of the +8
//     field of a texture item);
//   - the method word of a Polygon becomes the index of its 32-byte
//     render-method record (the byte offset divided by 32);
//   - references that need a pointer go to the shape's side table, a tracked
//     block of pointers attached to the image (so it is locked and freed with
//     it); the image word holds the slot number: level words 4 and 8 (vertex
//     and face normal tables), texture items' +8 and +12 (8-bit and 32-bit
//     textures), child items' +8 (the child's shape, null until an object of
//     the shape has loaded it).
//
// Every word is little-endian and may sit at any byte offset (items are not
// padded to words), so words are read and written with pelGet32/pelPut32.
//
// A located image has been checked: offsets and sizes lie inside the image,
// chunk and item types, test operators, stipple numbers and attribute set
// numbers are inside their tables, vertex and normal indices are
// below their level's counts, Jump and Call targets are chunk starts of the
// same level, a test chunk is followed by an 8-byte chunk, and the header with
// its level list, the item list and every level's chunk stream do not overlap.
// Drawing can still reach the 0xFFFFFFFF word that ends a stream (after the
// last chunk, or by skipping it) and must end the level there; it must also
// bound the nesting of Calls, which a file can make endless, and pass over an
// Oscillator whose field is not a position or an angle.
#pragma once

#include <cstdint>

#include "pel/core/bytes.h"
#include "pel/pel_api.h"
#include "pel/scene/object.h"

extern "C" {

// Header (64 bytes): byte offsets of the fields the library reads.
enum : uint32_t {
  PEL_SHAPE_MAX_EXTENT = 0x20,    // i32 radius of the model's bounding sphere
  PEL_SHAPE_VERTEX_COUNT = 0x24,  // u32 vertex slots; 0 = an empty shape
  PEL_SHAPE_ITEM_LIST = 0x30,     // u32 offset of the item list
  PEL_SHAPE_INFO = 0x34,          // u32 offset of the information block
  PEL_SHAPE_LEVEL_LIST = 0x40,    // level entries {i32 threshold, i32 offset from the entry}
  PEL_SHAPE_HEADER_BYTES = 0x40,
  PEL_SHAPE_LEVEL_ENTRY_BYTES = 8,
};

// Ends the level list (as a threshold), a chunk stream and the item list.
constexpr uint32_t PEL_SHAPE_END = 0xFFFFFFFFu;

// Level block: byte offsets.
enum : uint32_t {
  PEL_LEVEL_VERTEX_COUNT = 0,    // slots used by the level; size of its vertex normal table
  PEL_LEVEL_VERTEX_NORMALS = 4,  // located: side slot of the vertex normal table
  PEL_LEVEL_FACE_NORMALS = 8,    // face-slot count; located: side slot of the face normal table
  PEL_LEVEL_CHUNKS = 12,
};

// Items: a type and a size word, then the item's fields (byte offsets from the
// item's start). Child and point items end with 24 bytes of placement: i32 x,
// y, z, then i32 x, y, z angles in 16-bit angle units.
enum : uint32_t {
  PEL_ITEM_TEXTURE = 0,
  PEL_ITEM_CHILD = 1,
  PEL_ITEM_POINT = 2,
  PEL_ITEM_TYPE_COUNT = 3,
};
enum : uint32_t {
  PEL_ITEM_SIZE = 4,
  PEL_TEXTURE_REF8 = 8,    // located: side slot of the 8-bit texture
  PEL_TEXTURE_REF32 = 12,  // located: side slot of the 32-bit texture
  PEL_TEXTURE_NAME = 16,
  PEL_CHILD_SHAPE = 8,  // located: side slot of the child's shape
  PEL_CHILD_FILE = 12,  // file name (padded), then the point name (padded)
  PEL_POINT_NAME = 8,
  PEL_ITEM_PLACEMENT_BYTES = 24,
};

enum pelChunkType : uint32_t {
  PEL_CHUNK_END = 0,
  PEL_CHUNK_VERTICES = 1,
  PEL_CHUNK_ATTRIBUTE_SET = 2,
  PEL_CHUNK_POLYGON = 3,
  PEL_CHUNK_VARIABLE_TEST = 8,
  PEL_CHUNK_FACING_TEST = 9,
  PEL_CHUNK_DEPTH_TEST = 10,
  PEL_CHUNK_JUMP = 11,
  PEL_CHUNK_CALL = 12,
  PEL_CHUNK_STIPPLE = 16,
  PEL_CHUNK_SPRITE = 17,
  PEL_CHUNK_MAPPED_POLYGON = 18,
  PEL_CHUNK_LINE = 19,
  PEL_CHUNK_LIT_LINE = 20,
  PEL_CHUNK_POINT = 21,
  PEL_CHUNK_SPAN_PARAMETERS = 22,
  PEL_CHUNK_METHOD_VARIANT = 23,
  PEL_CHUNK_SUB_OBJECT = 24,
  PEL_CHUNK_SHADE_TABLE = 25,
  PEL_CHUNK_FIXED_SPRITE = 26,
  PEL_CHUNK_OSCILLATOR = 27,
  PEL_CHUNK_MODULATION_SWITCH = 28,
  PEL_CHUNK_TYPE_COUNT = 29,
};

// Render-method records are 32 bytes; the 8-bit table, the larger, has 384.
constexpr uint32_t PEL_METHOD_RECORD_BYTES = 32;
constexpr uint32_t PEL_METHOD_RECORD_COUNT = 384;
// Attribute sets 0-9 (set 10 is reached only through set 9).
constexpr uint32_t PEL_ATTRIBUTE_SET_COUNT = 10;

// An entry of a level's vertex or face normal table: a unit vector with 9
// fraction bits (512 = 1.0), then the cached light intensity of a vertex.
struct pelNormal {
  int16_t x, y, z;
  uint16_t intensity;
};
static_assert(sizeof(pelNormal) == 8, "a normal entry is 8 bytes");

// A vertex's normal accumulator in the shared normal buffer.
struct pelNormalSum {
  uint32_t count;
  int32_t x, y, z;
};
static_assert(sizeof(pelNormalSum) == 16, "a normal accumulator is 16 bytes");

// Bytes of a checked chunk, file or located form.
uint32_t pelChunkBytes(const uint8_t* chunk);

// The side table of a located image (null for an image that needs none) and
// the reference that the slot word at `offset` of the image names.
void** pelShapeSlots(const void* shape);
void* pelShapeReference(const void* shape, uint32_t offset);

// The loader's parse operation for shapes: checks the image and locates it in
// place. Returns the image, or frees it and returns null when it is refused.
void* PELLOCATESHAPE(void* image, const char* key);
// The loader's reuse operation: the extra locks a shared shape takes for the
// blocks it owns; pelReleaseShape drops them when an object lets go of it.
void pelLockShape(void* shape);
void pelReleaseShape(void* shape);
// Loads and attaches the child objects that the shape's item list names; the
// name is the shape's key, whose folder the child files are found in. 0 when
// the object's tree would hold more child objects in all than a shape object
// may have: its children are gone again and the object is to be refused.
int32_t pelCreateShapeChildren(const char* shapeName, pelObject* object);
// The shape-lock switch: on, except while pelCreateShapeChildren attaches
// children (they hold their own lock), so that attaching takes none.
extern bool pelShapeLockOn;

// The shared shape loaded by name (key: the path, upper-cased name, ".3DW").
PEL_API void* _pelShapeLoad(const char* name);
PEL_API void* PELSHAPELOAD(const char* name);

// Header and item-list queries of the scene objects. A block too short for a
// header gives 0 and null.
int32_t pelShapeMaxExtent(const void* shape);
void* pelShapeInfo(void* shape);
// The position and angles of the first child or point item whose point name
// equals `name`; false when there is none.
bool pelFindShapePoint(const void* shape, const char* name, int32_t position[3], uint16_t angles[3]);

}  // extern "C"
