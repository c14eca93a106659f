/*
 * Draws small bitmaps onto the back buffer of a 640 x 480 test display and reads pixels back to
 * check stretching, colour conversion, clipping and refusals. SetUp installs the display and opens
 * the drawing handle, a test then takes the display at a chosen depth, Draw goes through the
 * surface's device context, and Pixel locks the surface to read one value. The context must be
 * given back before Pixel runs, because a surface whose context is out refuses locks. The last
 * test also checks which thread makes a flipped frame visible.
 */
#include "platform/drawdib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/ddraw.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "testing/test_window.h"
#include "tools/formats/avi_writer.h"

namespace {

// A 640 x 480 display at 16 or 32 bits, flipping, for a test window.
class DrawDibTest : public ::testing::Test {
 protected:
  // The display is replaced before DirectDraw is created, and its mode list holds the two 640 x
  // 480 depths that TakeDisplay asks for.
  void SetUp() override {
    plat::SetDisplayForTesting({{640, 480, 16}, {640, 480, 32}}, {800, 600, 32}, 16u << 20);
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
    drawDib_ = DrawDibOpen();
    ASSERT_NE(drawDib_, nullptr);
  }
  void TearDown() override {
    // Surfaces go before the DirectDraw object that made them, and the display is reset last. The
    // null checks cover a test that stopped before both surfaces existed.
    DrawDibClose(drawDib_);
    if (back_) back_->Release();
    if (front_) front_->Release();
    dd_->SetCooperativeLevel(window_.handle(), DDSCL_NORMAL);
    dd_->Release();
    plat::ResetDisplayForTesting();
  }
  // Exclusive full-screen level comes first, then the mode, then a primary surface with one back
  // buffer. Both surface pointers hold references, so a caller that takes the display again must
  // release them first.
  void TakeDisplay(DWORD bits) {
    ASSERT_EQ(dd_->SetCooperativeLevel(window_.handle(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd_->SetDisplayMode(640, 480, bits), DD_OK);
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.dwBackBufferCount = 1;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    ASSERT_EQ(dd_->CreateSurface(&d, &front_, nullptr), DD_OK);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    ASSERT_EQ(front_->GetAttachedSurface(&caps, &back_), DD_OK);
  }
  // A bitmap's header (with its colours) and its bits.
  struct Bitmap {
    // The colours lie directly behind the header because DrawDibDraw is handed only the header's
    // address and finds an 8-bit bitmap's colour table after it.
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colours[256];
    } info{};
    std::vector<uint8_t> bits;
  };
  static Bitmap Make(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, uint16_t bits,
                     const std::vector<uint32_t>& palette = {}) {
    Bitmap b;
    b.info.header = {40, static_cast<LONG>(width), static_cast<LONG>(height), 1, bits, BI_RGB, 0, 0, 0,
                     static_cast<DWORD>(palette.size()), 0};
    // RGBQUAD stores blue first, so 0xFF0000 (red) becomes {0, 0, 0xFF, 0}.
    for (size_t i = 0; i < palette.size(); ++i)
      b.info.colours[i] = {static_cast<BYTE>(palette[i]), static_cast<BYTE>(palette[i] >> 8),
                           static_cast<BYTE>(palette[i] >> 16), 0};
    b.bits = qorfmt::DibImage(pixels, width, height, bits, palette);
    return b;
  }
  // Draws the whole bitmap over the whole back buffer.
  BOOL Draw(const Bitmap& b) {
    // Begin gets a null context and Draw the real one, which shows that preparation is not tied to
    // a surface. The context is given back even when drawing fails, so a later Pixel or Flip is
    // not refused as busy.
    HDC dc = nullptr;
    EXPECT_EQ(back_->GetDC(&dc), DD_OK);
    const BITMAPINFOHEADER& h = b.info.header;
    EXPECT_TRUE(DrawDibBegin(drawDib_, nullptr, 640, 480, &h, h.biWidth, h.biHeight, 0));
    const BOOL drawn = DrawDibDraw(drawDib_, dc, 0, 0, 640, 480, &h, b.bits.data(), 0, 0, h.biWidth, h.biHeight, 0);
    EXPECT_EQ(back_->ReleaseDC(dc), DD_OK);
    return drawn;
  }
  uint32_t Pixel(int x, int y) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    EXPECT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const uint32_t bytes = d.ddpfPixelFormat.dwRGBBitCount / 8;
    // Starts at zero because a 16-bit surface fills only the low two bytes.
    uint32_t v = 0;
    std::memcpy(&v, static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch + x * bytes, bytes);
    back_->Unlock(nullptr);
    return v;
  }

