/*
 * Drives recording and playback frame by frame through _Network_SendControlsUpdate and checks the
 * captured messages, the saved files and the global netRecording. The fixture enters one player
 * keyed by g_jet, and Frame sends that player's controls. Because a flight's first frame settles
 * the mode, the tests set the flag or file name before it and call _iNetwork_InitialiseLocalPlayer
 * to begin a further flight.
 */
#include "engine/net/recording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/net/net_test_support.h"
#include "testing/temp_dir.h"
#include "tools/formats/net_formats.h"

namespace {

int g_jet, g_otherJet;  // player data records, used as keys

class RecordingTest : public nettest::LockstepTest {
 protected:
  void SetUp() override {
    LockstepTest::SetUp();
    std::memcpy(controls.tag, "CTRLV1", 7);
    player = vnAddPlayer_(1, &g_jet);
  }

  // One frame of the front end: the controls set as in the frame, then sent.
  uint32_t Frame(const qorfmt::RecordedControls& f) {
    // The brace lists run delta, throttle, ailerons, elevators, rudder, actions, selections.
    // requestedActions is left alone, so a test that needs it sets it before the call.
    controls.throttle = f.throttle;
    controls.ailerons = f.ailerons;
    controls.elevators = f.elevators;
    controls.rudder = f.rudder;
    controls.actions = f.actions;
    controls.selections = f.selections;
    return _Network_SendControlsUpdate(&g_jet, &controls, f.deltaMs);
  }

  static std::string Text(const qorfmt::Bytes& b) { return std::string(b.begin(), b.end()); }
  static uint32_t Actions(const std::vector<uint8_t>& message) {
    // The record is the message's last 12 bytes, so the length of what precedes it does not
    // matter: a message of 14 bytes gives offset 2.
    return net::ReadControlsTickRecord(message.data() + message.size() - CONTROLS_TICK_RECORD_SIZE).actions;
  }

  qortest::TempDir dir;
  Controls controls{};
  SyncPlayer* player = nullptr;
};

TEST_F(RecordingTest, TheRecordIsPackedFieldByFieldAndTheOneShotPartsCleared) {
  CaptureMessages();
  controls.requestedActions = 0x0F;
  controls.persistentActions = 0x03;
  controls.persistentSelections = 0;
  EXPECT_EQ(Frame({20, 104, -100, 55, -1, 0x80000005, 0x00ABCDEF}), 20u);
  ASSERT_EQ(sent.size(), 1u);
  // After the first byte come the delta and four control values in a byte each, -100 as 0x9C and
  // -1 as 0xFF, then actions and selections, low byte first.
  EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{32, 20, 104, 0x9C, 55, 0xFF, 0x05, 0, 0, 0x80, 0xEF, 0xCD, 0xAB, 0}));
  // Bits in persistentActions survive the clearing: 0x0F keeps 0x03. No selection is persistent
  // here, so that field ends at 0.
  EXPECT_EQ(controls.requestedActions, 0x03u);
  EXPECT_EQ(controls.selections, 0u);
}

TEST_F(RecordingTest, ARecordingIsSavedAsTheWriterBuildsIt) {
  EXPECT_EQ(_bNetwork_RecordMission(1), 1);
  // The deltas 20, 300 and 70000 need one, two and three bytes, and -128 and 127 are the ends of
  // the signed byte.
  const std::vector<qorfmt::RecordedControls> frames = {
      {20, 50, -1, 2, -3, 0x11, 0x22},
      {300, 101, 100, -100, 0, 0xDEADBEEF, 0x7},
      {70000, 0, 0, 0, 0, 0, 0},
      {16, 104, -128, 127, 5, 0x80000000, 0xFFFFFFFF},
  };
  for (const auto& f : frames) EXPECT_EQ(Frame(f), f.deltaMs);
  EXPECT_EQ(netRecording.mode, RECORDING_MODE_RECORDING);
  ASSERT_NE(netRecording.held, nullptr);

  std::string path = dir.Write("flight.rec", std::string(6000, 'x'));  // an older, longer recording
  _Network_SaveRecordBuffer(path.c_str());
  // The comparison covers the whole file, so bytes left over from the older one would fail it.
  EXPECT_EQ(dir.Read("flight.rec"), Text(qorfmt::WriteRecordedFlight(frames, netRecording.held->queue->handle)));

  // Saving ends the recording mode; the stream stays held and keeps growing.
  EXPECT_EQ(netRecording.mode, RECORDING_MODE_LIVE);
  EXPECT_EQ(Frame({40}), 40u);
  EXPECT_EQ(netRecording.held->totalMs, 20u + 300u + 70000u + 16u + 40u);
}

