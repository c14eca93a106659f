// The sound file queue and the interface sounds. Spoken files play one after
// another, never overlapping: up to 50 requests, higher priorities first and
// equal ones in the order they came, the first streamed from disk; its owner
// hears through SoundEvent when it has played. Interface sounds are single
// short sounds of the front end's screens, one at a time.
#include <cstring>
#include <limits>

#include "engine/objects/start_services.h"
#include "engine/sound/sound_internal.h"
#include "engine/sound/sound_stream.h"
#include "pel/core/memory.h"

extern "C" {

SoundQueueEntry smFileQueue[SM_FILE_QUEUE_SIZE] = {};
uint32_t smFileQueueCount = 0;
IDirectSoundBuffer* smInterfaceSound = nullptr;

}  // extern "C"

namespace {

// The owner of a request nobody waits for.
constexpr ObjectId kNobody = 0xFFFF;

// The owner of the file that is playing.
ObjectId g_currentOwner = kNobody;

void TellPlayed(ObjectId owner) {
  // An owner that died while its file waited or played is not told.
  if (owner != kNobody && OM_IsLive(owner)) OM_Send(owner, OMSlot::SoundEvent, 0);
}

void RemoveFirst() {
  std::memmove(&smFileQueue[0], &smFileQueue[1], (smFileQueueCount - 1) * sizeof smFileQueue[0]);
  --smFileQueueCount;
}

void PlayInterfaceSound(IDirectSoundBuffer* buffer) {
  smInterfaceSound = buffer;
  if (!buffer) return;
  buffer->SetCurrentPosition(0);
  buffer->Play(0, 0, 0);
}

}  // namespace

extern "C" {

int32_t smPlayFileWithOwner_(const char* fileName, int8_t priority, ObjectId owner) {
  if (!smDevice) {
    // Nobody waits for a file that cannot play.
    TellPlayed(owner);
    return 1;
  }
  // A file that cannot be queued or opened will never be heard: its owner
  // is told at once, as without a device, rather than left waiting.
  if (smFileQueueCount >= SM_FILE_QUEUE_SIZE) {
    TellPlayed(owner);
    return 0;
  }
  if (smFileQueueCount == 0) {
    if (wsOpen_(smDevice, &smFileStream, fileName) != WS_STARTED) {
      TellPlayed(owner);
      return 0;
    }
    g_currentOwner = owner;
    smFileQueue[0] = {fileName, priority, owner};
    smFileQueueCount = 1;
    return 1;
  }
  // The file that is playing keeps its place.
  uint32_t at = 1;
  while (at < smFileQueueCount && smFileQueue[at].priority >= priority) ++at;
  std::memmove(&smFileQueue[at + 1], &smFileQueue[at], (smFileQueueCount - at) * sizeof smFileQueue[0]);
  smFileQueue[at] = {fileName, priority, owner};
  ++smFileQueueCount;
  return 1;
}

int32_t smPlayFile_(const char* fileName, int8_t priority) {
  smPlayFileWithOwner_(fileName, priority, kNobody);
  return 1;
}

void smClearFileQueue_(void) {
  if (smFileQueueCount > 0) wsClose_(&smFileStream);
  smFileQueueCount = 0;
}

void smUpdateFileQueue_(void) {
  if (!smDevice || smFileQueueCount == 0) return;
  if (!wsPoll_(&smFileStream)) return;
  TellPlayed(g_currentOwner);
  wsClose_(&smFileStream);
  RemoveFirst();
  // The next file that opens plays; those that do not are dropped unheard,
  // and their owners told so once the queue is settled (an owner may queue
  // a file of its own when told).
  ObjectId dropped[SM_FILE_QUEUE_SIZE];
  uint32_t droppedCount = 0;
  g_currentOwner = kNobody;
  while (smFileQueueCount > 0) {
    if (wsOpen_(smDevice, &smFileStream, smFileQueue[0].fileName) == WS_STARTED) {
      g_currentOwner = smFileQueue[0].owner;
      break;
    }
    dropped[droppedCount++] = smFileQueue[0].owner;
    RemoveFirst();
  }
  for (uint32_t i = 0; i < droppedCount; ++i) TellPlayed(dropped[i]);
}

int32_t smFilePlayTimeEstimate_(const char* fileName) {
  FILE* file = smOpenReadFile_(fileName);
  if (!file) return -1;
  WAVEFORMATEX* format = nullptr;
  uint32_t size = 0;
  int32_t result = -1;
  if (wsReadFormat_(file, &format) && wsFindData_(file, &size)) {
    // In 64 bits: a 32-bit product wraps beyond 4294967 data bytes.
    const uint64_t ms = uint64_t{size} * 1000 / format->nAvgBytesPerSec;
    result = ms > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(ms);
  }
  if (format) PELMEMFREE(format);
  std::fclose(file);
  return result;
}

void smReleaseInterfaceSound_(void) { smsound::ReleaseAndClear(smInterfaceSound); }

void smPlayInterfaceSound_(const char* fileName) {
  if (!smDevice) return;
  smReleaseInterfaceSound_();
  if (!fileName || !*fileName) return;
  PlayInterfaceSound(scZebIsAnAwkwardGit_(fileName));
}

void smPlayInterfaceSoundFromMoxDLL_(pelDataFileRecord* record, const char* name) {
  if (!smDevice) return;
  smReleaseInterfaceSound_();
  if (!name || !*name) return;
  PlayInterfaceSound(scLoadSoundFromMoxDLL_(record, name));
}

}  // extern "C"
