// Campaign mission records: their reset, a fresh campaign, and the byte-exact
// layout in which saved games hold them.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/player/stores/armament.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"

namespace {

// Shifting out the low byte first fixes the stored order whatever the machine's own: 0x01020304
// becomes 04 03 02 01. GetU32 reverses it.
void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Byte offsets of the file layout.
constexpr int kTitle = 0;
constexpr int kResults = 64;
// Each offset is the previous one plus that field's size: 64 + 50 counters of 4 bytes = 264, then
// 9 pylons of 8 bytes lead to 336.
constexpr int kArmament = 264;
constexpr int kWaypoints = 336;
constexpr int kWaypointCount = 456;
constexpr int kMoney = 460;
constexpr int kFlightTime = 464;
constexpr int kKills = 468;
constexpr int kPlanesLost = 472;
constexpr int kFlags = 476;
static_assert(kFlags + 4 == GO_CAMPAIGN_RECORD_BYTES, "the fields fill the record");
static_assert(offsetof(GoCampaignMission, Results) == kResults && offsetof(GoCampaignMission, Armament) == kArmament &&
                  offsetof(GoCampaignMission, Waypoints) == kWaypoints &&
                  offsetof(GoCampaignMission, WaypointCount) == kWaypointCount &&
                  offsetof(GoCampaignMission, Money) == kMoney &&
                  offsetof(GoCampaignMission, FlightTime) == kFlightTime &&
                  offsetof(GoCampaignMission, Kills) == kKills &&
                  offsetof(GoCampaignMission, PlanesLost) == kPlanesLost &&
                  offsetof(GoCampaignMission, Flags) == kFlags,
              "the record in memory keeps the file's field order");

}  // namespace

// The fields written here must cover all 480 bytes, because goOverlayCampaign packs into a buffer
// it has not initialised.
void goPackCampaignMission(const GoCampaignMission& r, uint8_t out[480]) {
  std::memcpy(out + kTitle, r.Title, sizeof r.Title);
  for (int i = 0; i < 50; ++i) PutU32(out + kResults + 4 * i, r.Results[i]);
  std::memcpy(out + kArmament, r.Armament, sizeof r.Armament);
  std::memcpy(out + kWaypoints, r.Waypoints, sizeof r.Waypoints);
  PutU32(out + kWaypointCount, r.WaypointCount);
  PutU32(out + kMoney, static_cast<uint32_t>(r.Money));
  PutU32(out + kFlightTime, r.FlightTime);
  PutU32(out + kKills, static_cast<uint32_t>(r.Kills));
  PutU32(out + kPlanesLost, r.PlanesLost);
  PutU32(out + kFlags, r.Flags);
}

// Takes the stored values as they are, with no range checks; goOverlayCampaign limits the waypoint
// count afterwards.
void goUnpackCampaignMission(const uint8_t in[480], GoCampaignMission* r) {
  std::memcpy(r->Title, in + kTitle, sizeof r->Title);
  for (int i = 0; i < 50; ++i) r->Results[i] = GetU32(in + kResults + 4 * i);
  std::memcpy(r->Armament, in + kArmament, sizeof r->Armament);
  std::memcpy(r->Waypoints, in + kWaypoints, sizeof r->Waypoints);
  r->WaypointCount = GetU32(in + kWaypointCount);
  r->Money = static_cast<int32_t>(GetU32(in + kMoney));
  r->FlightTime = GetU32(in + kFlightTime);
  r->Kills = static_cast<int32_t>(GetU32(in + kKills));
  r->PlanesLost = GetU32(in + kPlanesLost);
  r->Flags = GetU32(in + kFlags);
}

