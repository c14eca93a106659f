// The Ethiopia theatre's mission controllers in missions written as the
// game's are and loaded as the game loads them, with probe units, a probe
// player and probe service objects. Each row feeds destructions (by the
// player or another), detector hits, landings and ticks, and checks what
// the player hears, what the mission state is told and what the death
// manager receives, in order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/objects/message_table.h"
#include "theatres/mission_objectives.h"
#include "theatres/mission_test_fixture.h"
#include "theatres/script_classes.h"
#include "tools/mission/script_blocks.h"

namespace {

// Runs each mission controller against probe objects that write down what they are sent. Load
// builds a mission around one controller and maps mission references to live ids. Run makes a unit
// report to the system object, which must be that controller, and the probes for player, mission
// state, death manager and side changer append lines to this shared log. RunRows clears the log
// before a step and compares it whole afterwards, so a missing, extra or misplaced message fails
// the row.
std::vector<std::string> log;
std::map<ObjectId, uint32_t> tagOf;  // a probe's id -> its mission reference
// The senders last seen by the identification and state probes. Load does not reset them, so a
// test sets them to OM_NO_OBJECT before asking; otherwise a value left by an earlier message could
// satisfy the check.
ObjectId describeSender = OM_NO_OBJECT, stateSender = OM_NO_OBJECT;

// An id that no probe registered gives "?", so a report with a wrong sender or killer shows up as
// a mismatch in the log. The controllers are not in the map and would read as "?" too.
std::string Tag(ObjectId id) {
  const auto at = tagOf.find(id);
  return at == tagOf.end() ? "?" : std::to_string(at->second);
}

// ---- Probes ----

struct ProbeData {
  GameObject3D* object3D;
  uint32_t tag;
};

// Every probe keeps its reference as a tag (its block's only word).
OM_Word ProbeSetup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  auto* me = static_cast<ProbeData*>(OM_MyData);
  me->tag = b.Word();
  // Filled while the mission loads; from this map Load learns which object id belongs to a
  // reference such as 10.
  tagOf[OM_MyId] = me->tag;
  return 0;
}

enum : OM_Word { kDie = 1, kScan = 2, kLand = 3, kAsk = 4, kDescribe = 5 };
// kAsk takes these two from here and not from its message, so both must be set before it is sent.
OM_Word askCode, askOut;

// A unit dies (reporting to the system object), a detector reports a hit, an
// aircraft reports its landing, or a unit asks the system object a command.
OM_Word UnitCommand(OM_Word code, OM_Word argument, OM_Word, OM_Word) {
  // The sends are made inside the unit's own handler, so the receiver sees this unit as the
  // sender. That matters for deaths: a controller finds the victim's group by the sender, while
  // the argument names only the killer.
  switch (code) {
    // The unit only reports its death and stays live, so a row can kill it again and drive a
    // counter to 0 and below.
    case kDie: return OM_Send(OM_SystemObject, OMSlot::DestroyedReport, argument);
    case kScan: return OM_Send(OM_SystemObject, OMSlot::AreaScanHit, 0);
    case kLand: return OM_Send(OM_SystemObject, OMSlot::LandingComplete);
    case kAsk: return OM_Send(OM_SystemObject, OMSlot::Command, askCode, askOut);
    case kDescribe: return OM_Send(OM_SystemObject, OMSlot::DescribeObject, argument);
    case 0: log.push_back("turn"); return 5;  // the side changer
  }
  return 0;
}

// One class plays target units, detectors, aircraft, the side changer and the enemy 20; the
// command code decides which part is acted.
ObjectClass unitClass = {.name = "CtlUnit", .size = sizeof(ProbeData), .flags = 0, .init = [] {
                           OM_InitFunctionTable_(&unitClass);
                           unitClass.handlers[OMSlot::Setup] = ProbeSetup;
                           unitClass.handlers[OMSlot::Command] = UnitCommand;
                         }};

