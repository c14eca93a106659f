// The hardware device's description, opening and closing, display modes,
// texture budget and settings, on display drivers of the test's own.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/accel/accel_fixture.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/system.h"

namespace acceltest {
namespace {

using Driver = plat::Direct3DDriverForTesting;
using Device = AccelTest;

// Only the description is set. The other fields keep the defaults of the test driver, so a test
// changes just the property it is about.
Driver Named(const std::string& description) {
  Driver d;
  d.description = description;
  return d;
}

// Puts a driver lacking one requirement in front of a complete one. _GetInfo answers 0 for the
// first, which must lead the loader on to the next index instead of ending the search.
TEST_F(Device, EachRequiredCapabilityMissingGivesNoDeviceAndTheNextDriverIsAsked) {
  // The 3D case fails at the caps test in _GetInfo before any device is enumerated; the others are
  // turned down by Qualifies. The second case has to clear both flags, since Qualifies is content
  // with either.
  const struct {
    const char* missing;
    std::function<void(Driver&)> take;
  } cases[] = {
      {"3D", [](Driver& d) { d.caps &= ~DDCAPS_3D; }},
      {"described triangles and depths", [](Driver& d) { d.hal.dwFlags &= ~(D3DDD_TRICAPS | D3DDD_DEVICERENDERBITDEPTH); }},
      {"RGB", [](Driver& d) { d.hal.dcmColorModel = D3DCOLOR_MONO; }},
      {"perspective", [](Driver& d) { d.hal.dpcTriCaps.dwTextureCaps &= ~D3DPTEXTURECAPS_PERSPECTIVE; }},
      {"modulate", [](Driver& d) { d.hal.dpcTriCaps.dwTextureBlendCaps &= ~D3DPTBLENDCAPS_MODULATE; }},
      {"Gouraud RGB", [](Driver& d) { d.hal.dpcTriCaps.dwShadeCaps &= ~D3DPSHADECAPS_COLORGOURAUDRGB; }},
  };
  // Taken before any record exists. The comparison at the end shows that the name and identifier
  // of each rejected driver were given back.
  const int blocks = qortest::BlockCount(PEL_AREA_PLUGINS);
  for (const auto& c : cases) {
    Driver lacking = Named("First card");
    c.take(lacking);
    UseDrivers({lacking, Named("Second card")});
    std::vector<pelDeviceRecord*> records = Describe();
    ASSERT_EQ(records.size(), 1u) << c.missing;
    // The description appears although only one record comes out: the name depends on the number
    // of drivers enumerated, which is two here, not on how many qualify.
    EXPECT_STREQ(records[0]->header.name, "Hardware : Second card") << c.missing;
    ASSERT_NE(records[0]->header.systemObject, nullptr) << "the second driver has an identifier";
    // The second driver stands at index 1, and its GUID carries that number.
    EXPECT_EQ(static_cast<GUID*>(records[0]->header.systemObject)->id, 1u);
    pelCloseDevice(records[0]);
    // Only a single lacking driver: no device at all.
    UseDrivers({lacking});
    EXPECT_TRUE(Describe().empty()) << c.missing;
  }
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), blocks) << "nothing left behind";
}

// A single driver is named after Direct3D, while one of several is named by its description. Both
// forms begin with the translated word for hardware.
TEST_F(Device, NamesWithOneAndWithTwoDrivers) {
  // 0x0409 is US English and 0x040C French. \xE9 is the single byte for e acute in the Windows
  // Latin code page, and the r after it ends the escape because it is no hexadecimal digit.
  const struct {
    LANGID language;
    const char* one;
    const char* two;
  } languages[] = {{0x0409, "Hardware : Direct3D", "Hardware : Card B"},
                   {0x040C, "Mat\xE9riel : Direct3D", "Mat\xE9riel : Card B"}};
  for (const auto& l : languages) {
    // The language has to be set before Describe, since _GetInfo loads the texts while it builds
    // the name.
    plat::SetLanguageForTesting(l.language);
    UseDrivers({Named("Card A")});
    std::vector<pelDeviceRecord*> one = Describe();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_STREQ(one[0]->header.name, l.one) << "whatever the description";
    EXPECT_EQ(one[0]->header.systemObject, nullptr) << "the primary display driver has no identifier";
    pelCloseDevice(one[0]);

    UseDrivers({Named("Card A"), Named("Card B")});
    std::vector<pelDeviceRecord*> two = Describe();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_STREQ(two[1]->header.name, l.two);
    for (pelDeviceRecord* r : two) pelCloseDevice(r);
  }
}

