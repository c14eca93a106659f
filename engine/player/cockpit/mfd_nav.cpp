// The multi-function displays' "NAV" page: range and endurance on the fuel
// left, the current waypoint's number, latitude, longitude and height, the
// fuel, the mission and elapsed clocks, and the distance, bearing, required
// ground speed and arrival time to the waypoint.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/player/cockpit/mfd.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_common.h"

namespace {

constexpr char kDegree[] = "\x02";
constexpr double kHourMs = 3600000.0;
// Times are 32-bit milliseconds: anything from here on has no clock.
constexpr double kNoClock = 2147483648.0;
constexpr double kNauticalMilesPerUnit = 5.399568034557236e-06;
constexpr double kDegreesPerRadian = 57.29577951307855;
constexpr double kUnitsPerThousandFeet = 30500.0;
constexpr double kLeftColumn = -0.06, kRightColumn = 0.46;

void Text(MfdRecord* mfd, double x, double y, const char* text) { dispText_(&mfd->context, 1, x, y, text); }

// A clock text with its suffix; false when the clock has passed 23 hours.
bool Clock(char* text, size_t size, uint32_t ms, const char* suffix) {
  char clock[16];
  const int32_t wrapped = navFormatClock_(clock, sizeof clock, ms);
  std::snprintf(text, size, "%s %s", clock, suffix);
  return wrapped == 0;
}

// A latitude or longitude in minutes of arc with its hemisphere letter.
void Angle(char* text, size_t size, int32_t minutes, char positive, char negative) {
  char angle[24];
  navFormatAngle_(angle, sizeof angle, minutes);
  std::snprintf(text, size, "%s  %c", angle, minutes > 0 ? positive : negative);
}

}  // namespace

extern "C" {

int32_t navFormatClock_(char* buffer, uint32_t size, uint32_t milliseconds) {
  const uint32_t s = milliseconds / 1000;
  uint32_t hours = s / 3600;
  const uint32_t minutes = (s % 3600) / 60, seconds = s % 60;
  int32_t wrapped = 0;
  if (hours > 23) {
    hours %= 24;
    wrapped = 1;
  }
  if (buffer && size > 0) std::snprintf(buffer, size, "%02u:%02u:%02u", hours, minutes, seconds);
  return wrapped;
}

int32_t navFormatAngle_(char* buffer, uint32_t size, int32_t minutes) {
  if (!buffer || size == 0) return 0;
  const long long v = std::llabs(static_cast<long long>(minutes));
  const int n = std::snprintf(buffer, size, "%lld%s%02lld\x01", v / 60, kDegree, v % 60);
  return n < 0 ? 0 : n < static_cast<int>(size) ? n : static_cast<int32_t>(size) - 1;
}

void mfdNavPage_(MfdRecord* mfd, PlayerData* d) {
  dispText_(&mfd->context, 0, -0.47, 0.44, "NAV");
  char text[48];

  // Range and endurance on the fuel left at the present flow and speed.
  const double flow = fPlayerCommon_FuelFlow_(d);
  const double fuel = fPlayerCommon_Fuel_(d);
  const double speed = fPlayerCommon_TrueAirspeed_(d);
  double endurance = -1.0;
  int32_t range = -1;
  if (flow >= 1.0) {
    endurance = fuel / flow;
    range = fmTrunc_(endurance * speed);
  }
  bool infinite = range < 0;
  if (!infinite) {
    // An endurance beyond the 32-bit clock is as endless as one past 23 hours.
    const double ms = endurance * kHourMs;
    infinite = !(ms >= 0.0 && ms < kNoClock) ||
               !Clock(text, sizeof text, static_cast<uint32_t>(fmTrunc_(ms)), "TR");
    if (infinite) endurance = -1.0, range = -1;
  }
  Text(mfd, kLeftColumn, 0.2, infinite ? "INF TR" : text);
  if (range < 0) std::snprintf(text, sizeof text, "INF NM");
  else std::snprintf(text, sizeof text, "%d NM", static_cast<int>(range));
  Text(mfd, kLeftColumn, 0.3, text);

  // The current waypoint.
  const int index = d->currentWaypoint < PLAYER_WAYPOINTS ? d->currentWaypoint : PLAYER_WAYPOINTS - 1;
  const int32_t* waypoint = d->waypoints[index];
  const CockpitDisplayState* nav = mfd->navRecord;
  std::snprintf(text, sizeof text, "%d WP", static_cast<int>(d->currentWaypoint));
  Text(mfd, kLeftColumn, 0.0, text);
  const double latitude = nav ? waypoint[2] * nav->mapScaleUnits[1] + nav->mapScale[1] : 0.0;
  Angle(text, sizeof text, fmTrunc_(latitude), 'N', 'S');
  Text(mfd, kLeftColumn, -0.1, text);
  const double longitude = nav ? waypoint[0] * nav->mapScaleUnits[0] + nav->mapScale[0] : 0.0;
  Angle(text, sizeof text, fmTrunc_(longitude), 'E', 'W');
  Text(mfd, kLeftColumn, -0.2, text);
  std::snprintf(text, sizeof text, "%d  K", static_cast<int>(fmTrunc_(-static_cast<double>(waypoint[1]) /
                                                                         kUnitsPerThousandFeet)));
  Text(mfd, kLeftColumn, -0.3, text);
  std::snprintf(text, sizeof text, "%d FL", static_cast<int>(fuel > 0.0 ? fmTrunc_(fuel) : 0));
  Text(mfd, kLeftColumn, -0.4, text);

  // The clocks, and the leg to the waypoint.
  Clock(text, sizeof text, d->missionClock, "MT");
  Text(mfd, kRightColumn, 0.3, text);
  Clock(text, sizeof text, d->elapsedClock, "ET");
  Text(mfd, kRightColumn, 0.2, text);
  const int32_t miles = fmTrunc_((nav ? nav->waypointDistance : 0.0) * kNauticalMilesPerUnit);
  std::snprintf(text, sizeof text, "%d NM", static_cast<int>(miles));
  Text(mfd, kRightColumn, 0.0, text);
  const int32_t bearing = fmTrunc_((nav ? nav->waypointBearing : 0.0) * kDegreesPerRadian);
  std::snprintf(text, sizeof text, "%d  %s", static_cast<int>(bearing), kDegree);
  Text(mfd, kRightColumn, -0.1, text);
  // No endurance at all (an empty tank) asks for no speed rather than an
  // endless one.
  const int32_t required = range >= 0 && endurance > 0.0 ? fmTrunc_(miles / endurance) : 0;
  std::snprintf(text, sizeof text, "%d KT", static_cast<int>(required));
  Text(mfd, kRightColumn, -0.2, text);

  // Arrival: the mission clock plus the time to fly the leg at the present
  // speed; a leg longer than the 32-bit clock has no arrival time.
  bool arrives = true;
  int64_t arrival = d->missionClock;
  if (miles > 1) {
    const double travel = miles / speed * kHourMs;
    if (!(speed >= 1.0) || !(travel < kNoClock)) arrives = false;
    else arrival += fmTrunc_(travel);
  }
  if (arrival < 0 || arrival >= static_cast<int64_t>(kNoClock)) arrives = false;
  if (arrives) Clock(text, sizeof text, static_cast<uint32_t>(arrival), "AT");
  Text(mfd, kRightColumn, -0.3, arrives ? text : "INF AT");
}

}  // extern "C"