ObjectClass playerClass = {
    .name = "CtlPlayer", .size = sizeof(ProbeData), .flags = 0, .init = [] {
      OM_InitFunctionTable_(&playerClass);
      OM_Handler* h = playerClass.handlers;
      h[OMSlot::Setup] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
        // The player reads no block: its tag is fixed at 1, the value of kPlayer.
        tagOf[OM_MyId] = 1;
        return 0;
      };
      h[OMSlot::Command] = UnitCommand;
      h[OMSlot::ShowMessage] = [](OM_Word text, OM_Word, OM_Word, OM_Word) -> OM_Word {
        // The text arrives as a pointer and is copied at once, so the log does not depend on how
        // long the sender keeps it.
        log.push_back(std::string("show ") + reinterpret_cast<const char*>(text));
        return 0;
      };
      h[OMSlot::SpeakMessage] = [](OM_Word file, OM_Word, OM_Word, OM_Word) -> OM_Word {
        log.push_back(std::string("speak ") + reinterpret_cast<const char*>(file));
        return 0;
      };
    }};

// Two different nonzero values, so an answer shows which service gave it and cannot be taken for
// the 0 of an unanswered command.
constexpr OM_Word kStateAnswer = 4242, kDeathsAnswer = 3737;
const char kDescription[] = "DESCRIBED";

ObjectClass stateClass = {.name = "CtlState", .size = sizeof(ProbeData), .flags = 0, .init = [] {
                            OM_InitFunctionTable_(&stateClass);
                            stateClass.handlers[OMSlot::Setup] = ProbeSetup;
                            stateClass.handlers[OMSlot::Command] = [](OM_Word code, OM_Word, OM_Word, OM_Word) -> OM_Word {
                              // Noted before the code is looked at, so that a query, which leaves
                              // no log line, still records who asked.
                              stateSender = OM_SenderId;
                              // The query is answered silently; another code counts as a report
                              // and is logged, code 11 as "state 11".
                              if (code == SCRIPT_OBJECTIVES) return kStateAnswer;
                              log.push_back("state " + std::to_string(code));
                              return 1;
                            };
                          }};

ObjectClass deathsClass = {
    .name = "CtlDeaths", .size = sizeof(ProbeData), .flags = 0, .init = [] {
      OM_InitFunctionTable_(&deathsClass);
      deathsClass.handlers[OMSlot::Setup] = ProbeSetup;
      deathsClass.handlers[OMSlot::DestroyedReport] = [](OM_Word killer, OM_Word, OM_Word, OM_Word) -> OM_Word {
        // The victim is taken from the sender, so the expected line appears only if the controller
        // passes the report on in the victim's name and not in its own.
        log.push_back("death " + Tag(OM_SenderId) + " by " + Tag(static_cast<ObjectId>(killer)));
        return 0;
      };
      deathsClass.handlers[OMSlot::Command] = [](OM_Word code, OM_Word, OM_Word, OM_Word) -> OM_Word {
        return code == SCRIPT_KILL_LISTS ? kDeathsAnswer : 0;
      };
    }};

ObjectClass identClass = {.name = "CtlIdent", .size = sizeof(ProbeData), .flags = 0, .init = [] {
                            OM_InitFunctionTable_(&identClass);
                            identClass.handlers[OMSlot::Setup] = ProbeSetup;
                            identClass.handlers[OMSlot::DescribeObject] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                              describeSender = OM_SenderId;
                              return reinterpret_cast<OM_Word>(kDescription);
                            };
                          }};

// ---- What is heard ----

