// Once per flight frame the local controls are packed into a ControlsTickRecord
// and handed to the lockstep layer. Three modes: live (the record is sent),
// recording (sent, and the local player's stream of received controls is
// held for saving), and playback (the records of a recorded-flight file are
// sent in place of the live ones, at their recorded pace).
//
// A recorded-flight file is the saved image of the held stream's queue, its
// extra word the stream's total milliseconds; each record is 24 bytes:
// {u32 24, u32 owner, u32 delta ms, 12-byte ControlsTickRecord}.
#pragma once

#include <cstdint>

#include "engine/net/controls_record.h"
#include "engine/net/controls_services.h"
#include "engine/net/lockstep.h"
#include "pel/pel_api.h"

constexpr uint8_t RECORDING_MODE_LIVE = 0;
constexpr uint8_t RECORDING_MODE_PLAYBACK = 1;
constexpr uint8_t RECORDING_MODE_RECORDING = 2;

// The local player's recording state.
struct RecordingState {
  uint8_t mode;
  uint8_t initialised;       // set by a flight's first controls update
  int32_t recordMission;     // record this mission when it is 1
  const char* playbackName;  // the caller's string, kept by reference
  RecordStream* held;        // survives the flight and the local player's entry
};
extern RecordingState netRecording;

extern "C" {

// Start of a flight: live, not initialised, not recording, no playback file.
// A held stream stays held. Gives 0.
PEL_API int32_t _iNetwork_InitialiseLocalPlayer(void);
// Before a flight's first update stores the flag; afterwards 0 clears it and
// any other value leaves it. Gives the stored flag.
PEL_API int32_t _bNetwork_RecordMission(int32_t flag);
PEL_API void _Network_SetPlaybackFilename(const char* name);
// While recording: back to live, and the held stream saved to the file (it
// stays held and keeps growing).
PEL_API void _Network_SaveRecordBuffer(const char* name);
// While recording: back to live, the held stream saved and released.
PEL_API void _Network_SaveAndDeleteRecordBuffer(const char* name);
// In playback: the live controls are sent from the next frame on.
PEL_API void _Network_TakeoverPlayback(void);
// Packs and sends (or plays back) the frame's controls of the local player.
// What vnSendControls_ gives: the delta, or 0 when nothing was sent.
PEL_API uint32_t _Network_SendControlsUpdate(void* key, Controls* controls, uint32_t deltaMs);
// The packed form of the controls exchange, which the game never uses: the
// whole controls record goes out through _Network_SendControlsUpdate. Both
// are kept for their importers and do nothing but answer 16 and 0.
PEL_API int32_t _iNetwork_PackedInitialiseLocalPlayer(void);
PEL_API int32_t _bNetwork_SendPackedControlsUpdate(void);

RecordStream* vnGetRecordStream_(void* key);
// The stream's total; saves it when the total is not 0 and a name is given.
uint32_t vnSaveRecordStream_(RecordStream* stream, const char* name);
// Saves as above, then releases the stream. The total when saved, else 0.
uint32_t vnCloseRecordStream_(RecordStream* stream, const char* name);
// Loads the file as the key's playback queue. The file's total milliseconds,
// or 0.
uint32_t vnLoadPlayback_(void* key, const char* name);

}  // extern "C"

namespace net {

// Sends the playback entries the player's credit covers after adding the
// delta. The delta, or 0 when the playback queue is missing or runs out.
uint32_t SendPlayback(SyncPlayer* player, uint32_t deltaMs);

}  // namespace net
