// The jet's channels and its cockpit sound logic, on a recording double of
// the sound operations.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/player/stores/armament.h"
#include "engine/player/glass/failures.h"
#include "engine/player/player_jet.h"
#include "engine/units/weapons/weapons.h"

namespace {

// Records every request and call; the channels are its own records.
struct Recorder {
  // The requests stay in the order they were made, and SetUp does not clear them, so the
  // table-order test can compare them one by one.
  std::vector<SoundRequest> requests;
  // The jet keeps raw pointers to these channels. Each one is its own heap allocation, so those
  // pointers stay valid when the vector grows.
  std::vector<std::unique_ptr<SoundChannel>> channels;
  // Stands in for the playing state that the status operation reports. Tests also edit it
  // directly, to have a voice already speaking or just finished without logging a play.
  std::set<const SoundChannel*> sounding;
  std::vector<std::pair<const SoundChannel*, SoundParams>> retunes;
  std::vector<std::pair<std::string, const SoundChannel*>> calls;
};
// The operations below capture nothing, so they reach the current fixture's recorder through this
// pointer. It must be set before any of them runs.
Recorder* recorder = nullptr;

const JetSoundOps recordingOps = {
    [](const SoundRequest* r) {
      recorder->requests.push_back(*r);
      recorder->channels.push_back(std::make_unique<SoundChannel>());
      // The class is copied to the channel so that a test can tell which table entry a channel
      // index leads to.
      recorder->channels.back()->soundClass = r->soundClass;
      return recorder->channels.back().get();
    },
    [](SoundChannel* c) {
      recorder->calls.push_back({"play", c});
      recorder->sounding.insert(c);
    },
    [](SoundChannel* c) {
      recorder->calls.push_back({"stop", c});
      recorder->sounding.erase(c);
    },
    [](const SoundChannel* c) -> uint32_t { return recorder->sounding.count(c) ? 1 : 0; },
    [](SoundChannel* c, const SoundParams* p) -> int32_t {
      // The parameters are copied, because the caller's record need not outlive the call.
      recorder->retunes.push_back({c, *p});
      return 1;
    },
};

class JetSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder = &rec_;
    // The recording operations must be in place before QorPlayer_InitSounds_, which makes the
    // channels through them.
    jetSoundOps = recordingOps;
    object_.owner = 77;
    d_->object = &object_;
    d_->voiceState = 0;
    QorPlayer_InitSounds_(d_);
    // Drops whatever the set-up itself played or retuned, so the counts in a test start from its
    // own calls.
    rec_.calls.clear();
    rec_.retunes.clear();
  }
  void TearDown() override {
    // Puts the default operations back, since the recording ones would dereference a null recorder
    // once this fixture is gone.
    jetSoundOps = jetSoundDefaultOps;
    recorder = nullptr;
  }
  SoundChannel* Ch(int index) const { return d_->sounds[index]; }
  bool Sounding(int index) const { return rec_.sounding.count(Ch(index)) != 0; }
  // The plays of one channel since the last clear.
  int Plays(int index) const {
    int n = 0;
    // The comparison adds 1 for a play of this very channel. Stops and other channels add 0.
    for (const auto& [what, c] : rec_.calls) n += what == "play" && c == Ch(index);
    return n;
  }

  Recorder rec_;
  GameObject3D object_{};
  std::unique_ptr<PlayerData> data_ = std::make_unique<PlayerData>();
  // Initialised from data_, so it has to be declared after it.
  PlayerData* d_ = data_.get();
};

TEST_F(JetSoundsTest, ChannelsAreMadeInTableOrder) {
  struct Want {
    uint8_t soundClass;
    uint32_t looping, threeD;
  };
  // 5 looping channels, 8 of class 3 and the 13 listed below make 26 requests. An entry's position
  // matters as much as its content.
  std::vector<Want> want = {{35, 1, 1}, {36, 1, 1}, {6, 1, 1}, {7, 1, 1}, {8, 1, 1}};
  for (int i = 0; i < 8; ++i) want.push_back({3, 0, 1});
  for (Want w : std::initializer_list<Want>{{38, 0, 1}, {14, 1, 0}, {15, 1, 0}, {16, 1, 0}, {12, 0, 0}, {13, 0, 0},
                                            {5, 0, 0}, {18, 0, 0}, {19, 0, 0}, {20, 0, 0}, {22, 0, 0}, {21, 0, 0},
                                            {23, 0, 0}})
    want.push_back(w);
  // A fatal check, because the loop below indexes the requests by the length of the wanted list.
  ASSERT_EQ(rec_.requests.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(rec_.requests[i].owner, 77u) << i;
    EXPECT_EQ(rec_.requests[i].soundClass, want[i].soundClass) << i;
    EXPECT_EQ(rec_.requests[i].looping, want[i].looping) << i;
    EXPECT_EQ(rec_.requests[i].threeD, want[i].threeD) << i;
  }
  EXPECT_EQ(Ch(JET_SOUND_ALARM)->soundClass, 5);
  // Class 22 comes before 21 in the table, so the voices do not follow the class numbers. This
  // pins voice 3 to class 22.
  EXPECT_EQ(Ch(JET_SOUND_VOICE + 3)->soundClass, 22);
  EXPECT_EQ(d_->voiceState, JET_VOICE_IDLE);
  // The mask covers bits 18 to 23. Of those six, set-up must leave PCW_VOICES_ON as the only one
  // set.
  EXPECT_EQ(d_->controlWord & (0x3Fu << 18), PCW_VOICES_ON);
}

