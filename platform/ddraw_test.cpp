/*
 * Exercises the DirectDraw layer against a made-up display: mode lists, video memory accounting,
 * flipping, lost surfaces, locks and blits. The fixture installs the display and creates one
 * display object before a test, and takes both down after it. Tests get surfaces from FullScreen
 * or Offscreen, change pixels through Locked or a blit, and read them back with Row8 or from the
 * last shown frame. Surfaces are reference counted and belong to the test that asked for them,
 * which releases them before the fixture releases the display object.
 */
#include "platform/ddraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"
#include "testing/test_window.h"

namespace {

// A display of a few modes and 4 MiB of free video memory beside an
// 800 x 600 x 32 desktop, and a display object for it.
class DirectDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The modes are listed out of order on purpose of the enumeration test, which expects them
    // sorted. No 16-bit mode is among them, so a test can ask for one and be refused.
    plat::SetDisplayForTesting({{640, 480, 8}, {320, 200, 8}, {640, 480, 32}, {520, 400, 8}}, {800, 600, 32},
                               kFree);
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
  }
  void TearDown() override {
    // Exclusive mode is left while the display object and the window both still exist; window_ is
    // a member and is destroyed only after TearDown.
    dd_->SetCooperativeLevel(window_.handle(), DDSCL_NORMAL);
    dd_->Release();
    plat::ResetDisplayForTesting();
  }

  // A flipping primary in the given mode.
  IDirectDrawSurface* FullScreen(DWORD width, DWORD height, DWORD bits, IDirectDrawSurface** back) {
    // Checks here are EXPECT and not ASSERT because a fatal gtest assertion returns without a
    // value, which a function with a result cannot do.
    EXPECT_EQ(dd_->SetCooperativeLevel(window_.handle(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(dd_->SetDisplayMode(width, height, bits), DD_OK);
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    // No width or height is given: a primary takes its size from the display mode, so the mode has
    // to be set first.
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.dwBackBufferCount = 1;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    IDirectDrawSurface* primary = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&d, &primary, nullptr), DD_OK);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    // The caller gets two references, the back buffer through back and the primary as the result,
    // and releases both.
    EXPECT_EQ(primary->GetAttachedSurface(&caps, back), DD_OK);
    return primary;
  }

  // Creates a plain surface of the given size and depth; caps chooses video or system memory. The
  // caller owns the reference. The format is described by its bit count alone, with the channel
  // masks left at zero.
  IDirectDrawSurface* Offscreen(DWORD width, DWORD height, DWORD bits, DWORD caps) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = width;
    d.dwHeight = height;
    d.ddpfPixelFormat.dwRGBBitCount = bits;
    d.ddsCaps.dwCaps = caps;
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }

  // Runs f on the locked surface's rows.
  template <typename F>
  static void Locked(IDirectDrawSurface* s, F f) {
    DDSURFACEDESC d{};
    // A null rectangle locks the whole surface, so f gets the address of pixel (0, 0). While f
    // runs the surface is busy, so f must not lock or blit it. A failed ASSERT leaves this
    // function but not the test that called it.
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    f(static_cast<uint8_t*>(d.lpSurface), d.lPitch);
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  }
  static std::vector<uint8_t> Row8(IDirectDrawSurface* s, int y, int width) {
    std::vector<uint8_t> row;
    // Rows lie pitch bytes apart, which can be more than width: row 3 of a 520-pixel surface
    // starts at 3 * 576 = 1728, not at 1560.
    Locked(s, [&](uint8_t* p, LONG pitch) { row.assign(p + y * pitch, p + y * pitch + width); });
    return row;
  }

  // In bytes, 4194304: exactly one 1024 x 1024 surface of 32 bits, which the memory test uses to
  // bring the free figure to zero.
  static constexpr uint32_t kFree = 4u << 20;
  qortest::TestWindow window_;
  IDirectDraw* dd_ = nullptr;
};

