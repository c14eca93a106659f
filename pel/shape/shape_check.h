// The check of a shape file before it is located: everything locating, the
// accessors and drawing rely on, read from the file form without changing it.
#pragma once

#include <cstdint>

namespace pel {

struct ShapeCheck {
  const char* fault;   // null when the image is sound, else what is wrong
  uint32_t slotCount;  // side-table slots the located image needs
};

ShapeCheck CheckShape(const uint8_t* image, uint32_t imageBytes);

}  // namespace pel
