/*
 * Sends the local player's controls to the lockstep layer and switches between live, recorded and
 * played-back flights through the one global netRecording. The first _Network_SendControlsUpdate
 * after _iNetwork_InitialiseLocalPlayer settles the mode, so the record flag and the playback name
 * must be set between those two calls. A recorded flight holds the player's stream until a close
 * releases it. A played-back one loads a queue into the player's entry, which SendPlayback drains
 * by time credit.
 */
#include "engine/net/recording.h"

#include <cstdio>
#include <new>

#include "pel/core/bytes.h"

RecordingState netRecording{};

namespace {

using SyncLock = net::SyncHold;

ControlsTickRecord PackControls(Controls* controls) {
  ControlsTickRecord record{};
  record.throttle = static_cast<uint8_t>(uiControls_Throttle_(controls));
  record.ailerons = static_cast<int8_t>(iControls_Ailerons_(controls));
  record.elevators = static_cast<int8_t>(iControls_Elevators_(controls));
  record.rudder = static_cast<int8_t>(iControls_Rudder_(controls));
  // These fields are read straight from the struct, so a null pointer is ruled out first and the
  // record keeps its zeros.
  if (controls) {
    record.actions = controls->actions;
    record.selections = controls->selections;
  }
  return record;
}

// Playback sends every record as a whole controls record: a file whose
// records are of another size is refused.
bool PlaybackRecordsWhole(ByteQueue* queue, const char* name) {
  // Each length word counts its own head, so it is also the step to the next record. It is checked
  // before the step, so a length of 0 is refused instead of looping forever. An empty queue
  // passes.
  for (uint32_t at = 0; at < queue->used; at += pelGet32(queue->buffer + at)) {
    uint32_t length = pelGet32(queue->buffer + at);
    if (length != BYTE_QUEUE_RECORD_HEAD + VN_CONTROLS_ENTRY_SIZE) {
      std::fprintf(stderr, "qor: cannot play back \"%s\": a record of %u bytes (expected %u)\n", name, length,
                   BYTE_QUEUE_RECORD_HEAD + VN_CONTROLS_ENTRY_SIZE);
      return false;
    }
  }
  return true;
}

}  // namespace

namespace net {

uint32_t SendPlayback(SyncPlayer* player, uint32_t deltaMs) {
  if (!player->playbackQueue) return 0;
  player->playbackCreditMs = static_cast<int32_t>(static_cast<int64_t>(player->playbackCreditMs) + deltaMs);
  // Records are sent while the credit is above zero, so the last one may overdraw it and the next
  // call makes that good. With 20 ms records and 50 ms frames, 50, 30, 10, -10 sends three, then
  // 40, 20, 0 sends two.
  while (player->playbackCreditMs > 0) {
    uint8_t* entry = ByteQueue_Peek_(player->playbackQueue);
    if (!entry) return 0;
    uint32_t recorded = pelGet32(entry);
    SendControlsMessage(player->playerNumber, recorded, entry + VN_CONTROLS_ENTRY_DELTA, CONTROLS_TICK_RECORD_SIZE);
    player->playbackCreditMs = static_cast<int32_t>(static_cast<int64_t>(player->playbackCreditMs) - recorded);
    ByteQueue_Pop_(entry);
  }
  return deltaMs;
}

}  // namespace net

