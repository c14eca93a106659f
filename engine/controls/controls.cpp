/*
 * Turns joystick readings, held keys and requested actions into three control surfaces from -100
 * to 100, a throttle from 0 to 104 and a 32-bit action mask. The state sits in the caller's
 * Controls block, which bControls_Initialise_ must tag before updates and getters accept it. Key
 * setters and requests just record what is wanted; bControls_Update_ then polls the active
 * joystick, merges both sources and stores the results that the getters return. Requested actions
 * last until Controls_ClearRequestedActions_ drops those not marked persistent.
 */
#include "engine/controls/controls.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kTag[8] = "CTRLV1";
constexpr int64_t kCentre = 0x7FFF;
constexpr uint32_t kMaxDeadZone = 0x7FFF;
constexpr uint32_t kDefaultDeadZone = 7000;
constexpr uint32_t kDefaultDetentBand = 2000;
// On a 16-bit axis the detent and the idle position lie one fifth and four fifths along, at 13107
// and 52428. Small lever readings mean more throttle.
constexpr uint32_t kDefaultDetent = 0x3333;
constexpr uint32_t kDefaultIdle = 0xCCCC;
constexpr uint32_t kCalibrationInset = 5000;  // the first calibration stays inside the device's ends
constexpr uint32_t kLeverThreshold = 800;     // lever moves smaller than this are jitter
constexpr int32_t kMaxThrottle = 104;
constexpr DWORD kOpenFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS | JOY_USEDEADZONE;
constexpr DWORD kReadFlags = kOpenFlags | JOY_RETURNCENTERED;

// Compares seven bytes, the six characters and the zero after them, so a block that was cleared
// but not initialised fails.
bool Valid(const Controls* c) { return c && std::memcmp(c->tag, kTag, sizeof kTag - 1) == 0; }

JoystickBlock* Block(Controls* c, int32_t joystick) {
  return joystick == 0 || joystick == 1 ? &c->joysticks[joystick] : nullptr;
}

void SetError(JoystickBlock* block, uint8_t code) {
  static constexpr struct {
    uint8_t code;
    const char* text;
  } kTexts[] = {
      {CONTROLS_ERROR_NONE, "None"},
      {CONTROLS_ERROR_NO_DRIVER, "No joystick driver found"},
      {CONTROLS_ERROR_INVALID_PARAMETER, "Invalid joystick parameter"},
      {CONTROLS_ERROR_BAD_PARAMETERS, "Bad windows parameters"},
      {CONTROLS_ERROR_NOT_COMPLETED, "Request not completed!"},
      {CONTROLS_ERROR_UNKNOWN, "Unknown joystick error"},
      {CONTROLS_ERROR_FEW_AXES, "Joystick has less than 2 axes"},
      {CONTROLS_ERROR_NO_X_RANGE, "Joystick has no X range"},
      {CONTROLS_ERROR_NO_Y_RANGE, "Joystick has no Y range"},
      {CONTROLS_ERROR_UNPLUGGED, "Joystick unplugged"},
      {CONTROLS_ERROR_BAD_DEVICE, "Bad joystick device ID"},
  };
  block->errorCode = code;
  for (const auto& t : kTexts)
    if (t.code == code) block->errorText = t.text;
}

// Records the error of a joystick call's result; true when it succeeded.
bool Check(JoystickBlock* block, MMRESULT result) {
  switch (result) {
    case JOYERR_NOERROR: SetError(block, CONTROLS_ERROR_NONE); return true;
    case MMSYSERR_NODRIVER: SetError(block, CONTROLS_ERROR_NO_DRIVER); break;
    case MMSYSERR_INVALPARAM: SetError(block, CONTROLS_ERROR_INVALID_PARAMETER); break;
    case JOYERR_PARMS: SetError(block, CONTROLS_ERROR_BAD_PARAMETERS); break;
    case JOYERR_NOCANDO: SetError(block, CONTROLS_ERROR_NOT_COMPLETED); break;
    case JOYERR_UNPLUGGED: SetError(block, CONTROLS_ERROR_UNPLUGGED); break;
    case MMSYSERR_BADDEVICEID: SetError(block, CONTROLS_ERROR_BAD_DEVICE); break;
    default: SetError(block, CONTROLS_ERROR_UNKNOWN); break;
  }
  return false;
}

