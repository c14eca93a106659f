#include "tools/net_peer/net_fly.h"

#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/controls/controls.h"
#include "engine/net/game_messages.h"
#include "engine/net/lockstep.h"
#include "engine/net/network.h"
#include "engine/net/recording.h"
#include "engine/net/transport.h"
#include "engine/objects/startup.h"
#include "engine/player/player_common.h"
#include "engine/player/stores/armament.h"
#include "engine/units/weapons/missile.h"
#include "engine/view/game_view.h"
#include "engine/view/input/input_handler.h"
#include "pel/core/bytes.h"
#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/scene/maths.h"
#include "platform/clock.h"
#include "platform/dynlib.h"
#include "theatres/mission.h"
#include "theatres/mission_objectives.h"
#include "tools/flightmodel/qor_flightmodel.h"
#include "tools/formats/byte_writer.h"
#include "tools/mission/mission_writer.h"
#include "tools/mission/script_blocks.h"
#include "tools/replay/jet_checksum.h"

namespace netfly {
namespace {

constexpr const char* kTheatreLibrary = "SARN-MAP.dll";
constexpr const char* kMissionFile = "FLY2.MIS";
constexpr uint32_t kFrameMs = 20;          // the frame loop's pace
constexpr uint32_t kMile = 185200;         // the jets start a mile apart
constexpr uint32_t kGiveUpMs = 90000;      // beyond the flight: the peer is not coming
constexpr uint32_t kTickMs = 32;           // the shared tick of two or more players
// When the second player asks for the landing autopilot in the world's
// flight: ms of its controls.
constexpr uint32_t kShortRequestMs = 500, kScanRequestMs = 530;
// When the first player ejects: two presses of the eject key, at the start
// of these ticks of its controls; and when the second player's window is in
// the background, in ms of its controls (around the ejection, which its
// world runs a few ticks after the first player's controls).
constexpr uint32_t kEjectPressTicks[] = {63, 73};
constexpr uint32_t kBackgroundFromMs = 1024, kBackgroundToMs = 4000;
// In the missile's flight the first player asks for the air-to-air missiles
// in its first tick of controls, and holds the release button for a few
// ticks from this tick of its controls, by when its radar has locked the
// second jet: one missile leaves (the next would wait a second).
constexpr uint32_t kReleaseTick = 34, kReleaseTicks = 4;
constexpr uint32_t kAirToAirMissiles = 5;  // the master mode

// The demo mission's jet twice: slot 0 for squadron 1, slot 1 for squadron 2
// a mile to the east. With the world, the demo mission's AI fighters, ground
// vehicles and mission scripts stay; the second jet starts 830,000 units
// ahead of the first instead, nose to nose with it, so that the two fly
// straight into each other at about 20 s, and a friendly ILS beacon stands
// 200,000 units ahead of the second.
// In the missile's flight the second jet starts 120,000 units ahead of the
// first, nose to nose with it, 5,000 units higher (clear of it as they pass)
// and on the other side, so that the first jet's radar takes it for a target.
constexpr uint32_t kSecondJetReference = 100, kBeaconReference = 101;
constexpr int32_t kNoseToNose = 830000, kBeaconAhead = 200000;
constexpr int32_t kMissileRange = 120000, kMissileAbove = 5000;
constexpr uint32_t kOtherSide = 1;

qorfmt::MissionFile TwoSlotMission(const Options& options) {
  const bool world = options.world || options.eject;
  qorfmt::MissionFile f = qorfmt::DemoMissionFile({});
  qorfmt::MisLayer& layer = f.layers.at(0);
  if (!world) layer.objects.clear();
  qorfmt::MisPlayer second = layer.players.at(0);
  second.slotWord = 1;
  second.object.reference = world ? kSecondJetReference : 2;
  // The block's words: side, a spare word, x, y, z, pitch, yaw, roll ...
  uint8_t* block = second.object.parameters.data();
  if (options.missile) {
    pelPut32(block, kOtherSide);
    pelPut32(block + 12, pelGet32(block + 12) - kMissileAbove);
    pelPut32(block + 16, pelGet32(block + 16) + kMissileRange);
    pelPut32(block + 24, 0x8000);
  } else if (world) {
    const uint32_t x = pelGet32(block + 8), z = pelGet32(block + 16) + kNoseToNose;
    pelPut32(block + 16, z);
    pelPut32(block + 24, 0x8000);
    layer.objects.push_back({kBeaconReference, qorfmt::ClassNumber(f, "ILS"), 1,
                             qorfmt::Words({x, 0, z - kBeaconAhead, 0x8000, 3000, 200000, 0, 0})});
  } else {
    pelPut32(block + 8, pelGet32(block + 8) + kMile);
  }
  layer.players.push_back(second);
  f.missions.resize(1);
  return f;
}

// A third player's jet, for a flight of three: the first jet's slot again,
// for squadron 3, a mile to the west of it, flying on beside it.
constexpr uint32_t kThirdJetReference = 102;

void AddThirdSlot(qorfmt::MissionFile& f) {
  qorfmt::MisLayer& layer = f.layers.at(0);
  qorfmt::MisPlayer third = layer.players.at(0);
  third.slotWord = 2;
  third.object.reference = kThirdJetReference;
  uint8_t* block = third.object.parameters.data();
  pelPut32(block + 8, pelGet32(block + 8) - kMile);
  layer.players.push_back(third);
}

bool WriteBytes(const std::string& name, const qorfmt::Bytes& bytes) { return qorfmt::SaveBytes(name, bytes); }

// The slots as the front end gives them: each player, by its number, takes
// the first free slot of its squadron; the own number is the local slot.
bool AssignSlots(const qorfmt::MissionFile& f, MissionSlotTable* slots) {
  const qorfmt::MisLayer& layer = f.layers[0];
  const uint32_t own = netTransport.ownPlayerId.load();
  NetPlayerRecord player;
  for (uint32_t i = 1; _GetPlayerFromID(i, &player); ++i) {
    uint32_t slot = 0;
    while (slot < layer.players.size() &&
           (layer.players[slot].slotWord != player.squadron - 1 || slots->active[slot] == 1))
      ++slot;
    if (slot == layer.players.size()) {
      std::printf("fly: player %u (squadron %u) finds no slot\n", i, player.squadron);
      return false;
    }
    slots->active[slot] = 1;
    slots->parameter[slot] = i;
    if (i == own) slots->localSlot = slot;
    std::printf("fly: player %u flies slot %u%s\n", i, slot, i == own ? " (me)" : "");
  }
  return true;
}

// The script of the own jet: throttle steps and stick sweeps, mirrored for
// even player numbers, so that the two jets fly differently; in the world's
// and the missile's flights, straight on at a steady throttle.
int32_t Sweep(uint32_t t, int32_t amplitude, uint32_t period) {
  const int32_t phase = static_cast<int32_t>(t % period), quarter = static_cast<int32_t>(period / 4);
  if (phase < quarter) return amplitude * phase / quarter;
  if (phase < 3 * quarter) return amplitude - amplitude * (phase - quarter) / quarter;
  return -amplitude + amplitude * (phase - 3 * quarter) / quarter;
}

Controls ScriptedControls(uint32_t t, uint32_t number, bool scripted, bool straight) {
  Controls c{};
  std::memcpy(c.tag, "CTRLV1", 7);
  c.throttle = 80;
  if (!scripted || straight) return c;
  const int32_t side = number % 2 ? 1 : -1;
  c.throttle = static_cast<uint8_t>(t < 8000 ? 80 : t < 14000 ? 100 : 70);
  c.ailerons = static_cast<int8_t>(side * Sweep(t, 25, 4000));
  c.elevators = static_cast<int8_t>(Sweep(t + 1000, 12, 6000));
  c.rudder = static_cast<int8_t>(t > 10000 ? side * Sweep(t, 20, 3000) : 0);
  return c;
}

// Each jet is flown by its control handler, one call per tick of its
// controls, and may run ahead of the world by the ticks whose controls came
// early; so what the handler simulates of every jet is summed after each of
// its control ticks, and after world tick n the n-th sum of every jet is
// printed with what the world holds of it then (what the world tick
// published, the contrails it fed, and what the world's own handlers wrote:
// hits, failures) and a sum of every object of the world, active or benign,
// contrails with their whole trails (the world waits for the slowest jet, so
// every jet has had n control ticks by then). A jet's autopilot mode
// is printed when one of its control ticks changes it, with that tick's
// number; a jet's hit points and death bits when a world tick changes them;
// a missile when a world tick launches it and when one bursts it, and how far
// its launcher's controls ran ahead of the world while it flew. Ticks past
// the checked flight are counted only.
struct JetHistory {
  ObjectId id;
  const void* key;
  uint32_t number;
  std::vector<uint64_t> sums;
  uint8_t autopilotMode;
  int32_t hitPoints;
  uint8_t deathBits;
  size_t mostAhead;  // control ticks beyond the world's
  bool ejected, gone;
  uint32_t missilesFlying;
  size_t mostAheadWithMissile;  // while a missile of the jet flew
};
std::vector<JetHistory> g_jets;
struct MissileHistory {
  ObjectId id;
  uint32_t jet;  // the launcher's number
  bool burst;
};
std::vector<MissileHistory> g_missiles;
GameMessageHandler g_controlHandler = nullptr;
vnTickFunction g_worldTick = nullptr;
uint32_t g_ticks = 0, g_checkedTicks = 0, g_stopAfterTick = 0;

uint64_t FlightSum(const PlayerData* d) {
  qortool::Checksum c;
  qortool::AddFlightState(c, d);
  return c.h;
}

void ControlAndSum(void* key, int32_t tickMs, uint8_t* record, int32_t length) {
  g_controlHandler(key, tickMs, record, length);
  if (tickMs <= 0) return;  // a game message, not a tick of controls
  for (JetHistory& jet : g_jets) {
    if (jet.key != key || jet.sums.size() >= g_checkedTicks) continue;
    const auto* d = static_cast<const PlayerData*>(key);
    jet.sums.push_back(FlightSum(d));
    if (jet.sums.size() > g_ticks) jet.mostAhead = std::max(jet.mostAhead, jet.sums.size() - g_ticks);
    if (d->autopilot.apMode != jet.autopilotMode)
      std::printf("autopilot %u mode %u at control tick %zu\n", jet.number, d->autopilot.apMode, jet.sums.size());
    jet.autopilotMode = d->autopilot.apMode;
  }
}

// A player's objectives and kill lists as the mission's system object tells
// them at the end of a flight (nothing when the mission has none).
void AddPlayerScore(qortool::Checksum& c, ObjectId player) {
  if (OM_SystemObject == OM_NO_OBJECT) return;
  ObjectiveQuery objectives{nullptr, player};
  OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&objectives));
  if (const ObjectiveReport* r = objectives.record) {
    c.Add(r->primary), c.Add(r->secondary), c.Add(r->bonus), c.Add(r->failed);
  }
  KillListQuery kills{player, nullptr};
  OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_KILL_LISTS, reinterpret_cast<OM_Word>(&kills));
  const auto* kinds = static_cast<KillShapeRecord* const*>(kills.killLists);
  for (int kind = 0; kinds && kind < KILL_KINDS; ++kind) {
    for (const KillShapeRecord* shape = kinds[kind]; shape; shape = shape->next) {
      c.Add(kind), c.Add(shape->count);
      for (const char* ch = shape->description; ch && *ch; ++ch) c.Add(*ch);
      for (const KillSideRecord* side = shape->sides; side; side = side->next) c.Add(side->side), c.Add(side->count);
    }
  }
}