using Lines = std::vector<std::string>;
// The text is expected before the sound; a controller that sends them the other way round fails.
Lines Announce(int32_t m) { return {std::string("show ") + stGetMessageString_(m), std::string("speak ") + ftGetWAVFileName_(m)}; }
// For a message that is shown but not spoken, as the reminder 501 is.
Lines Show(int32_t m) { return {std::string("show ") + stGetMessageString_(m)}; }
Lines State(int code) { return {"state " + std::to_string(code)}; }
Lines Death(uint32_t victim, uint32_t killer) { return {"death " + std::to_string(victim) + " by " + std::to_string(killer)}; }
Lines Turn() { return {"turn"}; }
// Joins the parts in the order given, which thereby becomes part of the expectation.
Lines Heard(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// ---- Missions ----

// References: the player 1, the controller 2, its services 3 (mission
// state), 4 (death manager) and 5 (identification), the side changer 6;
// units from 10; 20 is an enemy that destroys things.
enum : uint32_t { kPlayer = 1, kController = 2, kState = 3, kDeaths = 4, kIdent = 5, kChanger = 6, kSecond = 7, kOther = 20 };
// The order is death manager, mission state, identification, which differs from the order of the
// references 3, 4 and 5.
const qorfmt::ControllerServices kServices{kDeaths, kState, kIdent};

// Builds a mission with one entry per reference. An entry names its class by index into f.classes:
// 1 is a unit, 5 the controller under test and 6 the second controller. Blocks of the probes hold
// just their own reference, which ProbeSetup reads back as the tag.
qorfmt::MissionFile ControllerMission(const std::string& controller, const qorfmt::Bytes& block,
                                      const std::vector<uint32_t>& units, bool second = false) {
  qorfmt::MissionFile f = missiontest::SmallFile({"CtlPlayer"});
  // Load finds the controllers by the names at indexes 5 and 6, so the two must differ. Index 6 is
  // Eth7Cont, unless that is the one under test; then SimpleController takes its place.
  f.classes = {"CtlPlayer", "CtlUnit", "CtlState", "CtlDeaths", "CtlIdent", controller,
               controller == "Eth7Cont" ? "SimpleController" : "Eth7Cont"};
  qorfmt::MisLayer& layer = f.layers[0];
  layer.objects.clear();
  // A second controller set up after the mission's own (the loader sets up
  // the newest first): it must not take the system object over.
  if (second) {
    // The block has Eth7Cont's layout, so second may be set only when another controller is under
    // test and index 6 really is Eth7Cont.
    layer.objects.push_back({kSecond, 6, 1, qorfmt::Eth7ContBlock({}, {}, {}, {}, 0, 0, kPlayer)});
  }
  layer.objects.push_back({kController, 5, 1, block});
  layer.objects.push_back({kState, 2, 1, qorfmt::Words({kState})});
  layer.objects.push_back({kDeaths, 3, 1, qorfmt::Words({kDeaths})});
  layer.objects.push_back({kIdent, 4, 1, qorfmt::Words({kIdent})});
  layer.objects.push_back({kChanger, 1, 1, qorfmt::Words({kChanger})});
  layer.objects.push_back({kOther, 1, 1, qorfmt::Words({kOther})});
  for (uint32_t u : units) layer.objects.push_back({u, 1, 1, qorfmt::Words({u})});
  return f;
}

// One step of a row.
struct Kill {
  // Mission references, which Run turns into object ids; the killer's id is what the death report
  // carries.
  uint32_t victim, killer;
};
struct Scan {
  uint32_t detector;
};
struct Land {
  uint32_t aircraft;
};
struct Ticks {
  // A tick is 40 ms, so 125 of them make 5 s.
  int count;
};
using Step = std::variant<Kill, Scan, Land, Ticks>;
struct Checked {
  Step step;
  // The complete log expected from this step alone; an empty list demands silence.
  Lines heard;
};

// Loads a controller mission and drives it by mission reference. Load has to run first, directly
// or through RunRows, because the map behind Id is built there.
class ControllerTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    clean_ = _missionClean;
  }
  // Restarts the objects and creates the probe classes before loading, since the mission's class
  // list names them. The controllers' own classes are not in this list.
  void Load(const qorfmt::MissionFile& file) {
    RestartObjects();
    log.clear();
    tagOf.clear();
    for (ObjectClass* c : {&playerClass, &unitClass, &stateClass, &deathsClass, &identClass}) OM_CreateClass_(c);
    MissionSlotTable slots = missiontest::Slots({1});
    const std::string path = Write("CTL.MIS", file);
    // A failed assertion leaves only Load, not the test that called it, so callers go on to check
    // the controller or the system object themselves.
    ASSERT_NE(_missionLoad(path.c_str(), 0, &slots, nullptr, 0), OM_NO_OBJECT)
        << (missiontest::boxes.empty() ? "" : missiontest::boxes.back());
    byTag_.clear();
    for (const auto& [id, tag] : tagOf) byTag_[tag] = id;
    // The controllers are no probes: found by class.
    for (ObjectId id = 0; id < 0xFFFF; ++id) {
      // Only a live id has a class to look at, so this test must come before the heap access.
      if (!OM_IsLive(id)) continue;
      const ObjectClass* c = _OM_HandlerHeap[OM_HeapIndexOf(id)].objectClass;
      if (c->name == file.classes[5]) byTag_[kController] = id;
      if (c->name == file.classes[6]) byTag_[kSecond] = id;
    }
    _OM_DoAI(40);  // the loader's activation requests take effect
    // Lines logged by the loading or by that first tick belong to no step.
    log.clear();
  }
  // Asks count first, because operator[] would insert an entry for an unknown tag. An unknown tag
  // gives OM_NO_OBJECT.
  ObjectId Id(uint32_t tag) { return byTag_.count(tag) ? byTag_[tag] : OM_NO_OBJECT; }
  void Run(const Step& step) {
    // A step holds exactly one alternative, so just one of these four tests matches.
    if (const Kill* k = std::get_if<Kill>(&step)) OM_Send(Id(k->victim), OMSlot::Command, kDie, Id(k->killer));
    if (const Scan* s = std::get_if<Scan>(&step)) OM_Send(Id(s->detector), OMSlot::Command, kScan);
    if (const Land* l = std::get_if<Land>(&step)) OM_Send(Id(l->aircraft), OMSlot::Command, kLand);
    if (const Ticks* t = std::get_if<Ticks>(&step))
      for (int i = 0; i < t->count; ++i) _OM_DoAI(40);
  }
  void RunRows(const std::string& controller, const qorfmt::Bytes& block, const std::vector<uint32_t>& units,
               const std::vector<std::pair<const char*, std::vector<Checked>>>& rows) {
    for (const auto& [what, steps] : rows) {
      SCOPED_TRACE(what);
      // A new mission for each row, so counters start afresh; within a row the steps build on each
      // other.
      Load(ControllerMission(controller, block, units));
      ASSERT_NE(Id(kController), OM_NO_OBJECT);
      // Units send their reports to OM_SystemObject, so without this registration no step would
      // reach the controller.
      ASSERT_EQ(OM_SystemObject, Id(kController));
      for (size_t i = 0; i < steps.size(); ++i) {
        log.clear();
        Run(steps[i].step);
        EXPECT_EQ(log, steps[i].heard) << "step " << i;
      }
    }
  }
  std::map<uint32_t, ObjectId> byTag_;
};