// Fills the block from scratch. JOYSTICK_PRESENT is set last, so a return on the way leaves a
// device that counts as absent, with the reason in errorText. X and Y are required; rudder, lever
// and hat are optional.
void OpenJoystick(JoystickBlock* block, uint32_t id) {
  std::memset(block, 0, sizeof *block);
  block->info.dwSize = sizeof(JOYINFOEX);
  block->info.dwFlags = kOpenFlags;
  block->pov = 0xFFFFFFFF;
  block->deadZone = kDefaultDeadZone;
  block->detentBand = kDefaultDetentBand;
  block->joystickId = id;
  if (!Check(block, joyGetPosEx(id, &block->info))) return;
  if (!Check(block, joyGetDevCapsA(id, &block->caps, sizeof(JOYCAPSA)))) return;
  const JOYCAPSA& caps = block->caps;
  if (caps.wNumAxes < 2) return SetError(block, CONTROLS_ERROR_FEW_AXES);
  if (caps.wXmin == caps.wXmax) return SetError(block, CONTROLS_ERROR_NO_X_RANGE);
  if (caps.wYmin == caps.wYmax) return SetError(block, CONTROLS_ERROR_NO_Y_RANGE);
  block->lowX = caps.wXmin + kCalibrationInset;
  block->highX = caps.wXmax - kCalibrationInset;
  block->lowY = caps.wYmin + kCalibrationInset;
  block->highY = caps.wYmax - kCalibrationInset;
  block->requestFlags = kReadFlags;
  // An axis whose ends coincide is treated as missing, since no deflection can be scaled from it.
  if ((caps.wCaps & JOYCAPS_HASR) && caps.wRmin != caps.wRmax) {
    block->flags |= JOYSTICK_HAS_R;
    block->lowR = caps.wRmin + kCalibrationInset;
    block->highR = caps.wRmax - kCalibrationInset;
    block->requestFlags |= JOY_RETURNR;
  }
  if ((caps.wCaps & JOYCAPS_HASZ) && caps.wZmin != caps.wZmax) {
    block->flags |= JOYSTICK_HAS_Z;
    block->afterburnerDetent = kDefaultDetent;
    block->idlePosition = kDefaultIdle;
    block->lowZ = caps.wZmin + kCalibrationInset;
    block->highZ = caps.wZmax - kCalibrationInset;
    block->requestFlags |= JOY_RETURNZ;
  }
  if (caps.wCaps & JOYCAPS_HASPOV) {
    block->flags |= JOYSTICK_HAS_HAT;
    block->requestFlags |= JOY_RETURNPOV;
  }
  block->flags |= JOYSTICK_PRESENT;
}

void Widen(uint32_t reading, uint32_t* low, uint32_t* high) {
  if (reading < *low) *low = reading;
  else if (reading > *high) *high = reading;
}

// An axis reading as a deflection -100..100, 0 inside the dead band.
int32_t AxisValue(uint32_t reading, uint32_t low, uint32_t high, uint32_t deadZone) {
  // With the default band and ends of 5000 and 60535, a reading of 10000 gives 100 x 15767 /
  // 20767, that is -75. Sixty-four bits keep the subtractions signed and the products from
  // overflowing.
  const int64_t r = reading, below = kCentre - deadZone, above = kCentre + deadZone;
  // Calibration widens the ends to every reading, so the divisors are
  // positive; a device whose range is narrower than the first calibration's
  // inset could still leave an end inside the band, which reads as full.
  if (r < below) {
    const int64_t span = below - static_cast<int64_t>(low);
    return span > 0 ? static_cast<int32_t>(std::max<int64_t>(-(100 * (below - r)) / span, -100)) : -100;
  }
  if (r > above) {
    const int64_t span = static_cast<int64_t>(high) - above;
    return span > 0 ? static_cast<int32_t>(std::min<int64_t>((100 * (r - above)) / span, 100)) : 100;
  }
  return 0;
}