TEST_F(JetSoundsTest, EngineLevelSetsVolumeAndPitch) {
  d_->engineLevel = 102;
  QorPlayer_EngineSound_(d_);
  // Fatal, since the checks below read retunes[0]. It also shows that one update retunes one
  // channel, even with the engine stopped.
  ASSERT_EQ(rec_.retunes.size(), 1u);
  EXPECT_EQ(rec_.retunes[0].first, Ch(JET_SOUND_ENGINE));
  EXPECT_FLOAT_EQ(rec_.retunes[0].second.volume, 100.0f);
  EXPECT_FLOAT_EQ(rec_.retunes[0].second.pitch, 70.0f);
  EXPECT_EQ(rec_.retunes[0].second.changes, SOUND_CHANGE_VOLUME | SOUND_CHANGE_PITCH);
  EXPECT_FALSE(Sounding(JET_SOUND_ENGINE)) << "the engine is not running";

  d_->state.engineRunning[0] = 1;
  d_->state.engineSpeed[0] = 80.0f;
  d_->afterburnerFlame = d_->flameRamp = 4;
  QorPlayer_EngineSound_(d_);
  // The second update with an unchanged flame must not play the afterburner channel again.
  QorPlayer_EngineSound_(d_);
  EXPECT_TRUE(Sounding(JET_SOUND_ENGINE));
  EXPECT_EQ(Plays(JET_SOUND_AFTERBURNER), 1) << "the light sounds once per lighting";
}

TEST_F(JetSoundsTest, SustainedPullAlternatesTheStrainSounds) {
  d_->controlWord &= ~PCW_VOICES_ON;
  d_->state.normalLoadFactor = 8.0f;
  std::vector<int32_t> switches;
  uint32_t state = 0;
  // Steps of 37 ms run from 1000 to 20980, fine enough to time each change of strainState.
  for (int32_t t = 1000; t <= 21000; t += 37) {
    d_->flightTime = t;
    QorPlayer_CockpitSounds_(d_);
    if (d_->strainState != state) switches.push_back(t), state = d_->strainState;
    // The two results must differ, so exactly one of the two strain sounds is heard at every step.
    EXPECT_NE(Sounding(JET_SOUND_STRAIN), Sounding(JET_SOUND_STRAIN + 1)) << t;
  }
  // With gaps of at most 3536 ms and a first switch at 1000, the sixth comes by 1000 + 5 * 3536 =
  // 18680, inside the run.
  ASSERT_GE(switches.size(), 6u);
  for (size_t i = 1; i < switches.size(); ++i) {
    EXPECT_GE(switches[i] - switches[i - 1], 2500) << i;
    // A switch is noticed at the first step after it falls due, so a measured gap may exceed the
    // longest interval by one 37 ms step.
    EXPECT_LE(switches[i] - switches[i - 1], 3499 + 37) << i;
  }
  EXPECT_FALSE(Sounding(JET_SOUND_BREATHING));

  d_->state.normalLoadFactor = 5.0f;
  QorPlayer_CockpitSounds_(d_);
  EXPECT_TRUE(Sounding(JET_SOUND_HEAVY_BREATHING));
  EXPECT_FALSE(Sounding(JET_SOUND_STRAIN));
  EXPECT_FALSE(Sounding(JET_SOUND_STRAIN + 1));
  EXPECT_EQ(d_->strainState, 0u);
}

TEST_F(JetSoundsTest, TheHighestThreatSoundsItsToneAlone) {
  d_->controlWord &= ~PCW_VOICES_ON;
  LockRecord lock{};
  d_->sensors.locksOnMe = &lock;
  // Channels 2, 3 and 4 are the ones made with classes 6, 7 and 8. Priority 3 must sound the last
  // of them and priority 2 the middle one.
  auto tones = [&] { return std::vector<bool>{Sounding(2), Sounding(3), Sounding(4)}; };
  lock.priority = 3;
  QorPlayer_CockpitSounds_(d_);
  EXPECT_EQ(tones(), (std::vector<bool>{false, false, true}));
  lock.priority = 2;
  QorPlayer_CockpitSounds_(d_);
  EXPECT_EQ(tones(), (std::vector<bool>{false, true, false}));
  // The lock still has priority 2 and its tone is sounding, so the failure has to stop a running
  // tone as well as prevent a new one.
  d_->failures[FAIL_THREAT_WARNING] = 1;
  QorPlayer_CockpitSounds_(d_);
  EXPECT_EQ(tones(), (std::vector<bool>{false, false, false})) << "a broken warning stays silent";
  // The failure is removed before the priority drops to 0, so the silence that follows comes from
  // the priority alone.
  d_->failures[FAIL_THREAT_WARNING] = 0;
  lock.priority = 0;
  QorPlayer_CockpitSounds_(d_);
  EXPECT_EQ(tones(), (std::vector<bool>{false, false, false}));
}