extern "C" {

RecordStream* vnGetRecordStream_(void* key) {
  SyncPlayer* player = vnFindPlayerByKey_(key);
  return player ? player->recordStream : nullptr;
}

uint32_t vnSaveRecordStream_(RecordStream* stream, const char* name) {
  if (!stream) return 0;
  if (stream->totalMs && name) ByteQueue_Save_(stream->queue, name, stream->totalMs);
  return stream->totalMs;
}

uint32_t vnCloseRecordStream_(RecordStream* stream, const char* name) {
  SyncLock hold;
  if (!stream) return 0;
  uint32_t saved = 0;
  if (stream->totalMs && name && ByteQueue_Save_(stream->queue, name, stream->totalMs)) saved = stream->totalMs;
  // An entry still filling the stream stops doing so.
  for (SyncPlayer* player = vnState.players; player; player = player->next) {
    if (player->recordStream == stream) player->recordStream = nullptr;
  }
  // The players' pointers to the stream are cleared by now, so none is left dangling. A caller
  // that holds the stream must drop its own pointer too.
  ByteQueue_Destroy_(stream->queue);
  delete stream;
  return saved;
}

uint32_t vnLoadPlayback_(void* key, const char* name) {
  SyncLock hold;
  SyncPlayer* player = vnFindPlayerByKey_(key);
  if (!player) return 0;
  // The old queue goes before the load, so a failed load leaves the player with none.
  ByteQueue_Destroy_(player->playbackQueue);
  uint32_t total = 0;
  player->playbackQueue = ByteQueue_Load_(name, &total);
  if (player->playbackQueue && !PlaybackRecordsWhole(player->playbackQueue, name)) {
    ByteQueue_Destroy_(player->playbackQueue);
    player->playbackQueue = nullptr;
    total = 0;
  }
  // Credit left from an earlier playback would shift the new file's timing.
  player->playbackCreditMs = 0;
  return total;
}

int32_t _iNetwork_InitialiseLocalPlayer(void) {
  netRecording.mode = RECORDING_MODE_LIVE;
  netRecording.initialised = 0;
  netRecording.recordMission = 0;
  netRecording.playbackName = nullptr;
  return 0;
}

int32_t _bNetwork_RecordMission(int32_t flag) {
  if (!netRecording.initialised || flag == 0) netRecording.recordMission = flag;
  return netRecording.recordMission;
}

// The file is loaded only at the flight's first update, so the string must stay valid until then.
void _Network_SetPlaybackFilename(const char* name) { netRecording.playbackName = name; }

void _Network_SaveRecordBuffer(const char* name) {
  if (netRecording.mode != RECORDING_MODE_RECORDING || !netRecording.held) return;
  // Leaving the recording mode turns both save calls into no-ops until another recorded flight
  // starts.
  netRecording.mode = RECORDING_MODE_LIVE;
  vnSaveRecordStream_(netRecording.held, name);
}

void _Network_SaveAndDeleteRecordBuffer(const char* name) {
  if (netRecording.mode != RECORDING_MODE_RECORDING || !netRecording.held) return;
  netRecording.mode = RECORDING_MODE_LIVE;
  vnCloseRecordStream_(netRecording.held, name);
  netRecording.held = nullptr;
}

void _Network_TakeoverPlayback(void) {
  if (netRecording.mode == RECORDING_MODE_PLAYBACK) netRecording.mode = RECORDING_MODE_LIVE;
}

uint32_t _Network_SendControlsUpdate(void* key, Controls* controls, uint32_t deltaMs) {
  RecordingState& state = netRecording;
  if (!state.initialised) {
    // Recording wins over playback when both were asked for.
    if (state.recordMission == 1) {
      // A stream still held from an earlier flight goes unsaved.
      if (state.held) vnCloseRecordStream_(state.held, nullptr);
      state.held = vnGetRecordStream_(key);
      if (state.held) state.held->held = 1;
      state.mode = state.held ? RECORDING_MODE_RECORDING : RECORDING_MODE_LIVE;
    } else if (state.playbackName && vnLoadPlayback_(key, state.playbackName) > 0) {
      state.mode = RECORDING_MODE_PLAYBACK;
    }
    // Set even when no stream or file was found, so a failed load is not retried every frame.
    state.initialised = 1;
  }
  // The one-shot parts are cleared in every mode, so that requests made
  // during playback are never sent.
  uint8_t record[CONTROLS_TICK_RECORD_SIZE];
  net::WriteControlsTickRecord(PackControls(controls), record);
  Controls_ClearRequestedActions_(controls);
  Controls_ClearSelections_(controls);
  if (state.mode == RECORDING_MODE_PLAYBACK) return vnSendControls_(key, deltaMs, nullptr, sizeof record);
  return vnSendControls_(key, deltaMs, record, sizeof record);
}

// Deliberately empty: see the header. Nothing is packed, nothing is sent.
int32_t _iNetwork_PackedInitialiseLocalPlayer(void) { return 16; }
int32_t _bNetwork_SendPackedControlsUpdate(void) { return 0; }

}  // extern "C"
