// The objective classes in a mission loaded as the game loads one: probe
// units die by the player's hand or an AI aircraft's, and the radio, the
// objective flags, the kill statistics and the identify answers follow. The
// group sets are checked on their own beforehand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/objects/message_table.h"
#include "engine/objects/object_refs.h"
#include "theatres/mission_objectives.h"
#include "theatres/mission_test_fixture.h"
#include "theatres/script_classes.h"

namespace {

using qorfmt::Words;

// ---- Probes ----

enum : OM_Word { kRun = 1, kDie = 2, kDescribe = 3, kReport = 4 };

std::function<void()> inside;  // run inside a GroupProbe's handler
std::vector<std::string> radio;
std::string described;

struct GroupProbeData {
  ScriptObjectData script;
  ObjectGroup groups[2];
};

ObjectClass groupProbeClass = {.name = "GroupProbe", .size = sizeof(GroupProbeData), .flags = 0, .init = [] {
                                 OM_InitFunctionTable_(&groupProbeClass);
                                 groupProbeClass.handlers[OMSlot::Command] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                                   inside();
                                   return 1;
                                 };
                               }};

struct UnitData {
  GameObject3D* object3D;
  ObjectId controller;
};

// Asks the system object to describe an object, as the identify keys do
// with this unit as observer.
OM_Word UnitCommand(OM_Word code, OM_Word argument, OM_Word key, OM_Word) {
  auto* me = static_cast<UnitData*>(OM_MyData);
  if (code == kDie) {
    // A dying unit reports to its controller and to the system object.
    OM_Send(me->controller, OMSlot::DestroyedReport, argument);
    OM_Send(OM_SystemObject, OMSlot::DestroyedReport, argument);
  } else if (code == kReport) {
    OM_Send(static_cast<ObjectId>(argument), OMSlot::DestroyedReport, key);
  } else if (code == kDescribe) {
    described = reinterpret_cast<const char*>(OM_Send(OM_SystemObject, OMSlot::DescribeObject, argument));
  }
  return 1;
}

// A unit's block: its controller, side and kind byte.
OM_Word UnitSetup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto* me = static_cast<UnitData*>(OM_MyData);
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  me->controller = b.Reference();
  me->object3D->side = static_cast<uint8_t>(b.Word());
  me->object3D->kind = static_cast<uint8_t>(b.Word());
  return 0;
}

ObjectClass unitProbeClass = {.name = "UnitProbe", .size = sizeof(UnitData), .flags = 0, .init = [] {
                                OM_InitFunctionTable_(&unitProbeClass);
                                unitProbeClass.handlers[OMSlot::Setup] = UnitSetup;
                                unitProbeClass.handlers[OMSlot::Command] = UnitCommand;
                              }};

// The player aircraft: shows and speaks the radio messages sent to it.
ObjectClass playerProbeClass = {
    .name = "PlayerProbe", .size = sizeof(UnitData), .flags = 0, .init = [] {
      OM_InitFunctionTable_(&playerProbeClass);
      OM_Handler* h = playerProbeClass.handlers;
      h[OMSlot::Setup] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
        OM_Object3DOf(OM_MyData)->kind = OBJ_KIND_PLAYER;
        return 0;
      };
      h[OMSlot::Command] = UnitCommand;
      h[OMSlot::ShowMessage] = [](OM_Word text, OM_Word, OM_Word, OM_Word) -> OM_Word {
        radio.push_back(reinterpret_cast<const char*>(text));
        return 0;
      };
      h[OMSlot::SpeakMessage] = [](OM_Word file, OM_Word, OM_Word, OM_Word) -> OM_Word {
        radio.push_back(reinterpret_cast<const char*>(file));
        return 0;
      };
    }};

// The radio lines of messages: text then sound file of each.
std::vector<std::string> Lines(std::initializer_list<int32_t> messages) {
  std::vector<std::string> lines;
  for (int32_t m : messages) {
    lines.push_back(stGetMessageString_(m));
    lines.push_back(ftGetWAVFileName_(m));
  }
  return lines;
}

// ---- Group sets ----

class GroupSetTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    self_ = _OM_idCreateObject(OM_CreateClass_(&groupProbeClass));
  }
  void Inside(std::function<void()> f) {
    inside = std::move(f);
    OM_Send(self_, OMSlot::Command, kRun);
  }
  GroupProbeData& Data() { return *static_cast<GroupProbeData*>(_OM_HandlerHeap[OM_HeapIndexOf(self_)].data); }
  ObjectId self_ = OM_NO_OBJECT;
};

TEST_F(GroupSetTest, ThreeMembersSitMedianFirst) {
  std::vector<uint32_t> ids = {0x00030005u, 0x00010009u, 0x80000002u};  // y < x < z as unsigned ids
  Inside([&] {
    groupSetBuildTable(ids.data(), 3, Data().script.head.members, 0);
    Data().script.head.owner = 0x00020001u;
    EXPECT_EQ(groupSetBitOf(0x00030005u), 1u);
    EXPECT_EQ(groupSetBitOf(0x00010009u), 2u);
    EXPECT_EQ(groupSetBitOf(0x80000002u), 4u);
    EXPECT_EQ(groupSetBitOf(0x00020001u), SCRIPT_OWNER_BIT);
    EXPECT_EQ(groupSetBitOf(0x00040004u), 0u);
  });
  EXPECT_EQ(Data().script.head.members[3], OM_NO_OBJECT);
}

// Every member of a table of any size is found, each with its own bit, and
// ids that are not members are not.
TEST_F(GroupSetTest, EveryMemberOfAnyTableIsFoundByItsOwnBit) {
  for (int32_t n : {1, 2, 4, 5, 7, 8, 15, 16, 30, 31}) {
    SCOPED_TRACE(n);
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < n; ++i) ids.push_back(static_cast<uint32_t>(i * 0x0B000007u + 0x100));  // wraps past 2^31
    const std::vector<uint32_t> members = ids;
    Inside([&] {
      groupSetBuildTable(ids.data(), n, Data().script.head.members, 0);
      uint32_t all = 0;
      for (uint32_t id : members) {
        const uint32_t bit = groupSetBitOf(id);
        EXPECT_NE(bit, 0u) << std::hex << id;
        EXPECT_EQ(all & bit, 0u) << "one bit per member";
        all |= bit;
      }
      EXPECT_EQ(groupSetBitOf(0x0FFFFFFFu), 0u);
      EXPECT_EQ(groupSetBitOf(0x55u), 0u);
    });
  }
}

// A block with more members than the table holds keeps the first 31 and
// reads on past the others; a group whose count runs past the block's end
// keeps what the block holds.
TEST_F(GroupSetTest, BlocksAreReadWithinTheTableAndTheBlock) {
  std::vector<uint32_t> code = {33};
  for (uint32_t i = 1; i <= 33; ++i) code.push_back(i << 16 | i);
  code.insert(code.end(), {2, 0x00020002u, 0x00210021u, 0x00AA00AAu});  // a group with a kept and a dropped member; the owner
  Inside([&] {
    ScriptBlock b(code.data(), 0);
    scriptReadMembers(b);
    scriptReadGroup(b, &Data().groups[0]);
    scriptReadOwner(b);
  });
  const ScriptObjectHead& head = Data().script.head;
  EXPECT_EQ(head.owner, 0x00AA00AAu);
  EXPECT_EQ(std::count(std::begin(head.members), std::end(head.members), 0x00210021u), 0) << "the 33rd is dropped";
  EXPECT_EQ(std::count(std::begin(head.members), std::end(head.members), 0x001F001Fu), 1) << "the 31st is kept";
  const ObjectGroup& g = Data().groups[0];
  ASSERT_EQ(g.count, 2);
  EXPECT_NE(g.members[0].bit, 0u);
  EXPECT_EQ(g.members[1].bit, 0u);
  EXPECT_EQ(g.mask, g.members[0].bit);
  EXPECT_EQ(g.end, g.members + 1);

  // From a mission file: a group of 9 of which the record holds 2.
  uint8_t* file = missionNewBlock(16);
  const uint32_t words[4] = {0, 9, 7, 8};
  std::memcpy(file, words, sizeof words);
  Inside([&] {
    ScriptBlock b(file, 1);
    scriptReadMembers(b);
    groupFree(&Data().groups[0]);
    scriptReadGroup(b, &Data().groups[0]);
    scriptReadGroup(b, &Data().groups[1]);
    EXPECT_EQ(groupFirstMember(&Data().groups[1]), OM_NO_OBJECT) << "nothing is left for a second group";
  });
  missionFreeBlock(file);
  EXPECT_EQ(Data().groups[0].count, 2);
  groupFree(&Data().groups[0]);
}

