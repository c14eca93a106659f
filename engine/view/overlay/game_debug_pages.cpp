// The overlay's debug pages, chosen by a digit key while the debug tools are
// on: 2 controls, 3 player status, 4 flight-model controls, 5 flight-model
// status.
#include "engine/view/overlay/game_debug_pages.h"

#include <cstdarg>
#include <cstdio>

#include "devices/devices.h"
#include "pel/io/text.h"

namespace gamedebug {

namespace {

// The step of 10 leaves three rows free between lines of the 7 x 7 font. The longest page, the
// controls with an active joystick, has 20 lines and so ends at y = 200.
constexpr int32_t kLeft = 10;
constexpr int32_t kTankLeft = 30;
constexpr int32_t kFirstLine = 10;
constexpr int32_t kLineStep = 10;

// Lines one below the other from the top.
class Page {
 public:
  // The format is argument 2 in the attribute because the hidden object pointer counts as argument
  // 1. A text longer than 127 characters is cut off by vsnprintf, not written past the buffer.
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // The line keeps its own copy as a std::string, since the buffer is gone when this returns.
    lines_.push_back({x_, y_, text});
    y_ += kLineStep;
  }
  // Affects the lines added afterwards; x then stays until the next move, so a whole block can be
  // indented with one call.
  void MoveTo(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
  }
  // Moves the lines out of the page, so it comes last: the page is not meant to be added to
  // afterwards.
  std::vector<Line> Take() { return std::move(lines_); }

