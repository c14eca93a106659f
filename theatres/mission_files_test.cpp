// The embedded files: the file callbacks serve the mission file's shapes and
// textures by name, hand out dummies for the variants the texture mode does
// not want and pass every other name to real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/io/files.h"
#include "pel/io/resources.h"
#include "pel/shape/shape.h"
#include "theatres/mission_test_fixture.h"
#include "tools/formats/demo_shapes.h"
#include "tools/formats/pel_formats.h"

namespace {

using missiontest::boxes;
using qorfmt::Bytes;

constexpr uint32_t kT8 = 65536;

class MissionFilesTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    clean_ = _missionClean;
  }

  // A day and a night mission; one texture whose every variant has its own
  // fill, and the demo jet.
  std::string WriteFile() {
    qorfmt::MissionFile f = missiontest::SmallFile({"DeathManager"});
    f.timesOfDay = {{0, 12, 0, "Day"}, {1, 23, 0, "Night"}};
    f.landTextureMaps[0].variants8 = {Bytes(64, 1), Bytes(64, 2)};
    f.missions.push_back({0, 0, 1, {0}, {}});
    f.textureSets = 2;
    qorfmt::MisTexture t;
    t.name8 = "Terrain\\Grass.TM";
    t.name32 = "Terrain\\Grass.T32";
    t.sets8 = {Bytes(kT8, 0x31), Bytes(kT8, 0x32)};
    t.day32 = qorfmt::WriteT32(std::vector<uint32_t>(kT8, 0x11111111));
    t.night32 = qorfmt::WriteT32(std::vector<uint32_t>(kT8, 0x22222222));
    f.textures.push_back(t);
    jet_ = qorfmt::DemoJet();
    f.shapes.push_back({"demojet.3dw", jet_});
    return Write("files.mis", f);
  }

  ObjectId Load(int32_t number, int32_t textureMode) {
    MissionSlotTable slots = missiontest::Slots({1});
    return _missionLoad(WriteFile().c_str(), number, &slots, nullptr, textureMode);
  }

  Bytes jet_;
};

