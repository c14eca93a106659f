// The mission file tools of the theatre libraries, bound from a loaded
// library as a program binds them, on files made with the mission writer.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "pel/io/files.h"
#include "pel/io/resources.h"
#include "platform/dynlib.h"
#include "testing/as_user.h"
#include "theatres/mission_test_fixture.h"
#include "tools/formats/demo_shapes.h"
#include "tools/formats/pel_formats.h"

namespace {

using missiontest::boxes;
using qorfmt::Bytes;

constexpr uint32_t kT8 = 65536;

struct Tools {
  decltype(&_missionLightWeightLoad) lightWeightLoad;
  decltype(&_missionDumpInfo) dumpInfo;
  decltype(&_missionExtractPalette) extractPalette;
  decltype(&_missionReplaceFile) replaceFile;
  decltype(&_missionLoad) load;
  decltype(&_missionClean) clean;
};

// In one read: the tests' own code is not optimised, and a byte at a time
// through a stream iterator cost most of their time.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  Bytes bytes(in ? static_cast<size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// A palette whose entries differ between the day and the night.
Bytes Palette(int night) {
  Bytes p;
  for (int i = 0; i < 256; ++i) {
    p.push_back(static_cast<uint8_t>(i));
    p.push_back(static_cast<uint8_t>(255 - i));
    p.push_back(static_cast<uint8_t>(night ? 7 * i : 3 * i));
    p.push_back(0xEE);
  }
  return p;
}

class MissionToolsTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    library_ = LoadLibraryExA("SARN-MAP.dll", nullptr, 0);
    ASSERT_NE(library_, nullptr);
    t_.lightWeightLoad = Bind<decltype(t_.lightWeightLoad)>("_missionLightWeightLoad");
    t_.dumpInfo = Bind<decltype(t_.dumpInfo)>("_missionDumpInfo");
    t_.extractPalette = Bind<decltype(t_.extractPalette)>("_missionExtractPalette");
    t_.replaceFile = Bind<decltype(t_.replaceFile)>("_missionReplaceFile");
    t_.load = Bind<decltype(t_.load)>("_missionLoad");
    t_.clean = Bind<decltype(t_.clean)>("_missionClean");
    ASSERT_TRUE(t_.lightWeightLoad && t_.dumpInfo && t_.extractPalette && t_.replaceFile && t_.load && t_.clean);
    clean_ = t_.clean;
    file_ = Write("tools.mis", File());
  }
  void TearDown() override {
    MissionTest::TearDown();
    if (library_) FreeLibrary(library_);
  }

  template <typename F>
  F Bind(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(library_, name));
  }

  // A day and a night time of day with their own palettes, three missions,
  // a texture whose every variant has its own fill, the demo jet and two land
  // texture maps, the second an alternate one.
  static qorfmt::MissionFile File() {
    qorfmt::MissionFile f = missiontest::SmallFile({"DeathManager"});
    f.timesOfDay.assign(2, qorfmt::MisTimeOfDay{});
    const char* names[2] = {"Noon", "Late Night"};
    for (uint32_t night : {0u, 1u}) {
      qorfmt::MisTimeOfDay& t = f.timesOfDay[night];
      t.night = night;
      t.hours = night ? 23 : 12;
      t.name = names[night];
      t.palette = Palette(static_cast<int>(night));
    }
    f.landTextureMaps[0].variants8 = {Bytes(64, 1), Bytes(64, 2)};
    qorfmt::MisLandTextureMap alternate = f.landTextureMaps[0];
    alternate.alternate = 1;
    f.landTextureMaps.push_back(alternate);
    f.missions.push_back({0, 0, 1, {0}, {}});
    f.missions.push_back({0, 0, 0, {0}, {}});
    f.textureSets = 2;
    qorfmt::MisTexture t;
    t.name8 = "Terrain\\Grass.TM";
    t.name32 = "Terrain\\Grass.T32";
    t.sets8 = {Bytes(kT8, 0x31), Bytes(kT8, 0x32)};
    t.day32 = qorfmt::WriteT32(std::vector<uint32_t>(kT8, 0x11111111));
    t.night32 = qorfmt::WriteT32(std::vector<uint32_t>(kT8, 0x22222222));
    f.textures.push_back(t);
    f.shapes.push_back({"demojet.3dw", qorfmt::DemoJet()});
    return f;
  }

  // The tools leave the loader as a mission load expects it: the same file
  // loads, in a fresh 3D library as the front end's load afresh gives.
  void ExpectMissionLoads(int32_t textureMode = MISSION_TEXTURES_8BIT) {
    t_.clean();
    _OM_CleanUp(0);
    PelTest::SetUp();
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    MissionSlotTable slots = missiontest::Slots({1});
    const size_t shown = boxes.size();
    EXPECT_NE(t_.load(file_.c_str(), 0, &slots, nullptr, textureMode), OM_NO_OBJECT)
        << (boxes.size() > shown ? boxes.back() : "");
  }

  std::string Path(const char* name) { return dir_.path() + "/" + name; }

  // The body's result in a child process whose files may not grow past the
  // limit (as on a full disk; a write past it fails rather than ends the
  // child); -1 when the child did not end normally.
  static int WithinSizeLimit(rlim_t limit, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit r{limit, limit};
      setrlimit(RLIMIT_FSIZE, &r);
      _exit(body());
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The names in the temporary folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  HMODULE library_ = nullptr;
  Tools t_{};
  std::string file_;
};

