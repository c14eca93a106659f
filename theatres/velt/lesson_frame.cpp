// The lesson frame: steps, blocks, the player's aircraft and its record.
#include "theatres/velt/lesson_frame.h"

#include "engine/objects/message_table.h"
#include "engine/objects/start_services.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "theatres/mission.h"

void lessonAdvance(const LessonStep& s, int32_t next) {
  *s.shown = 0;
  *s.timer = 0;
  *s.step = next;
}

void lessonCountTime(int32_t* timer) { *timer += *missionGameLink[0]; }

namespace {

void Line(int32_t id) {
  if (id == LESSON_CLEAR) UserNotify_AddMessage_(1, nullptr);
  else if (id == LESSON_BLANK) UserNotify_AddMessage_(1, "");
  else stPlayTrainerString_(id);
}

}  // namespace

void lessonBlock(std::initializer_list<int32_t> lines) {
  for (int32_t id : lines) Line(id);
}

bool lessonShowOnce(const LessonStep& s, std::initializer_list<int32_t> lines) {
  if (*s.shown) return false;
  lessonBlock(lines);
  *s.shown = 1;
  return true;
}

void lessonPacedBlock(uint8_t* spoken, int32_t paced, std::initializer_list<int32_t> rest) {
  UserNotify_AddMessage_(1, nullptr);
  // With no sound device the SoundEvent arrives inside this call; a line
  // with nothing to play brings none, so it counts as spoken here.
  if (stPlayTrainerStringWithCallback_(paced, missionMyId()) == -1) *spoken = 1;
  lessonBlock(rest);
}

bool lessonIsAlive(ObjectId id) { return missionHeapIndexOf(id) != OM_NULL_HEAP_INDEX; }

void lessonPosition(ObjectId id, int32_t out[3]) {
  const auto* object = reinterpret_cast<const pelObject*>(missionSend(id, OMSlot::Get3DObject));
  out[0] = object ? object->x : 0;
  out[1] = object ? object->y : 0;
  out[2] = object ? object->z : 0;
}

int32_t lessonKnots(ObjectId id) { return static_cast<int32_t>(missionSend(id, OMSlot::MySpeed)) / 514; }

// The lessons run in the world's tick and read the jet as that tick has it:
// the pilot's controls and the heading as the jet's tick published them,
// never its flight, which may have run ahead of the world by a different
// number of ticks on each machine. The store, the lock and the HUD mode are
// the world tick's own.
bool lessonReadPlayer(ObjectId id, LessonPlayer* out) {
  if (!lessonIsAlive(id)) return false;
  const PlayerData* d = p_PlayerCommon_PlayerData_(id);
  if (!d) return false;
  const PlayerPilotState& pilot = d->publishedPilot;
  out->wheelBrakes = pilot.wheelBrakes;
  out->throttle = pilot.throttle;
  out->afterburner = pilot.afterburner;
  out->gear = pilot.gearLever;
  out->selectedStore = d->selectedStore;
  out->airToAirLock = (d->sensors.units[SENSOR_AIR_TO_AIR].unitFlags & UNIT_LOCKED) != 0;
  out->hudMode = d->masterMode;
  out->heading = pilot.heading;
  out->status = d->publishedFlags;
  out->data = d;
  return true;
}