TEST_F(MissionFilesTest, NamesAreFoundByTableAndTextureMode) {
  ASSERT_NE(Load(0, 1), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  struct Case {
    const char* name;
    int32_t mode;
    bool found;
    int32_t dummy;
  } cases[] = {
      {"terrain\\grass.t32", 1, true, 1},  {"TERRAIN\\GRASS.T32", 2, true, 0}, {"terrain\\grass.t32", 4, true, 0},
      {"terrain\\grass.tm", 1, true, 0},   {"terrain\\grass.tm", 2, true, 1},  {"grass.tm", 1, false, 0},
      {"sky@.tm", 0, false, 1},            {"sky@.tm", 2, false, 0},           {"DemoJet.3dw", 0, true, 0},
      {"missing.3dw", 1, false, 0},        {"notes.txt", 0, false, 0},
  };
  for (const Case& c : cases) {
    _missionChangeTextures(c.mode);
    int32_t dummy = -1;
    EXPECT_EQ(missionFindEmbeddedFile(c.name, &dummy) != nullptr, c.found) << c.name << " " << c.mode;
    EXPECT_EQ(dummy, c.dummy) << c.name << " " << c.mode;
  }
}

// An unwanted texture reads as a file of 32 zero bytes: a read reports the
// bytes it wrote, as the platform's files do.
TEST_F(MissionFilesTest, ATextureTheModeDoesNotWantIsADummyOfZeros) {
  ASSERT_NE(Load(0, 1), OM_NO_OBJECT);
  const pelHandle h = _pelFOpen("terrain\\grass.t32", 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(_pelFSize(h), 32);
  uint8_t buffer[100];
  std::fill(std::begin(buffer), std::end(buffer), 0xEE);
  EXPECT_EQ(_pelFSeek(h, 2, 0), 2);
  EXPECT_EQ(_pelFRead(h, buffer, 100), 30);
  EXPECT_EQ(std::count(buffer, buffer + 30, 0), 30);
  EXPECT_EQ(std::count(buffer + 30, std::end(buffer), 0xEE), 70) << "nothing past the bytes read";
  EXPECT_EQ(_pelFRead(h, buffer, 100), 0) << "at its end";
  _pelFClose(h);
  EXPECT_EQ(_pelFOpen("terrain\\absent.t32", 0), 0) << "a name that is nowhere opens no dummy";

  // The 3D library still loads it at full size, as zeros, and hands it to
  // the renderer's hook like any other image.
  static int hookCalls;
  hookCalls = 0;
  pelHooks.textureHook = [](void*) -> uint32_t { return ++hookCalls; };
  auto* image = static_cast<uint32_t*>(_pelTextureTgaLoad("terrain\\grass"));
  pelHooks.textureHook = nullptr;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pelHeaderOf(image)->requestedSize, PEL_TEXTURE32_BYTES);
  EXPECT_EQ(std::count(image, image + PEL_TEXTURE32_BYTES / 4, 0u), PEL_TEXTURE32_BYTES / 4);
  EXPECT_EQ(hookCalls, 1);
}

TEST_F(MissionFilesTest, ASliceReadsAndSeeksWithinItsEntry) {
  ASSERT_NE(Load(0, 1), OM_NO_OBJECT);
  const int32_t length = static_cast<int32_t>(jet_.size());
  const pelHandle h = _pelFOpen("DEMOJET.3DW", 2);  // appending still gives a read-only slice
  ASSERT_NE(h, 0);
  EXPECT_EQ(_pelFSize(h), length);
  EXPECT_EQ(_pelFWrite(h, "x", 1), 0);
  uint8_t head[8];
  EXPECT_EQ(_pelFRead(h, head, 8), 8);
  EXPECT_TRUE(std::equal(head, head + 8, jet_.begin()));
  // From the end the offset is added, as for the platform's files; an origin
  // other than the three is refused.
  struct Seek {
    int32_t offset, whence, result;
  } seeks[] = {{4, 0, 4},           {2, 1, 6},           {0, 2, length}, {-1, 2, length - 1},
               {-length, 1, -1},    {length + 1, 0, -1}, {1, 2, -1},    {3, 0, 3}, {0, 7, -1}};
  for (const Seek& s : seeks) EXPECT_EQ(_pelFSeek(h, s.offset, s.whence), s.result) << s.offset << "," << s.whence;
  EXPECT_EQ(_pelFSeek(h, 0, 1), 3) << "a refused seek keeps the position";
  ASSERT_EQ(_pelFSeek(h, length, 0), length);
  EXPECT_EQ(_pelFRead(h, head, 8), 0) << "at the end of the slice nothing is read";
  ASSERT_EQ(_pelFSeek(h, length - 2, 0), length - 2);
  EXPECT_EQ(_pelFRead(h, head, 8), 2) << "a read stops at the end of the slice";
  EXPECT_EQ(_pelFClose(h), 1);
}

TEST_F(MissionFilesTest, TexturesOfTheTimeOfDayAreReadFromTheFile) {
  struct Case {
    int32_t mission;
    uint8_t pixel8;
    uint32_t pixel32;
  } cases[] = {{0, 0x31, 0x11111111}, {1, 0x32, 0x22222222}};
  for (const Case& c : cases) {
    // A fresh 3D library, as the front end's load afresh gives: textures
    // are shared by name.
    _missionClean();
    _OM_CleanUp(0);
    PelTest::SetUp();
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    ASSERT_NE(Load(c.mission, 3), OM_NO_OBJECT);
    auto* t8 = static_cast<uint8_t*>(_pelTextureLoad("terrain\\grass"));
    auto* t32 = static_cast<uint32_t*>(_pelTextureTgaLoad("terrain\\grass"));
    ASSERT_TRUE(t8 && t32);
    EXPECT_EQ(t8[kT8 - 1], c.pixel8) << c.mission;
    EXPECT_EQ(t32[kT8 - 1] & 0xFFFFFF, c.pixel32 & 0xFFFFFF) << c.mission;
  }
}

TEST_F(MissionFilesTest, EmbeddedNamesExistUntilTheCleanUp) {
  ASSERT_NE(Load(0, 0), OM_NO_OBJECT);
  EXPECT_EQ(_pelFExist("demojet.3dw"), 1) << "no such file lies on disk";
  EXPECT_NE(_pelShapeLoad("demojet"), nullptr);
  Write("real.dat", Bytes{1, 2, 3});
  EXPECT_EQ(_pelFExist("real.dat"), 1);
  EXPECT_EQ(_pelFExist("absent.dat"), 0);
  _missionClean();
  EXPECT_EQ(_pelFExist("demojet.3dw"), 0) << "after the clean-up names go to the disk";
  EXPECT_EQ(_pelFExist("real.dat"), 1);
}

// Names from the mission's data that the file does not hold open real files
// inside the game's folder only.
TEST_F(MissionFilesTest, RealFilesStayInsideTheGameFolder) {
  ASSERT_NE(Load(0, 0), OM_NO_OBJECT);
  // The game's folder is "game" in the test's folder, which holds a file.
  const std::string outside = Write("outside.tm", Bytes{9});
  std::filesystem::create_directories("game/Textures");
  std::filesystem::create_directory("game/sub");
  std::filesystem::current_path("game");
  auto put = [](const char* name) {
    std::FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fputc(1, f);
    std::fclose(f);
  };
  put("inside.tm");
  put("Textures/Deeper.tm");
  EXPECT_EQ(_pelFExist("inside.tm"), 1);
  EXPECT_EQ(_pelFExist("TEXTURES\\deeper.tm"), 1) << "a folder inside the game's";
  EXPECT_EQ(_pelFExist(outside.c_str()), 0) << "an absolute name";
  EXPECT_EQ(_pelFExist("..\\outside.tm"), 0);
  EXPECT_EQ(_pelFExist("sub/../../outside.tm"), 0);
  EXPECT_EQ(_pelFExist("C:\\outside.tm"), 0);
  EXPECT_EQ(_pelFOpen("..\\outside.tm", 2), 0);
  EXPECT_EQ(_pelFCreate("..\\created.tm"), 0);
  std::filesystem::current_path("..");
  EXPECT_FALSE(std::filesystem::exists("created.tm"));
}

TEST_F(MissionFilesTest, RealFilesAreCreatedAfreshAndReadThrough) {
  ASSERT_NE(Load(0, 0), OM_NO_OBJECT);
  for (const char* text : {"first text", "second"}) {
    const pelHandle h = _pelFCreate("out.bin");
    ASSERT_NE(h, 0);
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    EXPECT_EQ(_pelFWrite(h, text, n), n);
    _pelFClose(h);
    EXPECT_EQ(dir_.Read("out.bin"), text) << "a created file starts empty";
  }
  const pelHandle h = _pelFOpen("out.bin", 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(_pelFSize(h), 6);
  char buffer[16] = {};
  EXPECT_EQ(_pelFSeek(h, 2, 0), 2);
  EXPECT_EQ(_pelFRead(h, buffer, 16), 4);
  EXPECT_STREQ(buffer, "cond");
  EXPECT_EQ(_pelFSeek(h, -1, 0), -1);
  _pelFClose(h);
  EXPECT_EQ(_pelFOpen("out.bin", 1), 0) << "only reading and appending";
  EXPECT_EQ(_pelFOpen("never.bin", 2), 0) << "opening for writing creates nothing";
  EXPECT_FALSE(std::filesystem::exists("never.bin"));
}

}  // namespace