TEST_F(MissionToolsTest, EveryTheatreLibraryExportsTheTools) {
  for (const char* library : {"SARN-MAP.dll", "VELT-MAP.dll", "ORIM-MAP.dll", "TESK-MAP.dll"}) {
    HMODULE m = LoadLibraryExA(library, nullptr, 0);
    ASSERT_NE(m, nullptr) << library;
    for (const char* name :
         {"_missionLightWeightLoad", "_missionDumpInfo", "_missionExtractPalette", "_missionReplaceFile"})
      EXPECT_NE(GetProcAddress(m, name), nullptr) << library << " " << name;
    FreeLibrary(m);
  }
}

TEST_F(MissionToolsTest, TheSummaryListsTheTimesOfDayMissionsAndEveryName) {
  const std::string out = Path("summary.txt");
  ASSERT_EQ(t_.dumpInfo(file_.c_str(), out.c_str()), 1) << (boxes.empty() ? "" : boxes.back());
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text,
            "Has 2 Times of day:\n"
            "\tNoon which is in the day\n"
            "\tLate Night which is at night\n"
            "    3 Missions\n"
            "\nAnd the following shapes and textures:\n\n"
            "DEMOJET.3DW\n"
            "TERRAIN\\GRASS.TM\n"
            "TERRAIN\\GRASS.T32\n"
            "LLLL0.TM\n"
            "LLLL1@.TM\n"
            "LLLL0.T32\n"
            "LLLL1@.T32\n");
  EXPECT_TRUE(boxes.empty());
  // Clean afterwards: nothing of the file is served any more.
  EXPECT_EQ(_pelFOpen("DEMOJET.3DW", 0), 0);
  ExpectMissionLoads();
}

TEST_F(MissionToolsTest, ASummaryThatCannotBeMadeGivesNothing) {
  // No output file: nothing read.
  EXPECT_EQ(t_.dumpInfo(file_.c_str(), Path("no/such/folder/summary.txt").c_str()), 0);
  EXPECT_TRUE(boxes.empty());
  // No mission file: the loader's box, and no output; an earlier summary
  // stays as it was.
  const std::string out = Path("summary.txt");
  EXPECT_EQ(t_.dumpInfo(Path("missing.mis").c_str(), out.c_str()), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Error|missionLoadHeader: Can't open the specified file (1).");
  EXPECT_FALSE(std::filesystem::exists(out));
  const Bytes earlier = {'k', 'e', 'p', 't'};
  Write("summary.txt", earlier);
  EXPECT_EQ(t_.dumpInfo(Path("missing.mis").c_str(), out.c_str()), 0);
  EXPECT_EQ(ReadAll(out), earlier);
  ExpectMissionLoads();
}

TEST_F(MissionToolsTest, ThePaletteIsTheTimeOfDaysIn6Bits) {
  for (int night : {0, 1}) {
    const std::string out = Path(night ? "night.pal" : "day.pal");
    ASSERT_EQ(t_.extractPalette(file_.c_str(), out.c_str(), night), 1) << (boxes.empty() ? "" : boxes.back());
    Bytes expected;
    const Bytes p = Palette(night);
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) expected.push_back(static_cast<uint8_t>(p[size_t(4 * i + c)] >> 2));
    EXPECT_EQ(ReadAll(out), expected) << night;
  }
  EXPECT_TRUE(boxes.empty());
  ExpectMissionLoads();
}

