// The tolerant comparison of rendered pictures: rounding along an edge
// passes, a missing polygon fails.
#include <gtest/gtest.h>

#include "testing/reference_image.h"

namespace {

qortest::Image Picture(int width, int height) {
  qortest::Image image{width, height, {}};
  image.rgb.assign(size_t(width) * height * 3, 0);
  return image;
}

void FillRect(qortest::Image& image, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = &image.rgb[(size_t(y) * image.width + x) * 3];
      p[0] = r;
      p[1] = g;
      p[2] = b;
    }
}

TEST(ReferenceImageTolerance, EdgeRoundingPassesAMissingPolygonFails) {
  qortest::Image reference = Picture(100, 100);
  FillRect(reference, 10, 10, 60, 60, 200, 40, 40);
  FillRect(reference, 70, 70, 90, 90, 40, 200, 40);

  // The square's right edge rounded a pixel further, channels off by a few.
  qortest::Image rounded = reference;
  FillRect(rounded, 60, 10, 61, 60, 200, 40, 40);
  for (uint8_t& c : rounded.rgb) c = static_cast<uint8_t>(c > 3 ? c - 3 : c);
  EXPECT_LE(qortest::DifferingShare(rounded, reference, 8), 0.01);

  // The small green square is missing: 4% of the picture.
  qortest::Image missing = reference;
  FillRect(missing, 70, 70, 90, 90, 0, 0, 0);
  EXPECT_GT(qortest::DifferingShare(missing, reference, 8), 0.01);

  // A picture of another size never matches.
  EXPECT_EQ(qortest::DifferingShare(Picture(100, 99), reference, 8), 1.0);
}

}  // namespace