// ---- Ethiopia10Control ----

TEST_F(ControllerTest, Ethiopia10ControlFailsOnLossesAndSucceedsOnADetectorsHit) {
  // Protected 10, 11, 12 (at least 1 must remain), untouchable 13,
  // detectors 14 and 15.
  const qorfmt::Bytes block =
      qorfmt::Ethiopia10ControlBlock(kServices, 1, kPlayer, {10, 11, 12}, {13}, {14, 15}, kPlayer);
  // The report to the mission state precedes the announcement here, whereas Eth8Control and
  // Ethiopia3Control announce a failure before they report it.
  const Lines failed = Heard({State(14), Announce(3)});
  // In the first row three protected objects drop to 2, then 1, which is still enough; the third
  // loss leaves 0 and fails the mission. A single one destroyed by the player fails it at once. In
  // the last row 124 ticks make 4960 ms, so nothing is shown yet, and two more pass 5 s. Silence
  // must then hold up to tick 500, with the next reminder in tick 501 or 502. Only Ticks steps
  // advance the time.
  RunRows("Ethiopia10Control", block, {10, 11, 12, 13, 14, 15},
          {
              {"losses to others",
               {{Kill{10, kOther}, Death(10, kOther)},
                {Kill{11, kOther}, Death(11, kOther)},
                {Kill{12, kOther}, Heard({Death(12, kOther), failed})},
                {Scan{14}, {}},  // after failure the detectors meet nothing
                {Ticks{400}, {}}}},
              {"the untouchable object",
               {{Kill{13, kOther}, Death(13, kOther)},  // ignored when others destroy it
                {Kill{13, kPlayer}, Heard({Death(13, kPlayer), failed})}}},
              {"a protected object by the player", {{Kill{11, kPlayer}, Heard({Death(11, kPlayer), failed})}}},
              {"success, then reminders",
               {{Ticks{200}, {}},  // not ticked before the objective is met
                {Scan{kOther}, {}},  // not a detector
                {Scan{15}, Heard({State(11), Announce(0)})},
                {Kill{10, kPlayer}, Death(10, kPlayer)},  // nothing fails after success
                {Scan{14}, {}},
                {Ticks{124}, {}},
                {Ticks{2}, Show(501)},  // 5 s after the objective
                {Ticks{374}, {}},
                {Ticks{2}, Show(501)}}},  // every 15 s
          });
}

