/*
 * Builds the objects of the bombers' test flights and flies the formation one, judging it by how
 * closely members keep their stations. Placement records are packed into byte blocks, sent in a
 * Setup message, and the object is then entered for collision and activated. Reports come back as
 * messages to a logging object whose handlers write into the one BomberEvents that g_events points
 * to, so CreateEventLog has to run before the first report is due. Table lines, event lines and
 * the closing verdict go into one digest, so two runs can be compared by a single number.
 */
#include "tools/ai/bomber_scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <string>

#include "engine/ai/plane.h"
#include "engine/objects/collision.h"
#include "engine/objects/vector_maths.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"
#include "tools/ai/bomber_content.h"

namespace qorai {

namespace {

// 1000 is a multiple of 40, so the once-a-second test on the time is met exactly, on every 25th
// tick. A tick that does not divide 1000 would thin out the table and the station samples.
constexpr int32_t kTick = 40;
constexpr int32_t kHeavyBomber = 2;
constexpr int32_t kStationHeld = 5000;

// Shared by all log objects, because the handlers get no pointer to a record of their own. It is
// borrowed, not owned.
BomberEvents* g_events = nullptr;

// With no record set the report is dropped. The time comes from timeMs, so whoever runs the ticks
// must set it before the tick in which reports arrive. Text beyond 159 characters is cut off, and
// what is left fits the longer line buffer together with the time.
void Note(const char* format, ...) {
  if (!g_events) return;
  char text[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  char line[200];
  std::snprintf(line, sizeof line, "%6.2f %s", g_events->timeMs / 1000.0, text);
  g_events->lines.push_back(line);
  if (g_events->echo) std::fprintf(g_events->echo, "%s\n", line);
}

uint16_t Slot(ObjectId id) { return OM_SlotOf(id); }

OM_Word LogRouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  Note("object %u: route finished", Slot(OM_SenderId));
  return 0;
}
OM_Word LogLeaderLost(OM_Word, OM_Word, OM_Word, OM_Word) {
  Note("object %u: leader lost", Slot(OM_SenderId));
  return 0;
}
OM_Word LogBomberReport(OM_Word kind, OM_Word, OM_Word, OM_Word) {
  Note("object %u: releasing payload of kind %d", Slot(OM_SenderId), static_cast<int>(kind));
  return 0;
}
OM_Word LogEnemySighted(OM_Word id, OM_Word, OM_Word, OM_Word) {
  Note("object %u: enemy %u sighted", Slot(OM_SenderId), Slot(static_cast<ObjectId>(id)));
  return 1;
}
OM_Word LogSecondaryTarget(OM_Word id, OM_Word, OM_Word, OM_Word) {
  Note("object %u: target %u passed on", Slot(OM_SenderId), Slot(static_cast<ObjectId>(id)));
  return 0;
}
OM_Word LogDestroyed(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  Note("object %u: destroyed by %u", Slot(OM_SenderId), Slot(static_cast<ObjectId>(killer)));
  return 0;
}
OM_Word LogTookOff(OM_Word, OM_Word, OM_Word, OM_Word) {
  Note("object %u: took off", Slot(OM_SenderId));
  return 0;
}
OM_Word LogTaxiDone(OM_Word, OM_Word, OM_Word, OM_Word) {
  Note("object %u: at its taxi point", Slot(OM_SenderId));
  return 0;
}
// Besides the line, the sender is kept in `landed`. The airfield flight polls that list to learn
// when to send its transport on.
OM_Word LogLanded(OM_Word, OM_Word, OM_Word, OM_Word) {
  Note("object %u: landed", Slot(OM_SenderId));
  if (g_events) g_events->landed.push_back(OM_SenderId);
  return 0;
}

// The table initialiser runs before the nine entries are written, so nothing it puts there can
// replace them. The instances carry no state the handlers use; a new kind of report needs a
// handler and an entry here.
ObjectClass eventLogClass = {.name = "BomberEventLog", .size = 2 * sizeof(void*), .flags = OCF_ZERO_DATA, .init = [] {
                               OM_InitFunctionTable_(&eventLogClass);
                               OM_Handler* h = eventLogClass.handlers;
                               h[OMSlot::RouteFinished] = LogRouteFinished;
                               h[OMSlot::LeaderLost] = LogLeaderLost;
                               h[OMSlot::BomberReport] = LogBomberReport;
                               h[OMSlot::EnemySighted] = LogEnemySighted;
                               h[OMSlot::SetSecondaryTarget] = LogSecondaryTarget;
                               h[OMSlot::DestroyedReport] = LogDestroyed;
                               h[OMSlot::TakeOffComplete] = LogTookOff;
                               h[OMSlot::TaxiComplete] = LogTaxiDone;
                               h[OMSlot::LandingComplete] = LogLanded;
                             }};

// An unknown class name gives OM_NO_OBJECT instead of a create call with the invalid class id
// 0xFFFF.
ObjectId NewObject(const char* className) {
  const uint16_t classId = _OM_GetClassId(className);
  return classId == 0xFFFF ? OM_NO_OBJECT : _OM_idCreateObject(classId);
}

// Set-up from a block built in code, collision when the class asks for it,
// then active: as a theatre library activates the objects it loaded.
void SetUp(ObjectId id, const uint8_t* bytes) {
  // Lets callers pass on the result of NewObject unchecked.
  if (id == OM_NO_OBJECT) return;
  // Only the address travels in the message, and callers pass arrays on their own stack, so the
  // block is good only until they return.
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(bytes), 0);
  const OM_HeapEntry& entry = _OM_HandlerHeap[OM_HeapIndexOf(id)];
  if (entry.objectClass->flags & OCF_COLLIDABLE)
    _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(entry.data)));
  _OM_MakeActive(id);
}

