/*
 * Checks the joystick calls along both of their routes. The first test installs a scripted stick
 * and follows its queued results and readings from call to call, so the order of its calls
 * matters. The second attaches a virtual SDL joystick, sets its controls and compares the
 * translated values. Both build their requests with Ask, which fills in the size that joyGetPosEx
 * insists on.
 */
#include "platform/joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

JOYINFOEX Ask(DWORD flags) {
  // Zeroed, so a field the call does not write can be recognised by its 0.
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = flags;
  return info;
}

TEST(JoystickTest, ScriptedDevicesAnswerReadingsInTurnAndFailuresOnce) {
  plat::ScriptedJoystick stick;
  stick.caps = plat::ScriptedCaps(true, false, true);
  JOYINFOEX a = Ask(0), b = Ask(0);
  a.dwXpos = 100, a.dwYpos = 200, a.dwZpos = 300, a.dwButtons = 5, a.dwPOV = 9000;
  b.dwXpos = 111;
  stick.readings = {a, b};
  // The first call uses up the JOYERR_NOERROR and returns reading a; the second returns
  // JOYERR_NOCANDO and leaves reading b for the third.
  stick.positionFailures = {JOYERR_NOERROR, JOYERR_NOCANDO};
  plat::ScriptJoysticks({stick});

  EXPECT_EQ(joyGetNumDevs(), 1u);
  JOYCAPSA caps;
  EXPECT_EQ(joyGetDevCapsA(0, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(caps.wCaps & (JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASPOV), JOYCAPS_HASZ | JOYCAPS_HASPOV);
  // A wrong size is refused before the id or the script is looked at.
  EXPECT_EQ(joyGetDevCapsA(0, &caps, 52), MMSYSERR_INVALPARAM);
  EXPECT_EQ(joyGetDevCapsA(1, &caps, sizeof caps), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetDevCapsA(16, &caps, sizeof caps), JOYERR_PARMS);

  // Only the asked fields are written.
  JOYINFOEX info = Ask(JOY_RETURNX | JOY_RETURNBUTTONS);
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 100u);
  EXPECT_EQ(info.dwYpos, 0u);
  EXPECT_EQ(info.dwButtons, 5u);
  info = Ask(JOY_RETURNX);
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_NOCANDO);
  info = Ask(JOY_RETURNX | JOY_RETURNPOV);
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 111u);
  info = Ask(JOY_RETURNX);
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);  // the last reading repeats
  EXPECT_EQ(info.dwXpos, 111u);
  info.dwSize = 40;
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_PARMS);
  info = Ask(JOY_RETURNX);
  EXPECT_EQ(joyGetPosEx(1, &info), JOYERR_UNPLUGGED);

  // An empty script still replaces SDL, so the count is 0 even with real sticks connected.
  plat::ScriptJoysticks({});
  EXPECT_EQ(joyGetNumDevs(), 0u);
  // The script is global and would otherwise go on answering in later tests.
  plat::EndScriptedJoysticks();
}

// SDL's own path, with a virtual joystick that SDL drives headless.
TEST(JoystickTest, SdlJoystickAxesHatAndButtonsReadAsTheMultimediaValues) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  // The machine may have sticks of its own, so the test compares with this count and uses the
  // index SDL returns.
  const UINT before = joyGetNumDevs();
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 6, 1);
  ASSERT_GE(device, 0) << SDL_GetError();
  EXPECT_EQ(joyGetNumDevs(), before + 1);
  const UINT id = static_cast<UINT>(device);

  JOYCAPSA caps;
  ASSERT_EQ(joyGetDevCapsA(id, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(caps.wNumAxes, 4u);
  EXPECT_EQ(caps.wXmax, 0xFFFFu);
  EXPECT_EQ(caps.wCaps & (JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASPOV), JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASPOV);
  EXPECT_EQ(caps.wNumButtons, 6u);

  // joyGetDevCapsA has already opened the device, so its handle can be found by instance id;
  // opening it here is the fallback.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  if (!stick) stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr);
  // The four axes cover both ends and both sides of the middle: -32768 gives 0, 32767 gives
  // 0xFFFF, 0 gives 0x8000 and -1 gives 0x7FFF. SDL applies the virtual values at its next update,
  // which joyGetPosEx makes.
  SDL_JoystickSetVirtualAxis(stick, 0, -32768);
  SDL_JoystickSetVirtualAxis(stick, 1, 32767);
  SDL_JoystickSetVirtualAxis(stick, 2, 0);
  SDL_JoystickSetVirtualAxis(stick, 3, -1);
  SDL_JoystickSetVirtualButton(stick, 0, 1);
  SDL_JoystickSetVirtualButton(stick, 2, 1);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHT);

  JOYINFOEX info = Ask(JOY_RETURNX | JOY_RETURNY | JOY_RETURNZ | JOY_RETURNR | JOY_RETURNPOV | JOY_RETURNBUTTONS);
  ASSERT_EQ(joyGetPosEx(id, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 0xFFFFu);
  EXPECT_EQ(info.dwZpos, 0x8000u);
  EXPECT_EQ(info.dwRpos, 0x7FFFu);
  EXPECT_EQ(info.dwButtons, 5u);
  EXPECT_EQ(info.dwButtonNumber, 2u);
  EXPECT_EQ(info.dwPOV, 9000u);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_CENTERED);
  ASSERT_EQ(joyGetPosEx(id, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);

  // The platform code still holds its own handle to this stick, and must report it unplugged all
  // the same.
  SDL_JoystickDetachVirtual(device);
  info = Ask(JOY_RETURNX);
  EXPECT_EQ(joyGetPosEx(id, &info), JOYERR_UNPLUGGED);
}

}  // namespace
