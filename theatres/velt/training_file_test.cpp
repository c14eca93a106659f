// The training flights as the game loads them: TRAIN.MIS through VELT-MAP,
// each lesson with the real jet, and the take-off lesson flown headless in
// lockstep with the jet at rest on the strip; the landing lesson's briefing
// against the lesson the training screen starts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/controls/controls.h"
#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/objects/message_table.h"
#include "engine/view/overlay/notify.h"
#include "pel/fill/terrain.h"
#include "platform/dynlib.h"
#include "theatres/mission_test_fixture.h"
#include "theatres/velt/lessons.h"
#include "tools/datafile/mission_texts.h"

namespace {

const char* ClassOf(ObjectId id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  return heap == OM_NULL_HEAP_INDEX ? "" : _OM_HandlerHeap[heap].objectClass->name;
}

class TrainingFileTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    usernotify::ResetForTesting();
    UserNotify_Init_();
    // The jet's flight model and the AI aircraft's energy and climb tables
    // are read from the game's folder, as in flight.
    std::filesystem::create_directory_symlink(plat::ProgramDir() + "/FlightModels", dir_.Join("FlightModels"));
    for (const char* table : {"energy.dat", "climb.dat"})
      std::filesystem::create_symlink(plat::ProgramDir() + "/" + table, dir_.Join(table));
    library_ = LoadLibraryExA("VELT-MAP.dll", nullptr, 0);
    ASSERT_NE(library_, nullptr);
  }
  void TearDown() override {
    MissionTest::TearDown();
    usernotify::ResetForTesting();
    if (library_) FreeLibrary(library_);
  }
  // Loads a lesson mission of a file beside the program afresh; the local
  // jet.
  ObjectId Load(uint32_t mission, const std::string& name = "TRAIN.MIS") {
    RestartObjects();
    const auto load = reinterpret_cast<decltype(&_missionLoad)>(GetProcAddress(library_, "_missionLoad"));
    clean_ = reinterpret_cast<void (*)(void)>(GetProcAddress(library_, "_missionClean"));
    EXPECT_TRUE(load && clean_);
    MissionSlotTable slots = missiontest::Slots({1});
    const std::string file = plat::ProgramDir() + "/" + name;
    const ObjectId jet = load(file.c_str(), mission, &slots, nullptr, 0);
    // As the front end starts a flight: the jet takes on its stores and
    // finds its airfield's beacon.
    OM_Send(jet, OMSlot::Refuel, 1);
    return jet;
  }
  // The live objects of a class.
  static int Count(const char* className) {
    int n = 0;
    for (ObjectId id = 0; id < 0x10000; ++id)
      if (OM_IsLive(id) && std::strcmp(ClassOf(id), className) == 0) ++n;
    return n;
  }
  // One frame of the flight in lockstep: the jet's controls at rest.
  static void Frame(ObjectId jet) {
    Controls c{};
    std::memcpy(c.tag, "CTRLV1", 7);
    _Network_SendControlsUpdate(p_PlayerCommon_PlayerData_(jet), &c, 40);
    _vnUpdatePlayers(40);
  }
  static std::string Latest() {
    const char* text = p_UserNotify_LatestMessage_();
    return text ? text : "";
  }
  HMODULE library_ = nullptr;
};