// ---- Eth7Cont ----

TEST_F(ControllerTest, Eth7ContTurnsTheWingmenOnceAndCountsIn8Bits) {
  // Ground targets 10, 11; fighter 12; wingmen 13, 14.
  const qorfmt::Bytes block = qorfmt::Eth7ContBlock(kServices, {10, 11}, {12}, {13, 14}, kChanger, kPlayer, kPlayer);
  // Message 26 must come before the side changer gets its command.
  const Lines turn = Heard({Announce(26), Turn()});
  // The turn follows the fall of both ground targets, or the player shooting one wingman while
  // another is left, and happens once. In the third row no wingman is left, so the ground targets
  // complete with state 11 and no turn. The fighter counter goes from 1 to 0 and completes, then
  // wraps to 255: the second report brings message 24 but no completion, which a signed counter
  // tested with <= 0 would have repeated.
  RunRows("Eth7Cont", block, {10, 11, 12, 13, 14},
          {
              {"the ground targets fall to another",
               {{Kill{10, kOther}, Heard({Death(10, kOther), Announce(27)})},
                {Kill{11, kOther}, Heard({Death(11, kOther), Announce(27), Announce(0), State(11), turn})},
                {Kill{13, kPlayer}, Heard({Death(13, kPlayer), Announce(29)})},  // after the turn: 29 only
                {Kill{14, kOther}, Heard({Death(14, kOther), Announce(29), Announce(28), State(13)})}}},
              {"a wingman shot by the player first",
               {{Kill{13, kPlayer}, Heard({Death(13, kPlayer), Announce(29), turn})},
                {Kill{10, kPlayer}, Heard({Death(10, kPlayer), Announce(6), Announce(27)})},
                {Kill{11, kPlayer}, Heard({Death(11, kPlayer), Announce(6), Announce(27), Announce(0), State(11)})}}},
              {"every wingman lost before any turn",
               {{Kill{13, kOther}, Heard({Death(13, kOther), Announce(29)})},
                {Kill{14, kPlayer}, Heard({Death(14, kPlayer), Announce(29)})},
                {Kill{10, kOther}, Heard({Death(10, kOther), Announce(27)})},
                {Kill{11, kOther}, Heard({Death(11, kOther), Announce(27), Announce(0), State(11)})}}},
              {"the fighters; the counter wraps",
               {{Kill{12, kPlayer}, Heard({Death(12, kPlayer), Announce(6), Announce(24), Announce(20), Announce(1), State(12)})},
                {Kill{12, kOther}, Heard({Death(12, kOther), Announce(24)})}}},  // 255 left
          });
  EXPECT_STREQ(ftGetWAVFileName_(28), "") << "message 28 is spoken by nobody";
}

// ---- Eth8Control ----

