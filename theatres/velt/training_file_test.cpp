// The training flights as the game loads them: TRAIN.MIS through VELT-MAP,
// each lesson with the real jet, and the take-off lesson flown headless in
// lockstep with the jet at rest on the strip; every lesson's texts against
// the instruments, route and map of the lesson the training screen starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
#include "tools/datafile/briefing_pictures.h"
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

// What a lesson's instruments and route show at its start, loaded as the
// training screen launches it: the HUD's altimeter (barometric, its letter
// "B"), the selected waypoint ("D1"), the distance and bearing to it, the
// heading, the wheel brakes; and what its route and mission lay out.
struct LessonStart {
  double altimeterFeet = 0;          // the HUD's barometric altimeter
  int selected = -1, waypoints = 0;  // the selected waypoint, the route's count
  double toSelectedMiles = 0;        // the HUD's distance to the selected waypoint
  double toSelectedBearing = 0;      // where the steering cue points, degrees
  double heading = 0;
  bool wheelBrakes = false;
  double oneToZeroMiles = 0, approachBearing = 0;  // waypoint 1 to waypoint 0
  double runwayHeading = -1;                       // the beacon at waypoint 0
  double startToZeroMiles = 0;
  double ringNearestMiles = 0, ringFarthestMiles = 0;  // waypoints 1 on from waypoint 0
  double oneAltimeterFeet = 0;                         // waypoint 1 on the altimeter
  double oneAboveZeroFeet = 0;                         // waypoint 1 above waypoint 0
  double enemyAboveGroundFeet = -1;                    // an enemy aircraft's radar height
  double gearAirspeed = -1;  // in the air: the HUD's airspeed at the gear's limit (300 kt true)
  std::vector<std::array<int32_t, 3>> route;  // the waypoints, 0 first
};

// Feet as the altimeters count them from world units.
constexpr double kUnitsPerFoot = 30.48;

// What each figure is read from.
enum class Reading {
  kNone, kAltimeter, kSelected, kToSelectedMiles, kToSelectedBearing, kHeading, kWheelBrakes, kOneToZeroMiles,
  kRunwayHeading, kStartToZeroMiles, kRingWaypoints, kRingMiles, kOneAltimeter, kOneAboveZero, kSelectedIsLast,
  kEnemyAboveGround, kGearAirspeed,
};
double Read(const LessonStart& s, Reading r) {
  switch (r) {
    case Reading::kNone: return 0;
    case Reading::kAltimeter: return s.altimeterFeet;
    case Reading::kSelected: return s.selected;
    case Reading::kToSelectedMiles: return s.toSelectedMiles;
    case Reading::kToSelectedBearing: return s.toSelectedBearing;
    case Reading::kHeading: return s.heading;
    case Reading::kWheelBrakes: return s.wheelBrakes ? 1 : 0;
    case Reading::kOneToZeroMiles: return s.oneToZeroMiles;
    case Reading::kRunwayHeading: return s.runwayHeading;
    case Reading::kStartToZeroMiles: return s.startToZeroMiles;
    case Reading::kRingWaypoints: return s.waypoints - 1;
    case Reading::kRingMiles:
      // One distance for the whole ring.
      return s.ringFarthestMiles - s.ringNearestMiles < 0.1 ? s.ringFarthestMiles : -1;
    case Reading::kOneAltimeter: return s.oneAltimeterFeet;
    case Reading::kOneAboveZero: return s.oneAboveZeroFeet;
    // The navigation computer moves the selection on, never past the route's
    // last waypoint: reached, the last stays selected.
    case Reading::kSelectedIsLast: return s.selected == s.waypoints - 1 ? 1 : 0;
    case Reading::kEnemyAboveGround: return s.enemyAboveGroundFeet;
    case Reading::kGearAirspeed: return s.gearAirspeed;
  }
  return 0;
}

enum class Source { kBriefing, kObjective, kMessages };

// A figure or a name a lesson's text gives, in English, German and French,
// and what it must agree with.
struct LessonText {
  const char* lesson;  // the lesson's picture in the training descriptions
  Source source;
  std::vector<int32_t> messages;  // the in-flight lines, read as one text
  std::array<const char*, 3> says;
  Reading reading;
  double value, within;
  bool below = false;  // the figure lies at least `within` below the reading
};

// A heading or bearing in degrees brought into 0 to 360.
double Degrees(double a) { return std::fmod(a + 360.0, 360.0); }