// ---- The objectives in a loaded mission ----

// References of the mission below.
enum : uint32_t {
  kPlayer = 1, kMaster = 3, kState = 4, kPrimary = 5, kFailed = 6, kDeaths = 7, kIdent = 8,
  kTarget1 = 9, kTarget2 = 10, kConvoy = 11, kBandit = 12, kStranger = 13,
  kIdentChain = 20, kSecondMaster = 21, kIdentLoop = 22,
};
enum : uint32_t { kTargetName, kConvoyName, kNoName, kBanditName };
constexpr uint8_t kVehicleKind = 4;

qorfmt::MissionFile ObjectivesFile() {
  qorfmt::MissionFile f = missiontest::SmallFile({"PlayerProbe"});
  f.classes = {"PlayerProbe", "UnitProbe", "MasterControl", "MissionState", "PrimaryControl",
               "FailedControl", "DeathManager", "IndentificationDatabase"};
  f.strings = {"PRIMARY TARGET", "FRIENDLY CONVOY", "", "BANDIT"};
  qorfmt::MisLayer& layer = f.layers[0];
  layer.players = {{0, {kPlayer, 0, 1, Words({0})}}};
  layer.objects.clear();
  // Set up after the mission's own MasterControl, which then already holds
  // the system object.
  qorfmt::ScriptBlockWriter second;
  for (int g = 0; g < 9; ++g) second.Group({});
  layer.objects.push_back({kSecondMaster, 2, 1, second.Owner(kPlayer).bytes()});

  qorfmt::DemoObjectives o;
  o.player = kPlayer;
  o.master = kMaster, o.state = kState, o.primary = kPrimary, o.failed = kFailed, o.deaths = kDeaths,
  o.identification = kIdent;
  o.targets = {kTarget1, kTarget2};
  o.protectedObjects = {kConvoy};
  o.names = {{kTargetName, kNoName}, {kTargetName, kNoName}, {kConvoyName, kNoName}};
  std::vector<qorfmt::Bytes> blocks = qorfmt::DemoObjectiveBlocks(o);
  // The database chains to a second one that names the bandit.
  blocks[5] = qorfmt::ScriptBlockWriter()
                  .Word(0)
                  .Group({kTarget1, kTarget2, kConvoy})
                  .Group({kIdentChain})
                  .Owner(kMaster)
                  .Word(kTargetName).Word(kNoName).Word(kTargetName).Word(kNoName).Word(kConvoyName).Word(kNoName)
                  .bytes();
  for (uint32_t i = 0; i < blocks.size(); ++i) layer.objects.push_back({kMaster + i, 2 + i, 1, blocks[i]});
  layer.objects.push_back({kIdentChain, 7, 1,
                           qorfmt::ScriptBlockWriter().Word(0).Group({kBandit}).Group({}).Owner(kMaster)
                               .Word(kBanditName).Word(kNoName).bytes()});
  layer.objects.push_back(
      {kIdentLoop, 7, 1, qorfmt::ScriptBlockWriter().Word(0).Group({}).Group({kIdentLoop}).Owner(kMaster).bytes()});

  layer.objects.push_back({kTarget1, 1, 1, Words({kPrimary, 1, kVehicleKind})});
  layer.objects.push_back({kTarget2, 1, 1, Words({kPrimary, 2, kVehicleKind})});
  layer.objects.push_back({kConvoy, 1, 1, Words({kFailed, 0, kVehicleKind})});
  layer.objects.push_back({kBandit, 1, 1, Words({0, 1, 0})});  // an AI aircraft: no player bit
  layer.objects.push_back({kStranger, 1, 1, Words({0, 32, 0})});
  return f;
}

class ObjectivesTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    clean_ = _missionClean;
    radio.clear();
    OM_CreateClass_(&playerProbeClass);
    OM_CreateClass_(&unitProbeClass);
    MissionSlotTable slots = missiontest::Slots({1});
    const std::string path = Write("OBJ.MIS", ObjectivesFile());
    ASSERT_NE(_missionLoad(path.c_str(), 0, &slots, nullptr, 0), OM_NO_OBJECT)
        << (missiontest::boxes.empty() ? "" : missiontest::boxes.back());
    // The references are gone after the load: keep the ids by creation
    // order, which the id table hands out from the first free slot.
    for (ObjectId id = 0; id < 0x10000; ++id)
      if (OM_IsLive(id)) byClass_[_OM_HandlerHeap[OM_HeapIndexOf(id)].objectClass->name].push_back(id);
  }
  ObjectId Id(const char* className, size_t index = 0) {
    auto& ids = byClass_[className];
    std::sort(ids.begin(), ids.end(), [](ObjectId a, ObjectId b) { return OM_SlotOf(a) < OM_SlotOf(b); });
    return index < ids.size() ? ids[index] : OM_NO_OBJECT;
  }
  // Units in file order: targets, convoy, bandit, stranger.
  ObjectId Unit(size_t i) { return Id("UnitProbe", i); }
  ObjectId Player() { return Id("PlayerProbe"); }
  void Kill(ObjectId victim, ObjectId killer) { OM_Send(victim, OMSlot::Command, kDie, killer); }
  ObjectiveReport Flags() {
    ObjectiveReport* report = nullptr;
    EXPECT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&report)), 1);
    return report ? *report : ObjectiveReport{9, 9, 9, 9};
  }
  KillShapeRecord* const* KillLists(ObjectId player) {
    KillListQuery query{player, reinterpret_cast<void*>(1)};
    EXPECT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_KILL_LISTS, reinterpret_cast<OM_Word>(&query)), 1);
    return static_cast<KillShapeRecord* const*>(query.killLists);
  }
  std::string Describe(ObjectId observer, ObjectId object) {
    described = "?";
    OM_Send(observer, OMSlot::Command, kDescribe, object);
    return described;
  }
  std::map<std::string, std::vector<ObjectId>> byClass_;
};

TEST_F(ObjectivesTest, TwoKillsByThePlayerCompleteThePrimaryObjective) {
  ASSERT_EQ(OM_SystemObject, Id("MasterControl", 1)) << "the mission's own MasterControl, set up first";
  const ObjectId player = Player();
  Kill(Unit(0), player);
  EXPECT_EQ(radio, Lines({6}));
  EXPECT_EQ(Flags().primary, 0u);
  Kill(Unit(1), player);
  EXPECT_EQ(radio, Lines({6, 6, 0}));
  EXPECT_STREQ(stGetMessageString_(0), "PRIMARY OBJECTIVE COMPLETE - RETURN TO BASE");
  EXPECT_STREQ(ftGetWAVFileName_(0), "primary1.wav");
  const ObjectiveReport flags = Flags();
  EXPECT_EQ(flags.primary, 1u);
  EXPECT_EQ(flags.secondary + flags.bonus + flags.failed, 0u);

  // One shape record of count 2, with a side record for each side.
  KillShapeRecord* const* lists = KillLists(player);
  ASSERT_NE(lists, nullptr);
  const KillShapeRecord* shape = lists[kVehicleKind];
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->next, nullptr);
  EXPECT_EQ(shape->count, 2);
  ASSERT_NE(shape->sides, nullptr);
  ASSERT_NE(shape->sides->next, nullptr);
  EXPECT_EQ(shape->sides->next->next, nullptr);
  EXPECT_EQ(shape->sides->side, 2);  // newest first
  EXPECT_EQ(shape->sides->count, 1);
  EXPECT_EQ(shape->sides->next->side, 1);
  for (int k = 0; k < KILL_KINDS; ++k) {
    if (k == kVehicleKind) continue;
    EXPECT_EQ(lists[k], nullptr) << k;
  }

  // A target reported again: the controller gives its notice once more, but
  // it completes nothing and the victim is not counted twice.
  radio.clear();
  Kill(Unit(0), player);
  EXPECT_EQ(radio, Lines({6}));
  EXPECT_EQ(lists[kVehicleKind]->count, 2);
}

