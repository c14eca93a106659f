// The head-up display: one display context on the combiner with the HUD's
// own fields behind it. The cockpit sets it up once, places it every frame
// and calls hudDraw_, which rebuilds the element mask from the HUD mode,
// the declutter level and the system failures, advances the blink clock,
// places the flight-path marker and draws every selected element.
#pragma once

#include <cstdint>

#include "engine/player/glass/display_context.h"
#include "engine/player/player_data.h"
#include "pel/pel_api.h"

struct Camera;

// What the cockpit keeps for every display: the current waypoint with its
// distance and bearing, the map scales, and the eye (the followed object's
// view object) with its inverse rotation.
struct CockpitDisplayState {
  pelObject* shape;
  uint32_t waypointIndex;
  double waypointDistance;  // world units
  double waypointBearing;   // radians, 0 to 2 pi from +z toward +x
  double courseDeviation[3];
  int32_t mapScale[2];
  double mapScaleUnits[2];
  int32_t eyePosition[3];
  uint16_t eyeAngles[3];
  dMatrix eyeMatrix;
  int8_t rangeIndex;  // 0 to 4: 5 to 80 nautical miles
};

// The cockpit's landing and bomb-release record, which the HUD reads through
// its ilsRecord. ilsFlags: bit 0 a usable ILS beacon was found this frame,
// bit 1 the jet is inside the approach cone and the deviations are current
// (they keep their last values while it is clear). The bomb fields are
// filled only in the two bombing modes and keep their values otherwise.
struct LandingBombRecord {
  uint8_t ilsFlags;
  double ilsDistance;          // horizontal, beacon reference point to the jet, nautical miles
  double localiserDeviation;   // -1 to 1, 0 on the runway axis
  double glideSlopeDeviation;  // -1 level with the reference point, 0 on 1 in 16, +1 at 1 in 8
  float bombFallTime;          // ms
  int32_t bombImpact[3];       // predicted world impact point
  double bombImpactHud[2];     // bombImpact on the HUD, display units
  int32_t bombBlastRadius;     // world units
};

// One own-state sample of the HUD's history.
struct HudOwnSample {
  int32_t step;  // ms since the sample before it
  int32_t position[3];
  uint16_t angles[3];
};

constexpr int HUD_HISTORY = 128;
constexpr int HUD_TRAIL = 32;

struct HudRecord {
  DisplayContext context;
  uint32_t hudColour;
  CockpitDisplayState* navRecord;
  LandingBombRecord* ilsRecord;
  int32_t historyIndex;
  int32_t historyAge;
  HudOwnSample history[HUD_HISTORY];
  int32_t trailIndex;
  int32_t trailCount;
  int32_t trailAge;
  int32_t trail[HUD_TRAIL][3];
  uint32_t trailTarget;
  double fpmPosition[2];
  double ladderStep;  // display units per 5 degrees of pitch
  int32_t blinkTime;
  int32_t blinkHalfPeriod;
  uint8_t mode;            // 1 to 11
  uint8_t altitudeSource;  // 1 barometric ("B"), 0 the other ("R")
  uint8_t speedSource;     // 1 indicated ("I"), 0 true ("T")
  uint32_t declutterLevel; // 0 to 3
  uint8_t elementMask[6];  // 48 element bits
};

// HUD modes.
enum : uint8_t {
  HUD_NAV = 1, HUD_CCIP = 2, HUD_CCIP_BOX = 3, HUD_EO = 4, HUD_MSLS = 5, HUD_LCOS = 6,
  HUD_SNAP = 7, HUD_STRF = 8, HUD_ARM = 9, HUD_DGFT = 10, HUD_LND = 11,
};

// Element bits of the mask.
enum : int {
  HUD_BLINK = 0, HUD_ADVANCE = 5, HUD_ALTITUDE = 6, HUD_ALTITUDE_TAPE = 7, HUD_AIRSPEED = 8,
  HUD_AIRSPEED_TAPE = 9, HUD_G = 10, HUD_AOA = 11, HUD_WEAPON = 12, HUD_MACH = 13, HUD_MODE = 14,
  HUD_WIND = 15, HUD_BORESIGHT = 16, HUD_FPM = 17, HUD_LADDER = 18, HUD_HEADING = 19,
  HUD_WAYPOINT_TEXT = 21, HUD_STEERING = 22, HUD_BRACKET = 23, HUD_BULLETS = 24, HUD_TRAIL_BIT = 25,
  HUD_TARGET_BOX = 27, HUD_TARGET_RANGE = 28, HUD_DIAMOND = 29, HUD_LOCATOR = 30, HUD_BANK = 31,
  HUD_PIPPER = 32, HUD_IMPACT_BOX = 33, HUD_ILS = 34, HUD_MISSILE_SCALE = 38, HUD_THROTTLE = 39,
  HUD_CONFIGURATION = 40, HUD_SEEKER = 41, HUD_RANGE_VALUE = 42, HUD_VSI = 43, HUD_WARN = 46,
};

