// The lens flare's elements: where each image lies in the flare textures
// and where it goes on the screen. Entry 0 is the sun; 1 to 18 the flare.
// Shared by the renderer and the writer of the flare textures.
#pragma once

#include <cstdint>

struct FlareElement {
  int32_t u, v, w, h;  // texel rectangle
  int32_t position;    // along the flare axis: 0 the sun, 256 the screen centre
  int32_t dx, dy;      // screen offsets in 1/256 of the scale factors
  int32_t texture;     // 0 or 1 of the current pair
};
constexpr int32_t FLARE_ELEMENTS = 19;

// For 8-bit screens (texture rows of 256 levels) and for true-colour screens.
inline constexpr FlareElement rendererFlareTable8[FLARE_ELEMENTS] = {
    {0, 214, 166, 166, 0, 0, 0, 0},      {152, 380, 52, 52, -103, 0, 0, 0}, {0, 380, 114, 114, 0, 0, 0, 0},
    {178, 67, 25, 25, 169, 0, 0, 0},     {166, 304, 76, 76, 190, 0, 0, 0},  {114, 418, 38, 38, 204, 0, 0, 0},
    {178, 92, 25, 25, 276, 0, 0, 0},     {192, 141, 8, 8, 341, 0, 0, 0},    {178, 141, 14, 14, 438, 0, 0, 0},
    {204, 380, 51, 51, 486, 0, 0, 0},    {166, 214, 90, 90, 501, 0, 0, 0},  {178, 42, 25, 25, 507, 0, 0, 0},
    {114, 380, 38, 38, 569, 0, 0, 0},    {178, 117, 24, 24, 577, 0, 0, 0},  {48, 42, 130, 130, 691, 0, 0, 0},
    {34, 172, 189, 42, 790, 0, -108, 0}, {33, 0, 189, 42, 790, 0, 108, 0},  {208, 20, 48, 173, 790, -105, 0, 0},
    {0, 20, 48, 173, 790, 105, 0, 0},
};

inline constexpr FlareElement rendererFlareTable32[FLARE_ELEMENTS] = {
    {47, 45, 161, 161, 0, 0, 0, 1},      {204, 166, 52, 52, -103, 0, 0, 0}, {130, 0, 114, 114, 0, 0, 0, 0},
    {155, 114, 25, 25, 169, 0, 0, 0},    {128, 139, 76, 76, 190, 0, 0, 0},  {90, 168, 38, 38, 204, 0, 0, 0},
    {90, 206, 25, 25, 276, 0, 0, 0},     {115, 206, 8, 8, 341, 0, 0, 0},    {115, 215, 14, 14, 438, 0, 0, 0},
    {204, 114, 51, 51, 486, 0, 0, 0},    {0, 130, 90, 90, 501, 0, 0, 0},    {130, 114, 25, 25, 507, 0, 0, 0},
    {90, 130, 38, 38, 569, 0, 0, 0},     {180, 114, 24, 24, 577, 0, 0, 0},  {0, 0, 130, 130, 691, 0, 0, 0},
    {35, 214, 188, 42, 790, 0, -107, 1}, {36, 0, 186, 42, 790, 0, 107, 1},  {209, 20, 47, 173, 790, -104, 0, 1},
    {0, 20, 47, 173, 790, 104, 0, 1},
};

