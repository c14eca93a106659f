// The jet's sound channels and, once per rendered frame for the local
// player's jet, the cockpit's sound logic: engine volume and pitch, the
// pilot's breathing under load, threat tones and one voice channel that
// speaks the warnings one at a time.
#include <algorithm>
#include <utility>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/stores/armament.h"
#include "engine/player/glass/failures.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_jet.h"
#include "engine/units/weapons/weapons.h"
#include "engine/view/render/terrain_ray.h"
#include "pel/scene/maths.h"

namespace {

// Classes of the channels in the order the channels are made.
constexpr uint8_t kEngineClass = 35, kGunClass = 36, kThreatClasses[3] = {6, 7, 8}, kLaunchClass = 3,
                  kAfterburnerClass = 38, kHeavyBreathingClass = 14, kBreathingClass = 15, kCockpitEngineClass = 16,
                  kStrainClasses[2] = {12, 13}, kAlarmClass = 5;
// Voices 0 to 5: countermeasure released, dispenser empty, lock, gear
// warning, pull up, fuel low.
constexpr uint8_t kVoiceClasses[6] = {18, 19, 20, 22, 21, 23};
// Each value is both the index into kVoiceClasses and the offset from JET_SOUND_VOICE, so the two
// orders must change together.
enum : int8_t { kVoiceDecoy = 0, kVoiceEmpty = 1, kVoiceLock = 2, kVoiceGear = 3, kVoicePullUp = 4, kVoiceFuel = 5 };

constexpr float kHeavyBreathingG = 2.0f, kStrainG = 7.0f;
constexpr int32_t kStrainBase = 2500;
// At 30.48 units to the foot this is about 59 ft.
constexpr int32_t kGearWarningHeight = 1800;  // world units above the ground
// 6 s times 30.48 units per foot: at 500 ft/s the look-ahead is 91440 units, or 3000 ft.
constexpr double kLookAheadUnitsPerFps = 182.88;  // six seconds of flight, in world units
constexpr float kFuelLow = 200.0f;

SoundChannel* Channel(const PlayerData* d, int index) { return d->sounds[index]; }
SoundChannel* Voice(const PlayerData* d, int voice) { return d->sounds[JET_SOUND_VOICE + voice]; }

void Play(SoundChannel* c) { jetSoundOps.play(c); }
void Stop(SoundChannel* c) { jetSoundOps.stop(c); }
// A null channel counts as silent.
bool Playing(const SoundChannel* c) { return c && jetSoundOps.isPlaying(c) != 0; }

// Only the class is overwritten; looping and threeD stay as the caller last set them, so one
// request serves a whole group of channels.
SoundChannel* Create(SoundRequest& request, uint8_t soundClass) {
  request.soundClass = soundClass;
  return jetSoundOps.create(&request);
}

bool EngineRunning(const PlayerData* d) { return d->state.engineRunning[0] == 1 && d->state.engineSpeed[0] > 0.0f; }

// Records the voice as the current one. QorPlayer_CockpitSounds_ polls only that voice to decide
// when the state goes back to idle.
void Speak(PlayerData* d, int8_t voice) {
  Play(Voice(d, voice));
  d->voiceState = voice;
}

// Breathing follows the load factor; from 7 g up the two strain sounds take
// turns every 2500 to 3499 ms.
void Breathing(PlayerData* d) {
  const float g = d->state.normalLoadFactor;
  SoundChannel* strain1 = Channel(d, JET_SOUND_STRAIN);
  SoundChannel* strain2 = Channel(d, JET_SOUND_STRAIN + 1);
  SoundChannel* breathing = Channel(d, JET_SOUND_BREATHING);
  SoundChannel* heavy = Channel(d, JET_SOUND_HEAVY_BREATHING);
  if (g < kHeavyBreathingG || g < kStrainG) {
    SoundChannel* on = g < kHeavyBreathingG ? breathing : heavy;
    SoundChannel* off = g < kHeavyBreathingG ? heavy : breathing;
    // Reaching 7 g stops both breathing loops, so on the way back down this test fails once and
    // the strain sounds and strainState get reset below.
    if (Playing(on)) return;
    Play(on);
    Stop(off);
    Stop(strain1);
    Stop(strain2);
    d->strainState = 0;
    return;
  }
  const int32_t now = d->flightTime;
  // The spread comes from the flight time itself: at 12345 ms the next change is due after 2500 +
  // 345 ms, at 15190.
  const int32_t next = now + kStrainBase + now % 1000;
  switch (d->strainState) {
    case 1:
      if (now <= d->strainTimer) return;
      Play(strain2);
      Stop(strain1);
      d->strainState = 2;
      d->strainTimer = next;
      return;
    case 2:
      if (now <= d->strainTimer) return;
      Play(strain1);
      Stop(strain2);
      d->strainState = 1;
      d->strainTimer = next;
      return;
    // State 0, left by any load below 7 g, enters here: the first strain sound starts at once,
    // without waiting for the timer.
    default:
      d->strainTimer = next;
      d->strainState = 1;
      Play(strain1);
      Stop(breathing);
      Stop(heavy);
      Stop(strain2);
      return;
  }
}

// The tone of the highest threat level sounds alone.
void ThreatTones(PlayerData* d) {
  // A failed warning system reads as level 0, which falls through to the loop that silences all
  // three tones.
  const int32_t level = d->failures[FAIL_THREAT_WARNING] ? 0 : prioListHighest_(&d->sensors.locksOnMe);
  if (level >= 1 && level <= 3) {
    // The right tone is already sounding, so it is left alone and not started again every frame.
    if (Playing(Channel(d, JET_SOUND_THREAT + level - 1))) return;
    for (int tone = 0; tone < 3; ++tone) {
      SoundChannel* c = Channel(d, JET_SOUND_THREAT + tone);
      if (tone == level - 1)
        Play(c);
      else
        Stop(c);
    }
    return;
  }
  for (int tone = 0; tone < 3; ++tone) Stop(Channel(d, JET_SOUND_THREAT + tone));
}

// Gear not down near the ground, or the ground ahead within six seconds;
// both wait for an idle voice.
void GroundWarnings(PlayerData* d) {
  // While a voice speaks, nothing below runs and PCW_PULL_UP keeps its last value. A danger that
  // persists is spoken again once the voice falls idle.
  if (d->voiceState != JET_VOICE_IDLE) return;
  const bool gearDown = bPlayerCommon_NoseGearDown_(d) != 0;
  // Level flight counts as well as descent; only a climb holds the warning back. It takes
  // precedence over the terrain check, which is skipped in that frame.
  if (iPlayerCommon_HeightAboveGround_(d) < kGearWarningHeight && fPlayerCommon_VerticalSpeed_(d) <= 0.0f &&
      !gearDown) {
    Speak(d, kVoiceGear);
    return;
  }
  const pelObject& o = d->view.object;
  const int32_t from[3] = {o.x, o.y, o.z};
  int32_t ahead[3] = {o.x, o.y, o.z};
  const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
  // The point is projected along the jet's attitude angles, not along its velocity, and becomes
  // the far end of the terrain ray.
  PELPROJECTPOINT(ahead, angles,
                  fmTrunc_(static_cast<double>(fPlayerCommon_SpeedFeetPerSecond_(d)) * kLookAheadUnitsPerFps));
  // With the gear down, ground ahead is expected on an approach, so neither the voice nor the flag
  // is raised.
  if (TerrainRayCast_(from, ahead, nullptr) != 0 && !gearDown) {
    Speak(d, kVoicePullUp);
    d->controlWord |= PCW_PULL_UP;
  } else {
    d->controlWord &= ~PCW_PULL_UP;
  }
}

void VoiceWarnings(PlayerData* d) {
  // Order sets the priority: each later Speak overwrites voiceState, so when several warnings fall
  // in one frame the last one is tracked.
  GroundWarnings(d);
  // Fuel low speaks over any other voice, once per flight.
  if (!(d->controlWord & PCW_FUEL_LOW_GIVEN) && fPlayerCommon_TotalFuel_(d) < kFuelLow) {
    Speak(d, kVoiceFuel);
    d->controlWord |= PCW_FUEL_LOW_GIVEN;
  }
  // The dispenser's voices interrupt whatever speaks.
  for (const auto& [bit, voice] : {std::pair{PCW_COUNTERMEASURE_RELEASED, kVoiceDecoy}, std::pair{PCW_DISPENSER_EMPTY, kVoiceEmpty}}) {
    // These bits are one-shot requests, cleared as soon as they are spoken. If both are set, the
    // empty dispenser is handled second and becomes the current voice.
    if (!(d->controlWord & bit)) continue;
    // Stopping the voice first makes a second request start it from the beginning.
    Stop(Voice(d, voice));
    Speak(d, voice);
    d->controlWord &= ~bit;
  }
  // The lock is announced once per lock in the missile modes.
  if (d->masterMode == MASTER_MODE_EO || d->masterMode == MASTER_MODE_MSLS) {
    // A lock by either sensor counts, so a lock passing from one to the other without a gap is not
    // announced again.
    const bool locked = ((d->sensors.units[SENSOR_AIR_TO_GROUND].unitFlags |
                          d->sensors.units[SENSOR_AIR_TO_AIR].unitFlags) & UNIT_LOCKED) != 0;
    if (!locked) {
      // Losing the lock rearms the announcement. In other master modes the bit is left untouched.
      d->controlWord &= ~PCW_LOCK_GIVEN;
    } else if (!(d->controlWord & PCW_LOCK_GIVEN)) {
      d->controlWord |= PCW_LOCK_GIVEN;
      Speak(d, kVoiceLock);
    }
  }
}

}  // namespace