// Lays stored bytes over the records already in the block, so whatever the input does not reach
// keeps its value. With three records and 1000 bytes, records 0 and 1 are replaced whole and
// record 2 takes only its first 40 bytes, all title. A false result means that bytes were left
// over or a waypoint count was cut; what did fit has still been applied.
bool goOverlayCampaign(GoCampaignMission* block, int32_t count, const uint8_t* bytes, uint32_t length) {
  if (!block || count <= 0) return length == 0;
  // Widened before multiplying, so a large count cannot wrap the product.
  const uint64_t room = static_cast<uint64_t>(count) * GO_CAMPAIGN_RECORD_BYTES;
  bool fitted = length <= room;
  const uint32_t used = static_cast<uint32_t>(std::min<uint64_t>(length, room));
  uint8_t packed[GO_CAMPAIGN_RECORD_BYTES];
  for (uint32_t at = 0, i = 0; at < used; at += GO_CAMPAIGN_RECORD_BYTES, ++i) {
    const uint32_t n = std::min<uint32_t>(GO_CAMPAIGN_RECORD_BYTES, used - at);
    // Packing the present record first is what lets a short last piece leave the remaining fields
    // unchanged.
    goPackCampaignMission(block[i], packed);
    std::memcpy(packed, bytes + at, n);
    goUnpackCampaignMission(packed, &block[i]);
    if (block[i].WaypointCount > GO_MAX_WAYPOINTS) {
      block[i].WaypointCount = GO_MAX_WAYPOINTS;
      fitted = false;
    }
  }
  return fitted;
}

// Each pylon takes 8 bytes: units in four, the store in one, three spare. Pylon 2 starts at byte
// 16 and has its store at byte 20.
void goEmptyArmament(uint8_t armament[72]) {
  ArmamentConfiguration empty{};
  _PlayerArmament_InitialiseConfiguration(&empty);
  for (int pylon = 0; pylon < 9; ++pylon) {
    uint8_t* p = armament + 8 * pylon;
    PutU32(p, empty.pylons[pylon].units);
    p[4] = empty.pylons[pylon].store;
    std::memcpy(p + 5, empty.pylons[pylon].spare, 3);
  }
}

// Reads the old Flags to keep bit 0x80, so the record must hold defined flags beforehand. A null
// description still gives a valid record, with no title and no route.
int32_t goResetCampaignMission(const GoMissionInfo* description, GoCampaignMission* record) {
  if (!record) return 0;
  record->Flags = GO_MISSION_NOT_COMPLETED | (record->Flags & 0x80u);
  record->Money = 0;
  record->FlightTime = 0;
  record->Kills = 0;
  record->PlanesLost = 0;
  std::memset(record->Results, 0, sizeof record->Results);
  std::memset(record->Title, 0, sizeof record->Title);
  // Cleared first: a route that cannot be read leaves none, not the last one.
  std::memset(record->Waypoints, 0, sizeof record->Waypoints);
  record->WaypointCount = 0;
  if (description) {
    // At most 64 characters, unterminated when the title is that long.
    if (description->Title)
      std::memcpy(record->Title, description->Title, strnlen(description->Title, sizeof record->Title));
    goReadWaypoints(description, record->Waypoints, &record->WaypointCount);
    record->WaypointCount = std::min(record->WaypointCount, GO_MAX_WAYPOINTS);
  }
  goEmptyArmament(record->Armament);
  return 1;
}

// Resets every record, even when the mission list is shorter than the campaign: once the list runs
// out, description stays null and the remaining records get no title or route.
int32_t goNewCampaign(GoPilot* pilot) {
  if (!pilot || !pilot->Campaign || !goCampaignList) return 0;
  const GoMissionInfo* description = goCampaignList;
  if (description->Title) {
    std::strncpy(pilot->CurrentMission, description->Title, sizeof pilot->CurrentMission - 1);
    pilot->CurrentMission[sizeof pilot->CurrentMission - 1] = '\0';
  }
  pilot->CampaignIndex = 0;
  for (int32_t i = 0; i < GO_CAMPAIGN_RECORDS; ++i) {
    goResetCampaignMission(description, &pilot->Campaign[i]);
    if (description) description = description->Next;
  }
  // Must follow the loop, since each reset sets Money to zero.
  pilot->Campaign[0].Money = GO_CAMPAIGN_START_MONEY;
  return 1;
}

// Finds the first mission still to be completed: with records 0 to 2 done, it returns 3. When all
// are completed it returns the last index, so the result can always be used as a subscript.
int32_t goCampaignSavedIndex(const GoCampaignMission* campaign) {
  for (int32_t i = 0; i < GO_CAMPAIGN_RECORDS; ++i)
    if (campaign[i].Flags & GO_MISSION_NOT_COMPLETED) return i;
  return GO_CAMPAIGN_RECORDS - 1;
}