// Changes one part of the hardware description at a time and compares the complete flags word, so
// a bit too many fails as surely as a bit too few.
TEST_F(Device, CapabilityBitsFollowTheHardwareDescription) {
  // What the unchanged test driver must yield. The 24-bit depth is not part of it, so the second
  // case can swap that bit in for the 32-bit one.
  constexpr uint32_t kAll = DEV_FLAG_DEVICE | accel::CAP_ALWAYS | DEV_FLAG_DEPTH16 | DEV_FLAG_DEPTH32 |
                            accel::CAP_GOURAUD_ALPHA | accel::CAP_FLAT_ALPHA | accel::CAP_LINE_RGB |
                            accel::CAP_TRANSPARENCY | accel::CAP_GOURAUD_FOG | accel::CAP_MIP_MAPS;
  const struct {
    std::function<void(D3DDEVICEDESC&)> change;
    uint32_t flags;
  } cases[] = {
      {[](D3DDEVICEDESC&) {}, kAll},
      {[](D3DDEVICEDESC& h) { h.dwDeviceRenderBitDepth = DDBD_16 | DDBD_24; },
       (kAll & ~DEV_FLAG_DEPTH32) | DEV_FLAG_DEPTH24},
      {[](D3DDEVICEDESC& h) {
         // Stippled alpha replaces blended alpha for both Gouraud and flat shading. The flags stay
         // at kAll because either kind earns the bit.
         h.dpcTriCaps.dwShadeCaps = (h.dpcTriCaps.dwShadeCaps & ~(D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                                                                  D3DPSHADECAPS_ALPHAFLATBLEND)) |
                                    D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED | D3DPSHADECAPS_ALPHAFLATSTIPPLED;
       },
       kAll},
      {[](D3DDEVICEDESC& h) { h.dpcTriCaps.dwShadeCaps &= ~(D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD); },
       kAll & ~(accel::CAP_GOURAUD_ALPHA | accel::CAP_GOURAUD_FOG)},
      {[](D3DDEVICEDESC& h) { h.dpcTriCaps.dwShadeCaps &= ~D3DPSHADECAPS_ALPHAFLATBLEND; }, kAll & ~accel::CAP_FLAT_ALPHA},
      {[](D3DDEVICEDESC& h) { h.dpcLineCaps.dwShadeCaps = 0; }, kAll & ~accel::CAP_LINE_RGB},
      {[](D3DDEVICEDESC& h) { h.dpcTriCaps.dwTextureCaps &= ~D3DPTEXTURECAPS_TRANSPARENCY; },
       kAll & ~accel::CAP_TRANSPARENCY},
      {[](D3DDEVICEDESC& h) { h.dpcTriCaps.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR; },
       kAll & ~accel::CAP_MIP_MAPS},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A fresh driver in each round, so that no change carries over into the next case.
    Driver d;
    cases[i].change(d.hal);
    UseDrivers({d});
    std::vector<pelDeviceRecord*> records = Describe();
    ASSERT_EQ(records.size(), 1u) << i;
    EXPECT_EQ(records[0]->header.flags, cases[i].flags) << std::hex << "case " << i;
    pelCloseDevice(records[0]);
  }
}