TEST_F(ControllerTest, Eth8ControlEscortsTheTransport) {
  // Fighters 10, 11; gun 12; transport 13.
  const qorfmt::Bytes block = qorfmt::Eth8ControlBlock(kServices, {10, 11}, {12}, {13}, kPlayer, kPlayer);
  // On landing, state 11 is reported ahead of message 0; for the guns the report comes last.
  const Lines landed = Heard({Announce(32), Announce(33), State(11), Announce(0)});
  const Lines guns = Heard({Announce(6), Announce(25), Announce(21), Announce(2), State(13)});
  // Losing the transport stops the reaction to later kills but not to its landing. The gun counter
  // runs 1, 0, -1, and both reports bring the completion. The fighters run 2, 1, 0, so messages 20
  // and 1 and state 12 come with the second loss only.
  RunRows("Eth8Control", block, {10, 11, 12, 13},
          {
              {"the transport lost, then landing",
               {{Kill{13, kOther}, Heard({Death(13, kOther), Announce(31), Announce(3), State(14)})},
                {Land{13}, landed},  // not gated by the failure
                {Kill{10, kPlayer}, Death(10, kPlayer)}}},  // only relayed after the loss
              {"guns and fighters",
               {{Kill{12, kPlayer}, Heard({Death(12, kPlayer), guns})},
                {Kill{12, kPlayer}, Heard({Death(12, kPlayer), guns})},  // 0 or less repeats
                {Kill{10, kOther}, Heard({Death(10, kOther), Announce(24)})},
                {Kill{11, kOther}, Heard({Death(11, kOther), Announce(24), Announce(20), Announce(1), State(12)})},
                {Land{10}, {}},  // not the transport
                {Land{13}, landed}}},
          });
}

// ---- SimpleController ----

TEST_F(ControllerTest, SimpleControllerCountsThreeGroups) {
  // Primary 10; secondary 11; bonus 12, 13.
  const qorfmt::Bytes block = qorfmt::SimpleControllerBlock(kServices, {10}, {11}, {12, 13}, kPlayer, kPlayer);
  // The bonus counter goes from 2 to 1 in silence; at 0 it completes with message 2 and state 13,
  // and killing unit 13 again makes it -1 and repeats them. When the player is the killer, message
  // 6 comes ahead of the group's own. Unit 20 is in no group, so its death is only passed on.
  RunRows("SimpleController", block, {10, 11, 12, 13},
          {
              {"bonus",
               {{Kill{12, kOther}, Death(12, kOther)},
                {Kill{13, kPlayer}, Heard({Death(13, kPlayer), Announce(6), Announce(2), State(13)})},
                {Kill{13, kPlayer}, Heard({Death(13, kPlayer), Announce(6), Announce(2), State(13)})}}},
              {"primary and secondary",
               {{Kill{10, kOther}, Heard({Death(10, kOther), Announce(41), Announce(42), Announce(0), State(11)})},
                {Kill{11, kPlayer},
                 Heard({Death(11, kPlayer), Announce(6), Announce(24), Announce(20), Announce(1), State(12)})},
                {Kill{kOther, kPlayer}, Death(kOther, kPlayer)}}},
          });
}

// ---- Ethiopia3Control ----

TEST_F(ControllerTest, Ethiopia3ControlNeedsBlockadeAndFightersAndProtectsTheCargo) {
  // Fighter 10; blockade 11; cargo 12, 13; gun 14.
  const qorfmt::Bytes block = qorfmt::Ethiopia3ControlBlock(kServices, kPlayer, {10}, {11}, {12, 13}, {14}, {}, kPlayer);
  // State 11 comes from whichever of blockade and fighters is finished last, tried here in both
  // orders. Killing fighter 10 twice takes its counter from 1 to 0 to -1, and -1 completes
  // nothing. One of the two cargo units may be lost; the second loss fails the mission with
  // messages 22 and 3 and state 14.
  RunRows("Ethiopia3Control", block, {10, 11, 12, 13, 14},
          {
              {"the cargo lost",
               {{Kill{12, kOther}, Death(12, kOther)},
                {Kill{13, kOther}, Heard({Death(13, kOther), Announce(22), Announce(3), State(14)})},
                {Kill{14, kPlayer}, Death(14, kPlayer)}}},  // only relayed after failure
              {"fighters first",
               {{Kill{10, kPlayer}, Heard({Death(10, kPlayer), Announce(6), Announce(24), Announce(20)})},
                {Kill{11, kPlayer}, Heard({Death(11, kPlayer), Announce(6), Announce(19), Announce(0), State(11)})},
                {Kill{10, kPlayer}, Heard({Death(10, kPlayer), Announce(6), Announce(24)})},  // below 0: no completion
                {Kill{14, kOther}, Heard({Death(14, kOther), Announce(25), Announce(21), Announce(1), State(12)})}}},
              {"blockade first",
               {{Kill{11, kOther}, Heard({Death(11, kOther), Announce(19)})},
                {Kill{10, kOther}, Heard({Death(10, kOther), Announce(24), Announce(20), Announce(0), State(11)})}}},
          });
}