TyvBomberData* BomberData(ObjectId id) { return BomberDataOf(id); }

// 64-bit FNV-1a over the lines in order. The newline added to each line keeps the line breaks
// significant: "ab", "c" and "a", "bc" hash differently though their letters are the same.
uint64_t Digest(const std::vector<std::string>& lines) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (const std::string& line : lines)
    for (unsigned char c : line + "\n") h = (h ^ c) * 0x100000001B3ull;
  return h;
}

}  // namespace

// The cast does not look at the object's class, so the id has to be a bomber's. Fetch the pointer
// anew after each tick, since a bomber can be removed during one; null then tells the caller.
TyvBomberData* BomberDataOf(ObjectId id) {
  return OM_IsLive(id) ? static_cast<TyvBomberData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data) : nullptr;
}

ObjectId CreateRunway(const int32_t* position, uint16_t heading, ObjectId linked) {
  const ObjectId id = NewObject("ILS");
  // Layout of the block: position in bytes 0 to 11, heading at 12, width at 16, length at 20, the
  // linked object at 24 and a single byte at 28. The remaining bytes stay 0.
  uint8_t block[32] = {};
  for (int i = 0; i < 3; ++i) pelPut32(block + 4 * i, static_cast<uint32_t>(position[i]));
  pelPut32(block + 12, heading);
  pelPut32(block + 16, 4000);    // width
  pelPut32(block + 20, 200000);  // length
  pelPut32(block + 24, linked);
  block[28] = 1;
  SetUp(id, block);
  return id;
}

// The text is formatted once and the same, possibly shortened, line is both kept and printed, so
// the digest covers just what the reader sees.
void ScenarioLines::Print(const char* format, ...) {
  char line[200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  lines_.push_back(line);
  std::fprintf(out_, "%s\n", line);
}

// The order is fixed: printed lines, then event lines, then the verdict, however they were mixed
// on screen. Event lines are not printed here, because Note has already echoed them if asked to.
// lines_ itself is left unchanged.
uint64_t ScenarioLines::Finish(const BomberEvents& events, const std::string& verdict) {
  std::vector<std::string> all = lines_;
  all.insert(all.end(), events.lines.begin(), events.lines.end());
  std::fprintf(out_, "%s\n", verdict.c_str());
  all.push_back(verdict);
  return Digest(all);
}

// Sends the Setup message only; unlike SetUp it neither enters the object for collision nor makes
// it active.
ObjectId CreateDummy(const int32_t* position) {
  const ObjectId id = NewObject("Dummy");
  if (id == OM_NO_OBJECT) return id;
  uint8_t block[12];
  for (int i = 0; i < 3; ++i) pelPut32(block + 4 * i, static_cast<uint32_t>(position[i]));
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(block), 0);
  return id;
}