TEST_F(Device, ModesByDepthFormatSizeAndMemoryNeed) {
  // Shared texture memory: front and back buffer and 128 KiB of textures
  // must fit the free video memory and the desktop's two buffers; only RGB
  // modes of 16 and 32 bits from 512 x 384 up, in the reverse of the
  // display's order.
  std::vector<pelDeviceRecord*> records = Describe();
  ASSERT_EQ(records.size(), 1u);
  // The comparison covers the order as well as the names.
  EXPECT_EQ(ModeNames(records[0]->header.modes),
            (std::vector<std::string>{"1024x768 (32 Bit)", "800x600 (32 Bit)", "800x600 (16 Bit)",
                                      "640x480 (32 Bit)", "640x480 (16 Bit)", "640x400 (16 Bit)",
                                      "512x384 (16 Bit)"}));
  // The only driver is the primary one, so _GetInfo adds the desktop's two buffers to the 8 MiB
  // reported free.
  EXPECT_EQ(records[0]->videoMemory, (8u << 20) + 2 * kDesktopBytes);
  EXPECT_EQ(records[0]->textureMemory, 0u) << "one pool";
  EXPECT_EQ(records[0]->currentMode, nullptr);
  pelCloseDevice(records[0]);

  // Without 32-bit rendering only the 16-bit modes.
  Driver sixteen;
  // This reaches the mode list through the record: CapabilityBits sets only the 16-bit depth flag,
  // and the 32-bit modes drop out.
  sixteen.hal.dwDeviceRenderBitDepth = DDBD_16;
  UseDrivers({sixteen});
  records = Describe();
  EXPECT_EQ(ModeNames(records[0]->header.modes),
            (std::vector<std::string>{"800x600 (16 Bit)", "640x480 (16 Bit)", "640x400 (16 Bit)", "512x384 (16 Bit)"}));
  pelCloseDevice(records[0]);

  // A second driver counts no desktop: its memory need meets the free video
  // memory exactly, with and without texture memory of its own.
  const uint32_t need640 = 640 * 480 * 2 * 2;
  // The first two rows have texture memory of their own, so the buffers alone must fit. In the
  // next two the pool is shared and 0x20000 bytes of textures come on top: 1359872 is just enough
  // and 1359871 is not. The last row has ample video memory but less than 128 KiB for textures.
  const struct {
    uint32_t freeVideo;
    uint32_t textureMemory;
    std::vector<std::string> modes;
  } cases[] = {
      {need640, 1u << 20, {"640x480 (16 Bit)", "640x400 (16 Bit)", "512x384 (16 Bit)"}},
      {need640 - 1, 1u << 20, {"640x400 (16 Bit)", "512x384 (16 Bit)"}},
      {need640 + 0x20000, 0, {"640x480 (16 Bit)", "640x400 (16 Bit)", "512x384 (16 Bit)"}},
      {need640 + 0x1FFFF, 0, {"640x400 (16 Bit)", "512x384 (16 Bit)"}},
      {32u << 20, 96u << 10, {}},  // texture memory of 96 KiB: no mode at all
  };
  for (const auto& c : cases) {
    UseDisplay(c.freeVideo);
    Driver second = Named("B");
    second.textureMemory = c.textureMemory;
    // The driver under test comes second so that it is not the primary one, and no desktop memory
    // blurs the exact limits.
    UseDrivers({Named("A"), second});
    records = Describe();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]->videoMemory, c.freeVideo);
    EXPECT_EQ(records[1]->textureMemory, c.textureMemory);
    EXPECT_EQ(ModeNames(records[1]->header.modes), c.modes) << c.freeVideo << " " << c.textureMemory;
    for (pelDeviceRecord* r : records) pelCloseDevice(r);
  }
}

