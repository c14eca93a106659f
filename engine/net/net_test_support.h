// A fixture for the lockstep and recording tests: the lockstep layer started
// with a counting world tick and a control handler that notes every call, and
// put back to no players and no held stream after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/controls_record.h"
#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "testing/pel_fixture.h"

namespace nettest {

struct HandlerCall {
  void* key;
  int32_t tickLength;
  std::vector<uint8_t> data;
};

struct SentMessage {
  int32_t destination;
  uint32_t sender;
  std::vector<uint8_t> bytes;
};

class LockstepTest : public qortest::PelTest {
 protected:
  // What happened, in order: "H" for a control handler call, "W" for a
  // world tick.
  static inline std::string events;
  static inline std::vector<HandlerCall> handled;
  static inline std::vector<int32_t> worldTicks;
  // Run inside a world tick, once, when set.
  static inline void (*duringWorldTick)() = nullptr;
  static inline GameMessageHandler handlerTable[1] = {};
  // Messages sent, when captured, and whether they still reach the lockstep
  // layer.
  static inline std::vector<SentMessage> sent;
  static inline bool deliverCaptured = true;

  static void ControlHandler(void* key, int32_t tickLength, uint8_t* data, int32_t length) {
    events += 'H';
    handled.push_back({key, tickLength, std::vector<uint8_t>(data, data + length)});
  }
  // A control handler that acts on the one-shot parts of its record once, as
  // the jet's does: it notes the record, then clears the requests in place,
  // keeping the buttons.
  static void HandleOnce(void* key, int32_t tickLength, uint8_t* data, int32_t length) {
    ControlHandler(key, tickLength, data, length);
    pelPut32(data + 4, pelGet32(data + 4) & 0x0Fu);
    pelPut32(data + 8, 0);
  }
  static void WorldTick(int32_t tickLength) {
    events += 'W';
    worldTicks.push_back(tickLength);
    if (auto run = duringWorldTick) {
      duringWorldTick = nullptr;
      run();
    }
  }

  static int32_t CaptureHook(int32_t destination, uint32_t sender, const uint8_t* message, uint32_t length) {
    sent.push_back({destination, sender, std::vector<uint8_t>(message, message + length)});
    return deliverCaptured ? vnReceiveGameMessage(destination, sender, message, length) : 1;
  }
  // Every message sent from now on is noted before its local delivery.
  static void CaptureMessages(bool deliver = true) {
    deliverCaptured = deliver;
    SetGameMessageHook_(CaptureHook);
  }

  void SetUp() override {
    qortest::PelTest::SetUp();
    handlerTable[0] = ControlHandler;
    vnInitialise_(16, WorldTick, handlerTable);
    events.clear();
    handled.clear();
    worldTicks.clear();
    duringWorldTick = nullptr;
    sent.clear();
    _iNetwork_InitialiseLocalPlayer();
  }

  void TearDown() override {
    while (vnState.players) vnRemovePlayer_(vnState.players->key);
    if (netRecording.held) vnCloseRecordStream_(netRecording.held, nullptr);
    netRecording = RecordingState{};
    qortest::PelTest::TearDown();
  }

  // Sends one controls record of the player for the delta, delivered locally.
  static void SendControls(void* key, uint32_t deltaMs, const ControlsTickRecord& record = {}) {
    uint8_t bytes[CONTROLS_TICK_RECORD_SIZE];
    net::WriteControlsTickRecord(record, bytes);
    ASSERT_EQ(vnSendControls_(key, deltaMs, bytes, sizeof bytes), deltaMs);
  }

  // Delta of the first entry of the player's receive queue, or -1 when empty.
  static int64_t FirstQueuedDelta(const SyncPlayer* player) {
    const uint8_t* entry = ByteQueue_Peek_(player->receiveQueue);
    return entry ? static_cast<int64_t>(pelGet32(entry)) : -1;
  }
};

}  // namespace nettest