TEST_F(RecordingTest, TheRecordFlagIsFixedByTheFirstUpdate) {
  EXPECT_EQ(Frame({20}), 20u);
  EXPECT_EQ(_bNetwork_RecordMission(1), 0) << "too late for this flight";
  EXPECT_EQ(netRecording.mode, RECORDING_MODE_LIVE);
  _Network_SaveRecordBuffer(dir.Join("none.rec").c_str());
  _Network_SaveAndDeleteRecordBuffer(dir.Join("none.rec").c_str());
  EXPECT_FALSE(dir.Exists("none.rec")) << "nothing to save outside recording";

  _iNetwork_InitialiseLocalPlayer();
  EXPECT_EQ(_bNetwork_RecordMission(1), 1);
  EXPECT_EQ(Frame({20}), 20u);
  EXPECT_EQ(netRecording.mode, RECORDING_MODE_RECORDING);
  EXPECT_EQ(_bNetwork_RecordMission(7), 1);
  EXPECT_EQ(_bNetwork_RecordMission(0), 0);

  // Only a flag of exactly 1 records the flight.
  _Network_SaveAndDeleteRecordBuffer(nullptr);
  vnRemovePlayer_(&g_jet);
  // Closing took the stream off the old entry. A new entry brings a new one, so held stays null
  // below because of the flag 7, not for want of a stream.
  player = vnAddPlayer_(1, &g_jet);
  _iNetwork_InitialiseLocalPlayer();
  EXPECT_EQ(_bNetwork_RecordMission(7), 7);
  EXPECT_EQ(Frame({20}), 20u);
  EXPECT_EQ(netRecording.mode, RECORDING_MODE_LIVE);
  EXPECT_EQ(netRecording.held, nullptr);

  // The packed controls form is a placeholder.
  EXPECT_EQ(_iNetwork_PackedInitialiseLocalPlayer(), 16);
  EXPECT_EQ(_bNetwork_SendPackedControlsUpdate(), 0);
}

TEST_F(RecordingTest, AStreamLivesUntilTheRecordingReleasesIt) {
  _bNetwork_RecordMission(1);
  Frame({25});
  Frame({25});
  _Network_SaveAndDeleteRecordBuffer(dir.Join("a.rec").c_str());
  EXPECT_EQ(netRecording.held, nullptr);
  // vnCloseRecordStream_ clears this pointer while walking the players; otherwise the entry would
  // still point to a deleted stream.
  EXPECT_EQ(player->recordStream, nullptr);
  uint32_t total = 0;
  ByteQueue* saved = ByteQueue_Load_(dir.Join("a.rec").c_str(), &total);
  EXPECT_EQ(total, 50u);
  ByteQueue_Destroy_(saved);
  EXPECT_EQ(Frame({25}), 25u) << "the flight goes on without its stream";

  // A recording kept past its jet's entry is released unsaved by the first
  // update of a later recorded flight, which holds its own jet's stream.
  vnRemovePlayer_(&g_jet);
  player = vnAddPlayer_(1, &g_jet);
  _iNetwork_InitialiseLocalPlayer();
  _bNetwork_RecordMission(1);
  Frame({30});
  RecordStream* earlier = netRecording.held;
  ASSERT_EQ(earlier, player->recordStream);
  vnRemovePlayer_(&g_jet);
  EXPECT_EQ(earlier->totalMs, 30u) << "a held stream outlives its jet's entry";

  vnAddPlayer_(2, &g_otherJet);
  _iNetwork_InitialiseLocalPlayer();
  _bNetwork_RecordMission(1);
  // This first update closes the 30 ms stream, so earlier must not be used after it. A total of
  // 10, not 40, shows that another stream is held.
  EXPECT_EQ(_Network_SendControlsUpdate(&g_otherJet, &controls, 10), 10u);
  EXPECT_EQ(netRecording.held, vnFindPlayerByKey_(&g_otherJet)->recordStream);
  EXPECT_EQ(netRecording.held->totalMs, 10u);
}

