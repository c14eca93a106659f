// What joins the jet to the game around it: the in-flight status menu that a
// stop at a friendly airfield offers, the Refuel slot through which the front
// end arms each jet from its loadout table at a mission start, the kept entry
// of the local player's loadout that the flight writes back, and the values
// the theatre libraries read of a jet.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/collision.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_jet.h"
#include "engine/player/player_neighbours.h"
#include "engine/controls/controls.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/menus.h"
#include "engine/view/view_neighbours.h"
#include "pel/fill/terrain.h"

namespace {

// FlightState values the menu sets.
constexpr uint8_t kFlying = 0, kPaused = 1, kRestart = 2, kEndMission = 3, kRearmScreen = 10;
// Message ids of the menu items.
constexpr int32_t kCancel = 115, kRefuelRearm = 141, kBriefingRoom = 142, kRestartMission = 143, kFailed = 144,
                  kCompleted = 145, kPrimaryDone = 148, kSecondaryDone = 149, kStatusTitle = 150;
constexpr int32_t kSeparator = -1;
// Controls requests: rearm, refuel, end of game.
constexpr int32_t kRequestRearm = 29, kRequestRefuel = 30, kRequestEnd = 31;
constexpr int32_t kRouteClearance = 5000;  // world units above the terrain

constexpr MenuItem Item(int32_t id, bool selectable) {
  return MenuItem{id, nullptr, static_cast<uint16_t>(selectable ? MENUITEM_ENABLED : 0), 0, 0, 0, 0, 0, 0, 0};
}

MenuItem shortMenu[3] = {Item(kRefuelRearm, true), Item(kBriefingRoom, true), Item(kCancel, true)};
MenuItem failedMenu[4] = {Item(kFailed, false), Item(kSeparator, false), Item(kRestartMission, true),
                          Item(kBriefingRoom, true)};
MenuItem completedMenu[5] = {Item(kCompleted, false), Item(kSeparator, false), Item(kRefuelRearm, true),
                             Item(kBriefingRoom, true), Item(kCancel, true)};
MenuItem statusMenu[9] = {Item(kStatusTitle, false), Item(kSeparator, false), Item(kPrimaryDone, false),
                          Item(kSecondaryDone, false), Item(kSeparator, false), Item(kRefuelRearm, true),
                          Item(kRestartMission, true), Item(kBriefingRoom, true), Item(kCancel, true)};

// The status menu shows the objective lines that are complete, and its title
// and separators only when one of them is.
void RewriteStatusMenu(const ObjectiveReport& report) {
  const bool primary = report.primary != 0, secondary = report.secondary != 0;
  statusMenu[2].messageId = primary ? kPrimaryDone : MENUITEM_HIDDEN;
  statusMenu[3].messageId = secondary ? kSecondaryDone : MENUITEM_HIDDEN;
  const bool any = primary || secondary;
  statusMenu[0].messageId = any ? kStatusTitle : MENUITEM_HIDDEN;
  statusMenu[1].messageId = any ? kSeparator : MENUITEM_HIDDEN;
  statusMenu[4].messageId = any ? kSeparator : MENUITEM_HIDDEN;
}

bool IsLocal(ObjectId id) { return id == GameView_LocalPlayerId_(); }

void Request(GameView* view, int32_t bit) {
  if (view->controls) Controls_RequestAction_(view->controls, bit);
}

// Offers every live beacon the filter accepts, from one of the object lists,
// to the jet's nearest-beacon search.
void TrackBeacons(ObjectId self, ObjectId (*next)(ObjectId, OM_ObjectFilter)) {
  const ObjectId first = next(OM_NO_OBJECT, QorPlayer_IlsFilter_);
  if (first == OM_NO_OBJECT) return;
  ObjectId id = first;
  do {
    PlayerCommon_TrackNearestBeacon_(self, id);
    id = next(id, QorPlayer_IlsFilter_);
  } while (id != first && id != OM_NO_OBJECT);
}

const CockpitRecord* NavRecord(uint32_t id) { return static_cast<const CockpitRecord*>(p_PlayerCommon_NavRecordOfObject_(id)); }

}  // namespace

ArmamentConfiguration* QorPlayer_KeptEntry = nullptr;

extern "C" {

// What the start of play hands to the player aircraft.
uint32_t PlayerCommon_ArmamentCount;
void* PlayerCommon_ArmamentTable;
uint32_t PlayerCommon_RouteCount;
int32_t (*PlayerCommon_Route)[3];

void QorPlayer_CopyBackLoadout_(void) {
  const PlayerData* local = p_PlayerCommon_PlayerData_(GameView_LocalPlayerId_());
  if (QorPlayer_KeptEntry && local) *QorPlayer_KeptEntry = local->armament.configuration;
}

void QorPlayer_StatusMenu_(PlayerData* d, GameView* view) {
  if (!(d->publishedFlags & PPF_PARKED)) {
    d->controlWord &= ~PCW_MENU_OFFERED;
    return;
  }
  if (d->controlWord & PCW_MENU_OFFERED) return;
  const uint32_t beacon = uiPlayerCommon_NearestBeacon_(d);
  if (!PlayerCommon_IsLiveId(beacon)) return;
  const auto* main = reinterpret_cast<const GameObject3D*>(OM_Send(beacon, OMSlot::GetMain3DObject));
  if (!main || classIsObjectEnemy_(static_cast<uint8_t>(iPlayerCommon_Side_(d)), main->side) == 1) return;
  d->controlWord |= PCW_MENU_OFFERED;

  MenuItem* items = shortMenu;
  int32_t count = 3;
  if (view->multiplayer == 0) {
    ObjectiveQuery query{nullptr, GameView_LocalPlayerId_()};
    OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&query));
    view->state = kPaused;
    if (const ObjectiveReport* report = query.record) {
      if (report->failed) {
        items = failedMenu, count = 4;
      } else if (report->primary && report->secondary) {
        items = completedMenu, count = 5;
      } else {
        RewriteStatusMenu(*report);
        items = statusMenu, count = 9;
      }
    }
  }
  p_UserNotify_OpenItemMenu_(items, count, QorPlayer_StatusMenuSelect_, view);
}