TEST_F(DirectDrawTest, ModesComeInAscendingOrderWithTheMemoryFigures) {
  std::vector<std::tuple<DWORD, DWORD, DWORD, LONG, DWORD>> seen;
  // The callback captures nothing so that it converts to a plain function pointer; the vector
  // reaches it through the context argument instead.
  auto collect = [](DDSURFACEDESC* d, void* context) -> HRESULT {
    static_cast<decltype(seen)*>(context)->push_back(
        {d->dwWidth, d->dwHeight, d->ddpfPixelFormat.dwRGBBitCount, d->lPitch, d->ddpfPixelFormat.dwFlags});
    return DDENUMRET_OK;
  };
  ASSERT_EQ(dd_->EnumDisplayModes(0, nullptr, &seen, collect), DD_OK);
  using M = std::tuple<DWORD, DWORD, DWORD, LONG, DWORD>;
  // Order is by width, then height, then depth, so 640 x 480 x 8 comes before 640 x 480 x 32. The
  // pitch of 520 is 576, the next multiple of 64; 320, 640 and 2560 are such multiples already.
  EXPECT_EQ(seen, (std::vector<M>{{320, 200, 8, 320, DDPF_RGB | DDPF_PALETTEINDEXED8},
                                  {520, 400, 8, 576, DDPF_RGB | DDPF_PALETTEINDEXED8},
                                  {640, 480, 8, 640, DDPF_RGB | DDPF_PALETTEINDEXED8},
                                  {640, 480, 32, 2560, DDPF_RGB}}));

  DWORD total = 0, free = 0;
  DDSCAPS video{DDSCAPS_VIDEOMEMORY};
  ASSERT_EQ(dd_->GetAvailableVidMem(&video, &total, &free), DD_OK);
  EXPECT_EQ(free, kFree);
  // The total counts the desktop's own pixels as well: 800 * 600 * 4 = 1920000 bytes on top of the
  // free 4 MiB.
  EXPECT_EQ(total, kFree + 800 * 600 * 4);
  EXPECT_EQ(GetDeviceCaps(GetDC(nullptr), BITSPIXEL), 32);

  // 1024 * 1024 * 4 bytes is all of kFree, so even an 8 x 8 surface no longer fits.
  IDirectDrawSurface* s = Offscreen(1024, 1024, 32, DDSCAPS_VIDEOMEMORY);
  ASSERT_EQ(dd_->GetAvailableVidMem(&video, &total, &free), DD_OK);
  EXPECT_EQ(free, 0u);
  DDSURFACEDESC d{};
  // With no caps given the surface is expected to go to video memory, hence the failure; naming
  // system memory below makes the same request succeed.
  d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = d.dwHeight = 8;
  IDirectDrawSurface* more = nullptr;
  EXPECT_EQ(dd_->CreateSurface(&d, &more, nullptr), DDERR_OUTOFVIDEOMEMORY);
  d.dwFlags |= DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
  EXPECT_EQ(dd_->CreateSurface(&d, &more, nullptr), DD_OK) << "system memory is not counted";
  more->Release();
  // Releasing the last reference gives the memory back, which the figure after it confirms.
  s->Release();
  ASSERT_EQ(dd_->GetAvailableVidMem(&video, &total, &free), DD_OK);
  EXPECT_EQ(free, kFree);
}

