// Rendered-image tests: the picture in the selected memory screen compared
// with a reference PNG kept in the source tree.
//
// On a mismatch the actual picture is written beside the reference, with
// ".actual.png" in place of ".png", so that the two can be looked at side by
// side.
// After a deliberate change to drawing, run the tests with
// QOR_UPDATE_REFERENCES=1 to rewrite the references, and review them before
// committing.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qortest {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue per pixel, top row first
};

// 256 palette entries of red, green and blue.
using Palette = std::array<std::array<uint8_t, 3>, 256>;

// The drawing area of the selected memory screen: 8-bit pixels through the
// palette, 32-bit pixels as 0x00RRGGBB.
Image CaptureScreen(const Palette& palette);
Image CaptureScreen32();
// An image of pixels as 0xRRGGBB words (the top byte ignored), rows top first.
Image ImageFromXrgb(const std::vector<uint32_t>& pixels, int width, int height);

// 8-bit RGB PNG files. ReadPng also takes RGBA files (alpha dropped).
bool WritePng(const std::string& path, const Image& image);
bool ReadPng(const std::string& path, Image* image, std::string* error);

// `reference` is a path in the source tree, e.g. "pel/shape/testdata/cube8.png".
::testing::AssertionResult MatchesReference(const Image& actual, const std::string& reference);

// For pictures a rasteriser of its own draws (a GPU's or Mesa's): a pixel
// differs when a channel differs by more than `channelTolerance`, and the
// picture matches while at most `differingShare` (0 to 1) of its pixels
// differ. Rounding along an edge passes; a missing polygon does not.
struct Tolerance {
  int channelTolerance = 8;
  double differingShare = 0.01;
};
::testing::AssertionResult MatchesReferenceWithin(const Image& actual, const std::string& reference,
                                                  Tolerance tolerance = {});
// The comparison itself: the share of pixels that differ beyond the channel
// tolerance (1 when the sizes differ).
double DifferingShare(const Image& a, const Image& b, int channelTolerance);

}  // namespace qortest