// The missiles of the world after a tick: those it launched (active from the
// next tick, so still among the benign objects) and those it burst (removed
// at the next tick); a jet counts its missiles in flight.
void ReportMissiles() {
  for (JetHistory& jet : g_jets) jet.missilesFlying = 0;
  const auto look = [](const OM_HeapEntry& e) {
    if (!e.data || e.objectClass != &missileClass) return;
    const auto* m = static_cast<const MissileData*>(e.data);
    const ObjectId id = m->object->game.owner;
    auto seen =
        std::find_if(g_missiles.begin(), g_missiles.end(), [id](const MissileHistory& h) { return h.id == id; });
    if (seen == g_missiles.end()) {
      uint32_t number = 0;
      for (const JetHistory& jet : g_jets)
        if (jet.id == m->launcher) number = jet.number;
      std::printf("jet %u fires a missile at tick %u\n", number, g_ticks);
      seen = g_missiles.insert(g_missiles.end(), {id, number, false});
    }
    const bool burst = m->object->game.hitPoints < 0;
    if (burst && !seen->burst) std::printf("jet %u's missile bursts at tick %u\n", seen->jet, g_ticks);
    seen->burst = burst;
    for (JetHistory& jet : g_jets)
      if (jet.number == seen->jet) ++jet.missilesFlying;
  };
  for (uint16_t i = 0; i < OM_ActiveCount; ++i) look(_OM_HandlerHeap[i]);
  for (uint16_t i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i) look(_OM_HandlerHeap[i]);
  for (JetHistory& jet : g_jets)
    if (jet.missilesFlying && jet.sums.size() > g_ticks)
      jet.mostAheadWithMissile = std::max(jet.mostAheadWithMissile, jet.sums.size() - g_ticks);
}