  qortest::TestWindow window_{640, 480};
  IDirectDraw* dd_ = nullptr;
  IDirectDrawSurface* front_ = nullptr;
  IDirectDrawSurface* back_ = nullptr;
  HDRAWDIB drawDib_ = nullptr;
};

// A 2 x 2 bitmap stretched to 640 x 480 gives each source pixel a block of 320 x 240. The samples
// at x 319 and 320, and at y 239 and 240, sit on both sides of the block edges, so a stretch that
// is off by one, or rows taken in the wrong order, would show.
TEST_F(DrawDibTest, AFrameOfEveryDepthFillsTheSurfaceCornerForCorner) {
  // Red, green / blue, white: each corner of the display takes one.
  const std::vector<uint32_t> pixels{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  const std::vector<uint32_t> palette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  const struct {
    DWORD surfaceBits;
    uint16_t bitmapBits;
    uint32_t red, green, blue, white;
  } cases[] = {
      {16, 8, 0xF800, 0x07E0, 0x001F, 0xFFFF},
      {16, 16, 0xF800, 0x07E0, 0x001F, 0xFFFF},
      {16, 24, 0xF800, 0x07E0, 0x001F, 0xFFFF},
      {16, 32, 0xF800, 0x07E0, 0x001F, 0xFFFF},
      {32, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.surfaceBits << " from " << c.bitmapBits);
    TakeDisplay(c.surfaceBits);
    ASSERT_TRUE(Draw(Make(pixels, 2, 2, c.bitmapBits, c.bitmapBits == 8 ? palette : std::vector<uint32_t>{})));
    EXPECT_EQ(Pixel(0, 0), c.red);
    EXPECT_EQ(Pixel(319, 239), c.red);
    EXPECT_EQ(Pixel(320, 0), c.green);
    EXPECT_EQ(Pixel(639, 239), c.green);
    EXPECT_EQ(Pixel(0, 240), c.blue);
    EXPECT_EQ(Pixel(639, 479), c.white);
    // The next case creates its own surfaces. Clearing the pointers keeps TearDown from releasing
    // these a second time.
    back_->Release();
    front_->Release();
    back_ = front_ = nullptr;
  }
}

TEST_F(DrawDibTest, TheDeviceContextHoldsTheSurfaceAndOnlySurfacesAreDrawnInto) {
  TakeDisplay(16);
  const Bitmap b = Make({0xFF0000}, 1, 1, 24);
  const BITMAPINFOHEADER& h = b.info.header;
  // Not begun yet.
  HDC dc = nullptr;
  // The context is valid here, so the refusal below can come only from the missing DrawDibBegin.
  ASSERT_EQ(back_->GetDC(&dc), DD_OK);
  EXPECT_FALSE(DrawDibDraw(drawDib_, dc, 0, 0, 640, 480, &h, b.bits.data(), 0, 0, 1, 1, 0));
  ASSERT_TRUE(DrawDibBegin(drawDib_, nullptr, 640, 480, &h, 1, 1, 0));
  // While the context is out the surface is busy.
  HDC second = nullptr;
  EXPECT_EQ(back_->GetDC(&second), DDERR_SURFACEBUSY);
  EXPECT_EQ(front_->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  EXPECT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  // A source rectangle outside the bitmap, a window's context: refused.
  EXPECT_FALSE(DrawDibDraw(drawDib_, dc, 0, 0, 640, 480, &h, b.bits.data(), 0, 0, 2, 1, 0));
  HDC windowDc = GetDC(window_.handle());
  EXPECT_FALSE(DrawDibDraw(drawDib_, windowDc, 0, 0, 640, 480, &h, b.bits.data(), 0, 0, 1, 1, 0));
  ReleaseDC(window_.handle(), windowDc);
  // A destination past the surface is clipped.
  EXPECT_TRUE(DrawDibDraw(drawDib_, dc, 600, 450, 640, 480, &h, b.bits.data(), 0, 0, 1, 1, 0));
  EXPECT_EQ(back_->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(Pixel(639, 479), 0xF800u);
  // Column 599 is just left of the destination and must still hold the zero of a surface nothing
  // has drawn on.
  EXPECT_EQ(Pixel(599, 479), 0u);
  // A context given back draws nothing more.
  EXPECT_FALSE(DrawDibDraw(drawDib_, dc, 0, 0, 640, 480, &h, b.bits.data(), 0, 0, 1, 1, 0));
  EXPECT_EQ(front_->Flip(nullptr, DDFLIP_WAIT), DD_OK);

  // Headers it cannot draw.
  BITMAPINFOHEADER bad = h;
  // Each bad header starts as a copy of the good one with a single field changed, so each refusal
  // has one cause.
  bad.biCompression = 1;
  EXPECT_FALSE(DrawDibBegin(drawDib_, nullptr, 640, 480, &bad, 1, 1, 0));
  bad = h;
  bad.biHeight = -1;
  EXPECT_FALSE(DrawDibBegin(drawDib_, nullptr, 640, 480, &bad, 1, 1, 0));
  bad = h;
  bad.biBitCount = 4;
  EXPECT_FALSE(DrawDibBegin(drawDib_, nullptr, 640, 480, &bad, 1, 1, 0));
}

TEST_F(DrawDibTest, AFlipOnAnotherThreadIsShownByTheWindowsThread) {
  TakeDisplay(16);
  // The queue is emptied first, so that messages left from taking the display do not mix with
  // those of the flip.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  const Bitmap b = Make({0x00FF00}, 1, 1, 24);
  std::thread other([&] {
    ASSERT_TRUE(Draw(b));
    EXPECT_EQ(front_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  });
  // Joining first means the flip has finished before the checks, so a frame not yet shown is
  // waiting for this thread and not for the other one.
  other.join();
  std::vector<uint32_t> shown;
  uint32_t w = 0, h = 0;
  // Not shown yet: the window's thread has not looked at its queue.
  EXPECT_TRUE(!plat::LastShownFrame(&shown, &w, &h) || shown[0] != 0x00FF00u);
  // The call matters for its side effect: looking at the queue on the window's thread brings the
  // flipped frame to the screen, whatever message it returns.
  PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
  ASSERT_TRUE(plat::LastShownFrame(&shown, &w, &h));
  EXPECT_EQ(shown[0], 0x00FF00u);
  EXPECT_EQ(shown[640 * 480 - 1], 0x00FF00u);
}

}  // namespace
