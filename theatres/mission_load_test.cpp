// The loader's exports on files made with the mission writer: the mission
// list for the menus, a load with its progress, slots and activation order,
// a reload, and the fatal errors of damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/objects/object_refs.h"
#include "pel/core/hooks.h"
#include "theatres/mission_reader.h"
#include "theatres/mission_script.h"
#include "theatres/mission_test_fixture.h"
#include "theatres/script_classes.h"

namespace {

using missiontest::boxes;
using missiontest::progress;
using qorfmt::MisLayer;
using qorfmt::MissionFile;
using qorfmt::Words;

struct SetupCall {
  ObjectId id;
  bool hasBlock;
  int32_t fromMission;
  std::vector<uint32_t> words;  // the block's bytes and the padding's first words
  uint32_t length;
};
std::vector<SetupCall> setups;

OM_Word RecordSetup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  SetupCall c{missionMyId(), block != 0, static_cast<int32_t>(fromMission), {}, 0};
  if (block) {
    const auto* b = reinterpret_cast<const uint8_t*>(block);
    c.length = missionBlockLength(b);
    for (uint32_t at = 0; at < c.length + 8; at += 4) {
      uint32_t w;
      std::memcpy(&w, b + at, 4);
      c.words.push_back(w);
    }
  }
  setups.push_back(c);
  return 0;
}

template <ObjectClass* C>
void Instrumented() {
  OM_InitFunctionTable_(C);
  C->handlers[OMSlot::Setup] = RecordSetup;
}

class MissionLoadTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    clean_ = _missionClean;
    setups.clear();
    stateInit_ = MissionStateClass.init;
    deathInit_ = DeathManagerClass.init;
    MissionStateClass.init = Instrumented<&MissionStateClass>;
    DeathManagerClass.init = Instrumented<&DeathManagerClass>;
  }
  void TearDown() override {
    MissionTest::TearDown();
    MissionStateClass.init = stateInit_;
    DeathManagerClass.init = deathInit_;
  }
  void (*stateInit_)(void) = nullptr;
  void (*deathInit_)(void) = nullptr;

  ObjectId Load(const std::string& path, MissionSlotTable& slots, int32_t number = 0) {
    return _missionLoad(path.c_str(), number, &slots, missiontest::RecordProgress, 1);
  }

  static int LiveObjects() { return OM_ActiveCount + OM_BenignCount; }
};

const std::vector<int32_t> kFullProgress = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

// Two layers: the first holds two player slots and an object, the second a
// third slot; the mission takes the second layer first.
MissionFile TwoLayerFile() {
  MissionFile f = missiontest::SmallFile({"DeathManager", "MissionState"});
  f.layers[0].players.push_back({8, {5, 0, 0, {}}});  // a slot without parameter bytes
  MisLayer second;
  second.players.push_back({9, {6, 0, 1, Words({21})}});
  second.objects.push_back({7, 1, 0, Words({0, 6})});
  f.layers.push_back(second);
  f.missions[0].layers = {1, 0};
  return f;
}

TEST_F(MissionLoadTest, FileInfoListsEachMissionsSlots) {
  MissionFile f = TwoLayerFile();
  f.frontEndWords = {1, 2, 3, 4};
  f.missions[0].words = {10, 11, 12, 13, 14, 15};
  f.missions.push_back({0, 0, 0, {0}, {20, 0, 0, 0, 0, 21}});
  f.missions.push_back({0, 0, 0, {}, {}});
  qorfmt::MissionLayout layout;
  const std::string path = Write("three.mis", f, &layout);
  const qorfmt::Bytes bytes = qorfmt::WriteMissionFile(f);

  MissionFileInfo info;
  std::memset(&info, 0xAB, sizeof info);
  ASSERT_EQ(missionGetFileInfo_(path.c_str(), &info), 1);
  EXPECT_EQ(info.missionCount, 3u);
  EXPECT_EQ(std::vector<uint32_t>(info.header, info.header + 4), (std::vector<uint32_t>{1, 2, 3, 4}));
  const MissionInfoEntry& m0 = info.missions[0];
  ASSERT_EQ(m0.slotCount, 3u);
  EXPECT_EQ(m0.words[0], 10u);
  EXPECT_EQ(m0.words[5], 15u);
  // Layer 1 first: its slot word 9, then layer 0's 7 and 8.
  EXPECT_EQ(m0.slots[0].slotWord, 9u);
  EXPECT_EQ(m0.slots[1].slotWord, 7u);
  EXPECT_EQ(m0.slots[2].slotWord, 8u);
  EXPECT_EQ(m0.slots[1].parameterLength, 4u + 8) << "the count word and two parameter words";
  EXPECT_EQ(m0.slots[2].parameterLength, 4u);
  // The offset is that of the record's parameter count word.
  for (int s = 0; s < 3; ++s) {
    const uint32_t at = m0.slots[s].parameterOffset;
    EXPECT_EQ(uint32_t(bytes[at] | bytes[at + 1] << 8), m0.slots[s].parameterLength - 4) << s;
  }
  EXPECT_EQ(info.missions[1].slotCount, 2u);
  EXPECT_EQ(info.missions[1].words[5], 21u);
  EXPECT_EQ(info.missions[2].slotCount, 0u);
  EXPECT_EQ(info.missions[3].slotCount, 0u) << "entries past the count are cleared";
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(qortest::BlockCount(MISSION_AREA), 0) << "the file info leaves no mission memory";
}