TEST_F(ObjectivesTest, AFailureIsAnnouncedOnceAndSwallowsTheObjectivesAfterIt) {
  const ObjectId player = Player(), bandit = Unit(3);
  Kill(Unit(2), bandit);  // the convoy, by an AI aircraft
  EXPECT_EQ(radio, Lines({3}));
  EXPECT_EQ(Flags().failed, 1u);
  EXPECT_EQ(KillLists(bandit), nullptr) << "an AI aircraft scores nothing";
  EXPECT_EQ(KillLists(player), nullptr);
  Kill(Unit(2), bandit);
  EXPECT_EQ(radio, Lines({3})) << "FailedControl fires once";

  // The targets still fall to the player, but the objective is swallowed.
  radio.clear();
  Kill(Unit(0), player);
  Kill(Unit(1), player);
  EXPECT_EQ(radio, Lines({6, 6}));
  EXPECT_EQ(Flags().primary, 0u);
  EXPECT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, SCRIPT_PRIMARY_COMPLETE), 1);
  EXPECT_EQ(radio, Lines({6, 6}));
  ASSERT_NE(KillLists(player), nullptr);
}

// The second MasterControl has empty groups: it announces to nobody and
// relays to nobody, but answers what is sent to it directly.
TEST_F(ObjectivesTest, AMasterControlWithEmptyGroupsAnswersButReachesNobody) {
  const ObjectId second = Id("MasterControl", 0);
  ASSERT_NE(second, OM_SystemObject);
  EXPECT_EQ(OM_Send(second, OMSlot::Command, SCRIPT_TARGET_SHOT), 1);
  EXPECT_EQ(OM_Send(second, OMSlot::Command, SCRIPT_PRIMARY_COMPLETE), 0) << "relayed to the Null_Object";
  EXPECT_EQ(OM_Send(second, OMSlot::Command, 99), 0);
  EXPECT_EQ(OM_Send(second, OMSlot::Command, 26), 1);
  EXPECT_TRUE(radio.empty());
  EXPECT_EQ(Flags().primary, 0u);

  // The mission's own one: each announcement code, and a null out to
  // MissionState.
  EXPECT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, 36), 1);
  EXPECT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, 21), 1);
  EXPECT_EQ(radio, Lines({39, 8}));
  EXPECT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, 0), 0);
}

TEST_F(ObjectivesTest, MissionStateKeepsItsFlagsAndClearsTheSecondary) {
  const ObjectId state = Id("MissionState");
  EXPECT_EQ(OM_Send(state, OMSlot::Command, SCRIPT_SECONDARY_COMPLETE), 1);
  EXPECT_EQ(OM_Send(state, OMSlot::Command, SCRIPT_BONUS_COMPLETE), 1);
  EXPECT_EQ(Flags().secondary, 1u);
  EXPECT_EQ(OM_Send(state, OMSlot::Command, 48), 1);
  EXPECT_EQ(Flags().secondary, 0u);
  EXPECT_EQ(Flags().bonus, 1u);
  EXPECT_EQ(OM_Send(state, OMSlot::Command, 15), 0);
}

