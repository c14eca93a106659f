// The paths of the files a shape names: its textures and child shapes lie in
// the shape's own folder.
#pragma once

#include <cstddef>

namespace pel {

// The size of the path buffer; a path that does not fit is not used.
constexpr size_t kShapePathBytes = 256;

// The shape's key up to and including its last '\', followed by the item's
// file name (the name alone when the key has no '\'). False when the path
// with its terminator does not fit kShapePathBytes.
bool ShapeItemPath(char* out, const char* key, const char* name);

}  // namespace pel
