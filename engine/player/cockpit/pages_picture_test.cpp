// The pictures of the glass pages, rendered through the 3D library onto a
// memory screen with the display placed flat in front of the camera: each
// MFD page at 32 bits (JTIDS also at 8), the threat display in both colour
// schemes and the message display with two lines.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/player/cockpit/mfd.h"
#include "engine/player/cockpit/pages_fixture.h"
#include "engine/view/overlay/notify.h"
#include "pel/pel.h"

namespace {

using pagestest::PagesTest;

// Renders the cockpit displays from fixed scenes and compares the screen with stored pictures. The
// MFD and threat tests repeat one sequence: Reset rebuilds the fixture, the scene is written into
// the jet, navigation, contact or track records, the display is drawn into its context, and
// Compare renders that context. The scene has to be written after Reset, which would otherwise
// undo it. The message test works on the fixture as SetUp leaves it and passes its text through
// the notifier.
constexpr int32_t kCentre = 1 << 24;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The helpers are public because the pose lambdas reach them through a PagePictures pointer from
// inside a test class derived from it, where C++ refuses access to protected members.
class PagePictures : public PagesTest {
 public:
  // Puts the eye at the centre and four waypoints around it. Each leg is an x and a z offset, so
  // the first waypoint lands at x 16577216, z 16477216.
  void Route() {
    nav().eyePosition[0] = nav().eyePosition[2] = kCentre;
    const int32_t legs[4][2] = {{-200000, -300000}, {150000, 350000}, {500000, 600000}, {-300000, 800000}};
    jet_->waypointCount = 4;
    for (int i = 0; i < 4; ++i) {
      jet_->waypoints[i][0] = kCentre + legs[i][0];
      jet_->waypoints[i][1] = -150000;
      jet_->waypoints[i][2] = kCentre + legs[i][1];
    }
  }
  void Contact(int i, uint32_t flags, double x, double z, double heading) {
    // The heading is stored as a second point 0.05 from the first: heading 0 puts it at z + 0.05,
    // a quarter turn at x + 0.05. The count is left alone, so a pose must set contactCount itself.
    cockpit_->contacts[i] = {flags, x, z, x + 0.05 * std::sin(heading), z + 0.05 * std::cos(heading)};
  }
  // Track entries keep pointers to these records, so they live in the fixture and outlast the loop
  // that fills them.
  LockRecord locks_[8]{};
};

TEST_F(PagePictures, MfdPages) {
  struct Case {
    const char* name;
    uint8_t page;
    bool eightBit;
    void (*pose)(PagePictures* t);
  };
  const Case cases[] = {
      {"mfd_dmg", MFD_PAGE_DMG, false, [](PagePictures* t) {
         t->jet_->controlWord = 1u << 26 | 1u << 30;
         t->jet_->changeWord = 1u << 1 | 1u << 5;
         t->jet_->sensors.systemFlags = TARGETING_DAMAGED;
       }},
      {"mfd_jtids", MFD_PAGE_JTIDS, true, [](PagePictures* t) {
         t->nav().rangeIndex = 1;
         t->Contact(0, 0, -0.2, 0.15, 0.5);                                   // unidentified
         t->Contact(1, MFD_CONTACT_IDENTIFIED, 0.15, 0.25, 3.0);               // hostile: star
         t->Contact(2, MFD_CONTACT_IDENTIFIED | MFD_CONTACT_FRIENDLY, -0.1, -0.2, 1.2);  // friendly
         t->Contact(3, MFD_CONTACT_IDENTIFIED | MFD_CONTACT_HIGHLIGHTED, 0.25, -0.1, 4.0);
         t->Contact(4, MFD_CONTACT_HIDDEN, 0.0, 0.3, 0.0);                   // not shown
         t->Contact(5, MFD_CONTACT_IDENTIFIED, 0.4, 0.35, 0.0);              // beyond the circle
         // The hidden and the distant contact are counted too, so it is up to the page to leave
         // them out. Contact 5 is below 0.5 on both axes yet about 0.53 from the centre, so a
         // square limit of 0.5 would let it in.
         t->mfd().contactCount = 6;
       }},
      {"mfd_arm", MFD_PAGE_ARM, false, [](PagePictures* t) {
         ArmamentPylon* p = t->jet_->armament.configuration.pylons;
         p[0] = {1, 8, {}};
         p[1] = {1, 9, {}};
         p[2] = {3, 14, {}};
         p[3] = {1, 21, {}};
         p[4] = {1, 28, {}};
         p[5] = {1, 21, {}};
         p[6] = {3, 14, {}};
         // Index 7 is skipped, so that pylon keeps what Reset gave it.
         p[8] = {1, 8, {}};
         t->jet_->jettisonSelection = 10;
         t->jet_->stations[0].rounds = 347;
         t->jet_->chaff = 18;
         t->jet_->flares = 7;
       }},
      {"mfd_nav", MFD_PAGE_NAV, false, [](PagePictures* t) {
         PlayerData& d = *t->jet_;
         d.flightModelType = 1;
         d.state.totalFuel = 5000.0f;
         d.state.fuelFlow[0] = 2000.0f;
         d.state.trueAirspeedKnots = 400.0f;
         d.missionClock = 52200000;
         d.elapsedClock = 1234000;
         d.currentWaypoint = 2;
         d.waypoints[2][0] = 9000000;
         d.waypoints[2][1] = -3050000;
         d.waypoints[2][2] = 12000000;
         t->nav().mapScale[0] = 2280;
         t->nav().mapScale[1] = 420;
         // On this scale a coordinate of 33554432, twice kCentre, comes to 255, and the waypoint's
         // x of 9000000 to about 68.4.
         t->nav().mapScaleUnits[0] = t->nav().mapScaleUnits[1] = 255.0 / 33554432.0;
         t->nav().waypointDistance = 3704000;
         t->nav().waypointBearing = 1.0;
       }},
      {"mfd_gm", MFD_PAGE_GM, false, [](PagePictures* t) {
         t->Route();
         t->jet_->state.heading = static_cast<float>(20 * kDegree);
         t->jet_->state.bank = static_cast<float>(15 * kDegree);
         t->jet_->sensors.sweepX = 400;
         t->jet_->sensors.sweepY = -250;
         SensorUnit& u = t->jet_->sensors.units[0];
         u.unitFlags = UNIT_MANUAL;
         u.cursorX = -0.12;
         u.cursorY = 0.05;
         t->Contact(0, MFD_CONTACT_HIDDEN, 0.05, 0.3, 0.0);
         t->Contact(1, MFD_CONTACT_HIDDEN | MFD_CONTACT_HIGHLIGHTED, -0.08, 0.2, 0.0);
         t->Contact(2, MFD_CONTACT_IDENTIFIED, 0.1, 0.1, 0.0);  // first list: not on this page
         t->mfd().contactCount = 3;
       }},
      {"mfd_ftt", MFD_PAGE_FTT, false, [](PagePictures* t) {
         t->Route();
         t->nav().rangeIndex = 1;
         t->jet_->state.bank = static_cast<float>(-10 * kDegree);
         SensorUnit& u = t->jet_->sensors.units[0];
         u.unitFlags = UNIT_LOCKED;
         // The target is created after Reset so that it is live when the page looks up its id.
         u.targetId = t->Object(kCentre + 300000, -200000, kCentre + 1200000);
       }},
      {"mfd_sat", MFD_PAGE_SAT, false, [](PagePictures* t) {
         t->Route();
         t->jet_->state.heading = static_cast<float>(-30 * kDegree);
       }},
  };
  for (const Case& c : cases) {
    for (int bytes : {4, 1}) {
      // One case of the seven asks for 8 bits, which makes eight comparisons in all.
      if (bytes == 1 && !c.eightBit) continue;
      SCOPED_TRACE(::testing::Message() << c.name << " " << bytes);
      Reset(bytes);
      c.pose(this);
      DrawPage(c.page);
      Compare(mfd().context, c.name, bytes);
    }
  }
}

TEST_F(PagePictures, ThreatDisplayInBothSchemes) {
  for (bool flat : {false, true}) {
    SCOPED_TRACE(flat);
    Reset(4);
    PlaceJet(kCentre, -300000, kCentre);
    // With the nose at 10 degrees the bearings below, 10 to 325 in steps of 45, appear at 0, 45,
    // 90 and so on, clockwise from the top.
    jet_->state.heading = static_cast<float>(10 * kDegree);
    if (flat) cockpit_->cockpitFlags = CKP_FLAT_STRAIGHT_AHEAD;
    // One emitter of each symbol around the rose, every other one locked.
    struct Emitter {
      double bearing;
      uint8_t kind;
      int radarClass;  // -1: no record
      bool awacs;
    };
    const Emitter emitters[8] = {{10, 4, 1, false},  {55, 4, 2, false},  {100, 1, -1, false}, {145, 7, -1, false},
                                 {190, 7, 3, false}, {235, 2, -1, false}, {280, 2, 4, false},  {325, 4, -1, true}};
    SensorUnit& unit = jet_->sensors.units[SENSOR_ANTI_RADIATION];
    // The display recognises this aircraft by the name of its shape's memory block, so the block
    // must stay allocated until DrawThreats has run.
    void* awacs = _pelMemAlloc(16);
    _pelMemSetName(awacs, "awac.3dw");
    for (int i = 0; i < 8; ++i) {
      const Emitter& e = emitters[i];
      const double b = e.bearing * kDegree;
      const ObjectId id = Object(kCentre + static_cast<int32_t>(800000 * std::sin(b)), -300000,
                                 kCentre + static_cast<int32_t>(800000 * std::cos(b)), e.kind);
      if (e.awacs) Object3D(id)->object.shape = awacs;
      locks_[i] = {};
      // Odd entries get level 2 and move to the inner ring, even ones stay on the outer.
      locks_[i].priority = static_cast<int8_t>(i % 2 ? 2 : 1);
      locks_[i].kind = static_cast<uint8_t>(e.radarClass);
      // An odd entry without a radar class still needs its record, because the level that moves it
      // inwards is stored there; its class of -1 becomes 255, which matches no radar class.
      unit.trackArray[unit.trackCount++] = {id, 0, e.radarClass < 0 && i % 2 == 0 ? nullptr : &locks_[i], 0, 0};
    }
    DrawThreats();
    Compare(cockpit_->twi.context, flat ? "twi_flat" : "twi_own", 4);
    _pelMemFree(awacs);
  }
}

TEST_F(PagePictures, MessageDisplayWithTwoLines) {
  UserNotify_Init_();
  UserNotify_AddMessage_(1, "Two bandits closing fast, bearing 120");
  DrawMessage();
  Compare(cockpit_->lcd.context, "message", 4);
}

}  // namespace