// Every figure the lessons' briefings and in-flight lines give is one the
// player reads on the instruments at that moment, on the route's waypoints
// as the HUD names them, and on the briefing's map. A change of a mission,
// an instrument or a text that makes them disagree fails here.
TEST_F(TrainingFileTest, EachLessonsTextsGiveWhatItsInstrumentsAndRouteShow) {
  using R = Reading;
  using S = Source;
  const LessonText kTexts[] = {
      // The landing lesson: in the air 8 NM short of waypoint 1, itself
      // 10 NM out on the runway's line from the threshold, waypoint 0.
      {"LANDING.TGA", S::kBriefing, {}, {"about 13,000 ft", "etwa 13.000 Fuß", "environ 13000 pieds"},
       R::kAltimeter, 13000, 500},
      {"LANDING.TGA", S::kMessages, {640}, {"about 13,000 ft", "etwa 13.000 ft", "environ 13000 ft"},
       R::kAltimeter, 13000, 500},
      {"LANDING.TGA", S::kMessages, {657}, {"about 13,000 ft", "etwa 13.000 ft", "environ 13000 ft"},
       R::kAltimeter, 13000, 500},
      {"LANDING.TGA", S::kBriefing, {}, {"8 NM short of waypoint 1", "8 NM vor Wegpunkt 1", "à 8 NM du point 1"},
       R::kToSelectedMiles, 8, 0.05},
      {"LANDING.TGA", S::kBriefing, {}, {"short of waypoint 1", "vor Wegpunkt 1", "du point 1"}, R::kSelected, 1, 0},
      {"LANDING.TGA", S::kBriefing, {}, {"heading 090", "mit Kurs 090", "au cap 090"}, R::kHeading, 90, 1},
      {"LANDING.TGA", S::kBriefing, {}, {"090 towards it", "090 auf ihn zu", "090 vers lui"}, R::kToSelectedBearing,
       90, 1},
      {"LANDING.TGA", S::kBriefing, {},
       {"Waypoint 1 lies 10 NM before the runway's threshold, waypoint 0",
        "Wegpunkt 1 liegt 10 NM vor der Schwelle der Landebahn, Wegpunkt 0",
        "Le point 1 se trouve à 10 NM du seuil de la piste, le point 0"},
       R::kOneToZeroMiles, 10, 0.05},
      {"LANDING.TGA", S::kBriefing, {}, {"straight on along 090", "geradeaus auf 090", "tout droit au cap 090"},
       R::kRunwayHeading, 90, 1},
      // Waypoint 1 is the route's last: reached, it stays selected, and the
      // approach needs Tab to select the threshold (and again to go back).
      {"LANDING.TGA", S::kMessages, {667, 668},
       {"Press <TAB> to select waypoint 0", "mit <TAB> Wegpunkt 0", "avec <TAB> le point de passage 0"},
       R::kSelectedIsLast, 1, 0},
      // At that height the gear moves below 300 kt true airspeed: what the
      // HUD's airspeed (indicated) reads there.
      {"LANDING.TGA", S::kMessages, {669}, {"below 230 kts", "unter 230 Knoten", "sous 230 n"}, R::kGearAirspeed, 230,
       10, true},
      {"LANDING.TGA", S::kMessages, {670}, {"above about 240 kts", "etwa 240 Knoten", "environ 240 n"},
       R::kGearAirspeed, 240, 10},
      {"LANDING.TGA", S::kMessages, {697},
       {"Select waypoint 1 with <TAB>", "mit <TAB> Wegpunkt 1", "le point de passage 1 avec <TAB>"}, R::kNone, 0, 0},
      // The navigation lesson: over the airfield (waypoint D0), six
      // waypoints on a ring 12 NM round it, D1 selected.
      {"NAVIGATION.TGA", S::kBriefing, {},
       {"over the airfield, waypoint D0", "über dem Flugplatz, dem Wegpunkt D0",
        "au-dessus de l'aérodrome, le point D0"},
       R::kStartToZeroMiles, 0, 1.5},
      {"NAVIGATION.TGA", S::kBriefing, {},
       {"Six waypoints, D1 to D6", "Sechs Wegpunkte, D1 bis D6", "Six points de passage, D1 à D6"},
       R::kRingWaypoints, 6, 0},
      {"NAVIGATION.TGA", S::kBriefing, {}, {"round it 12 NM out", "liegen 12 NM um ihn", "l'entourent à 12 NM"},
       R::kRingMiles, 12, 0.05},
      {"NAVIGATION.TGA", S::kObjective, {}, {"all six waypoints", "alle sechs Wegpunkte", "les six points"},
       R::kRingWaypoints, 6, 0},
      {"NAVIGATION.TGA", S::kMessages, {534}, {"(D1)", "(D1)", "(D1)"}, R::kSelected, 1, 0},
      // The take-off lesson: on the runway with the brakes on; its route's
      // climb-out point, where the lesson has the jet level off, 5000 ft
      // over the runway, read on the radar altimeter.
      {"TAKEOFF.TGA", S::kBriefing, {}, {"release the brakes", "lösen Sie die Bremsen", "lâchez les freins"},
       R::kWheelBrakes, 1, 0},
      {"TAKEOFF.TGA", S::kObjective, {},
       {"climb to 5000 feet above the ground", "auf 5000 Fuß über Grund", "monter à 5000 pieds au-dessus du sol"},
       R::kOneAboveZero, 5000, 100},
      {"TAKEOFF.TGA", S::kMessages, {494},
       {"climb to 5000 ft - press the 'j' key to get radar height", "auf 5000 ft - mit der Taste 'j'",
        "5000 ft - touche 'j'"},
       R::kOneAboveZero, 5000, 100},
      // The escort lesson: the allied aircraft cruises at its route's
      // waypoint 1, the jet's too.
      {"ESCORT.TGA", S::kMessages, {558, 559},
       {"at approximately 9000 ft", "in etwa 9000 ft", "environ 9000 ft"}, R::kOneAltimeter, 9000, 500},
      {"ESCORT.TGA", S::kMessages, {564}, {"Climb to 9000 ft", "Steigen Sie auf 9000 ft", "9000 ft et rejoignez"},
       R::kOneAltimeter, 9000, 500},
      // The air-to-air lesson: waypoint 1 on 170 from the strip, the drone
      // about 6000 ft over the hills round it.
      {"TARGET.TGA", S::kBriefing, {},
       {"heading of 170 degrees towards waypoint 1", "Kurs von 170 Grad zu Wegpunkt 1",
        "cap de 170 degrés vers le point 1"},
       R::kToSelectedBearing, 170, 2},
      {"TARGET.TGA", S::kMessages, {614},
       {"heading of approximately 170 degrees", "Kurs von etwa 170 Grad", "cap d'environ 170 degr"},
       R::kToSelectedBearing, 170, 2},
      {"TARGET.TGA", S::kBriefing, {},
       {"about 6000 feet above the ground", "etwa 6000 Fuß über dem Boden", "environ 6000 pieds du sol"},
       R::kEnemyAboveGround, 6000, 1000},
      {"TARGET.TGA", S::kMessages, {623},
       {"6000 feet above terrain level", "patrouilliert in 6000 Fu", "6000 pieds au-dessus du relief"},
       R::kEnemyAboveGround, 6000, 1000},
  };
  constexpr int kLanguages[3] = {9, 7, 12};  // English, German, French

  std::map<std::string, LessonStart> starts;
  auto startOf = [&](const std::string& lesson) -> const LessonStart& {
    if (auto at = starts.find(lesson); at != starts.end()) return at->second;
    const std::string english = qordata::MissionText("TRAININGINFO.TXT", 9);
    const std::string file = LessonField(english, lesson, "MISFile");
    const std::string number = LessonField(english, lesson, "MissionNumber");
    EXPECT_EQ(file, "VELT-MAP.MIS") << lesson;
    LessonStart& s = starts[lesson];
    if (number.empty()) return s;
    const ObjectId jet = Load(static_cast<uint32_t>(std::stoi(number)), file);
    const PlayerData* d = p_PlayerCommon_PlayerData_(jet);
    if (!d || d->waypointCount < 2) {
      ADD_FAILURE() << lesson << ": no jet with a route";
      return s;
    }
    const pelObject& o = d->object->object;
    const int32_t at[3] = {o.x, o.y, o.z};
    const int32_t* zero = d->waypoints[0];
    const int32_t* one = d->waypoints[1];
    s.altimeterFeet = d->state.position[2];
    s.selected = d->currentWaypoint;
    s.waypoints = d->waypointCount;
    s.toSelectedMiles = NauticalMiles(at, d->waypoints[s.selected]);
    s.toSelectedBearing = Bearing(at, d->waypoints[s.selected]);
    s.heading = Degrees(o.yaw * 360.0 / 65536.0);
    s.wheelBrakes = d->wheelBrakes == 1;
    s.oneToZeroMiles = NauticalMiles(one, zero);
    s.approachBearing = Bearing(one, zero);
    s.startToZeroMiles = NauticalMiles(at, zero);
    for (int k = 0; k < d->waypointCount; ++k)
      s.route.push_back({d->waypoints[k][0], d->waypoints[k][1], d->waypoints[k][2]});
    s.ringNearestMiles = 1e9;
    for (int k = 1; k < d->waypointCount; ++k) {
      s.ringNearestMiles = std::min(s.ringNearestMiles, NauticalMiles(zero, d->waypoints[k]));
      s.ringFarthestMiles = std::max(s.ringFarthestMiles, NauticalMiles(zero, d->waypoints[k]));
    }
    s.oneAltimeterFeet = -one[1] / kUnitsPerFoot;
    s.oneAboveZeroFeet = (static_cast<double>(zero[1]) - one[1]) / kUnitsPerFoot;
    for (ObjectId id = 0; id < 0x10000; ++id) {
      if (!OM_IsLive(id)) continue;
      const pelObject& b = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->object;
      const int32_t place[3] = {b.x, b.y, b.z};
      // The runway's beacon at the threshold gives the runway's heading.
      if (std::strcmp(ClassOf(id), "ILS") == 0 && NauticalMiles(place, zero) < 0.5)
        s.runwayHeading = Degrees(b.yaw * 360.0 / 65536.0);
      if (std::strcmp(ClassOf(id), "Plane") == 0 && b.y < int32_t{HeightAt(b.x, b.z)} - 100000)
        s.enemyAboveGroundFeet = (static_cast<double>(HeightAt(b.x, b.z)) - b.y) / kUnitsPerFoot;
    }
    // A jet in the air flies a few frames for its airspeeds.
    if (!(d->stateBits & PSB_ON_GROUND)) {
      for (int frame = 0; frame < 5; ++frame) Frame(jet);
      if (d->state.trueAirspeedKnots > 100.0f)
        s.gearAirspeed = 300.0 * d->state.indicatedAirspeedKnots / d->state.trueAirspeedKnots;
    }
    return s;
  };

  for (const LessonText& t : kTexts) {
    const LessonStart& s = startOf(t.lesson);
    for (int l = 0; l < 3; ++l) {
      std::string text;
      if (t.source == S::kMessages) {
        stLanguage = static_cast<uint16_t>(kLanguages[l]);
        for (int32_t id : t.messages) {
          const char* line = stGetMessageString_(id);
          text += (text.empty() ? "" : " ") + std::string(line ? line : "");
        }
        stLanguage = 9;
      } else {
        text = LessonField(qordata::MissionText("TRAININGINFO.TXT", kLanguages[l]), t.lesson,
                           t.source == S::kBriefing ? "MissionDescription" : "PrimaryObjective");
      }
      EXPECT_NE(text.find(t.says[l]), std::string::npos)
          << t.lesson << ", language " << kLanguages[l] << ": to say \"" << t.says[l] << "\" in: " << text;
    }
    if (t.reading == R::kNone) continue;
    const double read = Read(s, t.reading);
    if (t.below) {
      EXPECT_LE(t.value + t.within, read)
          << t.lesson << ": \"" << t.says[0] << "\" where the instruments read " << read;
      continue;
    }
    const double off = t.reading == R::kHeading || t.reading == R::kToSelectedBearing || t.reading == R::kRunwayHeading
                           ? AngleBetween(read, t.value)
                           : std::fabs(read - t.value);
    EXPECT_LE(off, t.within) << t.lesson << ": \"" << t.says[0] << "\" where the instruments read " << read;
  }
  // The landing lesson's approach runs along the runway's own line.
  const LessonStart& landing = startOf("LANDING.TGA");
  EXPECT_LT(AngleBetween(landing.approachBearing, landing.runwayHeading), 1.0);

  // The navigation lesson's map: the route's waypoints by the HUD's names,
  // each where the mission puts it about waypoint 0, north up.
  const std::vector<qordata::MapWaypoint> map = qordata::NavigationMapWaypoints(269, 269);  // the screen's size
  const LessonStart& navigation = startOf("NAVIGATION.TGA");
  ASSERT_EQ(map.size(), navigation.route.size());
  for (size_t k = 0; k < map.size(); ++k) {
    SCOPED_TRACE(map[k].name);
    EXPECT_EQ(map[k].name, "D" + std::to_string(k));
    if (k == 0) continue;
    const double drawn = Degrees(std::atan2(map[k].x - map[0].x, map[0].y - map[k].y) * 180.0 / 3.14159265358979323846);
    EXPECT_LT(AngleBetween(drawn, Bearing(navigation.route[0].data(), navigation.route[k].data())), 2.0);
  }
}

}  // namespace