TEST_F(DirectDrawTest, DisplayModesNeedExclusiveModeAndAListedMode) {
  // The order of the checks matters: this call must come before exclusive mode is entered. The
  // refused levels that follow need a window, and need full screen together with exclusive.
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 8), DDERR_NOEXCLUSIVEMODE);
  EXPECT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd_->SetCooperativeLevel(window_.handle(), DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
  ASSERT_EQ(dd_->SetCooperativeLevel(window_.handle(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // The size is listed, but only at 8 and 32 bits; the depth has to match too.
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16), DDERR_INVALIDMODE);
  EXPECT_EQ(dd_->SetDisplayMode(520, 400, 8), DD_OK);
  DDSURFACEDESC mode{};
  ASSERT_EQ(dd_->GetDisplayMode(&mode), DD_OK);
  EXPECT_EQ(std::tie(mode.dwWidth, mode.dwHeight, mode.ddpfPixelFormat.dwRGBBitCount),
            std::make_tuple(DWORD{520}, DWORD{400}, DWORD{8}));
  // The screen is of the mode's size while the mode is set.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 520);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 400);
  ASSERT_EQ(dd_->SetCooperativeLevel(window_.handle(), DDSCL_NORMAL), DD_OK);
  ASSERT_EQ(dd_->GetDisplayMode(&mode), DD_OK);
  EXPECT_EQ(mode.dwWidth, 800u) << "leaving exclusive mode restores the desktop";
  // The metric is only required to have let go of the mode's width; it is not compared with the
  // desktop's 800.
  EXPECT_NE(GetSystemMetrics(SM_CXSCREEN), 520);

  // A window that cannot go full screen: the mode is refused and stays the desktop's.
  auto gone = std::make_unique<qortest::TestWindow>();
  // The level is accepted while the window exists. The window is then destroyed, so the listed
  // mode fails with DDERR_UNSUPPORTEDMODE and not with DDERR_INVALIDMODE.
  ASSERT_EQ(dd_->SetCooperativeLevel(gone->handle(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  gone.reset();
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 8), DDERR_UNSUPPORTEDMODE);
  ASSERT_EQ(dd_->GetDisplayMode(&mode), DD_OK);
  EXPECT_EQ(std::tie(mode.dwWidth, mode.ddpfPixelFormat.dwRGBBitCount), std::make_tuple(DWORD{800}, DWORD{32}));
}

TEST_F(DirectDrawTest, FlipShowsTheBackBufferThroughThePalette) {
  IDirectDrawSurface* back = nullptr;
  IDirectDrawSurface* primary = FullScreen(520, 400, 8, &back);
  ASSERT_NE(back, nullptr);
  DDSURFACEDESC d{};
  ASSERT_EQ(primary->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwBackBufferCount, 1u);
  EXPECT_EQ(d.lPitch, 576);
  PALETTEENTRY entries[256]{};
  // Entry 7 is the one colour that is not black, so a single pixel of value 7 stands out in the
  // shown frame.
  entries[7] = {10, 20, 30, 0};
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK);
  // The pointer stays usable for SetEntries further down because of the primary's reference.
  palette->Release();  // the primary holds it

  // The last pixel of row 3 is written by pitch, at 3 * 576 + 519. The shown frame has no padding,
  // so the same pixel is found there at 3 * 520 + 519; mixing up the two strides would miss it.
  Locked(back, [](uint8_t* p, LONG pitch) { p[3 * pitch + 519] = 7; });
  // The chain is flipped through its primary; the back buffer itself refuses.
  EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  std::vector<uint32_t> shown;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(plat::LastShownFrame(&shown, &w, &h));
  ASSERT_EQ(std::tie(w, h), std::make_tuple(520u, 400u));
  // Red 10, green 20 and blue 30 become 0x0A, 0x14 and 0x1E in 0x00RRGGBB order.
  EXPECT_EQ(shown[3 * 520 + 519], 0x0A141Eu);
  EXPECT_EQ(shown[3 * 520 + 518], 0u);
  EXPECT_EQ(Row8(back, 3, 520)[519], 0) << "the old front is the new back";

  entries[7] = {255, 0, 0, 0};
  ASSERT_EQ(palette->SetEntries(0, 7, 1, &entries[7]), DD_OK);
  // The frame is fetched again with no flip in between, so the new colour can come only from the
  // palette change.
  ASSERT_TRUE(plat::LastShownFrame(&shown, &w, &h));
  EXPECT_EQ(shown[3 * 520 + 519], 0xFF0000u) << "a palette change shows at once";
  back->Release();
  primary->Release();
}

TEST_F(DirectDrawTest, SurfacesInVideoMemoryAreLostAndRestored) {
  IDirectDrawSurface* back = nullptr;
  IDirectDrawSurface* primary = FullScreen(640, 480, 32, &back);
  IDirectDrawSurface* system = Offscreen(640, 480, 32, DDSCAPS_SYSTEMMEMORY);
  // Changing the mode is what loses the surfaces of the flip chain; the one in system memory keeps
  // its contents and stays usable.
  ASSERT_EQ(dd_->SetDisplayMode(640, 480, 8), DD_OK);
  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(system->IsLost(), DD_OK);
  DDSURFACEDESC d{};
  EXPECT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  // The source is intact here, so the error comes from the lost destination.
  EXPECT_EQ(back->BltFast(0, 0, system, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);

  // A failed restore must leave the surface lost, so that a later attempt can still succeed.
  plat::SetRestoreFailsForTesting(true);
  EXPECT_NE(primary->Restore(), DD_OK);
  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
  plat::SetRestoreFailsForTesting(false);
  EXPECT_EQ(primary->Restore(), DD_OK);
  EXPECT_EQ(back->IsLost(), DD_OK) << "restoring the primary restores its back buffer";
  // The source has 32-bit pixels and a copy between depths is refused, so this expects the
  // restored buffer to keep its 32-bit format although the mode now has 8 bits.
  EXPECT_EQ(back->BltFast(0, 0, system, nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);

  IDirectDrawSurface* second = nullptr;
  DDSURFACEDESC p{};
  p.dwFlags = DDSD_CAPS;
  p.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  // One primary may exist at a time. Once the references to the chain are released, the same
  // request succeeds.
  EXPECT_EQ(dd_->CreateSurface(&p, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
  system->Release();
  back->Release();
  primary->Release();
  EXPECT_EQ(dd_->CreateSurface(&p, &second, nullptr), DD_OK);
  second->Release();
}

TEST_F(DirectDrawTest, LocksGiveThePitchAndExcludeBlits) {
  IDirectDrawSurface* s = Offscreen(520, 10, 8, DDSCAPS_SYSTEMMEMORY);
  DDSURFACEDESC d{};
  const RECT part{10, 2, 20, 4};
  ASSERT_EQ(s->Lock(&part, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(d.lPitch, 576);
  // The pointer is that of pixel (10, 2), the corner of the locked part, while the pitch is still
  // that of the whole surface. The byte is therefore read back below as column 10 of row 2.
  static_cast<uint8_t*>(d.lpSurface)[0] = 9;
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  DDBLTFX fx{sizeof fx, 0, 1};
  EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACEBUSY);
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  // Locks do not nest: one Unlock ends the lock and a second has nothing to end.
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  EXPECT_EQ(Row8(s, 2, 11)[10], 9) << "a locked part starts at its corner";
  // The right edge is exclusive, so 520 would still fit; 521 is one column too many.
  const RECT outside{500, 0, 521, 1};
  EXPECT_EQ(s->Lock(&outside, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
  s->Release();
}

TEST_F(DirectDrawTest, BlitsFillStretchAndMirror) {
  IDirectDrawSurface* a = Offscreen(8, 2, 8, DDSCAPS_SYSTEMMEMORY);
  IDirectDrawSurface* b = Offscreen(8, 2, 8, DDSCAPS_SYSTEMMEMORY);
  // Row 0 holds 0 to 7 and row 1 holds 10 to 17, so a result tells which column and row it came
  // from.
  Locked(a, [](uint8_t* p, LONG pitch) {
    for (int x = 0; x < 8; ++x) {
      p[x] = static_cast<uint8_t>(x);
      p[pitch + x] = static_cast<uint8_t>(10 + x);
    }
  });
  // One copy from a to b, with the two full rows b should then hold, including the bytes the copy
  // must leave alone.
  struct Case {
    const char* name;
    RECT destination, source;
    DWORD effects;
    std::vector<uint8_t> row0, row1;
  } cases[] = {
      {"plain", {0, 0, 4, 2}, {4, 0, 8, 2}, 0, {4, 5, 6, 7, 0, 0, 0, 0}, {14, 15, 16, 17, 0, 0, 0, 0}},
      {"left-right", {0, 0, 8, 1}, {0, 0, 8, 1}, DDBLTFX_MIRRORLEFTRIGHT, {7, 6, 5, 4, 3, 2, 1, 0},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"up-down", {0, 0, 2, 2}, {0, 0, 2, 2}, DDBLTFX_MIRRORUPDOWN, {10, 11, 0, 0, 0, 0, 0, 0},
       {0, 1, 0, 0, 0, 0, 0, 0}},
      {"stretched", {0, 0, 8, 1}, {0, 0, 4, 1}, 0, {0, 0, 1, 1, 2, 2, 3, 3}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    DDBLTFX fx{sizeof fx, 0, 0};
    // b is cleared to zero before each case, so that pixels outside the destination read 0 and
    // nothing is left from the case before.
    ASSERT_EQ(b->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    fx.dwDDFX = c.effects;
    // DDBLT_DDFX is passed in each case; effects of 0 give an unmirrored copy. In the stretched
    // case column x takes source column x * 4 / 8, so 0 to 3 each appear twice.
    ASSERT_EQ(b->Blt(&c.destination, a, &c.source, DDBLT_WAIT | DDBLT_DDFX, &fx), DD_OK) << c.name;
    EXPECT_EQ(Row8(b, 0, 8), c.row0) << c.name;
    EXPECT_EQ(Row8(b, 1, 8), c.row1) << c.name;
  }
  DDBLTFX fill{sizeof fill, 0, 0x55};
  // Right and bottom are exclusive: columns 6 and 7 of row 1 are filled. The remaining columns are
  // zero since the last case wrote row 0 alone.
  const RECT corner{6, 1, 8, 2};
  ASSERT_EQ(b->Blt(&corner, nullptr, nullptr, DDBLT_COLORFILL, &fill), DD_OK);
  EXPECT_EQ(Row8(b, 1, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x55, 0x55}));

  const RECT reversed{8, 0, 0, 1};
  EXPECT_EQ(b->Blt(&reversed, a, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(b->Blt(nullptr, a, nullptr, DDBLT_DDFX, nullptr), DDERR_INVALIDPARAMS) << "effects without their description";
  // BltFast does not scale or clip: the whole 8-pixel source placed at column 4 would end at 12 in
  // a surface 8 wide.
  EXPECT_EQ(b->BltFast(4, 0, a, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT) << "it would reach past the edge";
  IDirectDrawSurface* wide = Offscreen(8, 2, 32, DDSCAPS_SYSTEMMEMORY);
  EXPECT_EQ(wide->BltFast(0, 0, a, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDPIXELFORMAT);
  wide->Release();
  a->Release();
  b->Release();
}

// Wider pixels: a fill covers exactly its rectangle on every row (rows are
// further apart than the rectangle is wide) with the pixel's low bytes, and a
// stretched copy takes each pixel whole.
TEST_F(DirectDrawTest, WidePixelsFillAndCopyWhole) {
  for (uint32_t bits : {16u, 32u}) {
    const uint32_t n = bits / 8;
    IDirectDrawSurface* s = Offscreen(6, 4, bits, DDSCAPS_SYSTEMMEMORY);
    DDBLTFX fx{sizeof fx, 0, 0x11223344};
    // Three columns by two rows inside a 6 x 4 surface, leaving a border on each side that must
    // stay zero.
    const RECT r{1, 1, 4, 3};
    ASSERT_EQ(s->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK) << bits;
    Locked(s, [&](uint8_t* p, LONG pitch) {
      for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 6; ++x) {
          // v starts at zero and n bytes are copied into it, so a 16-bit pixel is compared as
          // 0x3344 without stray upper bytes.
          uint32_t v = 0;
          std::memcpy(&v, p + y * pitch + x * static_cast<LONG>(n), n);
          const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
          EXPECT_EQ(v, inside ? (bits == 16 ? 0x3344u : 0x11223344u) : 0u) << bits << " at " << x << "," << y;
        }
    });
    IDirectDrawSurface* wide = Offscreen(6, 4, bits, DDSCAPS_SYSTEMMEMORY);
    // Two filled pixels are stretched to four and mirrored. As the source is one colour, the
    // result must be too; mirroring single bytes instead of whole pixels would turn 0x3344 into
    // 0x4433.
    const RECT from{1, 1, 3, 2}, to{0, 0, 4, 1};
    DDBLTFX mirror{sizeof mirror, DDBLTFX_MIRRORLEFTRIGHT, 0};
    ASSERT_EQ(wide->Blt(&to, s, &from, DDBLT_DDFX, &mirror), DD_OK) << bits;
    Locked(wide, [&](uint8_t* p, LONG) {
      for (LONG x = 0; x < 4; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, p + x * static_cast<LONG>(n), n);
        EXPECT_EQ(v, bits == 16 ? 0x3344u : 0x11223344u) << bits << " at " << x;
      }
      // Starting at 1 shows that the pixel was really read: it is the first one right of the copy
      // and must be zero.
      uint32_t beyond = 1;
      std::memcpy(&beyond, p + 4 * n, n);
      EXPECT_EQ(beyond & (bits == 16 ? 0xFFFFu : ~0u), 0u) << bits;
    });
    wide->Release();
    s->Release();
  }
}

// The front end's display: 640 x 480 x 16 is there even when the desktop lists
// no such size, its flip chain is in video memory (or the back buffer in
// system memory when the driver is made to put it there), and a 640-pixel
// 16-bit surface has rows of 1280 bytes.
TEST_F(DirectDrawTest, FrontEndModeIsAlwaysOfferedWithAVideoMemoryFlipChain) {
  // The display object made in SetUp is kept; it is expected to list the modes of the display now
  // in force.
  plat::ResetDisplayForTesting();  // SDL's own list
  bool offered = false;
  dd_->EnumDisplayModes(0, nullptr, &offered, [](DDSURFACEDESC* m, void* context) -> HRESULT {
    if (m->dwWidth == 640 && m->dwHeight == 480 && m->ddpfPixelFormat.dwRGBBitCount == 16)
      *static_cast<bool*>(context) = true;
    return DDENUMRET_OK;
  });
  EXPECT_TRUE(offered);

  plat::SetDisplayForTesting({{640, 480, 16}}, {800, 600, 32}, kFree);
  // Both placements of the back buffer run through the same checks. The chain is released at the
  // end of each pass, since the next pass creates a primary again.
  for (bool system : {false, true}) {
    plat::SetBackBufferInSystemMemoryForTesting(system);
    IDirectDrawSurface* back = nullptr;
    IDirectDrawSurface* primary = FullScreen(640, 480, 16, &back);
    ASSERT_NE(back, nullptr);
    DDSURFACEDESC d{};
    back->GetSurfaceDesc(&d);
    // The caps bit is turned into a bool to compare it with the placement asked for; the primary
    // must stay out of system memory in both passes.
    EXPECT_EQ((d.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY) != 0, system);
    primary->GetSurfaceDesc(&d);
    EXPECT_EQ(d.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY, 0u);
    IDirectDrawSurface* work = Offscreen(640, 480, 16, DDSCAPS_SYSTEMMEMORY);
    work->GetSurfaceDesc(&d);
    EXPECT_EQ(d.lPitch, 1280);
    work->Release();
    back->Release();
    primary->Release();
  }
}

}  // namespace