void TickAndSum(int32_t tickMs) {
  if (g_ticks >= g_checkedTicks) {
    ++g_ticks;
    return;
  }
  g_worldTick(tickMs);
  ++g_ticks;
  qortool::Checksum all;
  for (JetHistory& jet : g_jets) {
    all.Add(jet.number);
    all.Add(g_ticks <= jet.sums.size() ? jet.sums[g_ticks - 1] : 0);
    AddPlayerScore(all, jet.id);
    // A jet the world has removed adds its number alone.
    if (!OM_IsLive(jet.id)) {
      if (!jet.gone) std::printf("jet %u leaves at tick %u\n", jet.number, g_ticks);
      jet.gone = true;
      continue;
    }
    const auto* d = static_cast<const PlayerData*>(jet.key);
    qortool::AddWorldState(all, d);
    all.Add(d->deathTime);
    if ((d->controlWord & PCW_EJECTED) && !jet.ejected && GameView_FlightView)
      std::printf("jet %u ejected at tick %u, the window %s\n", jet.number, g_ticks,
                  _p_GVInputHandler_GetActiveGameView() ? "in front" : "in the background");
    jet.ejected = (d->controlWord & PCW_EJECTED) != 0;
    if (d->object->hitPoints != jet.hitPoints || d->deathBits != jet.deathBits)
      std::printf("jet %u hit points %d death bits %u at tick %u\n", jet.number, d->object->hitPoints, d->deathBits,
                  g_ticks);
    jet.hitPoints = d->object->hitPoints;
    jet.deathBits = d->deathBits;
  }
  qortool::AddWorldObjects(all);
  ReportMissiles();
  all.Add(PELGETRNDSEED());
  std::printf("tick %u %016llx\n", g_ticks, static_cast<unsigned long long>(all.h));
  if (g_ticks == g_stopAfterTick) {
    std::printf("stopped after tick %u\n", g_ticks);
    std::raise(SIGSTOP);
  }
}