TEST_F(TrainingFileTest, EveryLessonLoadsWithItsJetAndItsLessonObject) {
  const struct {
    uint32_t mission;
    const char* lesson;
    bool onTheGround;
    const char* others[2];
  } lessons[] = {
      {0, "Trainer", true, {"Plane", "IndentificationDatabase"}},
      {1, "Trainer_Takeoff", true, {nullptr, nullptr}},
      {2, "Trainer_Escort", true, {"Plane", "ILS"}},
      {3, "Trainer_Waypoint", false, {"Detector", nullptr}},
      {4, "TrainerLanding", false, {"Detector", "ILS"}},
  };
  for (const auto& l : lessons) {
    SCOPED_TRACE(l.lesson);
    const ObjectId jet = Load(l.mission);
    ASSERT_NE(jet, OM_NO_OBJECT) << (missiontest::boxes.empty() ? "" : missiontest::boxes.back());
    EXPECT_STREQ(ClassOf(jet), "Player_Plane");
    EXPECT_EQ(Count(l.lesson), 1);
    EXPECT_EQ(Count("Player_Plane"), 1) << "only this lesson's layer";
    for (const char* other : l.others)
      if (other) {
        EXPECT_GE(Count(other), 1) << other;
      }
    const PlayerData* d = p_PlayerCommon_PlayerData_(jet);
    ASSERT_NE(d, nullptr);
    const pelObject& o = d->object->object;
    const int64_t aboveGround = int64_t{HeightAt(o.x, o.z)} - o.y;
    if (l.onTheGround) {
      EXPECT_TRUE(d->stateBits & PSB_ON_GROUND);
      EXPECT_LT(aboveGround, 1000) << "at rest on the strip";
    } else {
      EXPECT_FALSE(d->stateBits & PSB_ON_GROUND);
      EXPECT_GT(aboveGround, 100000) << "in the air";
    }
    EXPECT_TRUE(missiontest::boxes.empty());
  }
}

// The jets that start on the strip stand there, whole. In the escort lesson
// the jet's area scan finds the escorted aircraft beside it, and a scan pass
// that finds anything restarts the jet's beacon search: the runway's ILS must
// answer it again, or the gear gives way.
TEST_F(TrainingFileTest, TheJetsOnTheStripStandThereWhole) {
  for (uint32_t mission : {0u, 1u, 2u}) {
    SCOPED_TRACE(mission);
    const ObjectId jet = Load(mission);
    ASSERT_NE(jet, OM_NO_OBJECT);
    for (int frame = 0; frame < 500 && OM_IsLive(jet); ++frame) Frame(jet);
    const PlayerData* d = p_PlayerCommon_PlayerData_(jet);
    ASSERT_NE(d, nullptr) << "the jet is gone: " << Latest();
    EXPECT_TRUE(d->stateBits & PSB_ON_GROUND);
    EXPECT_FALSE(d->stateBits & (PSB_CRASHED | PSB_GEAR_COLLAPSE)) << d->stateBits;
    EXPECT_EQ(d->deathBits & 1, 0);
  }
}

// Cleared for take-off by the airfield's traffic object after the briefing,
// the escorted aircraft rolls down the strip, climbs away and reports its
// take-off: the escort begins and the ambush wakes.
TEST_F(TrainingFileTest, TheEscortedAircraftTakesOffAndTheEscortBegins) {
  const ObjectId jet = Load(2);
  ASSERT_NE(jet, OM_NO_OBJECT);
  const ObjectId lesson = OM_SystemObject;
  ASSERT_STREQ(ClassOf(lesson), "Trainer_Escort");
  EXPECT_EQ(Count("takeoff"), 1);
  const TrainerEscortData& me = *static_cast<const TrainerEscortData*>(_OM_HandlerHeap[OM_HeapIndexOf(lesson)].data);
  ASSERT_NE(me.escortedEntry, nullptr);
  const ObjectId escorted = me.escortedEntry->id;
  ASSERT_STREQ(ClassOf(escorted), "Plane");
  _OM_DoAI(40);  // set up in full; the lesson holds the ambush back
  _OM_DoAI(40);
  const pelObject& o = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(escorted)].data)->object;
  const int32_t startY = o.y;
  EXPECT_EQ(me.startHeight, startY);
  EXPECT_GE(OM_HeapIndexOf(me.ambushEntry ? me.ambushEntry->id : OM_NO_OBJECT), OM_BENIGN_BASE) << "held back";
  int frames = 0;
  while (frames < 3000 && me.step != 1) {
    _OM_DoAI(40);
    ++frames;
  }
  ASSERT_TRUE(OM_IsLive(escorted));
  EXPECT_GT(int64_t{startY} - o.y, 70000) << "airborne and climbing";
  EXPECT_EQ(me.airborne, 1) << "its take-off report";
  EXPECT_EQ(me.step, 1) << "after " << frames * 40 << " ms";
  ASSERT_NE(me.ambushEntry, nullptr);
  const ObjectId ambush = me.ambushEntry->id;
  _OM_DoAI(40);
  EXPECT_LT(OM_HeapIndexOf(ambush), OM_BENIGN_BASE) << "the ambush is active";
}