// typeIndex is used unchecked and must be 0 to kBomberTypes - 1. Callers change single fields of
// the result before they create the bomber.
TyvBomberPlacement BomberPlacement(int typeIndex, uint8_t state, const int32_t* position, uint16_t heading) {
  TyvBomberPlacement p{};
  p.side = 1;
  // The record starts zeroed, but 0 is not the "none" value of an object reference, so each one is
  // set explicitly.
  p.target = p.destination = p.missionObject = p.runway = p.formationLeader = OM_NO_OBJECT;
  p.station = 0;
  for (int i = 0; i < 3; ++i) p.position[i] = position[i];
  p.angles[1] = heading;
  p.state = state;
  p.shape = planeShapeHandle_(kBomberShapes[typeIndex]);
  p.cruiseHeight = 300000;
  p.gunnerSkill = 80;
  return p;
}

ObjectId CreateBomber(const TyvBomberPlacement& placement) {
  const ObjectId id = NewObject("TyvBomber");
  uint8_t bytes[BOMBER_PLACEMENT_BYTES];
  tyvBomberWritePlacement_(&placement, bytes);
  SetUp(id, bytes);
  return id;
}

ObjectId CreateBomberFormation(const BomberFormationPlacement& placement) {
  const ObjectId id = NewObject("BomberFormation");
  uint8_t bytes[BOMBER_FORM_PLACEMENT_BYTES];
  bomberFormWritePlacement_(&placement, bytes);
  SetUp(id, bytes);
  return id;
}

// A later call redirects the reports of earlier log objects too, as they share g_events. The
// record must outlive the reports sent to it. The class is registered only if its name is still
// unknown, so repeated calls are fine.
ObjectId CreateEventLog(BomberEvents* events) {
  g_events = events;
  uint16_t classId = _OM_GetClassId(eventLogClass.name);
  if (classId == 0xFFFF) classId = OM_CreateClass_(&eventLogClass);
  return _OM_idCreateObject(classId);
}

BomberFlight CreateBomberFlight(BomberEvents* events) {
  BomberFlight f;
  // The log comes first, so that its id can go into each bomber's placement as the mission object.
  f.log = CreateEventLog(events);
  for (int i = 0; i < 3; ++i) f.route[i] = CreateDummy(kBomberRoute[i]);
  // Every object first, then the set-ups, which name one another.
  for (ObjectId& b : f.bombers) b = NewObject("TyvBomber");
  f.formation = NewObject("BomberFormation");
  for (int i = 0; i < 4; ++i) {
    TyvBomberPlacement p = BomberPlacement(kHeavyBomber, i == 0 ? BOMBER_LEADER : BOMBER_IN_FORM, kBomberStart, 0);
    p.station = static_cast<uint32_t>(i);
    // Slot 0 gets itself as leader. The station check in RunBombersScenario therefore compares the
    // leader's id with the bomber's own before it measures.
    p.formationLeader = f.bombers[0];
    p.missionObject = f.log;
    // The members start beside the leader; the formation lays them on
    // their stations.
    p.position[0] += 20000 * i;
    uint8_t bytes[BOMBER_PLACEMENT_BYTES];
    tyvBomberWritePlacement_(&p, bytes);
    SetUp(f.bombers[i], bytes);
  }
  BomberFormationPlacement fp{};
  fp.target = f.route[2];
  // Places without a bomber must read as OM_NO_OBJECT, not as the zero the record starts with; the
  // route below is filled the same way.
  for (uint32_t& m : fp.members) m = OM_NO_OBJECT;
  for (int i = 0; i < 4; ++i) fp.members[i] = f.bombers[i];
  for (uint32_t& r : fp.route) r = OM_NO_OBJECT;
  for (int i = 0; i < 3; ++i) fp.route[i] = f.route[i];
  uint8_t bytes[BOMBER_FORM_PLACEMENT_BYTES];
  bomberFormWritePlacement_(&fp, bytes);
  SetUp(f.formation, bytes);
  return f;
}