TEST_F(MissionToolsTest, ATimeOfDayOutOfRangeWritesNoPalette) {
  for (int32_t timeOfDay : {2, -1}) {
    boxes.clear();
    const std::string out = Path("out.pal");
    EXPECT_EQ(t_.extractPalette(file_.c_str(), out.c_str(), timeOfDay), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error|missionLightWeightLoad: Invalid time of day specified"});
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  ExpectMissionLoads();
}

// The light-weight load keeps the file open with its name tables, so the
// embedded files are served, until the next clean-up.
TEST_F(MissionToolsTest, TheLightWeightLoadServesTheEmbeddedFilesUntilCleaned) {
  ASSERT_EQ(t_.lightWeightLoad(file_.c_str(), 1, 3), 1);
  EXPECT_EQ(renderer_nightFlag, 1);
  const Bytes jet = qorfmt::DemoJet();
  const pelHandle h = _pelFOpen("demojet.3dw", 0);
  ASSERT_NE(h, 0);
  Bytes head(16);
  EXPECT_EQ(_pelFRead(h, head.data(), 16), 16);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), jet.begin()));
  _pelFClose(h);
  // The night set of the 8-bit texture.
  const pelHandle t = _pelFOpen("terrain\\grass.tm", 0);
  ASSERT_NE(t, 0);
  uint8_t pixel = 0;
  EXPECT_EQ(_pelFRead(t, &pixel, 1), 1);
  EXPECT_EQ(pixel, 0x32);
  _pelFClose(t);
  t_.clean();
  EXPECT_EQ(_pelFOpen("demojet.3dw", 0), 0);
  EXPECT_EQ(t_.lightWeightLoad(file_.c_str(), 0, 3), 1);
  EXPECT_EQ(renderer_nightFlag, 0);
  ExpectMissionLoads();
}

// A source of the embedded file's length is written over its slice and over
// nothing else; the next load reads the new texture.
TEST_F(MissionToolsTest, ASameLengthReplacementChangesOnlyItsSlice) {
  const Bytes before = ReadAll(file_);
  const std::string source = Write("grass.new", Bytes(kT8, 0x5A));
  ASSERT_EQ(t_.replaceFile(file_.c_str(), "TERRAIN\\GRASS.TM", source.c_str(), 0), 1)
      << (boxes.empty() ? "" : boxes.back());
  const Bytes after = ReadAll(file_);
  ASSERT_EQ(after.size(), before.size());
  // The day set (time of day 0) held 0x31 throughout: exactly its bytes
  // changed.
  size_t first = after.size(), last = 0, changed = 0;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) first = std::min(first, i), last = i, ++changed;
  ASSERT_EQ(changed, size_t{kT8});
  EXPECT_EQ(last - first + 1, size_t{kT8});
  EXPECT_TRUE(std::all_of(before.begin() + long(first), before.begin() + long(last) + 1, [](uint8_t b) { return b == 0x31; }));
  EXPECT_TRUE(boxes.empty());

  ExpectMissionLoads(MISSION_TEXTURES_8BIT);
  const auto* image = static_cast<const uint8_t*>(_pelTextureLoad("terrain\\grass.tm"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image[0], 0x5A);
  EXPECT_EQ(image[kT8 - 1], 0x5A);
}

TEST_F(MissionToolsTest, ARefusedReplacementLeavesTheFileAsItWas) {
  const Bytes before = ReadAll(file_);
  const struct {
    const char* what;
    const char* name;
    std::string source;
    int32_t timeOfDay;
    bool box;
  } cases[] = {
      {"a shorter source", "TERRAIN\\GRASS.TM", Write("short", Bytes(kT8 - 1, 0x5A)), 0, false},
      {"a longer source", "TERRAIN\\GRASS.TM", Write("long", Bytes(kT8 + 1, 0x5A)), 0, false},
      {"an unknown name", "TERRAIN\\SAND.TM", Write("sand", Bytes(kT8, 0x5A)), 0, false},
      {"a missing source", "TERRAIN\\GRASS.TM", Path("absent"), 0, false},
      {"an empty source", "DEMOJET.3DW", Write("empty", Bytes()), 0, false},
      {"a time of day out of range", "TERRAIN\\GRASS.TM", Write("grass", Bytes(kT8, 0x5A)), 2, true},
  };
  for (const auto& c : cases) {
    boxes.clear();
    EXPECT_EQ(t_.replaceFile(file_.c_str(), c.name, c.source.c_str(), c.timeOfDay), 0) << c.what;
    EXPECT_EQ(ReadAll(file_), before) << c.what;
    EXPECT_EQ(boxes.size(), c.box ? 1u : 0u) << c.what;
  }
  EXPECT_EQ(t_.replaceFile(Path("missing.mis").c_str(), "DEMOJET.3DW", cases[0].source.c_str(), 0), 0);
  ExpectMissionLoads();
}