 private:
  std::vector<Line> lines_;
  int32_t x_ = kLeft, y_ = kFirstLine;
};

// The choice picks the name, and a negative active joystick turns it into the "Null Data" form.
// For 0xFF the active joystick plays no part.
const char* DeviceName(const ControlsDebugValues& v) {
  switch (v.joystickChoice) {
    case 0: return v.activeJoystick < 0 ? "Null Data Joystick 1" : "Joystick 1";
    case 1: return v.activeJoystick < 0 ? "Null Data Joystick 2" : "Joystick 2";
    case 0xFF: return "None";
    default: return "Unknown Device";
  }
}

std::vector<Line> ControlsPage(Controls* controls) {
  ControlsDebugValues v{};
  // The null test must come first, as the call reads from the record. An empty result makes
  // DrawPage draw nothing.
  if (!controls || !bControls_DebugValues_(controls, &v)) return {};
  Page page;
  page.Add("Controls(%s)", DeviceName(v));
  for (int j = 0; j < 2; ++j) {
    // The error text is looked at only for a joystick that is present; an absent joystick and one
    // without an error both show "None".
    const char* error = v.hasJoysticks[j] && v.joysticks[j].errorText ? v.joysticks[j].errorText : "None";
    page.Add(" Error(J%d):  %s", j + 1, error);
  }
  // Guards the index into the two joystick records. Without an active joystick these nine lines
  // are left out and the ones below move up.
  if (v.activeJoystick == 0 || v.activeJoystick == 1) {
    const ControlsDebugJoystick& a = v.joysticks[v.activeJoystick];
    static constexpr char kAxes[4] = {'X', 'Y', 'R', 'Z'};
    // The third axis in the records is R and the fourth Z, so the letters must keep this order.
    for (int i = 0; i < 4; ++i) page.Add("Win %c:  %d, %d, %d", kAxes[i], a.minimum[i], a.maximum[i], a.position[i]);
    for (int i = 0; i < 4; ++i)
      page.Add("CTRL %c:  %d, %d", kAxes[i], static_cast<int32_t>(a.low[i]), static_cast<int32_t>(a.high[i]));
    page.Add("POV:  %d", static_cast<int32_t>(a.pov));
  }
  page.Add("Aileron:   %d", v.ailerons);
  page.Add("Elevator:  %d", v.elevators);
  page.Add("Rudder:    %d", v.rudder);
  page.Add("Throttle:  %d", v.throttle);
  for (int b = 0; b < 4; ++b) page.Add("Button %d:  %d", b + 1, v.buttons[b]);
  return page.Take();
}

std::vector<Line> PlayerStatusPage(ObjectId id, const PlayerDebugValues& v) {
  static constexpr const char* kStates[4] = {"Alive", "Dead", "Air Dead", "Very Dead"};
  // Each entry is a complete format, paired by index with groundStates. It must hold exactly one
  // %d, because the loop passes one integer.
  static constexpr const char* kGround[7] = {"Landed(NT)      = %d", "Parked(NT)      = %d", "Cratered(NT)    = %d",
                                             "Slide_NDLB(NT)  = %d", "Slide_NULB(NT)  = %d", "Slide_NDRB(NT)  = %d",
                                             "Slide_NURB(NT)  = %d"};
  // Padded to 16 characters so that the percentages start in the same column. The order is that of
  // the tanks array.
  static constexpr const char* kTanks[7] = {"Forward Fuselage", "Rear Fuselage   ", "Left Wing       ",
                                            "Right Wing      ", "Right Drop      ", "Left Drop       ",
                                            "Centre Drop     "};
  Page page;
  page.Add("Player(%d)", static_cast<int32_t>(id));
  // A state outside 0 to 3 has no name and gets no line, which moves the ground states up by one
  // step.
  if (v.deathState >= 0 && v.deathState < 4) page.Add("Player Status:  %s", kStates[v.deathState]);
  for (int i = 0; i < 7; ++i) page.Add(kGround[i], v.groundStates[i]);
  // The nine lines above fill y = 10 to 90, so 100 is the next free row. Setting it outright keeps
  // this block in place when the status line is missing.
  page.MoveTo(kLeft, 100);
  page.Add("ILS(%d,%d):  Valid %d, Detect: %d,  Distance: %d", v.beacon[0], v.beacon[1], v.beaconValid,
           v.beaconDetect, v.beaconDistance);
  // A null selector is replaced because %s must not be given a null pointer.
  page.Add("Fuel Selector:  %s", v.fuelSelector ? v.fuelSelector : "");
  page.MoveTo(kTankLeft, 120);
  // A tank's contents as a percentage, followed by a percent sign.
  for (int i = 0; i < 7; ++i) page.Add("%s %f%%", kTanks[i], v.tanks[i] * 100.0);
  return page.Take();
}

std::vector<Line> FlightControlsPage(ObjectId id, const PlayerDebugValues& v) {
  Page page;
  page.Add("Player(%d) : FM Controls", static_cast<int32_t>(id));
  page.Add("Ail %d, Elev %d, Rud %d", v.ailerons, v.elevators, v.rudder);
  // Engines are numbered from 0 here, whereas the controls page numbers its buttons from 1.
  for (int e = 0; e < 4; ++e)
    page.Add("Eng(%d):  Mag %d, Thr %f, RPM %d, AB %d", e, v.engineMagnetos[e], v.engineThrottles[e], v.engineRpm[e],
             v.engineAfterburner[e]);
  page.Add("Gear:   %d, %d, %d", v.gear[0], v.gear[1], v.gear[2]);
  page.Add("Airbrakes:  %d, Wheel Brakes(L,R) %f, %f", v.airbrakes, v.wheelBrakes[0], v.wheelBrakes[1]);
  page.Add("Flaps:      %d", v.flaps);
  page.Add("Nose Wheel Steering:      %d", v.noseWheelSteering);
  page.Add("Trims:   Pitch %d, Roll %d, Yaw %d", v.trims[0], v.trims[1], v.trims[2]);
  return page.Take();
}

std::vector<Line> FlightStatusPage(ObjectId id, const PlayerDebugValues& v) {
  Page page;
  page.Add("Player(%d) : FM Status", static_cast<int32_t>(id));
  page.Add("Vertical Speed:  %f,   KTAS %f", v.verticalSpeed, v.trueAirspeed);
  page.Add("KIAS:            %f,   KCAS %f", v.indicatedAirspeed, v.calibratedAirspeed);
  page.Add("Airspeed:        %f,   Mach %f", v.airspeed, v.mach);
  page.Add("Pitch %f,  Bank %f,  Heading %f", v.pitch, v.bank, v.heading);
  page.Add("Ground Contact:  %d, %d, %d", v.groundContact[0], v.groundContact[1], v.groundContact[2]);
  page.Add("Gear:  %f, %f, %f", v.gearExtension[0], v.gearExtension[1], v.gearExtension[2]);
  page.Add("Wind:  Speed %f, Dir %f", v.windSpeed, v.windDirection);
  return page.Take();
}

}  // namespace

// The controls page is settled first because it needs no player. The range test then leaves 3, 4
// and 5, so the last return can only be page 5.
std::vector<Line> PageLines(const GameView* view) {
  const int page = view->debugPage;
  if (page == 2) return ControlsPage(view->controls);
  if (page < 3 || page > 5) return {};
  // The followed player aircraft, else the local player's jet.
  ObjectId id = view->followedId;
  PlayerData* player = p_PlayerCommon_PlayerData_(id);
  // The id is replaced together with the player, so that the page's heading names the aircraft
  // whose values are shown.
  if (!player) player = p_PlayerCommon_PlayerData_(id = GameView_LocalPlayerId);
  PlayerDebugValues v{};
  if (!player || !bPlayerCommon_DebugValues_(player, &v)) return {};
  if (page == 3) return PlayerStatusPage(id, v);
  if (page == 4) return FlightControlsPage(id, v);
  return FlightStatusPage(id, v);
}

void DrawPage(const GameView* view, pelSurface* surface) {
  if (!surface) return;
  // The lines are built before the surface is locked: the lock is held just for the printing, and
  // not taken at all for an empty page.
  const std::vector<Line> lines = PageLines(view);
  if (lines.empty()) return;
  surface->surfLock(surface);
  for (const Line& line : lines) _pelPrint(&_pelFont7x7, 0, line.x, line.y, line.text.c_str());
  surface->surfUnlock(surface);
}

}  // namespace gamedebug
