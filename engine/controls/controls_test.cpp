/*
 * Drives the controls record through scripted joysticks and checks what each update leaves in it.
 * A test scripts the devices, initialises the record, then calls the update with a step in
 * milliseconds and reads the axes, throttle and actions back. Scripted readings are consumed in
 * order, so each reading in a list belongs to a particular update and the order of calls matters.
 * The joystick script is shared state outside the fixture, while the record belongs to the fixture
 * and is new for each test.
 */
#include "engine/controls/controls.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The defaults describe a stick at rest: hat centred, no buttons, rudder axis in the middle. Z
// defaults to 0, which is the afterburner end of the lever and not its idle end.
JOYINFOEX Reading(DWORD x, DWORD y, DWORD buttons = 0, DWORD pov = JOY_POVCENTERED, DWORD z = 0, DWORD r = 0x7FFF) {
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwXpos = x, info.dwYpos = y, info.dwZpos = z, info.dwRpos = r;
  info.dwButtons = buttons;
  info.dwPOV = pov;
  return info;
}

class ControlsTest : public ::testing::Test {
 protected:
  // The script outlives the fixture object, so it is ended here; otherwise the next test would
  // start with this test's devices.
  void TearDown() override { plat::EndScriptedJoysticks(); }

  // One stick with Z, R and a hat; the first reading is taken by the
  // initialisation, the rest by the updates in turn.
  void Stick(std::vector<JOYINFOEX> updates, std::vector<MMRESULT> failures = {}) {
    plat::ScriptedJoystick stick;
    stick.caps = plat::ScriptedCaps(true, true, true);
    stick.readings = {Reading(0x7FFF, 0x7FFF)};
    stick.readings.insert(stick.readings.end(), updates.begin(), updates.end());
    // Failures are matched to position reads from the first one on, so entry 0 belongs to the
    // initialisation and entry 1 to the first update.
    stick.positionFailures = std::move(failures);
    plat::ScriptJoysticks({stick});
    ASSERT_EQ(bControls_Initialise_(&c_), 1);
  }

  // Has no initialiser, so its fields are indeterminate until a test initialises the record or
  // zeroes it.
  Controls c_;
};