// Opens a device for each memory layout, sets the same mode and reads back the reduction level and
// four switches that SetMode took from the budget table.
TEST_F(Device, TextureBudgetChoosesTheReductionAndTheDoublingSwitches) {
  // 614400 bytes for one buffer. The rows add multiples of it to the budget they aim for, so that
  // the subtraction leaves exactly the figure in their name.
  constexpr int64_t f = 640 * 480 * 2;  // the 16-bit mode set below
  // In the remarks below, v is the free video memory, m the texture memory and t the resulting
  // budget. In the first row t is 1572864 - 3 * 614400 = -270336, a negative budget that must
  // still find a row.
  struct Case {
    const char* what;
    int64_t freeVideo;
    uint32_t textureMemory;  // 0: shared
    DWORD caps, caps2;
    int32_t level;
    std::array<uint32_t, 4> switches;
  };
  // Neighbouring values such as 0x2FFFFF and 0x300000 sit on both sides of a table limit. The two
  // GDI rows have equal memory: with the flag the budget is 0x900000 and the level 0, without it
  // one buffer less and the level 1. In the halved rows, taking off 2 bytes lowers the budget by
  // 1.
  const Case cases[] = {
      // A budget below nothing: v < m, t = m - 3f < 0.
      {"below nothing", 1363148, 1572864, DDCAPS_3D, 0, 2, {0, 0, 0, 0}},
      // One pool (v = m): t = m - 2f.
      {"0xFFFFF", 0xFFFFF + 2 * f, 0, DDCAPS_3D, 0, 2, {0, 0, 0, 0}},
      {"0x100000", 0x100000 + 2 * f, 0, DDCAPS_3D, 0, 2, {0, 1, 0, 0}},
      {"0x2FFFFF", 0x2FFFFF + 2 * f, 0, DDCAPS_3D, 0, 2, {1, 1, 0, 0}},
      {"0x300000", 0x300000 + 2 * f, 0, DDCAPS_3D, 0, 1, {0, 0, 0, 0}},
      {"4 MiB", 0x400000 + 2 * f, 0, DDCAPS_3D, 0, 1, {0, 0, 0, 0}},
      {"0x500000", 0x500000 + 2 * f, 0, DDCAPS_3D, 0, 1, {0, 1, 1, 1}},
      {"0x8FFFFF", 0x8FFFFF + 2 * f, 0, DDCAPS_3D, 0, 1, {0, 1, 1, 1}},
      {"0x900000", 0x900000 + 2 * f, 0, DDCAPS_3D, 0, 0, {0, 0, 0, 0}},
      // Shared with GDI: the mode's size comes back.
      {"GDI", 0x900000 + f, 0, DDCAPS_3D | DDCAPS_GDI, 0, 0, {0, 0, 0, 0}},
      {"not GDI", 0x900000 + f, 0, DDCAPS_3D, 0, 1, {0, 1, 1, 1}},
      // No 2D during a scene: halved.
      {"no 2D", 0x900000 * 2 + 2 * f, 0, DDCAPS_3D, DDCAPS2_NO2DDURING3DSCENE, 0, {0, 0, 0, 0}},
      {"no 2D, just below", 0x900000 * 2 - 2 + 2 * f, 0, DDCAPS_3D, DDCAPS2_NO2DDURING3DSCENE, 1, {0, 1, 1, 1}},
      // Texture memory of its own, more than the video memory: t = m - 3f.
      {"v < m", 4 << 20, 0x300000 + 3 * f, DDCAPS_3D, 0, 1, {0, 0, 0, 0}},
      {"v < m, below", 4 << 20, 0x300000 + 3 * f - 1, DDCAPS_3D, 0, 2, {1, 1, 0, 0}},
      // Less than the video memory: t = m.
      {"v > m", 16 << 20, 0x100000, DDCAPS_3D, 0, 2, {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    UseDisplay(static_cast<uint32_t>(c.freeVideo));
    Driver d;
    d.caps = c.caps;
    d.caps2 = c.caps2;
    d.textureMemory = c.textureMemory;
    UseDrivers({d});
    // Each case opens its own device, as the driver's capabilities and memory differ from row to
    // row.
    Open();
    pelDisplayMode* mode = Mode("640x480 (16 Bit)");
    ASSERT_NE(mode, nullptr) << c.what;
    EXPECT_NE(device_->setDisplayMode(device_, mode, nullptr), nullptr) << c.what;
    const uintptr_t* state = device_->header.privateState;
    EXPECT_EQ(state[accel::REDUCTION_LEVEL], static_cast<uintptr_t>(c.level)) << c.what;
    // SetMode applies the level through devSetTextureReduction, which records it as a request. It
    // must put -1 back afterwards, or the next mode change would keep this level instead of
    // computing a new one.
    EXPECT_EQ(static_cast<intptr_t>(state[accel::REQUESTED_REDUCTION]), -1) << c.what << ": still automatic";
    // SetMode writes the four switches by offset from the first one. Reading them by name here
    // pins the order of the state words to the order of the table's columns.
    EXPECT_EQ((std::array<uint32_t, 4>{uint32_t(state[accel::SWITCH_TILED_LLLL]), uint32_t(state[accel::SWITCH_QOR_TYV]),
                                       uint32_t(state[accel::SWITCH_OTHER]), uint32_t(state[accel::SWITCH_PLAIN_LLLL])}),
              c.switches)
        << c.what;
    pelCloseDevice(device_);
    // Cleared after closing, so that no pointer to a freed record is left for the next round.
    device_ = nullptr;
  }
}

TEST_F(Device, LargeMemoryFiguresCannotWrapIntoASmallBudget) {
  // 3.5 GiB of texture memory beside little video memory: m - 3f is still
  // far above every row of the table.
  UseDisplay(4u << 20);
  Driver d;
  // As a signed 32-bit number this would be negative and would count as a budget below nothing.
  // Level 0 in the check below shows that the sum is kept wider.
  d.textureMemory = 0xE0000000u;
  UseDrivers({d});
  Open();
  ASSERT_NE(device_->setDisplayMode(device_, Mode("640x480 (32 Bit)"), nullptr), nullptr);
  EXPECT_EQ(device_->header.privateState[accel::REDUCTION_LEVEL], 0u);
}

// Levels are held within 0 to 3, and -1 alone switches back to automatic.
TEST_F(Device, TextureReductionIsClampedOrAutomatic) {
  Open();
  uintptr_t* state = device_->header.privateState;
  EXPECT_EQ(static_cast<intptr_t>(state[accel::REQUESTED_REDUCTION]), -1) << "automatic after opening";
  // 7 is cut to 3 and -5 raised to 0, both recorded as requests, whereas -1 resets the level to 0
  // and stays -1. The order matters: the last row leaves level 1 requested for the mode change
  // after the loop.
  const struct {
    int32_t asked, level, requested;
  } cases[] = {{7, 3, 3}, {2, 2, 2}, {-5, 0, 0}, {-1, 0, -1}, {1, 1, 1}};
  for (const auto& c : cases) {
    device_->setTextureReduction(device_, c.asked);
    EXPECT_EQ(state[accel::REDUCTION_LEVEL], static_cast<uintptr_t>(c.level)) << c.asked;
    EXPECT_EQ(static_cast<intptr_t>(state[accel::REQUESTED_REDUCTION]), c.requested) << c.asked;
  }
  // A level asked for stays whatever the budget says.
  ASSERT_NE(device_->setDisplayMode(device_, Mode("640x480 (16 Bit)"), nullptr), nullptr);
  // SetMode leaves the level alone when the request is not -1.
  EXPECT_EQ(state[accel::REDUCTION_LEVEL], 1u);
}

// devSetPalette compares contents, not addresses, and answers with the pointer it was last given
// for a palette it really set.
TEST_F(Device, PaletteIsComparedWithItsSavedCopy) {
  Open();
  pelPalette first{}, same{}, other{};
  for (int i = 0; i < 256; ++i) first.entries[i] = {uint8_t(i), 0, uint8_t(255 - i), 0};
  same = first;
  other = first;
  // One changed byte among 256 entries is enough to make the palette count as new.
  other.entries[100].green = 1;
  // Null returns at once, before anything is saved or set.
  EXPECT_EQ(device_->setPalette(device_, nullptr), nullptr);
  EXPECT_EQ(device_->setPalette(device_, &first), &first);
  // The caller's entries are left as they are, the system's ones too.
  EXPECT_EQ(first.entries[5].red, 5);
  EXPECT_EQ(first.entries[5].flags, 0);
  EXPECT_EQ(first.entries[250].red, 250);
  // The same bytes at another address: the saved copy matches, so the earlier pointer comes back
  // and the new one is not taken over.
  EXPECT_EQ(device_->setPalette(device_, &same), &first) << "equal to the saved copy: the palette in use";
  EXPECT_EQ(device_->setPalette(device_, &other), &other);
}

// After a refusal the device must report failure, yet remain usable in its window and able to go
// full screen later.
TEST_F(Device, ARefusedModeLeavesTheDeviceWindowed) {
  Open();
  // Fetched while the display still offers it; the list made at description time does not follow
  // the change below.
  pelDisplayMode* mode = Mode("800x600 (16 Bit)");
  ASSERT_NE(mode, nullptr);
  // The display no longer offers the mode the device listed.
  std::vector<plat::DisplayModeInfo> fewer;
  for (const plat::DisplayModeInfo& m : kModes)
    if (m.width != 800) fewer.push_back(m);
  plat::SetDisplayForTesting(fewer, {800, 600, 32}, 8u << 20);
  pelPalette palette{};
  // Null although a valid palette is passed. The palette is still set for the window, but the
  // refusal decides the answer.
  EXPECT_EQ(device_->setDisplayMode(device_, mode, &palette), nullptr);
  EXPECT_FALSE(soft::FullScreen(device_));
  // devSetDisplayMode has already made the windowed frame, so this call can find it in the surface
  // list.
  pelSurface* frame = device_->getScreenSurface(device_, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->header.flags, DEV_SURFACE_WINDOWED_FRAME) << "the windowed placeholder";
  // The modes the display still has work.
  EXPECT_NE(device_->setDisplayMode(device_, Mode("640x480 (16 Bit)"), &palette), nullptr);
  EXPECT_TRUE(soft::FullScreen(device_));
}

// Counts the blocks around two life cycles: a record that fails to open, and a device taken
// through modes, a palette and surfaces.
TEST_F(Device, OpeningNeedsTheLibraryTableAndClosingLeavesNoMemory) {
  const int blocks = qortest::BlockCount(PEL_AREA_PLUGINS);
  std::vector<pelDeviceRecord*> records = Describe();
  ASSERT_EQ(records.size(), 1u);
  // _Init checks the table first and returns its message before it creates or allocates anything.
  records[0]->header.libraryTable = nullptr;
  EXPECT_STREQ(pelOpenDevice(records[0], window_.handle()), DEV_NO_TABLE_TEXT);
  // The table must be back before closing: _Release returns early without it, and the record's
  // blocks would stay allocated.
  records[0]->header.libraryTable = pelLibraryTable;
  pelCloseDevice(records[0]);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), blocks);

  // Open, full screen at both depths, a window again, closed.
  Open();
  // The second switch also replaces the first mode's surfaces, at another size and depth.
  for (const char* mode : {"640x480 (16 Bit)", "800x600 (32 Bit)"})
    ASSERT_NE(device_->setDisplayMode(device_, Mode(mode), nullptr), nullptr) << mode;
  pelPalette palette{};
  device_->setPalette(device_, &palette);
  // A surface for a real window is added, so that the change to windowed mode has more to release
  // than the frame.
  device_->getScreenSurface(device_, window_.handle());
  device_->setDisplayMode(device_, nullptr, &palette);
  pelCloseDevice(device_);
  device_ = nullptr;
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), blocks);
  // _Release sets this variable of the library back to 0 through its table slot.
  EXPECT_EQ(_PolygonHardwareOverride, 0);
}