TEST_F(MissionLoadTest, FileInfoRefusesNoMissionsAndMoreThanTwentyFive) {
  struct Case {
    uint32_t missions;
    const char* box;
  } cases[] = {{0, "Error|missionGetFileInfo: .MIS file contains on missions!"},
               {26, "Error|missionGetFileInfo: File contains to many missions"}};
  for (const Case& c : cases) {
    MissionFile f = missiontest::SmallFile({"DeathManager"});
    f.missions.assign(c.missions, f.missions[0]);
    const std::string path = Write("count.mis", f);
    MissionFileInfo info;
    std::memset(&info, 0xAB, sizeof info);
    boxes.clear();
    EXPECT_EQ(missionGetFileInfo_(path.c_str(), &info), 0);
    EXPECT_EQ(info.missionCount, c.missions);
    EXPECT_EQ(info.missions[0].slotCount, 0u);
    EXPECT_EQ(boxes, std::vector<std::string>{c.box});
  }
}

TEST_F(MissionLoadTest, ALoadCreatesTheSlotsAndSetsUpNewestFirst) {
  const std::string path = Write("two.mis", TwoLayerFile());
  // Slots in file order: 0 (layer 1), 1 and 2 (layer 0); slot 2 stays out.
  MissionSlotTable slots = missiontest::Slots({1, 1, 0}, 1);
  const ObjectId local = Load(path, slots);
  ASSERT_NE(local, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  EXPECT_EQ(progress, kFullProgress);
  EXPECT_EQ(slots.objectId[1], local);
  EXPECT_TRUE(OM_IsLive(slots.objectId[0]));
  EXPECT_EQ(slots.objectId[2], OM_NO_OBJECT);
  EXPECT_EQ(slots.objectId[3], 0x12345678u) << "slots past the file's are not touched";
  EXPECT_EQ(LiveObjects(), 4) << "two players and two objects";

  // Creation order: layer 1's player (slot 0) and object, then layer 0's
  // player (slot 1) and object; Setup runs the other way round.
  ASSERT_EQ(setups.size(), 4u);
  EXPECT_EQ(setups[1].id, local);
  EXPECT_EQ(setups[3].id, slots.objectId[0]);
  for (const SetupCall& c : setups) EXPECT_EQ(c.fromMission, 1);
  // A player's block: its slot parameter, then the record's bytes, then the
  // zero padding.
  EXPECT_EQ(setups[1].words, (std::vector<uint32_t>{101, 11, 12, 0, 0}));
  EXPECT_EQ(setups[3].words, (std::vector<uint32_t>{100, 21, 0, 0}));
  EXPECT_EQ(setups[0].words, (std::vector<uint32_t>{0, 1, 0, 0}));
  // The active flag: layer 1's object is not made active.
  _OM_DoAI(16);
  EXPECT_EQ(OM_HeapIndexOf(setups[2].id) >= OM_BENIGN_BASE, true);
  EXPECT_LT(OM_HeapIndexOf(setups[0].id), OM_BENIGN_BASE);
  EXPECT_EQ(OM_idGetObjectFromRef_(5), OM_NO_OBJECT) << "the references are dropped after the load";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MissionLoadTest, APlayerWithoutParameterBytesGetsNoBlock) {
  const std::string path = Write("two.mis", TwoLayerFile());
  MissionSlotTable slots = missiontest::Slots({0, 0, 1}, 2);
  const ObjectId local = Load(path, slots);
  ASSERT_NE(local, OM_NO_OBJECT);
  const auto it = std::find_if(setups.begin(), setups.end(), [&](const SetupCall& c) { return c.id == local; });
  ASSERT_NE(it, setups.end());
  EXPECT_FALSE(it->hasBlock);
}

TEST_F(MissionLoadTest, ALocalSlotThatTakesNoPartLoadsTheOthersAndGivesNoPlayer) {
  const std::string path = Write("two.mis", TwoLayerFile());
  MissionSlotTable slots = missiontest::Slots({1, 0, 1}, 1);
  EXPECT_EQ(_missionLoad(path.c_str(), 0, &slots, nullptr, 0), OM_NO_OBJECT);
  EXPECT_TRUE(OM_IsLive(slots.objectId[0]));
  EXPECT_TRUE(OM_IsLive(slots.objectId[2]));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MissionLoadTest, AReloadBuildsTheSameMissionAgain) {
  const std::string path = Write("two.mis", TwoLayerFile());
  MissionSlotTable slots = missiontest::Slots({1, 1, 1}, 0);
  ASSERT_NE(Load(path, slots), OM_NO_OBJECT);
  const uint16_t classes = OM_ClassCount;
  _OM_CleanUp(1);
  ASSERT_EQ(_OM_InitObjectManager(nullptr), 1);  // a reload in place keeps the classes
  progress.clear();
  setups.clear();
  const ObjectId local = _missionReloadMission(&slots, missiontest::RecordProgress);
  ASSERT_NE(local, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  EXPECT_EQ(local, slots.objectId[0]);
  EXPECT_EQ(progress, kFullProgress);
  EXPECT_EQ(setups.size(), 5u);
  EXPECT_EQ(OM_ClassCount, classes);
}

TEST_F(MissionLoadTest, StringsComeFromTheFileAndTempRef) {
  MissionFile f = missiontest::SmallFile({"DeathManager"});
  f.strings = {"Alpha", "Bravo"};
  const std::string path = Write("strings.mis", f);
  // "temp.ref": one text under number 40.
  qorfmt::ByteWriter ref;
  ref.U32(1);
  ref.U32(6);
  ref.Raw("Extra", 6);
  ref.U32(40);
  Write("temp.ref", ref.Take());
  MissionSlotTable slots = missiontest::Slots({1});
  ASSERT_NE(Load(path, slots), OM_NO_OBJECT);
  EXPECT_STREQ(OM_p_cGetStringFromRef_(1), "Bravo");
  EXPECT_STREQ(OM_p_cGetStringFromRef_(40), "Extra");
  EXPECT_EQ(*links_.stringRefBase, 2);
  _missionClean();
  EXPECT_EQ(OM_p_cGetStringFromRef_(1), nullptr) << "the strings live until the clean-up";
}

// Files the loader must refuse, each with the box it shows. Nothing is read
// or written past a buffer (the sanitizers watch), and the load fails.
TEST_F(MissionLoadTest, DamagedFilesAreRefusedWithTheirBox) {
  struct Case {
    const char* what;
    std::function<void(MissionFile&)> describe;
    std::function<void(qorfmt::Bytes&, const qorfmt::MissionLayout&)> damage;
    const char* box;
  };
  auto none = [](MissionFile&) {};
  auto intact = [](qorfmt::Bytes&, const qorfmt::MissionLayout&) {};
  // The parameter count word of the first object of the first layer.
  auto firstObjectLength = [](const qorfmt::MissionLayout& l) { return l.layerOffsets[0] + 8 + 8 + 16 + 8 + 4 + 12; };
  const Case cases[] = {
      {"mission number = count", none, intact, "missionLoad: Invalid mission number specified"},
      {"no maps", [](MissionFile& f) { f.mapCount = 0; }, intact, "missionLoadHeader: .MIS file contains no maps!"},
      {"no road routes", [](MissionFile& f) { f.roadRouteCount = 0; }, intact,
       "missionLoadHeader: .MIS file contains no road route table!"},
      {"no times of day", [](MissionFile& f) { f.timesOfDay.clear(); }, intact,
       "missionLoadHeader: .MIS file contains no TOD table!"},
      {"no land textures", [](MissionFile& f) { f.landTextureMaps.clear(); }, intact,
       "missionLoadHeader: Land has no textures"},
      {"class never registered", [](MissionFile& f) { f.classes[1] = "NoSuchClass"; }, intact,
       "missionLoadObject: Use of undefined class"},
      {"class number past the table", none,
       [&](qorfmt::Bytes& b, const qorfmt::MissionLayout& l) { qorfmt::PatchU32(b, l.layerOffsets[0] + 16 + 4, 9); },
       "missionLoadPlayer: Use of undefined class"},
      {"map index", [](MissionFile& f) { f.missions[0].map = 1; }, intact, "missionLoadMission: Map index out of range"},
      {"hash index", [](MissionFile& f) { f.missions[0].hash = 1; }, intact,
       "missionLoadMission: Hash index out of range"},
      {"time of day index", [](MissionFile& f) { f.missions[0].timeOfDay = 1; }, intact,
       "missionLoadMission: Time of day index out of range"},
      {"layer index", [](MissionFile& f) { f.missions[0].layers = {3}; }, intact,
       "missionLoadMission: Layer index out of range"},
      {"mission offset outside the file", none,
       [](qorfmt::Bytes& b, const qorfmt::MissionLayout& l) {
         qorfmt::PatchU32(b, l.missionCountAt + 4, static_cast<uint32_t>(b.size()) + 1);
       },
       "missionLoadMission: Offset outside the file"},
      {"file cut in the mission count", none,
       [](qorfmt::Bytes& b, const qorfmt::MissionLayout& l) { b.resize(l.missionCountAt + 2); },
       "missionLoadHeader: Unexpected end of file"},
      {"header text without its end", none,
       [](qorfmt::Bytes& b, const qorfmt::MissionLayout&) { b = {0, 0, 0, 0, 'Q', 'o', 'r'}; },
       "missionLoadHeader: Header text without its end"},
      {"class name over 256 bytes", [](MissionFile& f) { f.classes.push_back(std::string(300, 'x')); }, intact,
       "missionLoadHeader: Name too long"},
      {"time-of-day name over 256 bytes", [](MissionFile& f) { f.timesOfDay[0].name = std::string(260, 'n'); },
       intact, "missionLoadHeader: Name too long"},
      {"string count past the file", none,
       [](qorfmt::Bytes& b, const qorfmt::MissionLayout& l) {
         // The string count follows the offset tables, the front end's words
         // and the one time of day ("Morning" and its 12-byte head).
         qorfmt::PatchU32(b, l.missionCountAt + 8 + 8 + 16 + 5 * 8 + 4 + 20, 0x10000000);
       },
       "missionLoadHeader: Count larger than the file"},
      {"parameter length past the file", none,
       [&](qorfmt::Bytes& b, const qorfmt::MissionLayout& l) { qorfmt::PatchU32(b, firstObjectLength(l), 0x7FFFFFF0); },
       "missionLoadObject: Count larger than the file"},
      {"player record longer than its entry", none,
       [](qorfmt::Bytes& b, const qorfmt::MissionLayout& l) { qorfmt::PatchU32(b, l.layerOffsets[0] + 12, 16); },
       "missionLoadLayer: Player record longer than its entry"},
      {"257 player slots",
       [](MissionFile& f) { f.layers[0].players.assign(257, {0, {1, 0, 0, {}}}); }, intact,
       "missionLoadLayer: Too many player slots"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestartObjects();
    MissionFile f = missiontest::SmallFile({"DeathManager", "MissionState"});
    c.describe(f);
    qorfmt::MissionLayout layout;
    qorfmt::Bytes bytes = qorfmt::WriteMissionFile(f, &layout);
    c.damage(bytes, layout);
    const std::string path = Write("bad.mis", bytes);
    MissionSlotTable slots = missiontest::Slots({1});
    progress.clear();
    boxes.clear();
    const int32_t number = std::string(c.what) == "mission number = count" ? 1 : 0;
    EXPECT_EQ(Load(path, slots, number), OM_NO_OBJECT);
    EXPECT_EQ(boxes, std::vector<std::string>{std::string("Error|") + c.box});
    EXPECT_NE(progress.back(), 100) << "a failed load reports no 100";
    EXPECT_EQ(qortest::BlockCount(MISSION_AREA), 0) << "the failed export cleaned up";
    if (number == 1) {
      EXPECT_EQ(LiveObjects(), 0) << "nothing of the mission is created";
    }
  }
}

// A load that fails after reading the class names, then a good load in the
// same session: the classes registered by the second load bind only its own
// table, not the first one's freed memory.
TEST_F(MissionLoadTest, AFailedLoadLeavesNoClassBindingsForTheNext) {
  MissionFile bad = missiontest::SmallFile({"DeathManager", "MissionState", "NoSuchClass"});
  bad.landTextureMaps.clear();
  MissionSlotTable slots = missiontest::Slots({1});
  EXPECT_EQ(Load(Write("bad.mis", bad), slots), OM_NO_OBJECT);
  EXPECT_EQ(boxes, std::vector<std::string>{"Error|missionLoadHeader: Land has no textures"});
  boxes.clear();
  MissionFile good = missiontest::SmallFile({"DeathManager", "MissionState", "NoSuchClass"});
  good.layers[0].objects.pop_back();  // no object of the unknown class
  EXPECT_NE(Load(Write("good.mis", good), slots), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  EXPECT_EQ(setups.size(), 2u) << "the player and the MissionState object";
}

// Sizes read from the file are checked against it before anything is
// allocated: an embedded shape or true-colour texture whose length runs past
// the end of the file is refused with the box.
TEST_F(MissionLoadTest, EmbeddedLengthsPastTheFileAreRefusedBeforeAllocating) {
  const struct {
    const char* what;
    uint32_t lengthBeforeEnd;  // the length word's distance before the header's end (the shape
                               // table follows the image lengths: count, name "BOX.3DW" and length)
    const char* box;
  } cases[] = {
      {"shape", 4, "missionLoadShapeTables: Embedded file past the end of the file"},
      {"day image", 28, "missionLoadShapeTables: Embedded file past the end of the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RestartObjects();
    MissionFile f = missiontest::SmallFile({"DeathManager", "MissionState"});
    qorfmt::MisTexture texture;
    texture.name8 = "SKIN.TM";
    texture.name32 = "SKIN.T32";
    texture.sets8 = {qorfmt::Bytes(65536, 3)};
    texture.day32 = qorfmt::Bytes(64, 4);
    texture.night32 = qorfmt::Bytes(64, 5);
    f.textures = {texture};
    f.shapes = {{"BOX.3DW", qorfmt::Bytes(40, 1)}};
    qorfmt::MissionLayout layout;
    qorfmt::Bytes bytes = qorfmt::WriteMissionFile(f, &layout);
    qorfmt::PatchU32(bytes, layout.headerEnd - c.lengthBeforeEnd, 64u << 20);
    MissionSlotTable slots = missiontest::Slots({1});
    boxes.clear();
    EXPECT_EQ(Load(Write("long.mis", bytes), slots), OM_NO_OBJECT);
    EXPECT_EQ(boxes, std::vector<std::string>{std::string("Error|") + c.box});
  }
}

// The same for the land textures of the mission's map.
TEST_F(MissionLoadTest, LandTextureSizesPastTheFileAreRefusedBeforeAllocating) {
  const MissionFile f = missiontest::SmallFile({"DeathManager", "MissionState"});
  qorfmt::MissionLayout layout;
  qorfmt::Bytes bytes = qorfmt::WriteMissionFile(f, &layout);
  // The header's last land texture map record (size, 3dfx size, alternate,
  // base colour, one map) ends where the shape tables start.
  qorfmt::PatchU32(bytes, layout.shapeTablesAt - 24, 64u << 20);
  MissionSlotTable slots = missiontest::Slots({1});
  EXPECT_EQ(Load(Write("land.mis", bytes), slots), OM_NO_OBJECT);
  EXPECT_EQ(boxes, std::vector<std::string>{"Error|missionSetup8BitLTMs: Embedded file past the end of the file"});
}

void* NothingAboveAMegabyte(size_t size) { return size > (1u << 20) ? nullptr : std::malloc(size); }

// A table the host has no memory for shows the loader's own box, and the
// program goes on.
TEST_F(MissionLoadTest, AnAllocationTheHostCannotGiveShowsTheLoadersBox) {
  MissionFile f = missiontest::SmallFile({"DeathManager", "MissionState"});
  f.classes.resize(200000);  // empty names: 1.6 MB of name pointers
  const std::string path = Write("classes.mis", f);
  MissionSlotTable slots = missiontest::Slots({1});
  const pelAllocFn host = pelHooks.allocate;
  pelHooks.allocate = NothingAboveAMegabyte;
  const ObjectId loaded = Load(path, slots);
  pelHooks.allocate = host;
  EXPECT_EQ(loaded, OM_NO_OBJECT);
  EXPECT_EQ(boxes, std::vector<std::string>{"Error|missionLoadHeader: Can't allocate class table"});
  EXPECT_EQ(qortest::BlockCount(MISSION_AREA), 0);
}

TEST_F(MissionLoadTest, FileInfoRefusesMoreThan256Slots) {
  MissionFile f = missiontest::SmallFile({"DeathManager"});
  f.layers[0].players.assign(200, {0, {1, 0, 0, {}}});
  f.missions[0].layers = {0, 0};  // the layer twice: 400 slots
  const std::string path = Write("slots.mis", f);
  MissionFileInfo info;
  EXPECT_EQ(missionGetFileInfo_(path.c_str(), &info), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{"Error|missionGetLayerSlots: Too many player slots"});
}

}  // namespace