TEST_F(TrainingFileTest, TheTakeoffLessonAsksForThrustAfterTwentySecondsOnTheStrip) {
  const ObjectId jet = Load(1);
  ASSERT_NE(jet, OM_NO_OBJECT);
  ASSERT_EQ(ClassOf(OM_SystemObject), std::string("Trainer_Takeoff"));
  int frames = 0;
  while (frames < 1000 && Latest() != stGetMessageString_(481)) {
    Frame(jet);
    ++frames;
  }
  // The briefing's block from the first tick; step 1's block on the tick
  // after the timer passed 20 s.
  EXPECT_GE(frames * 40, 20000);
  EXPECT_LE(frames * 40, 20200);
  const usernotify::Ring& ring = usernotify::Current();
  ASSERT_EQ(ring.count, 4);
  EXPECT_STREQ(reinterpret_cast<const char*>(ring.entries[ring.first] + 1), stGetMessageString_(479));
  const PlayerData* d = p_PlayerCommon_PlayerData_(jet);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->stateBits & PSB_ON_GROUND) << "still at rest";
}

// A field of the training descriptions' record that shows the picture: its
// quoted pieces joined; empty when there is none.
std::string LessonField(const std::string& text, const std::string& picture, const std::string& key) {
  const size_t shot = text.find("Screenshot = \"" + picture + "\"");
  if (shot == std::string::npos) return "";
  const size_t start = text.rfind("#START", shot);
  const size_t field = text.find("\n" + key + " = ", start);
  if (start == std::string::npos || field == std::string::npos || field > shot) return "";
  std::string value;
  size_t at = field + key.size() + 4;
  // A value may go on in another quoted piece on the next line.
  while (at < text.size() && text[at] == '"') {
    const size_t close = text.find('"', at + 1);
    if (close == std::string::npos) break;
    value += text.substr(at + 1, close - at - 1);
    at = text.find_first_not_of(" \n", close + 1);
  }
  return value;
}

// Degrees clockwise from north (+z) of the way from one point to another,
// the angle between two headings, and the distance in nautical miles.
double Bearing(const int32_t* from, const int32_t* to) {
  const double d = std::atan2(static_cast<double>(to[0]) - from[0], static_cast<double>(to[2]) - from[2]);
  return std::fmod(d * 180.0 / 3.14159265358979323846 + 360.0, 360.0);
}
double AngleBetween(double a, double b) { return std::fabs(std::fmod(a - b + 540.0, 360.0) - 180.0); }
double NauticalMiles(const int32_t* a, const int32_t* b) {
  return std::hypot(static_cast<double>(b[0]) - a[0], static_cast<double>(b[2]) - a[2]) / 185200.0;
}
std::string ThreeDigits(double degrees) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", static_cast<int>(std::lround(degrees)) % 360);
  return text;
}

