// The mouse functions of the general and flight layers (mouse-look in the
// outside views and the cockpit, the free camera's hold and motion) and the
// joystick's view hat.
#include <cmath>

#include "engine/view/input/key_functions.h"

namespace {

// Turns mouse buttons, mouse movement and the joystick hat into camera angles and free-camera
// motion. A right press captures and recentres the pointer, moves then add their offset to the
// angles and recentre again, and the release frees the pointer. The general functions decline
// while CAMERA_IN_COCKPIT is set and the cockpit functions require it, so one press is not handled
// twice. The hat has its own path, with a short history kept between calls.
constexpr uint32_t kOptionCockpitLook = 1u << 3;
// Must stay the bit directly above kOptionCockpitLook, because GVMouse_CockpitRightDown copies one
// to the other with a shift by one.
constexpr uint32_t kOptionCockpitLookHeld = 1u << 4;
constexpr double kPi = 3.14159265358979323846;

// The view hat's history: whether each of the last four readings was a flick
// (a jump of more than 100 degrees) and the step it came with.
struct HatEntry {
  int32_t flick;
  int32_t milliseconds;
};
// The last direction pressed, in hundredths of a degree. Centred readings do not change it.
int32_t g_lastHatAngle;
HatEntry g_hatHistory[4];
// The slot written next; it wraps after 3, so the oldest reading is overwritten.
int32_t g_hatIndex;

// No camera counts as outside, and ModeOf then gives 0. The free-camera cases write through the
// pointer, so CAMERA_FREE must not be mode 0.
bool OutsideCockpit(const Camera* camera) { return !camera || !(camera->cameraFlags & CAMERA_IN_COCKPIT); }
int8_t ModeOf(const Camera* camera) { return camera ? camera->mode : 0; }
void SetMouseHeld(GameView* view, bool on) {
  view->viewFlags = static_cast<uint8_t>(on ? view->viewFlags | GVF_MOUSE_HELD : view->viewFlags & ~GVF_MOUSE_HELD);
}

int32_t GVMouse_RightDown(uint32_t*, GameView* view) {
  Camera* camera = view->camera;
  if (!OutsideCockpit(camera)) return 0;
  switch (ModeOf(camera)) {
    case CAMERA_FREE:
      // Bit 0 is cleared for as long as the right button is held and set again by GVMouse_RightUp.
      camera->freeCameraFlags = static_cast<uint8_t>(camera->freeCameraFlags & ~1u);
      GVInputHandler_CaptureMouse_();
      GVInputHandler_RecentreMouse_();
      return 1;
    case CAMERA_ORBIT:
    case CAMERA_CHASE:
      GVInputHandler_CaptureMouse_();
      GVInputHandler_RecentreMouse_();
      SetMouseHeld(view, true);
      return 1;
    default: return 0;
  }
}

int32_t GVMouse_RightUp(uint32_t*, GameView* view) {
  Camera* camera = view->camera;
  if (!OutsideCockpit(camera)) return 0;
  switch (ModeOf(camera)) {
    case CAMERA_FREE:
      // Stops the motion here because FreeCameraButton declines once the right button is up: a
      // left button released afterwards would no longer stop the camera.
      camera->freeCameraMotion = 0;
      camera->freeCameraFlags |= 1;
      GVInputHandler_ReleaseMouse_();
      return 1;
    case CAMERA_ORBIT:
    case CAMERA_CHASE:
      GVInputHandler_ReleaseMouse_();
      SetMouseHeld(view, false);
      return 1;
    default: return 0;
  }
}

int32_t GVMouse_Move(uint32_t*, GameView* view) {
  Camera* camera = view->camera;
  const gvinput::State& s = gvinput::Current();
  if (!OutsideCockpit(camera) || !s.rightHeld) return 0;
  const int32_t dx = s.dx, dy = s.dy;
  const bool moved = dx != 0 || dy != 0;
  switch (ModeOf(camera)) {
    case CAMERA_FREE:
      if (moved) {
        // For dx 10 and dy 5 the free camera gets -80, 160 and -320, so it also banks into the
        // turn. The orbit and chase views get 160, 320 and 0, with the pitch in the opposite
        // sense.
        Camera_AddAngles_(camera, -16 * dy, 16 * dx, -32 * dx);
        GVInputHandler_RecentreMouse_();
      }
      return 1;
    case CAMERA_ORBIT:
    case CAMERA_CHASE:
      if (moved) {
        Camera_AddAngles_(camera, 32 * dy, 32 * dx, 0);
        GVInputHandler_RecentreMouse_();
      }
      return 1;
    default: return 0;
  }
}

int32_t FreeCameraButton(GameView* view, uint8_t motion) {
  Camera* camera = view->camera;
  if (!camera || !gvinput::Current().rightHeld || camera->mode != CAMERA_FREE) return 0;
  camera->freeCameraMotion = motion;
  return 1;
}
int32_t GVMouse_LeftDown(uint32_t*, GameView* view) { return FreeCameraButton(view, 1); }
int32_t GVMouse_LeftUp(uint32_t*, GameView* view) { return FreeCameraButton(view, 0); }

// The mode is tested as well as the flag because a keypad glance keeps CAMERA_IN_COCKPIT set while
// the camera is in another mode.
bool CockpitLook(GameView* view) {
  const Camera* camera = view->camera;
  return camera && (camera->cameraFlags & CAMERA_IN_COCKPIT) && gvkeys::FollowedCockpit(view) &&
         camera->mode == CAMERA_COCKPIT;
}

int32_t GVMouse_CockpitRightDown(uint32_t*, GameView* view) {
  if (view->viewFlags & GVF_MINIMISED) return 0;
  if (!CockpitLook(view)) return 0;
  // Copies the look option into the held bit, replacing its old value: 0x08 becomes 0x18, and 0x10
  // alone becomes 0.
  view->options = (view->options & ~kOptionCockpitLookHeld) | ((view->options & kOptionCockpitLook) << 1);
  GVInputHandler_CaptureMouse_();
  GVInputHandler_RecentreMouse_();
  SetMouseHeld(view, true);
  return 1;
}

int32_t GVMouse_CockpitRightUp(uint32_t*, GameView* view) {
  if (!CockpitLook(view)) return 0;
  // Letting go turns the view straight ahead again, unlike the outside views, which keep their
  // angles.
  Camera_SetAngles_(view->camera, 0, 0, 0);
  GVInputHandler_ReleaseMouse_();
  SetMouseHeld(view, false);
  return 1;
}

// Never consumes: the move goes on to the general layer, whose move function
// refuses in the cockpit.
int32_t GVMouse_CockpitMove(uint32_t*, GameView* view) {
  const gvinput::State& s = gvinput::Current();
  if (s.rightHeld && CockpitLook(view) && (s.dx != 0 || s.dy != 0)) {
    Camera_AddAngles_(view->camera, 32 * s.dy, 32 * s.dx, 0);
    GVInputHandler_RecentreMouse_();
  }
  return 0;
}

}  // namespace

