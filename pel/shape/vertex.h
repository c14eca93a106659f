// The vertex record of the polygon pipeline. Shapes keep one per vertex slot
// in the shared vertex buffer of the library state.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct pelVertex {
  int32_t x, y, z;           // camera space, 8 fraction bits; z is the depth
  int32_t screenX, screenY;  // whole pixels
  int32_t reciprocalDepth;   // its upper 16 bits are the depth-buffer value
  int32_t attributes[7];     // attribute words, as the render method needs them
  pelVertex* next;           // ring links
  pelVertex* previous;
  // While a shape is drawn the vertex's slot number; while a shape is located
  // the vertex's model coordinates inside the shape image.
  union {
    uint32_t slot;
    const uint8_t* model;
  };
};

// Plug-ins and the game's renderer build vertex records of their own: the
// thirteen words before the links keep their byte offsets (the attribute
// words start at 0x18), and the links and the slot come last.
static_assert(offsetof(pelVertex, screenX) == 0x0C && offsetof(pelVertex, reciprocalDepth) == 0x14);
static_assert(offsetof(pelVertex, attributes) == 0x18 && sizeof(pelVertex::attributes) == 0x1C);
static_assert(offsetof(pelVertex, next) >= 0x34 && offsetof(pelVertex, previous) > offsetof(pelVertex, next) &&
              offsetof(pelVertex, slot) > offsetof(pelVertex, previous) &&
              sizeof(pelVertex) == offsetof(pelVertex, slot) + sizeof(void*));

}  // extern "C"