// Keys win over the stick, and down over up. A deflected stick sets the value outright; with
// neither, the surface returns toward 0 by rate and stops there.
int8_t Surface(int32_t current, int32_t axis, bool down, bool up, int32_t rate) {
  int32_t value;
  if (down) value = current - rate;
  else if (up) value = current + rate;
  else if (axis != 0) value = axis;
  else if (current > 0) value = std::max(current - rate, 0);
  else value = std::min(current + rate, 0);
  // Clamped before narrowing, because a long step can bring a rate far beyond what 8 bits hold.
  return static_cast<int8_t>(std::clamp(value, -100, 100));
}

// Readings below the detent are the afterburner, in steps from 101 up to 104 as the reading falls;
// with the default detent they change at 9830, 6553 and 3276. The band above the detent, up to
// 15107, is a flat 100, so full throttle needs no exact lever position.
int32_t LeverThrottle(const JoystickBlock* b, uint32_t z) {
  const uint32_t detent = b->afterburnerDetent, full = detent + b->detentBand, idle = b->idlePosition;
  if (z < detent) {
    if (z < detent / 4) return 104;
    if (z < detent / 2) return 103;
    if (z < 3 * detent / 4) return 102;
    return 101;
  }
  if (z < full) return 100;
  // With the defaults, 30000 gives 100 x 22428 / 37321 = 60. The division is reached for readings
  // from full up to just below idle, so the divisor is positive.
  if (z < idle) return static_cast<int32_t>(100 * static_cast<int64_t>(idle - z) / (idle - full));
  return 0;
}

// The newest key wins: pressing one clears the other, while releasing one clears just its own bit,
// so letting go of the old key does not stop the new one. Directions other than -1 and 1 are
// ignored.
void SetRamp(Controls* c, int32_t direction, int32_t on, uint8_t downBit, uint8_t upBit) {
  if (!c) return;
  if (direction == -1) {
    if (on) c->keyFlags = static_cast<uint8_t>((c->keyFlags | downBit) & ~upBit);
    else c->keyFlags = static_cast<uint8_t>(c->keyFlags & ~downBit);
  } else if (direction == 1) {
    if (on) c->keyFlags = static_cast<uint8_t>((c->keyFlags & ~(downBit | upBit)) | upBit);
    else c->keyFlags = static_cast<uint8_t>(c->keyFlags & ~upBit);
  }
}

}  // namespace