// The landing lesson's briefing, as the training screen shows it in each
// language, tells the start that the lesson it launches sets up: the height,
// the heading and that it leads to waypoint 1, the distance to it, waypoint
// 1's distance before the threshold (waypoint 0) and the approach's heading,
// the runway's own. A change of the mission or of the texts that makes them
// disagree fails here.
TEST_F(TrainingFileTest, TheLandingBriefingTellsTheLessonsStart) {
  const std::string english = qordata::MissionText("TRAININGINFO.TXT", 9);
  const std::string file = LessonField(english, "LANDING.TGA", "MISFile");
  const std::string number = LessonField(english, "LANDING.TGA", "MissionNumber");
  ASSERT_EQ(file, "VELT-MAP.MIS");
  ASSERT_FALSE(number.empty());
  const ObjectId jet = Load(static_cast<uint32_t>(std::stoi(number)), file);
  ASSERT_NE(jet, OM_NO_OBJECT) << (missiontest::boxes.empty() ? "" : missiontest::boxes.back());
  ASSERT_EQ(Count("TrainerLanding"), 1) << "the landing lesson";
  const PlayerData* d = p_PlayerCommon_PlayerData_(jet);
  ASSERT_NE(d, nullptr);
  ASSERT_GE(d->waypointCount, 2);
  const pelObject& o = d->object->object;
  const int32_t at[3] = {o.x, o.y, o.z};
  const int32_t* threshold = d->waypoints[0];
  const int32_t* one = d->waypoints[1];

  // The runway's beacon at the threshold gives the runway's heading.
  ObjectId beacon = OM_NO_OBJECT;
  double nearest = 1e9;
  for (ObjectId id = 0; id < 0x10000; ++id) {
    if (!OM_IsLive(id) || std::strcmp(ClassOf(id), "ILS") != 0) continue;
    const pelObject& b = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->object;
    const int32_t place[3] = {b.x, b.y, b.z};
    if (NauticalMiles(place, threshold) < nearest) nearest = NauticalMiles(place, threshold), beacon = id;
  }
  ASSERT_NE(beacon, OM_NO_OBJECT);
  EXPECT_LT(nearest, 0.5) << "a beacon at the threshold";
  const double runway = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(beacon)].data)->object.yaw * 360.0 / 65536.0;

  const double heading = o.yaw * 360.0 / 65536.0;
  const double toOne = NauticalMiles(at, one), oneOut = NauticalMiles(one, threshold);
  const double approach = Bearing(one, threshold);
  const double feet = (static_cast<double>(HeightAt(one[0], one[2])) - at[1]) / 30.5;
  // The facts the briefings put in round figures.
  EXPECT_LT(AngleBetween(Bearing(at, one), heading), 2.0) << "the jet heads towards waypoint 1";
  EXPECT_LT(AngleBetween(approach, runway), 1.0) << "waypoint 1 on the runway's extended centre line";
  EXPECT_LT(AngleBetween(Bearing(at, threshold), runway), 1.0) << "the jet on it too";
  EXPECT_LT(AngleBetween(heading, runway), 1.0) << "the approach goes straight on from the start's heading";
  EXPECT_NEAR(toOne, std::round(toOne), 0.05);
  EXPECT_NEAR(oneOut, std::round(oneOut), 0.05);
  const std::string miles = std::to_string(std::lround(toOne)), out = std::to_string(std::lround(oneOut));
  const std::string course = ThreeDigits(heading), runwayCourse = ThreeDigits(runway);
  const std::string height = std::to_string(std::lround(feet / 1000.0) * 1000);
  EXPECT_NEAR(feet, std::lround(feet / 1000.0) * 1000.0, 500.0);

  const struct {
    int language;
    std::vector<std::string> says;
  } kBriefings[] = {
      {9,
       {"about " + height + " ft on the runway's extended centre line",
        miles + " NM short of waypoint 1 and heading " + course + " towards it",
        "Waypoint 1 lies " + out + " NM before the runway's threshold, waypoint 0",
        "straight on along " + runwayCourse}},
      {7,
       {"etwa " + height + " Fuß Höhe auf der verlängerten Mittellinie der Landebahn",
        miles + " NM vor Wegpunkt 1, mit Kurs " + course + " auf ihn zu",
        "Wegpunkt 1 liegt " + out + " NM vor der Schwelle der Landebahn, Wegpunkt 0",
        "geradeaus auf " + runwayCourse}},
      {12,
       {"environ " + height + " pieds, dans l'axe prolongé de la piste",
        "à " + miles + " NM du point 1, au cap " + course + " vers lui",
        "Le point 1 se trouve à " + out + " NM du seuil de la piste, le point 0",
        "tout droit au cap " + runwayCourse}},
  };
  for (const auto& briefing : kBriefings) {
    const std::string text =
        LessonField(qordata::MissionText("TRAININGINFO.TXT", briefing.language), "LANDING.TGA", "MissionDescription");
    SCOPED_TRACE("language " + std::to_string(briefing.language) + ": " + text);
    for (const std::string& phrase : briefing.says)
      EXPECT_TRUE(text.find(phrase) != std::string::npos) << "to say: " << phrase;
  }
}

}  // namespace