// ---- The frame ----

TEST_F(ControllerTest, TheFrameRelaysQueriesAndKeepsTheFirstRegistration) {
  Load(ControllerMission("SimpleController", qorfmt::SimpleControllerBlock(kServices, {10}, {}, {}, kPlayer, kPlayer),
                         {10}, true));
  const ObjectId controller = Id(kController), asker = Id(10);
  ASSERT_NE(controller, OM_NO_OBJECT);
  EXPECT_EQ(OM_SystemObject, controller) << "the second controller did not take it over";

  // The question goes through unit 10, so the sender seen by a service can be told apart from the
  // controller. A controller that forwarded it in its own name would fail the sender checks below.
  auto ask = [&](OM_Word code, OM_Word out) {
    askCode = code;
    askOut = out;
    return OM_Send(asker, OMSlot::Command, kAsk);
  };
  // Controllers send these codes to the mission state themselves. Coming from a unit they must
  // stop at the controller; passed on, they would be logged by the state probe and answered with
  // 1.
  for (OM_Word code : {11, 12, 13, 14}) EXPECT_EQ(ask(code, 0), 0) << code;
  EXPECT_TRUE(log.empty()) << "objectives sent to the controller change nothing";
  stateSender = OM_NO_OBJECT;
  EXPECT_EQ(ask(SCRIPT_OBJECTIVES, 0), kStateAnswer);
  EXPECT_EQ(stateSender, asker) << "the mission state sees the asker";
  EXPECT_EQ(ask(SCRIPT_KILL_LISTS, 0), kDeathsAnswer);
  describeSender = OM_NO_OBJECT;
  EXPECT_STREQ(reinterpret_cast<const char*>(OM_Send(asker, OMSlot::Command, kDescribe, asker)), kDescription);
  EXPECT_EQ(describeSender, asker);

  // The second controller's end leaves the first registered.
  ASSERT_NE(Id(kSecond), OM_NO_OBJECT);
  // The second controller ends while the first is still registered. In the other order
  // OM_SystemObject would already be empty and the second's Kill would prove nothing.
  OM_Send(Id(kSecond), OMSlot::Kill);
  EXPECT_EQ(OM_SystemObject, controller);
  OM_Send(controller, OMSlot::Kill);
  EXPECT_EQ(OM_SystemObject, OM_NO_OBJECT);
}

// Empty service and message-target groups: everything reaches nobody and
// nothing is read from an empty group.
TEST_F(ControllerTest, EmptyServiceGroupsReachNobody) {
  Load(ControllerMission("Eth8Control", qorfmt::Eth8ControlBlock({}, {10}, {11}, {12}, 0, kPlayer), {10, 11, 12}));
  const ObjectId controller = Id(kController);
  ASSERT_EQ(OM_SystemObject, controller);
  // Fighter, gun and transport all fall to the player and the transport then lands, steps that log
  // deaths, announcements and reports when the groups are filled.
  for (uint32_t unit : {10u, 11u, 12u}) OM_Send(Id(unit), OMSlot::Command, kDie, Id(kPlayer));
  OM_Send(Id(12), OMSlot::Command, kLand);
  EXPECT_TRUE(log.empty());
  askCode = SCRIPT_OBJECTIVES;
  askOut = 0;
  // The state probe is in this mission too, but the controller holds no reference to it, so
  // kStateAnswer must not come back.
  EXPECT_EQ(OM_Send(Id(10), OMSlot::Command, kAsk), 0);
  // The expected value is whatever a send to id 0xFFFF returns, so the test writes down no fixed
  // answer.
  EXPECT_EQ(OM_Send(controller, OMSlot::DescribeObject, Id(10)), OM_Send(0xFFFF, OMSlot::DescribeObject, Id(10)));
}

}  // namespace