extern "C" {

void QorMouseFunctions_POVHandler_(int32_t angle, int32_t milliseconds) {
  GameView* view = _p_GVInputHandler_GetActiveGameView();
  if (!view || !view->camera) return;
  const int8_t mode = view->camera->mode;
  if (mode != CAMERA_COCKPIT && mode != CAMERA_CHASE && mode != CAMERA_ORBIT) return;
  // Elapsed time serves only to time the recentring gesture. The turn below is a fixed step per
  // call, so its speed depends on how often readings arrive.
  if (milliseconds <= 0) return;
  // Values outside the circle mean a centred hat. It is stored as no flick, so one centred reading
  // among the last four prevents the recentring.
  if (angle < 0 || angle > 36000) {
    g_hatHistory[g_hatIndex] = {0, milliseconds};
    g_hatIndex = (g_hatIndex + 1) % 4;
    return;
  }
  int32_t d = angle - g_lastHatAngle;
  // Takes the shorter way round the circle; only the size is used. From 35000 to 1000 the
  // difference is -34000, which becomes -2000, so crossing north is no flick.
  if (d > 18000) d = 36000 - d;
  if (d < -18000) d = -(d + 36000);
  g_hatHistory[g_hatIndex] = {std::abs(d) > 10000 ? 1 : 0, milliseconds};
  g_hatIndex = (g_hatIndex + 1) % 4;
  g_lastHatAngle = angle;

  // Snapping the hat back and forth four times within a second recentres the view.
  int32_t flicks = 0, total = 0;
  for (const HatEntry& e : g_hatHistory) flicks += e.flick, total += e.milliseconds;
  // Four flicks of 200 ms add up to 800 and recentre; four of 250 make exactly 1000 and do not.
  if (flicks == 4 && total < 1000) {
    Camera_SetAngles_(view->camera, 0, 0, 0);
    return;
  }
  const double a = angle * kPi / 18000.0;
  // Splits a step of 2000, about 11 degrees, by direction: 0 gives pitch 2000, 9000 gives heading
  // 2000, and 4500 gives 1414 of each.
  Camera_AddAngles_(view->camera, static_cast<int32_t>(2000 * std::cos(a)), static_cast<int32_t>(2000 * std::sin(a)), 0);
}

}  // extern "C"

namespace gvkeys {

// Indexed by the function number in the mouse bindings, so both must change together. Entry 0 is
// left as it was.
void FillMouseFunctions(GVMouseFunction* m) {
  m[1] = GVMouse_RightDown;
  m[2] = GVMouse_RightUp;
  m[3] = GVMouse_Move;
  m[4] = GVMouse_MenuButtonA;
  m[5] = GVMouse_MenuButtonB;
  m[6] = GVMouse_MenuFocusText;
  m[7] = GVMouse_MenuItemPress;
  m[8] = GVMouse_MenuItemRelease;
  m[9] = GVMouse_LeftDown;
  m[10] = GVMouse_LeftUp;
  m[11] = GVMouse_CockpitRightDown;
  m[12] = GVMouse_CockpitRightUp;
  m[13] = GVMouse_CockpitMove;
}

// Clears the flicks, so a gesture begun earlier cannot be completed by later readings. The next
// reading is compared with angle 0.
void ResetViewHat() {
  g_lastHatAngle = 0;
  for (HatEntry& e : g_hatHistory) e = {0, 0};
  g_hatIndex = 0;
}

}  // namespace gvkeys