TEST_F(ControlsTest, InitialisationFindsTheFirstWorkingJoystickAndRecordsTheOthersErrors) {
  EXPECT_EQ(bControls_Initialise_(nullptr), 0);
  plat::ScriptJoysticks({});
  EXPECT_EQ(bControls_Initialise_(&c_), 0);
  EXPECT_STREQ(c_.tag, "CTRLV1");
  EXPECT_EQ(c_.joystickChoice, -1);
  EXPECT_EQ(c_.activeJoystick, nullptr);
  EXPECT_EQ(bControls_Update_(&c_, 160), 1) << "the keyboard still works";

  // Joystick 1 unplugged after the first reading, joystick 2 a plain stick.
  plat::ScriptedJoystick broken, plain;
  broken.capsFailure = JOYERR_UNPLUGGED;
  plain.caps = plat::ScriptedCaps(false, false, false);
  plat::ScriptJoysticks({broken, plain});
  EXPECT_EQ(bControls_Initialise_(&c_), 1);
  EXPECT_EQ(c_.joystickChoice, 1);
  EXPECT_EQ(c_.activeJoystick, &c_.joysticks[1]);
  EXPECT_EQ(c_.joysticks[0].errorCode, 11);
  EXPECT_STREQ(c_.joysticks[0].errorText, "Joystick unplugged");
  EXPECT_EQ(c_.joysticks[1].flags, JOYSTICK_PRESENT);
  EXPECT_EQ(c_.joysticks[1].requestFlags, 0xC83u);
  // The calibrated ends start 5000 inside the device's range of 0 to 0xFFFF, so full deflection is
  // reached before the stick's physical end.
  EXPECT_EQ(c_.joysticks[1].lowX, 5000u);
  EXPECT_EQ(c_.joysticks[1].highX, 0xFFFFu - 5000);
  EXPECT_EQ(uiControls_NumJoysticks_(&c_), 1u);
  EXPECT_EQ(bControls_SelectJoystick_(&c_, 0), 0) << "absent";

  // What each failing result or capability leaves as the error.
  struct Case {
    // Results of the position read and of the capability read, where 0 is success. The axis count
    // and ranges decide the error only in rows where both are 0.
    MMRESULT reading, caps;
    UINT axes, xMax, yMax;
    uint8_t code;
    const char* text;
  };
  const Case cases[] = {
      {MMSYSERR_NODRIVER, 0, 2, 0xFFFF, 0xFFFF, 2, "No joystick driver found"},
      {MMSYSERR_INVALPARAM, 0, 2, 0xFFFF, 0xFFFF, 3, "Invalid joystick parameter"},
      {JOYERR_PARMS, 0, 2, 0xFFFF, 0xFFFF, 4, "Bad windows parameters"},
      {0, JOYERR_NOCANDO, 2, 0xFFFF, 0xFFFF, 5, "Request not completed!"},
      {0, 99, 2, 0xFFFF, 0xFFFF, 6, "Unknown joystick error"},
      {0, 0, 1, 0xFFFF, 0xFFFF, 7, "Joystick has less than 2 axes"},
      {0, 0, 2, 0, 0xFFFF, 8, "Joystick has no X range"},
      {0, 0, 2, 0xFFFF, 0, 9, "Joystick has no Y range"},
      {MMSYSERR_BADDEVICEID, 0, 2, 0xFFFF, 0xFFFF, 12, "Bad joystick device ID"},
  };
  for (const Case& k : cases) {
    plat::ScriptedJoystick s;
    s.caps = plat::ScriptedCaps(false, false, false);
    s.caps.wNumAxes = k.axes, s.caps.wXmax = k.xMax, s.caps.wYmax = k.yMax;
    s.positionFailures = {k.reading};
    s.capsFailure = k.caps;
    plat::ScriptJoysticks({s});
    EXPECT_EQ(bControls_Initialise_(&c_), 0) << k.text;
    EXPECT_EQ(c_.joysticks[0].errorCode, k.code) << k.text;
    EXPECT_STREQ(c_.joysticks[0].errorText, k.text);
    // A joystick that failed must not stay marked as present, whatever was learnt before the
    // error.
    EXPECT_EQ(c_.joysticks[0].flags, 0u) << k.text;
  }
}

TEST_F(ControlsTest, AxesHaveADeadBandAndSelfCalibratedEnds) {
  const DWORD d = 7000;
  Stick({Reading(0x7FFF - d, 0x7FFF + d), Reading(0x7FFF - d - 1, 0x7FFF + d + 1), Reading(5000, 0xFFFF - 5000),
         Reading(0, 0xFFFF), Reading(5000, 0xFFFF - 5000), Reading(0x7FFF, 0x7FFF, 0, 0xFFFF, 0, 0xFFFF)});
  // With the centre at 32767 and a dead zone of 7000, deflection counts from 25767 down. One unit
  // past the band is 100 * 1 / 20767, which truncates to 0. The reading of 0 moves the low end
  // from 5000 to 0, so the same 5000 that gave -100 now gives 100 * 20767 / 25767, or -80.
  const int32_t expected[][3] = {{0, 0, 0}, {0, 0, 0}, {-100, 100, 0}, {-100, 100, 0}, {-80, 80, 0}, {0, 0, 100}};
  for (const auto& e : expected) {
    // At 16 ms a point, 1600 ms is worth 100 points, enough to bring a full deflection back in one
    // update.
    bControls_Update_(&c_, 1600);  // a centred axis returns to 0 at once
    EXPECT_EQ(iControls_Ailerons_(&c_), e[0]);
    EXPECT_EQ(iControls_Elevators_(&c_), e[1]);
    EXPECT_EQ(iControls_Rudder_(&c_), e[2]);
  }
  EXPECT_EQ(c_.joysticks[0].lowX, 0u) << "widened by the reading beyond";
  EXPECT_EQ(c_.joysticks[0].highY, 0xFFFFu);

  // A wrong tag makes the guarded operations refuse.
  c_.tag[0] = 'X';
  EXPECT_EQ(bControls_Update_(&c_, 0), 0);
  EXPECT_EQ(iControls_Ailerons_(&c_), 0);
  EXPECT_EQ(uiControls_NumJoysticks_(&c_), 0u);
}