TEST_F(RecordingTest, PlaybackSendsTheRecordedEntriesAtTheirOwnPace) {
  std::string path = dir.Join("play.rec");
  // Actions 1, 2 and 3 mark the entries, so the messages show which were sent and in what order.
  dir.Write("play.rec", Text(qorfmt::WriteRecordedFlight({{30, 0, 0, 0, 0, 1}, {30, 0, 0, 0, 0, 2},
                                                          {30, 0, 0, 0, 0, 3}},
                                                         0xABCD)));
  _Network_SetPlaybackFilename(path.c_str());
  CaptureMessages();
  // Credit 45, then 15, then -15; then 30, then 0; then 45 with nothing left.
  struct Step {
    uint32_t result;
    std::vector<uint32_t> actionsSent;
    int32_t creditAfter;
  } steps[] = {{45, {1, 2}, -15}, {45, {3}, 0}, {0, {}, 45}};
  for (const Step& s : steps) {
    sent.clear();
    controls.requestedActions = 0x40;  // a key pressed during playback
    // The third frame finds the queue empty and gives 0, yet its 45 ms stay as credit.
    EXPECT_EQ(Frame({45, 0, 0, 0, 0, 0x40}), s.result);
    EXPECT_EQ(netRecording.mode, RECORDING_MODE_PLAYBACK);
    EXPECT_EQ(controls.requestedActions, 0u);
    std::vector<uint32_t> actions;
    for (const auto& m : sent) {
      EXPECT_EQ(m.bytes[0], VN_CONTROLS_DELTA8);
      EXPECT_EQ(m.bytes[1], 30) << "the recorded delta, not the frame's";
      EXPECT_EQ(m.sender, 1u);
      actions.push_back(Actions(m.bytes));
    }
    EXPECT_EQ(actions, s.actionsSent);
    EXPECT_EQ(player->playbackCreditMs, s.creditAfter);
    _vnUpdatePlayers(45);
  }
  for (const auto& call : handled) EXPECT_NE(net::ReadControlsTickRecord(call.data.data()).actions, 0x40u);
  // The three steps sent 60, 30 and 0 ms, which fill exactly two ticks.
  EXPECT_EQ(handled.size(), 2u) << "90 ms of recorded controls in 45 ms ticks";

  // Taking over: the live controls go out from the next frame on.
  _Network_TakeoverPlayback();
  sent.clear();
  EXPECT_EQ(Frame({45, 0, 0, 0, 0, 0x40}), 45u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Actions(sent[0].bytes), 0x40u);
}

TEST_F(RecordingTest, AFileThatCannotBePlayedLeavesTheFlightLive) {
  const qorfmt::Bytes good = qorfmt::WriteRecordedFlight({{30}, {30}}, 1);
  qorfmt::QueueImage shortRecords;
  shortRecords.capacity = 64;
  // A total other than 0 means that the record size has to be what gets this file refused.
  shortRecords.extra = 60;
  shortRecords.records = {qorfmt::Bytes(8, 0), qorfmt::Bytes(8, 0)};
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
  } cases[] = {
      {"missing", ""},
      {"cut short", Text(good).substr(0, good.size() - 10)},
      {"nothing recorded", Text(qorfmt::WriteRecordedFlight({}, 1))},
      {"records of another size", Text(qorfmt::WriteQueueImage(shortRecords))},
  };
  CaptureMessages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.Join("bad.rec");
    std::remove(path.c_str());
    if (!c.bytes.empty()) dir.Write("bad.rec", c.bytes);
    // Resetting makes the next frame a first update that tries the file again. It also clears the
    // name, so the name is set afterwards.
    _iNetwork_InitialiseLocalPlayer();
    _Network_SetPlaybackFilename(path.c_str());
    sent.clear();
    testing::internal::CaptureStderr();
    // A refused file costs no frame: the live controls go out in the same update.
    EXPECT_EQ(Frame({45, 0, 0, 0, 0, 0x40}), 45u);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(netRecording.mode, RECORDING_MODE_LIVE);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Actions(sent[0].bytes), 0x40u);
  }
}

}  // namespace