void QorPlayer_StatusMenuSelect_(MenuItem* item, void* context) {
  auto* view = static_cast<GameView*>(context);
  if (!item || !view) return;
  const bool multiplayer = view->multiplayer != 0;
  switch (item->messageId) {
    case kCancel:
      view->state = kFlying;
      break;
    case kRefuelRearm:
      view->state = kFlying;
      if (multiplayer) {
        Request(view, kRequestRearm);
        Request(view, kRequestRefuel);
      } else {
        QorPlayer_CopyBackLoadout_();
        view->state = kRearmScreen;
        Request(view, kRequestRefuel);
      }
      break;
    case kBriefingRoom: {
      if (GameView_ExitStatus.done == 1) break;
      view->state = kFlying;
      GameView_ComputeLocalPlayerExitStatus_();
      QorPlayer_CopyBackLoadout_();
      const PlayerData* local = p_PlayerCommon_PlayerData_(GameView_LocalPlayerId_());
      if (multiplayer || (local && local->autopilot.apMode == AP_FIXED))
        Request(view, kRequestEnd);
      else
        view->state = kEndMission;
      break;
    }
    case kRestartMission:
      if (GameView_ExitStatus.done == 0) view->state = kRestart;
      break;
    default:
      break;
  }
}

OM_Word QorPlayer_Rearm_(OM_Word kind, OM_Word, OM_Word, OM_Word) {
  auto* d = static_cast<PlayerData*>(OM_MyData);
  const ObjectId self = OM_MyId;
  if (static_cast<uint32_t>(kind) != 1) return 0;
  // The collision options are the flight's, whichever window has the input:
  // every machine gives every jet the same bits.
  if (GameView* view = GameView_FlightView) {
    d->stateBits = static_cast<uint16_t>((d->stateBits & ~(PSB_NO_LANDSCAPE_COLLISIONS | PSB_NO_OBJECT_COLLISIONS)) |
                                         ((view->playerFlagA & 1) ? PSB_NO_LANDSCAPE_COLLISIONS : 0) |
                                         ((view->playerFlagB & 1) ? PSB_NO_OBJECT_COLLISIONS : 0));
    if (IsLocal(self) && view->controls)
      Controls_SetThrottleState_(view->controls, 0, static_cast<uint32_t>(fmTrunc_(d->inputs.throttle[0])));
  }
  if (ArmamentConfiguration* entry = p_QorPlayer_LoadoutEntry_(self)) {
    PlayerArmament_Reload_(d, &d->armament, entry, 1);
    if (IsLocal(self)) QorPlayer_KeptEntry = entry;
  }
  if (PlayerCommon_Route && PlayerCommon_RouteCount > 0) {
    // The record holds 10 waypoints; a longer route keeps its first 10.
    const int count = std::min<int>(PlayerCommon_RouteCount & 0xFF, PLAYER_WAYPOINTS);
    d->waypointCount = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) {
      int32_t* w = d->waypoints[i];
      std::memcpy(w, PlayerCommon_Route[i], 3 * sizeof(int32_t));
      // y points down: at least the clearance above the terrain.
      w[1] = std::min(w[1], HeightAt(w[0], w[2]) - kRouteClearance);
    }
  }
  PlayerCommon_ResetNearestBeacon_(d);
  TrackBeacons(self, idGetNextObject_);
  TrackBeacons(self, idGetNextBenignObject_);
  return 0;
}

ArmamentConfiguration* p_QorPlayer_LoadoutEntry_(uint32_t id) {
  auto* table = static_cast<PlayerArmamentEntry*>(PlayerCommon_ArmamentTable);
  if (!table) return nullptr;
  for (uint32_t i = 0; i < PlayerCommon_ArmamentCount; ++i)
    if (table[i].objectId == id) return &table[i].configuration;
  return nullptr;
}

int32_t QorPlayer_IlsFilter_(const OM_HeapEntry* entry) {
  if (!entry || !entry->data) return 0;
  const GameObject3D* o = OM_Object3DOf(entry->data);
  return o && (o->kind & OBJ_KIND_MASK) == COL_KIND_BEACON ? 1 : 0;
}

double dQorPlayer_GlidescopeDeviation_(uint32_t id) {
  const CockpitRecord* c = NavRecord(id);
  return c ? c->navigation.glideSlopeDeviation : 0.0;
}

double dQorPlayer_LocaliserDeviation_(uint32_t id) {
  const CockpitRecord* c = NavRecord(id);
  return c ? c->navigation.localiserDeviation : 0.0;
}

uint32_t bQorPlayer_InsideILSCone_(uint32_t id) {
  const CockpitRecord* c = NavRecord(id);
  return c ? (c->navigation.ilsFlags >> 1) & 1u : 0u;
}

// The theatre libraries' scripts read the waypoint in the world's tick: as
// the tick the jet published has it, the same on every machine, not as its
// flight, which may have run further ahead.
uint32_t bQorPlayer_UserWaypointChange_(const PlayerData* d) { return d ? d->publishedPilot.waypointStepped : 0u; }

uint32_t uiQorPlayer_WaypointChange_(const PlayerData* d) { return d ? d->publishedPilot.currentWaypoint : 0u; }

}  // extern "C"
