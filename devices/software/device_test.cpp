/*
 * Runs two software display plug-ins through their exported record and function pointers, on a
 * simulated display that the plat calls can switch off, make lose its surfaces or read back. A
 * test first gets device records from Describe or opens one plug-in with Open, then asks the
 * device for frame, window, memory or texture surfaces and calls the operations stored in them.
 * Device state carries through a test, so the order of calls matters: a surface keeps the format
 * it was made with, and a mode change makes the screen surfaces anew. Several tests count the
 * blocks in the plug-in memory area to show that closing a device gives back what it took.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/software/software_fixture.h"
#include "platform/dynlib.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace softtest {
namespace {

using Device = SoftwareDevice;

// Describes both plug-ins under three languages. The names come from the language set at that
// moment, so the language is switched before Describe and the records are closed at the end of
// each round.
TEST_F(Device, BothPlugInsDescribeTheDisplay) {
  const struct {
    LANGID language;
    const char* names[2];
  } languages[] = {
      {0x0409, {"Software : DirectDraw", "Software : DirectDraw (Lower Resolution Landscape)"}},
      {0x0407, {"Software : DirectDraw", "Software : DirectDraw (Landschaft mit niedriger Aufl\xF6sung)"}},
      {0x040C, {"Logiciel : DirectDraw", "Logiciel : DirectDraw (Paysage Basse R\xE9solution)"}},
  };
  for (const auto& language : languages) {
    plat::SetLanguageForTesting(language.language);
    std::vector<pelDeviceRecord*> records = Describe();
    for (int i = 0; i < 2; ++i) {
      // An assertion rather than an expectation, since the next line reads through the pointer.
      ASSERT_NE(records[i], nullptr);
      EXPECT_STREQ(records[i]->header.name, language.names[i]);
    }
    // What fits into the display memory, at 8 or 32 bits, from 512 x 384 up,
    // in the reverse of the display's order.
    for (pelDeviceRecord* r : records) {
      EXPECT_EQ(ModeNames(r->header.modes),
                (std::vector<std::string>{"1024x768 (32 Bit)", "800x600 (32 Bit)", "800x600 (8 Bit)",
                                          "640x480 (32 Bit)", "640x480 (8 Bit)", "640x400 (8 Bit)",
                                          "512x384 (8 Bit)"}));
      EXPECT_EQ(r->header.flags, DEV_FLAG_DEVICE | DEV_FLAG_DEPTH8 | DEV_FLAG_DEPTH32);
      // The total counts the memory the desktop picture occupies as well as what is free.
      EXPECT_EQ(r->videoMemory, kFreeVideoMemory + kDesktopBytes);
      EXPECT_EQ(r->textureMemory, 0xFFFFFFFFu);
      // A freshly described record points at the head of its mode list, here 1024x768 (32 Bit).
      EXPECT_EQ(r->currentMode, r->header.modes);
      pelCloseDevice(r);
    }
  }
}

// The export is called directly with sub-index 1, which answers 1 and must leave the record alone.
// The byte copy taken before the call is what proves that nothing was written.
TEST_F(Device, OnlySubIndexZeroIsADevice) {
  std::vector<pelDeviceRecord*> records = Describe();
  pelCloseDevice(records[1]);
  // Loading the library here takes a reference of its own, which FreeLibrary gives back below; the
  // record from Describe stays usable after it.
  HMODULE module = LoadLibraryA("devsoft.dll");
  ASSERT_NE(module, nullptr);
  auto getInfo = reinterpret_cast<devGetInfoExport>(GetProcAddress(module, "_GetInfo"));
  pelDeviceRecord copy = *records[0];
  EXPECT_EQ(getInfo(records[0], 1), 1u);
  EXPECT_EQ(std::memcmp(&copy, records[0], sizeof copy), 0) << "the record is not touched";
  FreeLibrary(module);

  // Without the library table, opening answers with a text instead of a device. The table is put
  // back afterwards because the record is still needed, and the fixture takes it over in device_.
  records[0]->header.libraryTable = nullptr;
  EXPECT_STREQ(pelOpenDevice(records[0], window_.handle()), DEV_NO_TABLE_TEXT);
  records[0]->header.libraryTable = pelLibraryTable;
  device_ = records[0];
}

TEST_F(Device, WithoutADisplayDriverThereIsNoDevice) {
  std::vector<pelDeviceRecord*> records = Describe();
  // The display goes away only after the first Describe, so one valid record exists whose opening
  // can then fail.
  plat::SetNoDisplayForTesting(true);
  EXPECT_EQ(Describe(), (std::vector<pelDeviceRecord*>{nullptr, nullptr})) << "_GetInfo answers 1";

  // A device described before cannot be opened, and its record stays as it
  // was until the caller closes it, which releases it in the plug-in.
  pelCloseDevice(records[1]);
  // Counted after the second record is closed, so the number covers what the first one holds. It
  // must be the same after the failed open and 0 after the last close.
  const int blocks = qortest::BlockCount(PEL_AREA_PLUGINS);
  const pelDeviceRecord before = *records[0];
  EXPECT_STREQ(pelOpenDevice(records[0], window_.handle()), "Unable to create DirectDraw object");
  EXPECT_EQ(std::memcmp(&before.header, &records[0]->header, sizeof before.header), 0);
  // A failed open installs no methods, so a null setDisplayMode shows that the device was not
  // opened.
  EXPECT_EQ(records[0]->setDisplayMode, nullptr);
  EXPECT_EQ(records[0]->currentMode, before.currentMode);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), blocks) << "nothing allocated";
  pelCloseDevice(records[0]);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), 0);
}

// While the device is windowed, a null target gives a frame placeholder without modes or a system
// object, and a window handle gives a surface with pixels of its own.
TEST_F(Device, WindowedSurfaces) {
  Open("devsoft.so");
  pelSurface* frame = device_->getScreenSurface(device_, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->header.flags, DEV_SURFACE_WINDOWED_FRAME) << "a placeholder while windowed";
  EXPECT_EQ(frame->header.modes, nullptr);
  EXPECT_EQ(frame->header.systemObject, nullptr);

  pelSurface* window = device_->getScreenSurface(device_, window_.handle());
  ASSERT_NE(window, nullptr);
  // Asking twice for the same window gives the same surface; a new one needs a release first, as
  // the loop at the end does.
  EXPECT_EQ(device_->getScreenSurface(device_, window_.handle()), window);
  EXPECT_EQ(window->header.flags, DEV_SURFACE_WINDOW);
  // 630 / 16 is 39.4, rounded up to 40, and 40 * 16 = 640 pixels. At 4 bytes each the pitch is
  // 2560.
  EXPECT_STREQ(window->header.modes->name, "640x400 (32 Bit)") << "the client width 630 rounded up to 16";
  EXPECT_EQ(window->header.modes->pitch, 640 * 4);
  EXPECT_EQ(pelMemAreaOf(window->pixels), PEL_AREA_PLUGINS);
  // The rectangle reaches to the surface's edge at 640, beyond the 630 visible columns. Column 629
  // is therefore the last one that can be read in the window, and 599 lies just left of the
  // cleared area.
  const RECT corner{600, 390, 640, 400};
  window->surfClearRect(window, &corner, 0x00123456);
  EXPECT_EQ(window->surfPresent(window, 0), 0);
  EXPECT_EQ(plat::ReadWindowPixel(window_.handle(), 629, 399), 0x123456) << "shown in the window";
  EXPECT_EQ(plat::ReadWindowPixel(window_.handle(), 599, 399), 1) << "made cleared to black, pixel value 1";

  // This target stands for no window: it asks for a memory surface, which starts with depth 0 and
  // no pixels.
  pelSurface* memory = device_->getScreenSurface(device_, reinterpret_cast<void*>(uintptr_t{0xAAAA9876}));
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->header.flags, DEV_SURFACE_MEMORY);
  EXPECT_EQ(memory->header.modes->depth, 0u);
  EXPECT_EQ(memory->pixels, nullptr);

  // 16 bits choose the 32-bit format, 8 bits the 8-bit one, for surfaces
  // made afterwards.
  const struct {
    int32_t depth;
    uint32_t surfaceDepth;
  } choices[] = {{16, 32}, {8, 8}, {0, 32}};
  for (const auto& c : choices) {
    device_->choosePixelFormat(device_, c.depth);
    // The old surface must go first, or getScreenSurface would hand it out again with its old
    // depth.
    window->header.release(window);
    window = device_->getScreenSurface(device_, window_.handle());
    EXPECT_EQ(window->header.modes->depth, c.surfaceDepth) << c.depth;
  }
}

// setPalette changes the caller's palette in place, so the test reads the result from palette_
// itself.
TEST_F(Device, PaletteEndsAreBlackedOut) {
  Open("devsoft.so");
  // Nothing has been set yet, so there is no palette to return.
  EXPECT_EQ(device_->setPalette(device_, nullptr), nullptr);
  EXPECT_EQ(device_->setPalette(device_, &palette_), &palette_);
  for (int i = 0; i < 256; ++i) {
    const pelPaletteEntry e = palette_.entries[i];
    // The first ten and last ten entries are the ends: 9 and 246 are blacked out, 10 and 245 keep
    // their colours.
    const bool end = i < 10 || i >= 246;
    EXPECT_EQ(e.flags, end ? 2 : 4) << i;
    EXPECT_EQ(e.red, end ? 0 : i) << i;
    EXPECT_EQ(e.green, end ? 0 : 255 - i) << i;
  }
  // The same palette again changes nothing: the one in use is returned.
  pelPalette again = palette_;
  // The copy has another address but equal contents, so the comparison goes by entries. Changing
  // the red of entry 100, which is not blacked out, is enough to make it a new palette.
  EXPECT_EQ(device_->setPalette(device_, &again), &palette_);
  again.entries[100].red = 7;
  EXPECT_EQ(device_->setPalette(device_, &again), &again);
}

// A memory block remembers its texture record in its type word, so a second request finds the same
// record. An unnamed block gives the name NONE.
TEST_F(Device, TexturesOnePerBlock) {
  Open("devsoft.so");
  void* block8 = _pelMemAlloc(256 * 256);
  _pelMemSetName(block8, "alpha@.tm");
  void* block32 = _pelMemAlloc(256 * 256 * 4);
  _pelMemSetType(block32, 3);  // a small value the texture loader leaves

  pelSurface* t8 = device_->getTexture(device_, block8);
  ASSERT_NE(t8, nullptr);
  EXPECT_EQ(device_->getTexture(device_, block8), t8);
  EXPECT_EQ(t8->header.flags, DEV_SURFACE_TEXTURE | DEV_SURFACE_TEXTURE8);
  EXPECT_EQ(t8->header.modes->depth, 8u) << "also on a 32-bit device";
  EXPECT_STREQ(t8->header.name, "alpha@.tm");
  EXPECT_EQ(t8->pixels, block8);

  pelSurface* t32 = device_->getTexture(device_, block32);
  ASSERT_NE(t32, nullptr) << "a small type word is no texture record";
  EXPECT_EQ(t32->header.modes->depth, 32u);
  EXPECT_STREQ(t32->header.name, "NONE");
  // New textures go to the head of the device's list.
  EXPECT_EQ(device_->textures, t32);
  EXPECT_EQ(device_->getTexture(device_, nullptr), nullptr);
  EXPECT_EQ(t32->surfPresent(t32, 0), 0) << "textures are never presented";

  // Releasing takes the record out of the list and clears the type word, so the next request for
  // the block makes a new record at the head, followed directly by t32.
  t8->header.release(t8);
  EXPECT_EQ(_pelMemType(block8), 0u) << "the block forgets its record";
  pelSurface* fresh = device_->getTexture(device_, block8);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(device_->textures, fresh);
  EXPECT_EQ(fresh->next, t32);
}

// A texture drawn into while the frame surface is locked (the shadow
// silhouette canvas) is filled by the library within its own bounds, with the
// fill routine the texture gives; the frame takes its pipeline back at the
// next begin.
TEST_F(Device, TexturesAreDrawnByTheLibraryWhileTheFrameHasItsPipeline) {
  Open("devsoft.so");
  pelSurface* frame = FullScreen("640x480 (32 Bit)");
  ASSERT_NE(frame, nullptr);
  frame->surfBegin(frame);
  // Copied while the frame is locked, so that the later comparisons have the pipeline's own
  // pointers.
  const pelRenderFunctions pipeline = _pelrender_function;
  ASSERT_NE(pipeline.vertexBlockHook, nullptr);
  auto* block = static_cast<uint8_t*>(_pelMemAlloc(256 * 256));
  _pelMemSetName(block, "Blank@#.t32");
  pelSurface* canvas = device_->getTexture(device_, block);
  ASSERT_NE(canvas, nullptr);
  canvas->surfClearRect(canvas, nullptr, 0);
  canvas->surfLock(canvas);
  EXPECT_EQ(_pelrender_function.vertexBlockHook, nullptr);
  EXPECT_NE(_pelrender_function.drawPoly, pipeline.drawPoly);

  // A triangle reaching past the canvas's right edge (not the frame's).
  const auto fill = reinterpret_cast<pelSpanFn>(canvas->surfSetFillColour(canvas, 0xFF000000));
  _pelSetFillOverride(fill, fill, 4, 0);
  pelVertex a{}, b{}, c{};
  a.screenX = 100, a.screenY = 20;
  // On row 29 the triangle's right edge lies at 500 - 400 * 9 / 180 = 480. Unclipped, that span
  // would pass column 255 and cover the first 224 bytes of row 30, so column 10 there must stay 0.
  b.screenX = 500, b.screenY = 20;
  c.screenX = 100, c.screenY = 200;
  _pelDrawPoly(0, 0, 3, &a, &b, &c);
  _pelClearFillOverride();
  EXPECT_EQ(block[30 * 256 + 200], 15) << "inside";
  EXPECT_EQ(block[30 * 256 + 255], 15) << "up to the last column";
  EXPECT_EQ(block[30 * 256 + 10], 0) << "nothing runs over into the next row";
  EXPECT_EQ(block[10 * 256 + 200], 0) << "above";

  // The frame is still locked, so this begin saves nothing again; it selects the frame and
  // installs the pipeline once more. The functions saved at the first begin are the ones surfEnd
  // puts back.
  frame->surfBegin(frame);
  EXPECT_EQ(_pelrender_function.drawPoly, pipeline.drawPoly) << "the frame's pipeline again";
  EXPECT_EQ(_pelrender_function.vertexBlockHook, pipeline.vertexBlockHook);
  frame->surfEnd(frame);
}

TEST_F(Device, FullScreenBuildsAFlipChainAndPresents) {
  Open("devsoft.so");
  device_->setPalette(device_, &palette_);  // given while windowed, and again with the mode
  pelSurface* frame = FullScreen("640x480 (8 Bit)");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->header.flags, 0u);
  EXPECT_NE(frame->header.systemObject, nullptr);
  EXPECT_STREQ(frame->header.modes->name, "640x480 (8 Bit)");
  EXPECT_EQ(device_->getScreenSurface(device_, nullptr), frame);
  EXPECT_EQ(frame->surfBegin(frame), 0);
  EXPECT_EQ(pelScreen.pixels, frame->pixels);
  EXPECT_EQ(pelScreen.pitch, 640u);
  EXPECT_EQ(_pelrender_function.vertexBlockHook != nullptr, true) << "the pipeline is installed";
  // Row 5, column 7 at one byte a pixel; the value is an index into the palette.
  frame->pixels[5 * 640 + 7] = 100;
  EXPECT_EQ(frame->surfPresent(frame, 0), 0);
  EXPECT_EQ(_pelrender_function.vertexBlockHook, nullptr) << "and put back at unlock";

  std::vector<uint32_t> shown;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(plat::LastShownFrame(&shown, &w, &h));
  ASSERT_EQ(w, 640u);
  EXPECT_EQ(shown[5 * 640 + 7], 100u << 16 | 155u << 8 | 50u) << "entry 100 of the palette";
  EXPECT_EQ(shown[0], 0u) << "entry 0 is blacked out";

  // An 8-bit frame is tinted through its palette.
  frame->surfSetTint(frame, 0x808080);
  ASSERT_TRUE(plat::LastShownFrame(&shown, &w, &h));
  EXPECT_EQ(shown[5 * 640 + 7], 50u << 16 | 77u << 8 | 25u);
  frame->surfSetTint(frame, 0xFFFFFF);
  ASSERT_TRUE(plat::LastShownFrame(&shown, &w, &h));
  EXPECT_EQ(shown[5 * 640 + 7], 100u << 16 | 155u << 8 | 50u);

  // Back to the window: the surfaces are made anew.
  device_->setDisplayMode(device_, nullptr, nullptr);
  EXPECT_EQ(device_->getScreenSurface(device_, nullptr)->header.flags, DEV_SURFACE_WINDOWED_FRAME);
}

TEST_F(Device, RefusedModesLeaveTheDeviceWindowed) {
  Open("devsoft.so");
  // A copy of a listed mode with a width of 700, which no listed mode has, so it is refused with
  // null.
  pelDisplayMode unknown = *device_->header.modes;
  unknown.width = 700;
  EXPECT_EQ(device_->setDisplayMode(device_, &unknown, &palette_), nullptr);
  pelSurface* frame = device_->getScreenSurface(device_, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->header.flags, DEV_SURFACE_WINDOWED_FRAME);
  pelSurface* window = device_->getScreenSurface(device_, window_.handle());
  EXPECT_EQ(window->header.modes->depth, 32u) << "the pixel format of the window";
}

TEST_F(Device, SurfacesThatStayLostFailInsteadOfHanging) {
  Open("devsoft.so");
  pelSurface* frame = FullScreen("640x480 (32 Bit)");
  ASSERT_NE(frame, nullptr);
  // The first copy reports the loss, the surfaces are restored and the next attempt succeeds.
  plat::LoseVideoSurfacesForTesting();
  EXPECT_EQ(frame->surfPresent(frame, 0), 0) << "lost surfaces are restored and the copy repeated";
  plat::LoseVideoSurfacesForTesting();
  // Now each attempt meets a lost surface again, so the retries run out and the present answers 1.
  // Once restoring works, the same frame presents without being made anew.
  plat::SetRestoreFailsForTesting(true);
  EXPECT_EQ(frame->surfPresent(frame, 0), 1);
  plat::SetRestoreFailsForTesting(false);
  EXPECT_EQ(frame->surfPresent(frame, 0), 0);
}

TEST_F(Device, ReleaseFreesEverything) {
  // Counted before the device is opened, so the final comparison covers the record as well as its
  // surfaces.
  const int before = qortest::BlockCount(PEL_AREA_PLUGINS);
  Open("devsofthalf.so");
  pelSurface* frame = FullScreen("800x600 (32 Bit)");
  ASSERT_NE(frame, nullptr);
  // Begin gives the frame its pixel address, without which the option would not switch to the
  // quarter buffer. The device is then closed with the frame still begun and halved.
  frame->surfBegin(frame);
  frame->surfSetOption(frame, 1, 1);
  device_->getScreenSurface(device_, window_.handle());
  device_->getTexture(device_, _pelMemAlloc(64));
  EXPECT_GT(qortest::BlockCount(PEL_AREA_PLUGINS), before);
  pelCloseDevice(device_);
  device_ = nullptr;
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), before);
  DDSURFACEDESC mode{};
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  dd->GetDisplayMode(&mode);
  EXPECT_EQ(mode.dwWidth, 800u) << "the desktop's mode is back";
  dd->Release();
}

}  // namespace
}  // namespace softtest