const JetSoundOps jetSoundDefaultOps = {smCreateSound_, smPlaySound_, smStopSound_, smIsSoundPlaying_,
                                        smSetSoundFrequency_};
// Every sound call in the jet's sound code goes through this modifiable copy, so replacing its
// entries redirects them all; the constant table remains for restoring it.
JetSoundOps jetSoundOps = jetSoundDefaultOps;

extern "C" {

// Needs d->object to be set, since its owner goes into the request. The channels are made in
// groups, with looping and threeD switched between them, so moving a Create call across a switch
// changes how that channel plays.
void QorPlayer_InitSounds_(PlayerData* d) {
  SoundRequest request{d->object->owner, 0, 1, 1};
  SoundChannel** sounds = d->sounds;
  std::fill(sounds, sounds + 18, nullptr);
  sounds[JET_SOUND_ENGINE] = Create(request, kEngineClass);
  SoundParams full{};
  full.volume = 100.0f;
  full.changes = SOUND_CHANGE_VOLUME;
  if (sounds[JET_SOUND_ENGINE]) jetSoundOps.setFrequency(sounds[JET_SOUND_ENGINE], &full);
  sounds[JET_SOUND_GUN] = Create(request, kGunClass);
  for (int tone = 0; tone < 3; ++tone) sounds[JET_SOUND_THREAT + tone] = Create(request, kThreatClasses[tone]);

  request.looping = 0;
  d->launchSoundTurn = 0;
  for (SoundChannel*& launch : d->launchSounds) launch = Create(request, kLaunchClass);
  sounds[JET_SOUND_AFTERBURNER] = Create(request, kAfterburnerClass);

  request.looping = 1;
  // Stays off for all channels made from here on: breathing, cockpit engine, strain, alarm and
  // voices.
  request.threeD = 0;
  sounds[JET_SOUND_HEAVY_BREATHING] = Create(request, kHeavyBreathingClass);
  sounds[JET_SOUND_BREATHING] = Create(request, kBreathingClass);
  sounds[JET_SOUND_COCKPIT_ENGINE] = Create(request, kCockpitEngineClass);

  // The voices depend on this too: a looping voice would never stop playing, and voiceState would
  // never return to idle.
  request.looping = 0;
  sounds[JET_SOUND_STRAIN] = Create(request, kStrainClasses[0]);
  sounds[JET_SOUND_STRAIN + 1] = Create(request, kStrainClasses[1]);
  sounds[JET_SOUND_ALARM] = Create(request, kAlarmClass);

  d->voiceState = JET_VOICE_IDLE;
  d->controlWord |= PCW_VOICES_ON;
  for (int voice = 0; voice < 6; ++voice) sounds[JET_SOUND_VOICE + voice] = Create(request, kVoiceClasses[voice]);
  d->controlWord &= ~(uint32_t{PCW_FUEL_LOW_GIVEN} | PCW_COUNTERMEASURE_RELEASED | PCW_DISPENSER_EMPTY | PCW_LOCK_GIVEN |
                      PCW_AFTERBURNER_LIGHT);
}

// The camera is only tested for null; without one, neither update runs.
void QorPlayer_ViewUpdate_(PlayerData* d, Camera* camera) {
  if (!d || !camera) return;
  QorPlayer_CockpitSounds_(d);
  QorPlayer_EngineSound_(d);
}

void QorPlayer_CockpitSounds_(PlayerData* d) {
  if (EngineRunning(d)) {
    Play(Channel(d, JET_SOUND_COCKPIT_ENGINE));
  } else {
    Stop(Channel(d, JET_SOUND_COCKPIT_ENGINE));
    Stop(Channel(d, JET_SOUND_ENGINE));
  }
  Breathing(d);
  ThreatTones(d);
  // Must come before VoiceWarnings, whose ground warnings speak only when the state is idle.
  if (d->voiceState != JET_VOICE_IDLE && !Playing(Voice(d, d->voiceState))) d->voiceState = JET_VOICE_IDLE;
  if ((d->controlWord & PCW_VOICES_ON) && !(d->stateBits & PSB_ON_GROUND)) {
    VoiceWarnings(d);
    return;
  }
  if (d->voiceState != JET_VOICE_IDLE) {
    Stop(Voice(d, d->voiceState));
    d->voiceState = JET_VOICE_IDLE;
  }
  // Requests raised on the ground or with the voices off are dropped here, so they are not spoken
  // late after take-off.
  d->controlWord &= ~(PCW_COUNTERMEASURE_RELEASED | PCW_DISPENSER_EMPTY | PCW_LOCK_GIVEN);
}

void QorPlayer_EngineSound_(PlayerData* d) {
  SoundChannel* engine = Channel(d, JET_SOUND_ENGINE);
  SoundParams params{};
  params.volume = static_cast<float>(std::min(d->engineLevel, 100));
  // The factor is 50/255: level 0 gives pitch 50 and level 255 gives 100. Volume is capped at
  // level 100, while pitch goes on rising above it.
  params.pitch = static_cast<float>(d->engineLevel * 0.196078431372549 + 50.0);
  params.changes = SOUND_CHANGE_VOLUME | SOUND_CHANGE_PITCH;
  if (engine) jetSoundOps.setFrequency(engine, &params);
  if (EngineRunning(d))
    Play(engine);
  else
    Stop(engine);
  SoundChannel* light = Channel(d, JET_SOUND_AFTERBURNER);
  // The flag keeps this one-shot sound from starting again when it ends while the flame still
  // burns.
  if (!Playing(light) && d->flameRamp > 0 && d->afterburnerFlame > 0 && !(d->controlWord & PCW_AFTERBURNER_LIGHT)) {
    Play(light);
    d->controlWord |= PCW_AFTERBURNER_LIGHT;
  }
}

}  // extern "C"