TEST_F(ControlsTest, TwoJoystickButtonsCountAsNoneUnlessTheHatIsHeld) {
  Stick({Reading(0x7FFF, 0x7FFF, 0x1), Reading(0x7FFF, 0x7FFF, 0x3), Reading(0x7FFF, 0x7FFF, 0x3, 9000),
         Reading(0x7FFF, 0x7FFF, 0x13), Reading(0x7FFF, 0x7FFF, 0x3)});
  // The fifth reading is left for the update after the loop, where two held buttons again give
  // nothing and only the emulated and requested bits remain.
  const uint32_t expected[] = {0x1, 0x0, 0x3, 0x0};
  for (uint32_t e : expected) {
    bControls_Update_(&c_, 0);
    EXPECT_EQ(c_.actions, e);
  }
  // Emulated buttons add their own bit even while two joystick buttons are held.
  Controls_EmulateJoystickButton_(&c_, 2, 1);
  // Emulated buttons are numbered 0 to 3, matching the four-entry array; 4 would write past its
  // end.
  Controls_EmulateJoystickButton_(&c_, 4, 1);  // ignored
  Controls_RequestAction_(&c_, 20);
  bControls_Update_(&c_, 0);
  EXPECT_EQ(c_.actions, 0x4u | (1u << 20));
  EXPECT_EQ(bControls_Button_(&c_, 2), 1);
  EXPECT_EQ(bControls_Button_(&c_, 0), 0);
  EXPECT_EQ(bControls_Button_(&c_, 5), 0);
}

TEST_F(ControlsTest, KeyboardRampsMoveByTheStepAndReturnToCentre) {
  plat::ScriptJoysticks({});
  bControls_Initialise_(&c_);
  Controls_SetAileronState_(&c_, 1, 1);
  std::vector<int32_t> seen;
  for (int i = 0; i < 11; ++i) {
    bControls_Update_(&c_, 160);
    seen.push_back(iControls_Ailerons_(&c_));
  }
  // Each 160 ms step is worth 10 points, and the eleventh shows the stop at 100.
  EXPECT_EQ(seen, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));
  Controls_SetAileronState_(&c_, 1, 0);
  seen.clear();
  for (int i = 0; i < 11; ++i) {
    bControls_Update_(&c_, 160);
    seen.push_back(iControls_Ailerons_(&c_));
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 0}));

  // Pressing one direction clears the other; the release of the other direction leaves it.
  Controls_SetRudderState_(&c_, 1, 1);
  Controls_SetRudderState_(&c_, -1, 1);
  EXPECT_EQ(c_.keyFlags, CONTROLS_KEY_RUDDER_DOWN);
  Controls_SetRudderState_(&c_, 1, 0);
  EXPECT_EQ(c_.keyFlags, CONTROLS_KEY_RUDDER_DOWN);
  Controls_SetRudderState_(&c_, 1, 1);
  EXPECT_EQ(c_.keyFlags, CONTROLS_KEY_RUDDER_UP);
  // Direction 0 names neither side, so the held key stays as it was.
  Controls_SetRudderState_(&c_, 0, 1);
  EXPECT_EQ(c_.keyFlags, CONTROLS_KEY_RUDDER_UP);

  // Throttle: set once, ramp down without going below 0, ramp up to 104.
  Controls_SetThrottleState_(&c_, 0, 3);
  // A step of 0 is enough here: the throttle moves by its value per update, not by elapsed time.
  bControls_Update_(&c_, 0);
  EXPECT_EQ(uiControls_Throttle_(&c_), 3u);
  // 3 less 5 must stop at 0; the throttle is unsigned and would otherwise wrap to a huge value.
  Controls_SetThrottleState_(&c_, -1, 5);
  bControls_Update_(&c_, 0);
  EXPECT_EQ(uiControls_Throttle_(&c_), 0u);
  // Two updates of 60 would make 120, which is held at 104, the last afterburner stage.
  Controls_SetThrottleState_(&c_, 1, 60);
  bControls_Update_(&c_, 0);
  bControls_Update_(&c_, 0);
  EXPECT_EQ(uiControls_Throttle_(&c_), 104u);
  Controls_SetThrottleState_(&c_, 1234, 0);
  EXPECT_EQ(c_.keyFlags & 0xC0, 0);
}