TEST_F(JetSoundsTest, VoicesSpeakOneAtATime) {
  // Enough fuel to keep voice 5 from cutting in. The fuel test below triggers it with 150.
  d_->state.tankFuel[0] = 1000.0f;
  d_->heightAboveGround = 1500;
  d_->state.verticalSpeed = -5.0f;
  d_->inputs.gearLever[0] = 0;
  // A voice still speaking holds the gear warning back.
  d_->voiceState = 5;
  rec_.sounding.insert(Ch(JET_SOUND_VOICE + 5));
  QorPlayer_CockpitSounds_(d_);
  EXPECT_EQ(Plays(JET_SOUND_VOICE + 3), 0);
  // Voice 5 ends by itself, with no stop call. The next update may then give the warning it held
  // back.
  rec_.sounding.erase(Ch(JET_SOUND_VOICE + 5));
  QorPlayer_CockpitSounds_(d_);
  EXPECT_EQ(Plays(JET_SOUND_VOICE + 3), 1);
  EXPECT_EQ(d_->voiceState, 3);

  // Flares released: the countermeasure voice cuts in.
  d_->controlWord |= PCW_COUNTERMEASURE_RELEASED;
  QorPlayer_CockpitSounds_(d_);
  EXPECT_EQ(d_->voiceState, 0);
  EXPECT_EQ(d_->controlWord & PCW_COUNTERMEASURE_RELEASED, 0u);

  // The lock is announced once per lock, in the missile modes.
  d_->masterMode = MASTER_MODE_MSLS;
  d_->sensors.units[SENSOR_AIR_TO_AIR].unitFlags |= UNIT_LOCKED;
  QorPlayer_CockpitSounds_(d_);
  QorPlayer_CockpitSounds_(d_);
  EXPECT_EQ(Plays(JET_SOUND_VOICE + 2), 1);

  // With the gear down, or on the ground, no warning; the ground also ends
  // any voice and clears the requests.
  rec_.calls.clear();
  d_->inputs.gearLever[0] = 1;
  // No voice is left speaking that could hold the warning back, so the missing play is due to the
  // gear lever.
  rec_.sounding.clear();
  QorPlayer_CockpitSounds_(d_);
  EXPECT_EQ(Plays(JET_SOUND_VOICE + 3), 0);
  d_->voiceState = 1;
  rec_.sounding.insert(Ch(JET_SOUND_VOICE + 1));
  d_->stateBits |= PSB_ON_GROUND;
  d_->controlWord |= PCW_COUNTERMEASURE_RELEASED | PCW_DISPENSER_EMPTY;
  QorPlayer_CockpitSounds_(d_);
  EXPECT_EQ(d_->voiceState, JET_VOICE_IDLE);
  EXPECT_FALSE(Sounding(JET_SOUND_VOICE + 1));
  // PCW_LOCK_GIVEN is cleared along with the two requests, so the jet leaves the ground with no
  // lock marked as announced.
  EXPECT_EQ(d_->controlWord & (PCW_COUNTERMEASURE_RELEASED | PCW_DISPENSER_EMPTY | PCW_LOCK_GIVEN), 0u);
}

TEST_F(JetSoundsTest, FuelLowIsSaidOnceOverAnyVoice) {
  d_->inputs.gearLever[0] = 1;
  // The height and the lowered gear lever keep the gear warning out of this test.
  d_->heightAboveGround = 100000;
  d_->state.tankFuel[0] = 150.0f;
  d_->voiceState = 2;
  rec_.sounding.insert(Ch(JET_SOUND_VOICE + 2));
  QorPlayer_CockpitSounds_(d_);
  QorPlayer_CockpitSounds_(d_);
  // Voice 5 starts although voice 2 is still sounding, and the second update does not repeat it.
  EXPECT_EQ(Plays(JET_SOUND_VOICE + 5), 1);
  EXPECT_EQ(d_->voiceState, 5);
}

TEST_F(JetSoundsTest, TheViewUpdateNeedsAJetAndACamera) {
  // The cast only supplies a camera pointer that is not null. The call must return on the missing
  // jet before using it.
  QorPlayer_ViewUpdate_(nullptr, reinterpret_cast<Camera*>(d_));
  QorPlayer_ViewUpdate_(d_, nullptr);
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_TRUE(rec_.retunes.empty());
}

}  // namespace