// A replacement that cannot be written whole (the disk fills up: a size
// limit that the file's slice reaches past) fails and leaves the mission
// file byte for byte, with nothing beside it; with room, the same
// replacement goes through.
TEST_F(MissionToolsTest, AReplacementThatCannotBeWrittenWholeLeavesTheFileAsItWas) {
  const Bytes before = ReadAll(file_);
  const std::string source = Write("grass.new", Bytes(kT8, 0x5A));
  // The day set of the texture: the first run of its fill.
  const Bytes day(kT8, 0x31);
  const auto slice = std::search(before.begin(), before.end(), day.begin(), day.end());
  ASSERT_NE(slice, before.end());
  const auto sliceAt = static_cast<rlim_t>(slice - before.begin());
  auto replaceWithin = [&](rlim_t limit) {
    return WithinSizeLimit(limit, [&] { return t_.replaceFile(file_.c_str(), "TERRAIN\\GRASS.TM", source.c_str(), 0); });
  };
  const std::vector<std::string> listed = Entries();
  EXPECT_EQ(replaceWithin(sliceAt + 128), 0);
  EXPECT_EQ(ReadAll(file_), before);
  EXPECT_EQ(Entries(), listed);
  EXPECT_EQ(replaceWithin(RLIM_INFINITY), 1);
  const Bytes after = ReadAll(file_);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[static_cast<size_t>(sliceAt)], 0x5A);
  EXPECT_EQ(Entries(), listed);
}

// A mission file reached through a symbolic link is replaced where the link
// points, the link kept (as the game writes a linked pilot file). An
// ordinary user's read-only mission file is left byte for byte (as root's
// is: the whole-file write's own test has the other refusals); the user's
// own writable file is replaced and stays the user's.
TEST_F(MissionToolsTest, AReplacementFollowsALinkAndLeavesAReadOnlyFile) {
  const std::string source = Write("grass.new", Bytes(kT8, 0x5A));
  const Bytes replaced(kT8, 0x5A);
  auto holdsReplacement = [&] {
    const Bytes now = ReadAll(file_);
    return std::search(now.begin(), now.end(), replaced.begin(), replaced.end()) != now.end();
  };
  auto replace = [&](const std::string& mission) {
    return t_.replaceFile(mission.c_str(), "TERRAIN\\GRASS.TM", source.c_str(), 0);
  };
  std::filesystem::create_directory(Path("links"));
  std::filesystem::create_symlink("../tools.mis", Path("links/linked.mis"));
  ASSERT_EQ(replace(Path("links/linked.mis")), 1) << (boxes.empty() ? "" : boxes.back());
  EXPECT_TRUE(std::filesystem::is_symlink(Path("links/linked.mis")));
  EXPECT_TRUE(holdsReplacement());
  if (::geteuid() != 0) return;

  file_ = Write("other.mis", File());
  const Bytes before = ReadAll(file_);
  const std::vector<std::string> listed = Entries();
  ASSERT_EQ(::chown(dir_.path().c_str(), qortest::kTestUser, qortest::kTestGroup), 0);
  ASSERT_EQ(::chown(file_.c_str(), qortest::kTestUser, qortest::kTestGroup), 0);
  ASSERT_EQ(::chmod(file_.c_str(), 0444), 0);
  EXPECT_EQ(qortest::AsUser([&] { return replace(file_); }), 0);
  EXPECT_EQ(ReadAll(file_), before);
  ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
  EXPECT_EQ(qortest::AsUser([&] { return replace(file_); }), 1);
  EXPECT_TRUE(holdsReplacement());
  struct stat st;
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, qortest::kTestUser);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(), listed);
}

// The land's images for the accelerated device (the light-weight load's
// texture mode 4) are written whole: under a size limit that an image
// reaches past, the load fails and the image written before stays byte for
// byte, with nothing beside it; with room, each image is written.
TEST_F(MissionToolsTest, TheAcceleratedDevicesLandImagesAreWrittenWhole) {
  qorfmt::MissionFile f = File();
  for (uint8_t i : {0, 1}) {
    f.landTextureMaps[i].size3dfx = 4096;
    f.landTextureMaps[i].image3dfx = Bytes(4096, static_cast<uint8_t>(0x3D + i));
  }
  file_ = Write("tools.mis", f);
  dir_.Write("LLLL0.3DF", "the image written before");
  const std::vector<std::string> listed = Entries();
  auto load = [&] { return t_.lightWeightLoad(file_.c_str(), 0, MISSION_TEXTURES_3DFX); };
  EXPECT_EQ(WithinSizeLimit(1024, load), 0);
  EXPECT_EQ(dir_.Read("LLLL0.3DF"), "the image written before");
  EXPECT_EQ(Entries(), listed);
  ASSERT_EQ(load(), 1) << (boxes.empty() ? "" : boxes.back());
  EXPECT_EQ(dir_.Read("LLLL0.3DF"), std::string(4096, 0x3D));
  EXPECT_EQ(dir_.Read("LLLL1@.3DF"), std::string(4096, 0x3E));
  ExpectMissionLoads();
}

}  // namespace