int RunBombersScenario(double seconds, std::FILE* out, uint64_t* digest) {
  RidgeLand land;
  BomberEvents events;
  events.echo = out;
  const BomberFlight flight = CreateBomberFlight(&events);
  for (ObjectId b : flight.bombers)
    if (b == OM_NO_OBJECT) {
      std::fprintf(out, "no bomber could be made\n");
      return 1;
    }
  std::vector<std::string> lines;
  auto print = [&](const char* format, auto... args) {
    char line[200];
    std::snprintf(line, sizeof line, format, args...);
    lines.push_back(line);
    std::fprintf(out, "%s\n", line);
  };
  print("  time      bomber state        station  speed   head  height");
  print("     s                          units   u/10.24s angle units");

  uint8_t states[4];
  // Taken before the first tick, so that a change made in that tick is already reported.
  for (int i = 0; i < 4; ++i) states[i] = BomberData(flight.bombers[i])->state;
  bool formed = false, removed[4] = {};
  int32_t worst = 0, samples = 0;
  const int32_t end = static_cast<int32_t>(seconds * 1000.0);
  // Only whole ticks that fit are run: for 2.5 seconds the end is 2500 and the last tick is at
  // 2480.
  for (int32_t ms = kTick; ms <= end; ms += kTick) {
    // Stamped before the tick runs, so that reports sent during it carry its time.
    events.timeMs = ms;
    _OM_DoAI(kTick);
    // The formation counts as formed once its heap index lies in the benign range. The flag then
    // stays set, and only from there on do station distances count towards the result.
    if (!formed && OM_HeapIndexOf(flight.formation) >= OM_BENIGN_BASE) {
      formed = true;
      print("%6.2f formation formed up", ms / 1000.0);
    }
    for (int i = 0; i < 4; ++i) {
      const TyvBomberData* d = BomberData(flight.bombers[i]);
      if (!d) {
        if (!removed[i]) print("%6.2f bomber %d removed", ms / 1000.0, i);
        removed[i] = true;
        continue;
      }
      if (d->state != states[i])
        print("%6.2f bomber %d %s -> %s", ms / 1000.0, i, tyvBomberStateNames[states[i]],
              tyvBomberStateNames[d->state]);
      states[i] = d->state;
    }
    if (ms % 1000 != 0) continue;
    for (int i = 0; i < 4; ++i) {
      const TyvBomberData* d = BomberData(flight.bombers[i]);
      if (!d) continue;
      const pelObject& o = d->object3D->object;
      char station[16] = "      -";
      // Only a member flying in formation behind a live leader other than itself has a station to
      // measure; for the others the column keeps its dash.
      if (d->state == BOMBER_IN_FORM && OM_IsLive(d->formationLeader) && d->formationLeader != flight.bombers[i]) {
        int32_t at[3] = {o.x, o.y, o.z};
        bomberFormStationPoint_(d->formationLeader, d->leaderStation, d->station, at);
        const int32_t own[3] = {o.x, o.y, o.z};
        const int32_t distance = vectorDistance_(at, own);
        std::snprintf(station, sizeof station, "%7d", distance);
        if (formed) {
          worst = std::max(worst, distance);
          ++samples;
        }
      }
      // y grows downwards, so the ground's y minus the bomber's is its height: over ground at
      // kFlatY, a bomber at kFlatY - 300000 shows 300000.
      print("%6.1f bomber %d %s %s %6d %6u %7d", ms / 1000.0, i, tyvBomberStateNames[d->state], station, d->speed,
            static_cast<unsigned>(o.yaw), HeightAt(o.x, o.z) - o.y);
    }
  }
  // The event lines belong to the record too: merge them for the digest.
  lines.insert(lines.end(), events.lines.begin(), events.lines.end());
  // Without samples `worst` is still 0, which would look like perfect station keeping, so a run
  // that never formed up must fail. The limit itself passes: 5000 is held, 5001 is not.
  const bool held = samples > 0 && worst <= kStationHeld;
  print("members kept station within %d units over %d samples: %s", worst, samples, held ? "yes" : "no");
  *digest = Digest(lines);
  // The record is a local of this function, so the global pointer must not outlast it.
  g_events = nullptr;
  return held ? 0 : 1;
}

}  // namespace qorai