// Controllers built by code (their blocks hold ids) and owned by the
// mission's MasterControl, each told of one destruction.
TEST_F(ObjectivesTest, CountingControllersCountOnlyWhatTheyWatch) {
  const ObjectId player = Player(), target = Unit(0), bandit = Unit(3);
  const ObjectId deadAttacker = _OM_idCreateObject(unitProbeClass.id);
  OM_DestroyObject_(deadAttacker);
  const struct {
    const char* what;
    ObjectClass* controller;
    std::vector<std::vector<uint32_t>> groups;
    ObjectId killer;
    std::vector<std::string> heard;
  } cases[] = {
      {"the target falls to the attacker", &PrimaryControlClass, {{target}, {}, {player}, {}}, player, Lines({6, 0})},
      {"the target falls to another", &SecondaryControlClass, {{target}, {}, {player}, {}}, bandit, Lines({1})},
      {"a target in both lists never completes", &BonusControlClass, {{target}, {target}, {player}, {}}, player, Lines({6})},
      {"no watched attacker counts nothing", &PrimaryControlClass, {{target}, {}, {}, {}}, player, {}},
      {"a dead attacker counts nothing", &PrimaryControlClass, {{target}, {}, {deadAttacker}, {}}, deadAttacker, {}},
      {"not a target", &PrimaryControlClass, {{bandit}, {}, {player}, {}}, player, {}},
      {"protecting nothing never fails", &FailedControlClass, {{}, {}, {}}, bandit, {}},
      {"a protected object falls", &FailedControlClass, {{}, {target}, {}}, bandit, Lines({3})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    radio.clear();
    qorfmt::ScriptBlockWriter block;
    for (const auto& g : c.groups) block.Group(g);
    const qorfmt::Bytes bytes = block.Owner(OM_SystemObject).bytes();
    const ObjectId controller = _OM_idCreateObject(c.controller->id);
    OM_Send(controller, OMSlot::Setup, reinterpret_cast<OM_Word>(bytes.data()), 0);
    OM_Send(target, OMSlot::Command, kReport, controller, c.killer);
    EXPECT_EQ(radio, c.heard);
    OM_Send(controller, OMSlot::Kill);
    OM_DestroyObject_(controller);
  }
}

// Victims of kinds with either low bit set are told apart by their 3D object;
// each counts once, for the first player credited.
TEST_F(ObjectivesTest, EachVictimCountsOnceForTheFirstPlayer) {
  const ObjectId player = Player();
  ObjectId wrecks[2];
  for (ObjectId& w : wrecks) {
    w = _OM_idCreateObject(unitProbeClass.id);
    OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(w)].data)->kind = 2;
  }
  OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(Unit(4))].data)->kind = OBJ_KIND_PLAYER;  // a second player
  for (ObjectId killer : {player, Unit(4)})
    for (ObjectId w : wrecks) OM_Send(w, OMSlot::Command, kReport, OM_SystemObject, killer);
  KillShapeRecord* const* lists = KillLists(player);
  ASSERT_NE(lists, nullptr);
  ASSERT_NE(lists[2], nullptr);
  EXPECT_EQ(lists[2]->count, 2);
  EXPECT_EQ(KillLists(Unit(4)), nullptr) << "nothing was left for the second player";
}

int32_t thresholdCalls;
ObjectId thresholdKiller;
int32_t OnThreshold(ObjectId killer) {
  ++thresholdCalls;
  thresholdKiller = killer;
  return 77;
}

TEST_F(ObjectivesTest, TheKillThresholdCallsBackWhenReached) {
  thresholdCalls = 0;
  const OM_Word block[2] = {2, reinterpret_cast<OM_Word>(OnThreshold)};
  EXPECT_EQ(OM_Send(Id("DeathManager"), OMSlot::Command, SCRIPT_KILL_THRESHOLD, reinterpret_cast<OM_Word>(block)), 1);
  Kill(Unit(0), Player());
  EXPECT_EQ(thresholdCalls, 0);
  Kill(Unit(0), Unit(0));  // self-destruction scores nothing
  Kill(Unit(1), Player());
  EXPECT_EQ(thresholdCalls, 1);
  EXPECT_EQ(thresholdKiller, Player());
}

TEST_F(ObjectivesTest, TheIdentifyAnswerDependsOnTheObserver) {
  const ObjectId player = Player(), target = Unit(0), bandit = Unit(3), stranger = Unit(4);
  const std::string shape = stGetShapeDescription_(nullptr);
  const struct {
    ObjectId observer, object;
    std::string answer;
  } cases[] = {
      {player, target, "PRIMARY TARGET"},  // a friend of the database's side
      {bandit, target, shape},             // hostile: an empty name falls through the chain
      {stranger, target, shape},           // side 32 is everyone's enemy
      {player, bandit, "BANDIT"},          // named by the next database
      {bandit, bandit, shape},             // the next database's hostile name is empty too
      {stranger, bandit, shape},
      {player, Unit(2), "FRIENDLY CONVOY"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(c.observer, c.object), c.answer) << c.observer << " " << c.object;

  // A database chained to itself ends at the frame stack with an empty name.
  const char* text = reinterpret_cast<const char*>(OM_Send(Id("IndentificationDatabase", 2), OMSlot::DescribeObject, target));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(OM_FrameTop, OM_FrameStack);
}

}  // namespace
