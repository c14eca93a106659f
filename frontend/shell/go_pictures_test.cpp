/*
 * Checks the picture routines by their pixels: drawing goes into the fixture's work surface and
 * single 16-bit pixels are read back, while blending and tinting are checked directly on 32-bit
 * arrays. The expected values follow the routines' integer arithmetic, truncation included, and
 * are cut to the 5 or 6 bits a surface keeps. Picture loading is tested with .TGA files that the
 * tests write themselves, and the later tests cover background sets, conversion to surfaces and
 * file names.
 */
#include "frontend/shell/go_pictures.h"

#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "frontend/shell/shell_fixture.h"
#include "tools/formats/pel_formats.h"

namespace {

using shelltest::ShellTest;

// 565 fields taken back to 8 bits, as the drawing routines read them.
uint32_t Red(uint16_t p) { return (p >> 11) << 3; }
// The bits lost in packing come back as zero, so 100 in a 5-bit field reads as 96. That is why the
// expected values are masked with 0xF8 or 0xFC before comparing.
uint32_t Green(uint16_t p) { return ((p >> 5) & 63) << 2; }
uint32_t Blue(uint16_t p) { return (p & 31) << 3; }

TEST_F(ShellTest, BlitFactorsScaleAndSaturateEachChannel) {
  const uint32_t picture[1] = {0xFF643CC8};  // red 100, green 60, blue 200
  const RECT extent{0, 0, 1, 1};
  // Apart from the GO_COPY row, the columns hold full 8-bit results, truncated or saturated: 100 x
  // 76 / 64 gives 118 and 200 x 3 stops at 255. The checks below cut them to the field width.
  struct Case {
    uint32_t factor, red, green, blue;
  } cases[] = {
      {GO_COPY, 96, 60, 200},            // top 5, 6 and 5 bits kept
      {GO_BRIGHTEN_3, 255, 180, 255},    // x 3, saturating
      {GO_BRIGHTEN_3_2, 150, 90, 255},   // x 3 >> 1
      {GO_BRIGHTEN_76_64, 118, 71, 237}, // x 76 >> 6
      {GO_DARKEN_207, 80, 48, 161},      // x 207 / 256
      {GO_DARKEN_95, 37, 22, 74},        // alpha 0x5F, colour bytes ignored
  };
  for (const Case& c : cases) {
    ASSERT_EQ(goBlitPicture(goWorkSurface, picture, &extent, &extent, 7, 9, c.factor), 1);
    const uint16_t p = Pixel(goWorkSurface, 7, 9);
    EXPECT_EQ(Red(p), c.red & 0xF8) << std::hex << c.factor;
    EXPECT_EQ(Green(p), c.green & 0xFC) << std::hex << c.factor;
    EXPECT_EQ(Blue(p), c.blue & 0xF8) << std::hex << c.factor;
  }
  EXPECT_EQ(goBlitPicture(nullptr, picture, &extent, &extent, 0, 0, GO_COPY), 0);
  EXPECT_EQ(goBlitPicture(goWorkSurface, nullptr, &extent, &extent, 0, 0, GO_COPY), 0);
}

TEST_F(ShellTest, BlitIsCutAtTheSurfaceEdges) {
  std::vector<uint32_t> picture(4 * 4, 0xFFFFFFFF);
  const RECT extent{0, 0, 4, 4};
  // Cleared first, so that white found here later can only come from the second blit.
  SetPixel(goWorkSurface, 0, 1, 0);
  // Hanging over the right and bottom edges and over the left and top edges:
  // only the part on the surface is written.
  EXPECT_EQ(goBlitPicture(goWorkSurface, picture.data(), &extent, &extent, 638, 478, GO_COPY), 1);
  // At (-3, -2) only the picture's column 3 and rows 2 and 3 reach the surface, landing on x 0 and
  // y 0 and 1.
  EXPECT_EQ(goBlitPicture(goWorkSurface, picture.data(), &extent, &extent, -3, -2, GO_COPY), 1);
  EXPECT_EQ(Pixel(goWorkSurface, 639, 479), 0xFFFF);
  EXPECT_EQ(Pixel(goWorkSurface, 0, 1), 0xFFFF);
  EXPECT_EQ(Pixel(goWorkSurface, 1, 1), 0) << "the picture's fourth column lands on x 0";
}

TEST(GoPictureMaths, BlendAndTintFollowTheirFactors) {
  std::vector<uint32_t> d{0xFF000000, 0xFFFFFFFF};
  const std::vector<uint32_t> white{0xFFFFFFFF, 0xFFFFFFFF};
  // The sum is 255 x 192 / 256 = 191 (0xBF) from the source plus nothing from the black
  // destination.
  goBlendPictures(d.data(), white.data(), 1, 1, 192);
  EXPECT_EQ(d[0], 0xFFBFBFBFu) << "white over black at 192 gives 191";
  goBlendPictures(d.data() + 1, white.data(), 1, 1, 0);
  EXPECT_EQ(d[1], 0xFFFEFEFEu) << "alpha 0 leaves the destination x 255 / 256";

  std::vector<uint32_t> t{0x00FFFFFF, 0xFF804020};
  // The first pixel goes in with alpha 0 and comes out opaque. The second gives 128 x 255 / 256 =
  // 127, 64 x 68 / 256 = 17 and 32 x 68 / 256 = 8.
  EXPECT_EQ(goTintPicture(t.data(), 2, 1, 0xFFFF4444), 1);
  EXPECT_EQ(t[0], 0xFFFE4343u) << "red x 255 / 256, green and blue x 68 / 256";
  EXPECT_EQ(t[1], 0xFF7F1108u);
  std::vector<uint32_t> u{0xFF643C0A};
  // Alpha 0 selects the ratio red 3 over green 2: 100, 60 and 10 become 150, 90 and 15.
  EXPECT_EQ(goTintPicture(u.data(), 1, 1, 0x030200), 1);  // x 3 / 2 in floating point
  EXPECT_EQ(u[0], 0xFF965A0Fu);
  // The refusal comes before any write, so u still holds the previous result for the next call.
  EXPECT_EQ(goTintPicture(u.data(), 1, 1, 0x030000), 0) << "alpha 0 needs a divisor";
  EXPECT_EQ(goTintPicture(u.data(), 1, 1, GO_COPY), 1);
  EXPECT_EQ(u[0], 0xFF000000u);
}

TEST_F(ShellTest, FillsClampAndGradeAcrossTheRectangle) {
  // The gradient runs over the clamped width of 10, not the 15 columns asked for: measured from x
  // -5, column 9 would come out at 238 instead of 229.
  RECT r{-5, 470, 10, 500};
  EXPECT_EQ(goFillRect(&r, 0xFF000000, 0xFFFFFFFF), 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 480) << "the caller's rectangle is left clamped";
  EXPECT_EQ(Red(Pixel(goWorkSurface, 0, 470)), 0u);
  EXPECT_EQ(Red(Pixel(goWorkSurface, 9, 479)), 229u & 0xF8) << "255 x 9 / 10";
  EXPECT_EQ(Green(Pixel(goWorkSurface, 5, 475)), 127u & 0xFC) << "255 x 5 / 10";

  // Right and bottom are exclusive, so the frame's last column and row are 103.
  RECT frame{100, 100, 104, 104};
  EXPECT_EQ(goFrameRect(&frame, 0xFFFFFFFF, 0xFFFFFFFF), 1);
  EXPECT_EQ(Pixel(goWorkSurface, 100, 102), 0xFFFF);
  EXPECT_EQ(Pixel(goWorkSurface, 103, 102), 0xFFFF);
  EXPECT_EQ(Pixel(goWorkSurface, 101, 102), 0) << "the inside stays";
  EXPECT_EQ(Pixel(goWorkSurface, 102, 103), 0xFFFF);
  RECT empty{10, 10, 10, 20};
  EXPECT_EQ(goFillRect(&empty, 0xFFFFFFFF, 0xFFFFFFFF), 0);
}

TEST_F(ShellTest, DashedLinesFollowTheirPatternAndClip) {
  const RECT display{0, 0, 640, 480};
  // Bits 0 to 3 of 0x0F light steps 0 to 3, then 8 and 9 as the pattern repeats. Step 10 falls on
  // bit 2, which is set, so its absence shows that the end point is left out and not merely in a
  // gap of the pattern.
  EXPECT_EQ(goDrawLine(0, 0, 10, 0, &display, 0xFFFFFFFF, 0x0F), 1);
  std::vector<int> lit;
  for (int x = 0; x <= 10; ++x)
    if (Pixel(goWorkSurface, x, 0)) lit.push_back(x);
  EXPECT_EQ(lit, (std::vector<int>{0, 1, 2, 3, 8, 9})) << "the far end is not drawn";

  // A line of no length still draws its single point, although longer lines leave out their end
  // point.
  EXPECT_EQ(goDrawLine(5, 5, 5, 5, &display, 0xFFFFFFFF, 0xFF), 1);
  EXPECT_EQ(Pixel(goWorkSurface, 5, 5), 0xFFFF);

  // Clipped to a rectangle; wholly outside draws nothing; the display's own
  // right edge is never passed.
  const RECT box{20, 20, 30, 30};
  EXPECT_EQ(goDrawLine(0, 25, 100, 25, &box, 0xFFFFFFFF, 0xFF), 1);
  EXPECT_EQ(Pixel(goWorkSurface, 19, 25), 0);
  EXPECT_EQ(Pixel(goWorkSurface, 20, 25), 0xFFFF);
  EXPECT_EQ(goDrawLine(0, 0, 10, 10, &box, 0xFFFFFFFF, 0xFF), 0);
  EXPECT_EQ(goDrawLine(630, 479, 700, 479, &display, 0xFFFFFFFF, 0xFF), 1);
  EXPECT_EQ(Pixel(goWorkSurface, 639, 479), 0xFFFF);
}

TEST_F(ShellTest, MaskedPicturesKeepDarkenAndClipRightAndBottom) {
  std::vector<uint32_t> picture(20 * 2, 0xFFFFFFFF), mask(20 * 2, 0xFF000000);
  mask[0] = 0xFFFFFFFF;  // full picture
  mask[1] = 0xFF808080;  // half
  SetPixel(goWorkSurface, 631, 0, 0);
  EXPECT_EQ(goDrawMaskedPicture(goWorkSurface, picture.data(), nullptr, 630, 0, 20, 2), 1);
  EXPECT_EQ(Pixel(goWorkSurface, 639, 1), 0xFFFF) << "the left 10 columns are drawn";
  // A negative left edge is refused outright, unlike goBlitPicture, which cuts the picture there.
  EXPECT_EQ(goDrawMaskedPicture(goWorkSurface, picture.data(), nullptr, -1, 0, 20, 2), 0);

  SetPixel(goWorkSurface, 0, 10, 0);
  SetPixel(goWorkSurface, 1, 10, 0);
  SetPixel(goWorkSurface, 2, 10, 0x1234);
  // The three pixels checked cover the mask's range: 0xFF takes the picture, 0x80 mixes by 127 and
  // 128 over 256, and 0 leaves the surface alone.
  EXPECT_EQ(goDrawMaskedPicture(goWorkSurface, picture.data(), mask.data(), 0, 10, 20, 2), 1);
  EXPECT_EQ(Pixel(goWorkSurface, 0, 10), 0xFFFF);
  EXPECT_EQ(Red(Pixel(goWorkSurface, 1, 10)), 127u & 0xF8) << "(0 x 127 + 255 x 128) >> 8";
  EXPECT_EQ(Pixel(goWorkSurface, 2, 10), 0x1234) << "opaque black in the mask keeps the surface";

  // A mask alone: white makes black, grey darkens.
  SetPixel(goWorkSurface, 0, 20, 0xFFFF);
  SetPixel(goWorkSurface, 1, 20, 0xFFFF);
  EXPECT_EQ(goDrawMaskedPicture(goWorkSurface, nullptr, mask.data(), 0, 20, 2, 1), 1);
  EXPECT_EQ(Pixel(goWorkSurface, 0, 20), 0);
  // A full red field reads as 31 << 3 = 248, and 248 x 127 >> 8 gives 123, of which the field
  // keeps 120.
  EXPECT_EQ(Red(Pixel(goWorkSurface, 1, 20)), (248u * 127 >> 8) & 0xF8);
  EXPECT_EQ(goDrawMaskedPicture(goWorkSurface, nullptr, nullptr, 0, 0, 2, 1), 0);
}

TEST_F(ShellTest, DarkeningScalesThePackedFields) {
  SetPixel(goWorkSurface, 4, 4, 0xFFFF);
  const RECT all{0, 0, 640, 480};
  EXPECT_EQ(goDarkenSurface(goWorkSurface, &all, 127), 1);
  const uint16_t p = Pixel(goWorkSurface, 4, 4);
  // Scaling works on the field itself and not on an 8-bit channel: 31 x 127 / 256 = 15 and, for
  // green, 63 x 127 / 256 = 31.
  EXPECT_EQ(p >> 11, 31 * 127 / 256);
  EXPECT_EQ((p >> 5) & 63, 63 * 127 / 256);
}

TEST_F(ShellTest, PicturesAreRefusedWhenTheyHoldTooFewPixels) {
  qorfmt::TgaImage tga;
  tga.width = 2;
  tga.height = 2;
  tga.topLeft = true;
  tga.pixels = {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C};
  const qorfmt::Bytes bytes = qorfmt::WriteTga(tga);
  dir_.Write("SMALL.TGA", std::string(bytes.begin(), bytes.end()));

  const uint32_t* p = goLoadPicture("SMALL.TGA", 2, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[3], 0xFF0A0B0Cu);
  // goFree answers 1 only for addresses in the allocator's blocks, so it serves here as a test of
  // where the picture lives.
  EXPECT_EQ(goFree(p), 1) << "a file's picture is copied into the allocator";
  // Four pixels make 16 bytes, far short of the 1,228,800 that 640 x 480 needs.
  EXPECT_EQ(goLoadPicture("SMALL.TGA", 640, 480), nullptr) << "a picture smaller than asked for";
  EXPECT_EQ(goLoadPicture("MISSING.TGA", 2, 2), nullptr);

  // A background set whose pictures are missing or too small is black.
  GoBackground set{};
  // A tint is passed as well, but multiplying black leaves it black, so both pictures stay at the
  // fill colour.
  EXPECT_EQ(goBuildBackground(&set, "SMALL.TGA", "MISSING.TGA", 0xFFFF4444), 1);
  ASSERT_NE(set.plain, nullptr);
  EXPECT_EQ(set.plain[640 * 479 + 639], 0xFF000000u);
  EXPECT_EQ(set.blended[0], 0xFF000000u);
  EXPECT_EQ(goFreeBackground(&set), 1);
  EXPECT_EQ(set.plain, nullptr);
}

TEST_F(ShellTest, BackgroundSetsBlendATintedForeground) {
  std::vector<uint32_t> back(640 * 480, 0xFF000000), front(640 * 480, 0xFFFFFFFF);
  auto write = [&](const char* name, const std::vector<uint32_t>& pixels) {
    qorfmt::TgaImage tga;
    tga.width = 640;
    tga.height = 480;
    tga.topLeft = true;
    tga.pixels = pixels;
    const qorfmt::Bytes bytes = qorfmt::WriteTga(tga);
    dir_.Write(name, std::string(bytes.begin(), bytes.end()));
  };
  write("BACK.TGA", back);
  write("FRONT.TGA", front);
  GoBackground set{};
  ASSERT_EQ(goBuildBackground(&set, "BACK.TGA", "FRONT.TGA", 0xFFFF4444), 1);
  EXPECT_EQ(set.plain[100], 0xFF000000u);
  // Tinted white (254, 67, 67) at 192 over black.
  EXPECT_EQ(set.blended[100], 0xFFBE3232u);
}

TEST_F(ShellTest, PicturesBecomeSurfacesInTheDisplayFormat) {
  const uint32_t pixels[2] = {0xFFFF0000, 0xFF0000FF};
  IDirectDrawSurface* s = goMakeSurface(pixels, 2, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Pixel(s, 0, 0), 0xF800);
  EXPECT_EQ(Pixel(s, 1, 0), 0x001F);
  EXPECT_NE(goLockDDSurface(s), nullptr);
  EXPECT_EQ(goUnlockDDSurface(s), 1);
  // The one lock was already given back, so DirectDraw reports an error and the result is 0.
  EXPECT_EQ(goUnlockDDSurface(s), 0) << "not locked";
  s->Release();
  char name[GO_FILE_NAME_BYTES];
  EXPECT_EQ(goGetFileName("MISSIONS\\SARN\\MAP.TGA", name), 1);
  EXPECT_STREQ(name, "MAP.TGA");
}

// A file name longer than the buffer is cut to it, never written past it.
TEST(FileName, ALongNameIsCutToTheBuffer) {
  std::vector<char> name(GO_FILE_NAME_BYTES);
  // The name part is 304 characters long, so the cut at 259 takes away the extension along with
  // the last x's.
  const std::string path = "MISSIONS\\" + std::string(300, 'x') + ".MIS";
  EXPECT_EQ(goGetFileName(path.c_str(), name.data()), 1);
  EXPECT_EQ(std::string(name.data()), std::string(GO_FILE_NAME_BYTES - 1, 'x'));
  EXPECT_EQ(goGetFileName("NOSLASH.MIS", name.data()), 1);
  EXPECT_STREQ(name.data(), "NOSLASH.MIS");
  EXPECT_EQ(goGetFileName(nullptr, name.data()), 0);
}

}  // namespace