// Frames shorter than 16 ms (above 62 a second) still move the ramps: what
// is left of each step carries into the next update.
TEST_F(ControlsTest, ShortFramesRampAsFarAsTheSameTimeInLongOnes) {
  plat::ScriptJoysticks({});
  bControls_Initialise_(&c_);
  Controls_SetElevatorState_(&c_, 1, 1);
  // Each 10 ms step alone is worth 10 / 16 = 0 points; only the carried remainder lets sixteen of
  // them add up to 10.
  for (int i = 0; i < 16; ++i) bControls_Update_(&c_, 10);  // 160 ms at 100 frames a second
  EXPECT_EQ(iControls_Elevators_(&c_), 10);
  Controls_SetElevatorState_(&c_, 1, 0);
  // 32 ms is 2 points back towards the centre, from 10 to 8.
  for (int i = 0; i < 8; ++i) bControls_Update_(&c_, 4);  // 32 ms at 250 frames a second
  EXPECT_EQ(iControls_Elevators_(&c_), 8);
}

TEST_F(ControlsTest, TheLeverIsReadOnlyWhenItMovesMoreThan800) {
  const DWORD detent = 0x3333, idle = 0xCCCC;
  Stick({Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, 800), Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, 0xFFFF),
         Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, 0xFFFF - 800), Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, idle - 5000),
         Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, detent + 1000), Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, detent - 1),
         Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, 2000), Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, 0)});
  // Set by hand so that the first update can show the lever left it alone: a move from 0 to
  // exactly 800 is not more than 800.
  c_.throttle = 50;
  // Positions beyond idle give 0. At idle - 5000 the power is 500000 / 37321 = 13, the 2000 being
  // the full-power band above the detent; detent + 1000 lies in that band and gives 100. Just
  // below the detent the afterburner stages begin at 101.
  const uint32_t expected[] = {50, 0, 0, 100 * 5000 / (idle - detent - 2000), 100, 101, 104, 104};
  for (uint32_t e : expected) {
    bControls_Update_(&c_, 0);
    EXPECT_EQ(uiControls_Throttle_(&c_), e);
  }
  // A lever at 0 gives 104 once it has moved there from elsewhere.
  EXPECT_EQ(c_.lastThrottleAxis, 0u);

  // State 0 sets the throttle once, then the lever has it again when it moves.
  Stick({Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, 30000), Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, 30000),
         Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, 0xFFFF)});
  bControls_Update_(&c_, 0);
  // The next reading repeats 30000, so the unmoved lever does not override the 80; the jump to
  // 0xFFFF afterwards does.
  Controls_SetThrottleState_(&c_, 0, 80);
  bControls_Update_(&c_, 0);
  EXPECT_EQ(uiControls_Throttle_(&c_), 80u);
  EXPECT_EQ(c_.keyFlags & 0xC0, 0);
  bControls_Update_(&c_, 0);
  EXPECT_EQ(uiControls_Throttle_(&c_), 0u);
}