// The frame time at which the last message from another player arrived,
// which the silent-player watch compares with the current frame time.
std::atomic<uint32_t> g_lastHeard{0};

int32_t HearAndDeliver(int32_t destination, uint32_t sender, const uint8_t* message, uint32_t length) {
  if (sender != netTransport.ownPlayerId.load()) g_lastHeard = __atomic_load_n(&GameView_FrameTime, __ATOMIC_RELAXED);
  return vnReceiveGameMessage(destination, sender, message, length);
}

std::atomic<uint32_t> g_dropPercent{0};
std::atomic<uint64_t> g_outgoing{0};

// Evenly spread: the packet is dropped when the running share crosses a
// whole packet.
bool KeepOutgoing(const uint8_t* packet, uint32_t) {
  if (packet[1] == NET_LONG_HEADER_MARK) return true;  // control messages in the lobby form go
  const uint64_t n = g_outgoing++;
  const uint32_t percent = g_dropPercent.load();
  return (n * percent) / 100 == ((n + 1) * percent) / 100;
}

}  // namespace

void DropOutgoing(uint32_t percent) {
  g_dropPercent = percent;
  net::SetOutgoingFilter(percent ? KeepOutgoing : nullptr);
}

int Fly(const Options& options, uint32_t players) {
  // The jet's flight model descriptions and the mission, in the own folder.
  qorfmt::MissionFile mission = TwoSlotMission(options);
  if (players > 2) AddThirdSlot(mission);
  if (!fmw::WriteFiles(".", fmw::DescriptionFiles(fmw::kQorBase, fmw::QorDescription(), fmw::QorStandingConditions())) ||
      !WriteBytes(kMissionFile, qorfmt::WriteMissionFile(mission))) {
    std::printf("fly: cannot write the mission\n");
    return 1;
  }
  MissionSlotTable slots{};
  if (!AssignSlots(mission, &slots)) return 1;

  _pelRestoreAll();
  _pelSetBitsPerPixel(32);
  _mvInitialiseTheThreeDeeLibrary();
  OM_ModuleLinks links{};
  if (_OM_InitObjectManager(&links) != 1) return 1;
  PELINITRND(7);
  HMODULE library = LoadLibraryExA(kTheatreLibrary, nullptr, 0);
  auto load = library ? reinterpret_cast<decltype(&_missionLoad)>(GetProcAddress(library, "_missionLoad")) : nullptr;
  auto clean = library ? reinterpret_cast<void (*)(void)>(GetProcAddress(library, "_missionClean")) : nullptr;
  char path[4096];
  const std::string file = std::string(getcwd(path, sizeof path) ? path : ".") + "/" + kMissionFile;
  const ObjectId local = load ? load(file.c_str(), 0, &slots, nullptr, 0) : OM_NO_OBJECT;
  PlayerData* own = local != OM_NO_OBJECT ? p_PlayerCommon_PlayerData_(local) : nullptr;
  if (!own) {
    std::printf("fly: the mission did not load\n");
    if (library) FreeLibrary(library);
    return 1;
  }
  _iNetwork_InitialiseLocalPlayer();
  for (SyncPlayer* p = vnState.players; p; p = p->next) {
    const auto* d = static_cast<const PlayerData*>(p->key);
    g_jets.push_back({d->object->owner, p->key, p->playerNumber, {}, d->autopilot.apMode, d->object->hitPoints,
                      d->deathBits, 0, false, false, 0, 0});
  }
  g_controlHandler = vnState.handlers[0];
  vnState.handlers[0] = ControlAndSum;
  g_worldTick = vnState.tick;
  vnState.tick = TickAndSum;
  SetGameMessageHook_(HearAndDeliver);
  g_checkedTicks = options.seconds * 1000 / kTickMs;
  g_stopAfterTick = options.stopAfterTick;
  DropOutgoing(options.dropPercent);
  // The flight's game view, as the front end sets up a network game's: the
  // local controls go out through it, and what the world asks of them (a
  // pilotless jet, failures) joins the next record.
  Controls viewControls{};
  std::memcpy(viewControls.tag, "CTRLV1", 7);
  GameView view{};
  if (options.eject) {
    view.multiplayer = 1;
    view.followedId = local;
    view.controls = &viewControls;
    _GAMEVIEW_ImplementGameState(&view);
    _p_GVInputHandler_ActivateGameView(&view);
  }

  const int32_t synced = iGameView_SyncMultiplayerGames_(static_cast<int32_t>(players));
  std::printf("sync -> %d\n", synced);
  int result = 1;
  if (synced == 0) {
    const uint32_t number = netTransport.ownPlayerId.load();
    const uint32_t flightMs = options.seconds * 1000;
    const DWORD begin = GetTickCount();
    DWORD last = begin;
    std::optional<DWORD> reachedAt;  // when the last tick checked ran
    uint32_t sentMs = 0;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMs));
      if (options.pumpAndLost && options.pumpAndLost()) {
        std::printf("fly: lost a player %u ms after its last message, at tick %u\n",
                    __atomic_load_n(&GameView_FrameTime, __ATOMIC_RELAXED) - g_lastHeard.load(), g_ticks);
        result = 0;
        break;
      }
      const DWORD now = GetTickCount();
      const uint32_t elapsed = now - last;
      if (!elapsed) continue;
      last = now;
      __atomic_store_n(&GameView_FrameTime, now, __ATOMIC_RELAXED);
      // The frame's time goes out cut at the ticks' bounds, each piece with
      // the script's controls at the start of its tick: every tick then
      // flies the same controls however the frames fell (a frame after a
      // stop covers many ticks), and the jets, whose scripts mirror each
      // other, ram each other in the same tick in every flight.
      for (uint32_t left = elapsed; left > 0;) {
        const uint32_t tickStart = sentMs - sentMs % kTickMs;
        uint32_t delta = std::min(left, tickStart + kTickMs - sentMs);
        left -= delta;
        Controls controls = ScriptedControls(tickStart, number, tickStart < flightMs, options.world || options.missile);
        if (options.eject) {
          // The eject key, once at the start of each of its ticks.
          for (uint32_t press : kEjectPressTicks)
            if (number == 1 && sentMs == press * kTickMs) controls.actions |= 1u << 4;
          // The second player's window loses the foreground and gets it back
          // as the window procedure does it: no view has the input between.
          const bool background = options.ejectOtherInBackground && number == 2 && sentMs >= kBackgroundFromMs &&
                                  sentMs < kBackgroundToMs;
          if ((_p_GVInputHandler_GetActiveGameView() == nullptr) != background)
            _p_GVInputHandler_ActivateGameView(background ? nullptr : &view);
          controls.selections |= viewControls.selections;
          viewControls.selections = 0;
        }
        // In the missile's flight the first player asks for the air-to-air
        // missiles once and then holds the release button a few ticks.
        if (options.missile && number == 1) {
          if (sentMs == 0) Controls_SetSelection_(&controls, 4, 24, kAirToAirMissiles);
          if (tickStart >= kReleaseTick * kTickMs && tickStart < (kReleaseTick + kReleaseTicks) * kTickMs)
            controls.actions |= PTS_RELEASE;
        }
        // In the world's flight the second player asks for the landing
        // autopilot twice: in an entry of 1 ms (far shorter than a tick) and
        // in the controls around the beacon search's first pass.
        if (options.world && number == 2) {
          if (sentMs < kShortRequestMs && sentMs + delta >= kShortRequestMs && delta > 1) {
            Controls request = controls;
            Controls_SetSelection_(&request, 2, 19, 2);
            _Network_SendControlsUpdate(own, &request, 1);
            sentMs += 1;
            --delta;
          }
          if (sentMs < kScanRequestMs && sentMs + delta >= kScanRequestMs) Controls_SetSelection_(&controls, 2, 19, 2);
        }
        sentMs += delta;
        _Network_SendControlsUpdate(own, &controls, delta);
      }
      _vnUpdatePlayers(elapsed);
      if (g_ticks >= g_checkedTicks && !reachedAt) reachedAt = now;
      if (reachedAt && now - *reachedAt >= options.lingerMs) {
        std::printf("ticks %u\nflight done\n", g_checkedTicks);
        result = 0;
        break;
      }
      if (now - begin > flightMs + kGiveUpMs) {
        std::printf("fly: only %u of %u ticks ran\n", g_ticks, g_checkedTicks);
        break;
      }
    }
  }
  for (const JetHistory& jet : g_jets) {
    std::printf("ran ahead: jet %u by up to %zu ticks\n", jet.number, jet.mostAhead);
    if (std::any_of(g_missiles.begin(), g_missiles.end(), [&](const MissileHistory& m) { return m.jet == jet.number; }))
      std::printf("ran ahead: jet %u by up to %zu ticks while its missile flew\n", jet.number,
                  jet.mostAheadWithMissile);
  }
  if (options.dropPercent)
    std::printf("dropped %llu of %llu outgoing in-flight datagrams\n",
                static_cast<unsigned long long>((g_outgoing.load() * options.dropPercent) / 100),
                static_cast<unsigned long long>(g_outgoing.load()));
  DropOutgoing(0);
  if (options.eject) {
    _p_GVInputHandler_ActivateGameView(nullptr);
    _GAMEVIEWDispose(&view);  // it has no camera: the flight forgets it
  }
  SetGameMessageHook_(vnReceiveGameMessage);
  vnState.tick = g_worldTick;
  vnState.handlers[0] = g_controlHandler;
  g_jets.clear();
  g_missiles.clear();
  _iNetwork_InitialiseLocalPlayer();
  if (clean) clean();
  _OM_CleanUp(1);
  FreeLibrary(library);
  _pelRestoreAll();
  return result;
}

}  // namespace netfly
