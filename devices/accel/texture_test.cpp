// The hardware device's textures on a test driver: names, mip chains, tiles
// and size doubling; the formats and texels; resident copies, their eviction
// and takeover; deferred uploads; restoring lost textures; drawing into a
// 16-bit texture through its twin.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/accel/accel_fixture.h"
#include "devices/accel/stream_decoder.h"
#include "devices/framework/framework.h"

namespace acceltest {
namespace {

using Driver = plat::Direct3DDriverForTesting;

// The records of a tile set, chained from the first.
std::vector<pelSurface*> TileRecords(pelSurface* first) {
  std::vector<pelSurface*> set;
  // The link is an address kept as an integer in the record's private state. The cap of 64 ends
  // the walk even if the chain runs in a circle, and a null first record gives an empty set.
  for (pelSurface* s = first; s && set.size() < 64; s = reinterpret_cast<pelSurface*>(s->header.privateState[accel::NEXT_RECORD]))
    set.push_back(s);
  return set;
}

// Each test runs with a temporary folder as the current directory, because the loader opens a
// texture's file by its bare name: what WriteT32 writes there is what getTexture and restore find.
class Textures : public AccelTest {
 protected:
  void SetUp() override {
    AccelTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override {
    // The recording switch is shared by the whole process, and DrawWith turns it on without
    // turning it off.
    plat::SetExecuteRecordingForTesting(false);
    AccelTest::TearDown();
    // The old directory comes back last, so the device is still taken down inside the folder, yet
    // the process has left it before folder_ is destroyed.
    std::filesystem::current_path(previous_);
  }

  // Full screen in 640 x 480 x 16 with full-size textures unless another
  // reduction is asked for.
  void FullScreen(const Driver& driver = Driver{}, int32_t reduction = 0) {
    // The driver is handed over here, before Open, so a changed Driver value counts only from the
    // next call of FullScreen.
    UseDrivers({driver});
    Open();
    // A fatal failure inside Open returns only from Open, so it has to be asked for here before
    // device_ is used.
    ASSERT_FALSE(HasFatalFailure());
    // A negative reduction leaves the device's own setting alone.
    if (reduction >= 0) device_->setTextureReduction(device_, reduction);
    ASSERT_NE(device_->setDisplayMode(device_, Mode("640x480 (16 Bit)"), nullptr), nullptr);
    frame_ = device_->getScreenSurface(device_, nullptr);
    frame_->surfBegin(frame_);
    frame_->surfEnd(frame_);
  }

  // Makes a zeroed texture block of 256 x 256 32-bit texels. A null name leaves it unnamed; kind
  // goes into the type word, where getTexture later puts a handle in its place.
  static void* Block(const char* name, uint32_t kind = 0, int32_t area = PEL_AREA_T32) {
    _pelMemSetArea(area);
    void* b = _pelMemAlloc(256 * 256 * 4);
    std::memset(b, 0, 256 * 256 * 4);
    if (name) _pelMemSetName(b, name);
    _pelMemSetType(b, kind);
    return b;
  }
  // Writes 65536 equal texels, 262144 bytes. The stream is a temporary that closes at the end of
  // its statement, so the file is complete when the function returns.
  static void WriteT32(const std::string& name, uint32_t texel) {
    std::vector<uint32_t> texels(256 * 256, texel);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(texels.data()), 256 * 256 * 4);
  }
  static IDirectDrawSurface* SurfaceOf(pelSurface* s) { return static_cast<IDirectDrawSurface*>(s->header.systemObject); }
  // The first texel of a texture's (top) level.
  static uint32_t FirstTexel(pelSurface* s) {
    DDSURFACEDESC desc{};
    // The failure value needs more than 16 bits, so it can never equal a texel of a 16-bit
    // texture.
    if (SurfaceOf(s)->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return 0xDEADBEEF;
    uint32_t texel = 0;
    // Only the format's own bytes are copied into a zeroed word, so a 16-bit texel compares
    // directly with the result of ConvertTexel.
    std::memcpy(&texel, desc.lpSurface, desc.ddpfPixelFormat.dwRGBBitCount / 8);
    SurfaceOf(s)->Unlock(nullptr);
    return texel;
  }
  static bool HasMips(pelSurface* s) {
    IDirectDrawSurface* next = nullptr;
    DDSCAPS mip{DDSCAPS_MIPMAP};
    if (SurfaceOf(s)->GetAttachedSurface(&mip, &next) != DD_OK) return false;
    // GetAttachedSurface adds a reference to the surface it returns, which has to be given back.
    next->Release();
    return true;
  }
  int ManagedCopies() const {
    int n = 0;
    // The copies are counted by record, so a tiled texture with 2 tiles a side adds four.
    for (pelSurface* t = device_->textures; t; t = t->next) n += (t->header.flags & accel::TEXTURE_MANAGED) ? 1 : 0;
    return n;
  }
  // A frame drawing a textured quad for each block.
  std::vector<plat::RecordedExecute> DrawWith(const std::vector<void*>& blocks) {
    plat::SetExecuteRecordingForTesting(true);
    frame_->surfBegin(frame_);
    for (void* block : blocks) {
      devVertex v[4]{};
      const float at[4][2] = {{10, 10}, {100, 10}, {100, 100}, {10, 100}};
      devVertex* p[4];
      for (int i = 0; i < 4; ++i) {
        v[i].screenX = v[i].x = at[i][0];
        v[i].screenY = v[i].y = at[i][1];
        v[i].z = 256;
        v[i].depth = 1;
        p[i] = &v[i];
      }
      // The polygon names its texture by the block's address; the device gets from there to the
      // record through the handle in the block's type word.
      frame_->surfDrawPolygon(frame_, 0xC00, reinterpret_cast<uintptr_t>(block), 4, p[0], p[1], p[2], p[3]);
    }
    // Ending the frame executes what is still batched, so the recording is read only afterwards.
    frame_->surfEnd(frame_);
    return plat::RecordedExecutes();
  }

  qortest::TempDir folder_;
  std::filesystem::path previous_;
  // Belongs to the device, so it is fetched anew by FullScreen whenever a test opens another
  // device.
  pelSurface* frame_ = nullptr;
};

TEST_F(Textures, NamesMipChainsAndTiles) {
  FullScreen();
  pelSurface* jet = device_->getTexture(device_, Block("jet.tm"));
  ASSERT_NE(jet, nullptr);
  EXPECT_STREQ(jet->header.name, "jet.T32");
  EXPECT_EQ(jet->header.flags & 0x24u, 0x24u);
  EXPECT_TRUE(HasMips(jet));
  pelSurface* unnamed = device_->getTexture(device_, Block(nullptr));
  EXPECT_STREQ(unnamed->header.name, "NONE#.T32");
  EXPECT_FALSE(HasMips(unnamed)) << "\"#\" never mips";
  EXPECT_FALSE(HasMips(device_->getTexture(device_, Block("pic#.t32"))));
  pelSurface* alpha = device_->getTexture(device_, Block("smoke@.tm", 0, PEL_AREA_TEXTURES8));
  EXPECT_FALSE(HasMips(alpha)) << "nor does an 8-bit alpha texture";
  EXPECT_TRUE(alpha->header.flags & DEV_SURFACE_TEXTURE8);

  // The same name again: the same record, linked to the new block as well.
  void* again = Block("jet.t32");
  EXPECT_EQ(device_->getTexture(device_, again), jet);
  // The block was made with type 0; a value above 255 shows that it now holds a handle.
  EXPECT_GT(_pelMemType(again), 0xFFu);

  // A kind of 2 or more is the tiles per side: 3 gives 3 x 3 = 9 records of 256 / 3 = 85 texels,
  // which leaves the image's last row and column unused. Kinds 0 and 1 both give one whole
  // texture.
  const struct {
    uint32_t kind;
    size_t records;
    uint32_t side;
  } tiles[] = {{0, 1, 256}, {1, 1, 256}, {2, 4, 128}, {3, 9, 85}, {4, 16, 64}};
  for (const auto& t : tiles) {
    void* block = Block("LLLL9.t32", t.kind);
    // The name has to differ for every kind, since a known name would return the record made
    // earlier with another tile count.
    _pelMemSetName(block, ("LLLL" + std::to_string(t.kind) + ".t32").c_str());
    pelSurface* first = device_->getTexture(device_, block);
    ASSERT_NE(first, nullptr);
    const std::vector<pelSurface*> set = TileRecords(first);
    EXPECT_EQ(set.size(), t.records) << t.kind;
    for (pelSurface* tile : set) EXPECT_EQ(tile->header.modes->width, t.side) << t.kind;
  }
}

TEST_F(Textures, SizeDoublingFollowsTheNameClass) {
  FullScreen(Driver{}, 1);  // 128-texel textures
  // The undoubled side is 128, or 64 for a tile of kind 2, and a matching switch doubles it. Case
  // matters: Qor and qor follow the first switch, while QOR and llll fall under SWITCH_OTHER. A
  // tiled LLLL name ignores the switch for plain ones, so LLLL7 stays at 64.
  const struct {
    const char* name;
    uint32_t kind;
    uint32_t sw;  // the switch turned on
    uint32_t side;
  } cases[] = {
      {"Qor1.t32", 0, accel::SWITCH_QOR_TYV, 256},  {"qor2.t32", 0, accel::SWITCH_QOR_TYV, 256},
      {"QOR3.t32", 0, accel::SWITCH_QOR_TYV, 128},  {"QOR4.t32", 0, accel::SWITCH_OTHER, 256},
      {"TyV5.t32", 0, accel::SWITCH_QOR_TYV, 256},  {"LLLL6.t32", 2, accel::SWITCH_TILED_LLLL, 128},
      {"LLLL7.t32", 2, accel::SWITCH_PLAIN_LLLL, 64}, {"LLLL8.t32", 0, accel::SWITCH_PLAIN_LLLL, 256},
      {"llll9.t32", 0, accel::SWITCH_OTHER, 256},   {"other.t32", 0, accel::SWITCH_QOR_TYV, 128},
  };
  for (const auto& c : cases) {
    // The switches are neighbouring entries of the private state, and all of them are rewritten so
    // that no earlier case leaves one on.
    for (uint32_t w = accel::SWITCH_TILED_LLLL; w <= accel::SWITCH_PLAIN_LLLL; ++w)
      device_->header.privateState[w] = w == c.sw ? 1 : 0;
    pelSurface* t = device_->getTexture(device_, Block(c.name, c.kind));
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->header.modes->width, c.side) << c.name;
  }
}

TEST(TextureFormats, ChoiceAndTexelConversion) {
  using accel::FormatCandidate;
  const struct {
    std::vector<FormatCandidate> offered;
    // Expected indexes into offered, -1 for no choice. In the first row the alpha choice moves
    // from 0 to 1, as 4 bits beat 1 at equal depth, and the 8-bit entry is skipped; the key choice
    // stays at 0, whose single alpha bit is an exact match.
    int alpha, key;
  } choices[] = {
      {{{16, 1}, {16, 4}, {16, 0}, {32, 8}}, 1, 0},  // the layer's own: 4-4-4-4 and 1-5-5-5
      {{{16, 4}, {16, 4}}, 1, 1},                     // later candidates win ties
      {{{32, 8}, {24, 0}}, -1, 1},                    // no alpha below 5 bits; 24 is nearer to 16
      {{{16, 0}}, -1, 0},
      {{}, -1, -1},
  };
  for (const auto& c : choices) {
    EXPECT_EQ(accel::ChooseAlphaFormat(c.offered), c.alpha);
    EXPECT_EQ(accel::ChooseKeyFormat(c.offered), c.key);
  }
  auto format = [](uint32_t depth, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    pelDisplayMode m{};
    m.depth = depth;
    m.redMask = r;
    m.greenMask = g;
    m.blueMask = b;
    m.alphaMask = a;
    // The shifts are derived from the masks, so the masks must be set first. ConvertTexel needs
    // them for formats outside its fixed layouts, here 5-6-5 and 2-4-5-5.
    dev::ComputeShifts(&m);
    return m;
  };
  const pelDisplayMode f8888 = format(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
  const pelDisplayMode f1555 = format(16, 0x7C00, 0x3E0, 0x1F, 0x8000);
  const pelDisplayMode f4444 = format(16, 0xF00, 0xF0, 0xF, 0xF000);
  const pelDisplayMode f565 = format(16, 0xF800, 0x7E0, 0x1F, 0);
  // Two alpha bits match neither fixed layout, so this format takes the general path: alpha 0xC0
  // keeps both bits, while 0x3F loses them and the whole texel becomes 0.
  const pelDisplayMode f2455 = format(16, 0x3C00, 0x3E0, 0x1F, 0xC000);
  // For 0xFFFF8040 in 5-6-5, red gives 0xF800, green 0x400 and blue 8, together 0xFC08. Opaque
  // black becomes 1 because 0 is the keyed-out value.
  const struct {
    const pelDisplayMode& f;
    uint32_t in, out;
  } texels[] = {
      {f8888, 0x12345678, 0x12345678}, {f1555, 0x80FF8040, 0xFE08}, {f1555, 0x7FFF8040, 0x7E08},
      {f4444, 0x80FF8040, 0x8F84},     {f565, 0xFFFF8040, 0xFC08},  {f565, 0x7FFF8040, 0},
      {f565, 0xFF000000, 1},           {f2455, 0xC0FF8040, 0xFE08}, {f2455, 0x3FFF8040, 0},
  };
  for (const auto& t : texels) EXPECT_EQ(accel::ConvertTexel(t.in, t.f), t.out) << std::hex << t.in;
}

TEST_F(Textures, ResidentCopiesMakeRoomByClassOrAreGivenUp) {
  Driver driver;
  // The # in the names keeps mip levels away, so a copy takes exactly 256 x 256 x 2 = 131072 bytes
  // and two fill the memory.
  driver.textureMemory = 2 * 256 * 256 * 2;  // two 256 x 256 copies at 16 bits
  FullScreen(driver);
  pelSurface* a = device_->getTexture(device_, Block("A#&.t32"));
  pelSurface* b = device_->getTexture(device_, Block("B#&.t32"));
  ASSERT_NE(a->texturePartner, nullptr);
  ASSERT_NE(b->texturePartner, nullptr);
  EXPECT_EQ(ManagedCopies(), 2);
  // Full, and a copy of the same class exists: no copy of its own.
  pelSurface* c = device_->getTexture(device_, Block("C#&.t32"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->texturePartner, nullptr);
  EXPECT_EQ(ManagedCopies(), 2);
  // Tiles of another class: the most numerous class gives up a copy.
  pelSurface* d = device_->getTexture(device_, Block("D#&.t32", 2));
  ASSERT_NE(d, nullptr);
  for (pelSurface* tile : TileRecords(d)) EXPECT_NE(tile->texturePartner, nullptr);
  // Four tiles of 128 x 128 at 16 bits need 131072 bytes, just what one whole copy frees: one copy
  // remains and four are added.
  EXPECT_EQ(ManagedCopies(), 5);
  EXPECT_TRUE(a->texturePartner == nullptr || b->texturePartner == nullptr);

  // Room for one copy only: a texture of another class finds no class of
  // two to take from and is given up; its block keeps its tile count.
  pelCloseDevice(device_);
  device_ = nullptr;
  driver.textureMemory = 256 * 256 * 2;
  FullScreen(driver);
  ASSERT_NE(device_->getTexture(device_, Block("A#&.t32")), nullptr);
  void* tiled = Block("E#&.t32", 2);
  EXPECT_EQ(device_->getTexture(device_, tiled), nullptr);
  // The block held a handle while it was linked; giving the texture up writes the tile count back,
  // so that a later texture can be made from the block.
  EXPECT_EQ(_pelMemType(tiled), 2u);
}

TEST_F(Textures, TheLeastRecentlyUsedCopyIsTakenOverAndItsBatchFlushedFirst) {
  Driver driver;
  driver.textureMemory = 2 * 256 * 256 * 2;
  FullScreen(driver);
  void* a = Block("A#&.t32");
  void* b = Block("B#&.t32");
  void* plain = Block("P#.t32");
  pelSurface* pa = device_->getTexture(device_, a);
  pelSurface* pb = device_->getTexture(device_, b);
  pelSurface* pp = device_->getTexture(device_, plain);
  // Kept now, because the takeover clears pb's link to it.
  pelSurface* copyB = pb->texturePartner;
  // B then A: B's copy is the least recently used, and used in this batch.
  const std::vector<plat::RecordedExecute> executes = DrawWith({b, a, plain});
  // The polygon of b is still batched with this copy's handle when plain needs the copy. Loading
  // first would draw b with the wrong texels, so b and a go out in one execute and plain in a
  // second.
  EXPECT_EQ(executes.size(), 2u) << "the batch flushed before the copy was loaded again";
  EXPECT_EQ(pp->texturePartner, copyB);
  EXPECT_EQ(copyB->texturePartner, pp);
  EXPECT_EQ(pb->texturePartner, nullptr);
  EXPECT_NE(pa->texturePartner, nullptr);
  EXPECT_EQ(device_->textures, copyB) << "the copy used last leads the list";
  // The handle staged last is the taken-over copy's.
  const std::vector<Instruction> staged = Staged(executes.back());
  DWORD handle = 0;
  // Other instructions yield an empty list, and later states overwrite earlier ones, so the last
  // handle set remains.
  for (const Instruction& i : staged)
    for (const D3DSTATE& s : i.opcode == D3DOP_STATERENDER ? i.States() : std::vector<D3DSTATE>{})
      if (s.dwState == D3DRENDERSTATE_TEXTUREHANDLE) handle = s.dwArg;
  EXPECT_EQ(handle, copyB->textureHandle);
}

TEST_F(Textures, WithoutTwoDimensionalWorkDuringASceneUploadsWaitForThePresent) {
  Driver driver;
  driver.caps2 = DDCAPS2_NO2DDURING3DSCENE;
  // Room for four copies, so no eviction disturbs the test.
  driver.textureMemory = 4 * 256 * 256 * 2;
  FullScreen(driver);
  // The name is written as the record will hold it, with the extension .T32, since that is the
  // name the loader opens.
  WriteT32("A#&.T32", 0xFF0000FF);
  void* a = Block("A#&.t32");
  pelSurface* pa = device_->getTexture(device_, a);
  ASSERT_NE(pa->texturePartner, nullptr);
  EXPECT_EQ(FirstTexel(pa->texturePartner), FirstTexel(pa));
  // The texture is drawn into and presented: its copy is stale until the
  // frame is presented.
  pa->surfClearRect(pa, nullptr, 0xFF00FF00);
  pa->surfPresent(pa, 0);
  EXPECT_TRUE(pa->header.flags & accel::TEXTURE_PENDING);
  DrawWith({a});
  EXPECT_TRUE(pa->header.flags & accel::TEXTURE_PENDING) << "no upload during the scene";
  // The texture itself is already green while its copy still holds the file's blue.
  EXPECT_NE(FirstTexel(pa->texturePartner), FirstTexel(pa));
  frame_->surfPresent(frame_, 0);
  EXPECT_FALSE(pa->header.flags & accel::TEXTURE_PENDING);
  EXPECT_EQ(FirstTexel(pa->texturePartner), FirstTexel(pa));
}

TEST_F(Textures, ALostTextureComesBackFromItsFileAnUnnamedOneOnlyGetsItsHandle) {
  FullScreen();
  WriteT32("FILE.T32", 0xFFFF0000);
  pelSurface* named = device_->getTexture(device_, Block("FILE.tm"));
  pelSurface* unnamed = device_->getTexture(device_, Block(nullptr));
  // The expected value goes through the texture's own format, as the device may choose any that
  // the driver offers.
  const uint32_t red = accel::ConvertTexel(0xFFFF0000, *named->header.modes);
  EXPECT_EQ(FirstTexel(named), red);
  unnamed->surfClearRect(unnamed, nullptr, 0xFF00FF00);
  plat::LoseTexturesForTesting();
  EXPECT_STREQ(named->header.restore(named), "Restored");
  EXPECT_STREQ(unnamed->header.restore(unnamed), "Restored");
  EXPECT_EQ(FirstTexel(named), red);
  EXPECT_EQ(FirstTexel(unnamed), 0u) << "nothing to load it from";
  // The restore sets the handle to 0 before asking for a new one, so a value here proves that it
  // was made again even without an image.
  EXPECT_NE(unnamed->textureHandle, 0u);
  // The surface is no longer lost and has its interface, so the loader returns before it reads the
  // file.
  EXPECT_EQ(named->header.restore(named), nullptr) << "nothing lost: nothing done";
}

TEST_F(Textures, DrawingIntoASixteenBitTextureGoesThroughItsTwin) {
  FullScreen();
  WriteT32("PANEL#.T32", 0xFFFF0000);
  pelSurface* panel = device_->getTexture(device_, Block("PANEL#.tm"));
  ASSERT_EQ(panel->header.modes->depth, 16u);
  ASSERT_EQ(panel->surfBegin(panel), 0);
  // The library draws in 32 bits into the twin, which holds the file's
  // picture.
  ASSERT_EQ(pelScreen.width, 256u);
  // The twin's pitch is used below as a count of 32-bit texels, unlike lPitch of the locked
  // surface, which counts bytes.
  auto* pixels = reinterpret_cast<uint32_t*>(pelScreen.pixels);
  EXPECT_EQ(pixels[0], 0xFFFF0000u);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) pixels[y * static_cast<int>(pelScreen.pitch) + x] = 0xFF00FF00u;
  panel->surfEnd(panel);
  EXPECT_EQ(FirstTexel(panel), accel::ConvertTexel(0xFFFF0000, *panel->header.modes)) << "not before present";
  panel->surfPresent(panel, 0);
  EXPECT_TRUE(panel->header.flags & accel::TEXTURE_PENDING);
  DDSURFACEDESC desc{};
  ASSERT_EQ(SurfaceOf(panel)->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  uint16_t texel = 0;
  // Row 15, column 15 lies inside the square drawn from 10 to 19; a texel takes 2 bytes here.
  std::memcpy(&texel, static_cast<uint8_t*>(desc.lpSurface) + 15 * desc.lPitch + 15 * 2, 2);
  SurfaceOf(panel)->Unlock(nullptr);
  EXPECT_EQ(texel, accel::ConvertTexel(0xFF00FF00, *panel->header.modes));
}

}  // namespace
}  // namespace acceltest