extern "C" {

// Returns 1 if a joystick was found. After a 0 a non-null block is still tagged and works with
// keys alone.
int32_t bControls_Initialise_(Controls* controls) {
  if (!controls) return 0;
  std::memset(controls, 0, sizeof *controls);
  std::memcpy(controls->tag, kTag, sizeof kTag);
  controls->joystickChoice = -1;
  controls->activeJoystick = nullptr;
  if (joyGetNumDevs() == 0) return 0;
  OpenJoystick(&controls->joysticks[0], JOYSTICKID1);
  OpenJoystick(&controls->joysticks[1], JOYSTICKID2);
  for (int8_t n = 0; n < 2; ++n) {
    if (!(controls->joysticks[n].flags & JOYSTICK_PRESENT)) continue;
    controls->joystickChoice = n;
    controls->activeJoystick = &controls->joysticks[n];
    return 1;
  }
  return 0;
}

int32_t bControls_SelectJoystick_(Controls* controls, int32_t joystick) {
  if (!controls) return 0;
  // A block without the tag is set up first, which also chooses a joystick; the requested one then
  // replaces that choice if it is present. Presence is as found at initialisation.
  if (!Valid(controls) && !bControls_Initialise_(controls)) return 0;
  JoystickBlock* block = Block(controls, joystick);
  if (!block || !(block->flags & JOYSTICK_PRESENT)) return 0;
  controls->joystickChoice = static_cast<int8_t>(joystick);
  controls->activeJoystick = block;
  std::memset(controls->emulatedButtons, 0, sizeof controls->emulatedButtons);
  controls->keyFlags = 0;
  controls->throttleStep = 0;
  controls->ailerons = controls->elevators = controls->rudder = 0;
  controls->throttle = 0;
  // Zero makes the next lever reading beyond 800 count as a move, so the throttle takes the
  // lever's position without waiting for it to be touched.
  controls->lastThrottleAxis = 0;
  controls->requestedActions = controls->persistentActions = controls->actions = 0;
  controls->persistentSelections = controls->selections = 0;
  return 1;
}

// The joystick is read and calibrated first, then buttons, surfaces and throttle are worked out.
// Requested actions are merged in after the button step, because that step overwrites the mask.
int32_t bControls_Update_(Controls* c, uint32_t step) {
  if (!Valid(c)) return 0;
  JoystickBlock* b = c->activeJoystick;
  // A failing reading leaves the joystick out of this update altogether
  // (centred axes, lever not read, no buttons): a zeroed reading would
  // otherwise mean full deflection and full afterburner. The error stays in
  // the block for the debug page.
  if (b) {
    std::memset(&b->info, 0, sizeof b->info);
    b->info.dwSize = sizeof(JOYINFOEX);
    b->info.dwFlags = b->requestFlags;
    if (Check(b, joyGetPosEx(b->joystickId, &b->info))) {
      const JOYINFOEX& i = b->info;
      // The ends are widened before the axes are scaled below, so a new extreme reads as full
      // deflection in the same update.
      Widen(i.dwXpos, &b->lowX, &b->highX);
      Widen(i.dwYpos, &b->lowY, &b->highY);
      if ((b->flags & JOYSTICK_HAS_R) && (b->requestFlags & JOY_RETURNR)) Widen(i.dwRpos, &b->lowR, &b->highR);
      if ((b->flags & JOYSTICK_HAS_Z) && (b->requestFlags & JOY_RETURNZ)) Widen(i.dwZpos, &b->lowZ, &b->highZ);
      if (b->flags & JOYSTICK_HAS_HAT) b->pov = i.dwPOV;
    } else {
      // Just the local pointer is dropped; activeJoystick stays, so the device is polled again in
      // the next update.
      b = nullptr;
    }
  }

  c->actions = 0;
  uint32_t buttons = b ? b->info.dwButtons & 0x0F : 0;
  // Two joystick buttons at once count as none, unless the hat is held.
  const bool hatHeld = b && (b->flags & JOYSTICK_HAS_HAT) && b->info.dwPOV != JOY_POVCENTERED;
  if (__builtin_popcount(buttons) >= 2 && !hatHeld) buttons = 0;
  // Emulated buttons are added after the two-button rule, so they do not trigger it. A state other
  // than 1 counts as released.
  for (int n = 0; n < 4; ++n)
    if (c->emulatedButtons[n] == 1) buttons |= 1u << n;
  c->actions = buttons;

  int32_t x = 0, y = 0, r = 0;
  if (b) {
    const JOYINFOEX& i = b->info;
    // A rudder the device lacks is not requested and stays 0; scaling its zeroed field would give
    // full deflection.
    if (b->requestFlags & JOY_RETURNX) x = AxisValue(i.dwXpos, b->lowX, b->highX, b->deadZone);
    if (b->requestFlags & JOY_RETURNY) y = AxisValue(i.dwYpos, b->lowY, b->highY, b->deadZone);
    if (b->requestFlags & JOY_RETURNR) r = AxisValue(i.dwRpos, b->lowR, b->highR, b->deadZone);
  }
  // A point of keyboard ramp per 16 ms of steps; what is left of a step
  // carries into the next update, so that short frames ramp too.
  const uint32_t ms = (step & 0xFFFFF) + c->rampCarry;
  // With steps of 40, the first gives 2 points and carries 8; the second sees 48 and gives 3 with
  // nothing left.
  c->rampCarry = ms & 15;
  const int32_t rate = static_cast<int32_t>((ms >> 4) & 0xFFFF);
  const uint8_t k = c->keyFlags;
  c->ailerons = Surface(c->ailerons, x, k & CONTROLS_KEY_AILERONS_DOWN, k & CONTROLS_KEY_AILERONS_UP, rate);
  c->elevators = Surface(c->elevators, y, k & CONTROLS_KEY_ELEVATORS_DOWN, k & CONTROLS_KEY_ELEVATORS_UP, rate);
  c->rudder = Surface(c->rudder, r, k & CONTROLS_KEY_RUDDER_DOWN, k & CONTROLS_KEY_RUDDER_UP, rate);

  int32_t t = c->throttle;
  if (b && (b->flags & JOYSTICK_HAS_Z) && (b->requestFlags & JOY_RETURNZ)) {
    const uint32_t z = b->info.dwZpos;
    const uint32_t moved = z > c->lastThrottleAxis ? z - c->lastThrottleAxis : c->lastThrottleAxis - z;
    // The reference moves with an accepted reading alone, so a slow drift adds up until it passes
    // the threshold, while jitter does not override a throttle set by keys.
    if (moved > kLeverThreshold) {
      c->lastThrottleAxis = z;
      t = LeverThrottle(b, z);
    }
  }
  const uint8_t both = CONTROLS_KEY_THROTTLE_UP | CONTROLS_KEY_THROTTLE_DOWN;
  // Both bits together mean a set request: the throttle becomes throttleStep once, and the bits
  // are cleared. A single bit stays and applies the step in each update until it is released.
  if ((c->keyFlags & both) == both) {
    c->keyFlags = static_cast<uint8_t>(c->keyFlags & ~both);
    t = c->throttleStep;
  } else if (c->keyFlags & CONTROLS_KEY_THROTTLE_DOWN) {
    t = c->throttleStep >= c->throttle ? 0 : c->throttle - c->throttleStep;
  } else if (c->keyFlags & CONTROLS_KEY_THROTTLE_UP) {
    t = c->throttle + c->throttleStep;
  }
  // Capped before narrowing: 100 and a step of 200 make 300, which would wrap to 44 in 8 bits.
  c->throttle = static_cast<uint8_t>(std::min(t, kMaxThrottle));

  c->actions |= c->requestedActions;
  return 1;
}

void Controls_SetJoystickDeadzone_(Controls* controls, int32_t joystick, uint32_t deadZone) {
  if (!Valid(controls)) return;
  if (JoystickBlock* block = Block(controls, joystick)) block->deadZone = std::min(deadZone, kMaxDeadZone);
}

uint32_t uiControls_JoystickDeadzone_(Controls* controls, int32_t joystick) {
  if (!Valid(controls)) return 0;
  const JoystickBlock* block = Block(controls, joystick);
  return block ? block->deadZone : 0;
}

uint32_t uiControls_NumJoysticks_(Controls* controls) {
  if (!Valid(controls)) return 0;
  uint32_t n = 0;
  for (const JoystickBlock& b : controls->joysticks) n += (b.flags & JOYSTICK_PRESENT) ? 1 : 0;
  return n;
}

void Controls_EmulateJoystickButton_(Controls* controls, int32_t button, int32_t state) {
  if (!Valid(controls) || button < 0 || button > 3) return;
  controls->emulatedButtons[button] = static_cast<uint8_t>(state);
}

int32_t bControls_Button_(Controls* controls, int32_t button) {
  if (!Valid(controls) || button < 0 || button > 3) return 0;
  // Bits 0 to 3 also carry requested actions, so a request for bit 2 reads as button 2.
  return (controls->actions >> button) & 1;
}

int32_t iControls_Ailerons_(Controls* controls) { return Valid(controls) ? controls->ailerons : 0; }
int32_t iControls_Elevators_(Controls* controls) { return Valid(controls) ? controls->elevators : 0; }
int32_t iControls_Rudder_(Controls* controls) { return Valid(controls) ? controls->rudder : 0; }
uint32_t uiControls_Throttle_(Controls* controls) { return Valid(controls) ? controls->throttle : 0; }

void Controls_RequestAction_(Controls* controls, int32_t bit) {
  if (controls && bit >= 0 && bit < 32) controls->requestedActions |= 1u << bit;
}

// Marks a bit to survive Controls_ClearRequestedActions_; it does not raise the action itself.
void _Controls_PersistentAction(Controls* controls, int32_t bit, int32_t on) {
  if (!controls || bit < 0 || bit >= 32) return;
  if (on) controls->persistentActions |= 1u << bit;
  else controls->persistentActions &= ~(1u << bit);
}

void Controls_SetSelection_(Controls* controls, uint32_t width, uint32_t shift, uint32_t value) {
  if (!controls || width == 0 || shift >= 32) return;
  // Width 3, shift 4 and value 5 use mask 7, clear bits 4 to 6 and store 0x50 there. A width of 32
  // or more gets its own branch because shifting a 32-bit value by 32 is undefined.
  const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
  controls->selections = (controls->selections & ~(mask << shift)) | ((value & mask) << shift);
}

void Controls_ClearRequestedActions_(Controls* controls) {
  if (controls) controls->requestedActions &= controls->persistentActions;
}

void Controls_ClearSelections_(Controls* controls) {
  if (controls) controls->selections &= controls->persistentSelections;
}

void Controls_SetAileronState_(Controls* controls, int32_t direction, int32_t on) {
  SetRamp(controls, direction, on, CONTROLS_KEY_AILERONS_DOWN, CONTROLS_KEY_AILERONS_UP);
}

void Controls_SetElevatorState_(Controls* controls, int32_t direction, int32_t on) {
  SetRamp(controls, direction, on, CONTROLS_KEY_ELEVATORS_DOWN, CONTROLS_KEY_ELEVATORS_UP);
}

void Controls_SetRudderState_(Controls* controls, int32_t direction, int32_t on) {
  SetRamp(controls, direction, on, CONTROLS_KEY_RUDDER_DOWN, CONTROLS_KEY_RUDDER_UP);
}

// 1 and -1 ask for a change by value in each update, 0 for a single jump to value, and other
// states stop the ramp and leave throttleStep as it was.
void Controls_SetThrottleState_(Controls* controls, int32_t state, uint32_t value) {
  if (!controls) return;
  const uint8_t both = CONTROLS_KEY_THROTTLE_UP | CONTROLS_KEY_THROTTLE_DOWN;
  uint8_t flags = static_cast<uint8_t>(controls->keyFlags & ~both);
  switch (state) {
    case 1: flags |= CONTROLS_KEY_THROTTLE_UP; break;
    case -1: flags |= CONTROLS_KEY_THROTTLE_DOWN; break;
    case 0: flags |= both; break;
    default: controls->keyFlags = flags; return;
  }
  controls->keyFlags = flags;
  controls->throttleStep = static_cast<uint8_t>(value);
}

int32_t bControls_DebugValues_(Controls* controls, ControlsDebugValues* out) {
  if (!controls || !out) return 0;
  *out = {};
  out->joystickChoice = static_cast<uint8_t>(controls->joystickChoice);
  out->activeJoystick = -1;
  for (int j = 0; j < 2; ++j) {
    const JoystickBlock& b = controls->joysticks[j];
    if (controls->activeJoystick == &b) out->activeJoystick = j;
    out->hasJoysticks[j] = 1;
    ControlsDebugJoystick& d = out->joysticks[j];
    d.errorText = b.errorText;
    const JOYCAPSA& caps = b.caps;
    const JOYINFOEX& i = b.info;
    // These arrays share the order X, Y, R, Z, and a new one must keep it, so that index a means
    // the same axis in the limits, the position and the calibrated ends.
    const UINT mins[4] = {caps.wXmin, caps.wYmin, caps.wRmin, caps.wZmin};
    const UINT maxs[4] = {caps.wXmax, caps.wYmax, caps.wRmax, caps.wZmax};
    const DWORD positions[4] = {i.dwXpos, i.dwYpos, i.dwRpos, i.dwZpos};
    const uint32_t lows[4] = {b.lowX, b.lowY, b.lowR, b.lowZ};
    const uint32_t highs[4] = {b.highX, b.highY, b.highR, b.highZ};
    for (int a = 0; a < 4; ++a) {
      d.minimum[a] = static_cast<int32_t>(mins[a]);
      d.maximum[a] = static_cast<int32_t>(maxs[a]);
      d.position[a] = static_cast<int32_t>(positions[a]);
      d.low[a] = lows[a];
      d.high[a] = highs[a];
    }
    d.pov = b.pov;
  }
  out->ailerons = controls->ailerons;
  out->elevators = controls->elevators;
  out->rudder = controls->rudder;
  out->throttle = controls->throttle;
  for (int b = 0; b < 4; ++b) out->buttons[b] = (controls->actions >> b) & 1;
  return 1;
}

}  // extern "C"