// Describing a driver is enough to write the hints, so no device is opened here.
TEST_F(Device, PowerVrHintsOnlyWhereTheCardsKeyExists) {
  const std::string machine = registry_.Join("machine-registry");
  for (pelDeviceRecord* r : Describe()) pelCloseDevice(r);
  EXPECT_FALSE(registry_.Exists("machine-registry")) << "nothing written";

  HKEY cards = nullptr;
  DWORD disposition = 0;
  // Creates just the key whose existence is tested. The program's own subkey is left for _GetInfo
  // to make in the second round.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\PowerVR\\PCX1&2\\App hints\\", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &cards, &disposition),
            ERROR_SUCCESS);
  RegCloseKey(cards);
  for (pelDeviceRecord* r : Describe()) pelCloseDevice(r);
  HKEY hints = nullptr;
  // The open succeeds only if the second description created the subkey.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\PowerVR\\PCX1&2\\App hints\\qor.exe\\", 0, KEY_QUERY_VALUE,
                          &hints),
            ERROR_SUCCESS);
  for (const auto& [name, text] : {std::pair{"Description", "Qor Halvane"}, std::pair{"AllowClamp", "1"},
                                   std::pair{"TableFog", "1"}, std::pair{"VertexFog", "0"}}) {
    char value[64]{};
    // Set anew for each value, since RegQueryValueExA overwrites the size with the length it
    // returned: after "1" it would be 2, too small for a longer text.
    DWORD size = sizeof value, type = 0;
    ASSERT_EQ(RegQueryValueExA(hints, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(value, text);
  }
  RegCloseKey(hints);
}

// With an empty driver list FindDriver is not called, found stays false and _GetInfo returns 1.
// The loader must then carry on with the other device files.
TEST_F(Device, WithoutADriverTheOtherDevicesStillList) {
  UseDrivers({});
  bool software = false;
  // Starts the loader's walk from the beginning, whatever earlier calls left behind.
  _pelResetGetNextDevice();
  while (pelDeviceRecord* r = _pelGetNextDevice(nullptr)) {
    EXPECT_NE(std::string(r->fileName), "devaccel.so");
    // Remembers a hit from any round, as one file may yield several records.
    software = software || std::string(r->fileName) == "devsoft.so";
    pelCloseDevice(r);
  }
  EXPECT_TRUE(software);
}

}  // namespace
}  // namespace acceltest