TEST_F(ControlsTest, AFailingReadingLeavesTheJoystickOutOfThatUpdate) {
  // The second reading holds full right aileron and a button, so any use of it during the failed
  // update would show in the checks.
  Stick({Reading(0x7FFF, 0x7FFF, 0, JOY_POVCENTERED, 0x8000), Reading(0xFFFF, 0x7FFF, 0x1, JOY_POVCENTERED, 0x8000)},
        {JOYERR_NOERROR, JOYERR_NOERROR, JOYERR_UNPLUGGED});
  bControls_Update_(&c_, 0);
  const uint32_t throttle = uiControls_Throttle_(&c_);
  Controls_EmulateJoystickButton_(&c_, 3, 1);
  EXPECT_EQ(bControls_Update_(&c_, 0), 1);
  EXPECT_EQ(iControls_Ailerons_(&c_), 0);
  EXPECT_EQ(iControls_Elevators_(&c_), 0);
  EXPECT_EQ(uiControls_Throttle_(&c_), throttle) << "the lever is not read";
  EXPECT_EQ(c_.actions, 0x8u) << "only the keyboard's button";
  EXPECT_EQ(c_.joysticks[0].errorCode, 11);
  EXPECT_STREQ(c_.joysticks[0].errorText, "Joystick unplugged");
  // The next good reading brings the joystick back.
  bControls_Update_(&c_, 0);
  EXPECT_EQ(iControls_Ailerons_(&c_), 100);
  EXPECT_EQ(c_.joysticks[0].errorCode, 0);
}

TEST_F(ControlsTest, ActionsAndSelectionsSurviveOnlyTheirPersistentBits) {
  Controls* none = nullptr;
  Controls_RequestAction_(none, 1);  // tolerated
  // Zeroing leaves the tag empty, so what follows also shows that actions and selections work
  // without a valid tag.
  std::memset(&c_, 0, sizeof c_);
  Controls_RequestAction_(&c_, 5);
  Controls_RequestAction_(&c_, 31);
  // Bits run from 0 to 31; 32 is ignored, as the check after the clearing confirms.
  Controls_RequestAction_(&c_, 32);
  _Controls_PersistentAction(&c_, 31, 1);
  Controls_ClearRequestedActions_(&c_);
  EXPECT_EQ(c_.requestedActions, 1u << 31);
  _Controls_PersistentAction(&c_, 31, 0);
  Controls_ClearRequestedActions_(&c_);
  EXPECT_EQ(c_.requestedActions, 0u);

  Controls_SetSelection_(&c_, 4, 24, 0x1B);  // cut to 4 bits
  Controls_SetSelection_(&c_, 2, 19, 2);
  // The three fields are adjacent, at bits 19 to 20, 21 to 23 and 24 to 27, so a value spilling
  // out of its width would corrupt a neighbour.
  Controls_SetSelection_(&c_, 3, 21, 6);
  EXPECT_EQ(c_.selections, (0xBu << 24) | (2u << 19) | (6u << 21));
  // Setting a field replaces its old value: ORing 1 into 0xB would have left 0xB.
  Controls_SetSelection_(&c_, 4, 24, 1);
  EXPECT_EQ(c_.selections >> 24, 1u);
  Controls_ClearSelections_(&c_);
  EXPECT_EQ(c_.selections, 0u);

  // The dead zone is kept per joystick and never beyond 0x7FFF.
  std::memcpy(c_.tag, "CTRLV1", 7);
  Controls_SetJoystickDeadzone_(&c_, 1, 0x10000);
  EXPECT_EQ(uiControls_JoystickDeadzone_(&c_, 1), 0x7FFFu);
  EXPECT_EQ(uiControls_JoystickDeadzone_(&c_, 2), 0u);
}

}  // namespace