extern "C" {

// The HUD's fonts.
PEL_API const StrokeFont hudLadderFont;
PEL_API const StrokeFont hudScaleFont;
PEL_API const StrokeFont hudBlockFont;
PEL_API const StrokeFont hudLargeFont;
// The modes' names in 6-character slots, mode 1 first.
PEL_API const char hudModeNames[11][6];
// The stores' names in 9-character slots.
PEL_API const char hudStoreNames[31][9];

PEL_API void hudInit_(HudRecord* hud);
PEL_API void hudSetPlane_(HudRecord* hud, const int32_t* corner, const int32_t* cornerU, const int32_t* cornerV,
                          double distance);
PEL_API int32_t hudDraw_(HudRecord* hud, PlayerData* d, Camera* camera);
// Formats a number for the displays; returns the text's length.
PEL_API int32_t hudFormatNumber_(char* buffer, int32_t size, int32_t value, int32_t style);

PEL_API int32_t bHudElement_(const HudRecord* hud, int bit);
PEL_API void hudBlink_(HudRecord* hud, const Camera* camera);
PEL_API void hudUpdateElements_(HudRecord* hud, const PlayerData* d);
PEL_API void hudFlightPathPosition_(HudRecord* hud, const PlayerData* d);
PEL_API void hudDrawElements_(HudRecord* hud, PlayerData* d, const Camera* camera);
// Where the boresight sits on the combiner (x is 0).
PEL_API double hudBoresightY(void);

// Flight symbology and texts.
PEL_API void hudBoresightCross_(HudRecord* hud);
PEL_API void hudFlightPathMarker_(HudRecord* hud);
PEL_API void hudPitchLadder_(HudRecord* hud, float pitch, float bank, float alpha);
PEL_API void hudVerticalSpeedScale_(HudRecord* hud, float feetPerMinute);
PEL_API void hudAltitudeScale_(HudRecord* hud, float feet);
PEL_API void hudAirspeedScale_(HudRecord* hud, float knots);
PEL_API void hudHeadingScale_(HudRecord* hud, const PlayerData* d);
PEL_API void hudBankScale_(HudRecord* hud, float bank);
PEL_API void hudApproachBracket_(HudRecord* hud);
PEL_API void hudIlsNeedles_(HudRecord* hud, const LandingBombRecord* ils);
PEL_API void hudTextBlock_(HudRecord* hud, const PlayerData* d);
PEL_API void hudWarn_(HudRecord* hud);
PEL_API void hudEject_(HudRecord* hud);
// The eject cue for a cockpit look whose picture leaves the combiner's cue
// out (the glances aside and down, a look to the side): while the seat is
// armed, in the blink's on phase, "*EJECT*" in the large font fixed in the
// middle of the screen, as big as the HUD shows it straight ahead. Runs
// after hudDraw_, which keeps the blink; draws nothing where the combiner
// shows the cue itself.
void hudEjectOffGlass_(HudRecord* hud, const PlayerData* d);
PEL_API void hudInhibitCross_(HudRecord* hud);

// Weapon, target and navigation cues (hud_cues.cpp) and the bomb-impact
// update (landing_bomb.cpp).
PEL_API void hudBombImpactUpdate_(LandingBombRecord* ils, PlayerData* d, HudRecord* hud);
PEL_API void hudTargetBox_(HudRecord* hud, PlayerData* d);
PEL_API void hudLocatorCross_(HudRecord* hud, PlayerData* d);
PEL_API void hudTargetDiamond_(HudRecord* hud, PlayerData* d);
PEL_API void hudTargetRange_(HudRecord* hud, PlayerData* d);
PEL_API void hudSteeringCue_(HudRecord* hud, PlayerData* d);
PEL_API void hudImpactPipper_(HudRecord* hud, PlayerData* d);
PEL_API void hudImpactBox_(HudRecord* hud, PlayerData* d);
PEL_API void hudBulletStream_(HudRecord* hud, PlayerData* d);
PEL_API void hudTargetTrail_(HudRecord* hud, PlayerData* d);
PEL_API void hudMissileRangeScale_(HudRecord* hud, PlayerData* d);
PEL_API void hudSeekerCircle_(HudRecord* hud, PlayerData* d);
// The point (x, z) the steering cue flies to along the leg into the current
// waypoint; asks for the next waypoint when the jet is past this one and close.
PEL_API void navSteeringPoint_(HudRecord* hud, const int32_t* position, PlayerData* d, DispPoint2* out);
// The bombing modes' release bar, and the gun's range reticle.
PEL_API void hudReleaseCue_(HudRecord* hud, PlayerData* d);
PEL_API void hudRangeReticle_(HudRecord* hud, const DispPoint2* centre, double angle);

}  // extern "C"
