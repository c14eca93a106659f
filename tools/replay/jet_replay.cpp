// Replays a scripted flight of the player's jet and checks that it comes back
// bit for bit: the regression check that keeps the simulation deterministic.
//
// usage: jet_replay <work folder>
//
// 1. In a headless world one Player_Plane starts in the air and flies a
//    scripted minute (throttle and afterburner steps, stick and rudder sweeps,
//    gear, airbrake, wheel brakes) through the controls update in recording
//    mode, one 40 ms frame at a time. After every world tick a 64-bit checksum
//    of the jet's simulated state is kept. The jet starts just inside the
//    mission area's north edge, flying north: it leaves the area, the
//    autopilot turns it back, and it must be inside again before the end.
// 2. The recording is saved; it must be, byte for byte, the recorded-flight
//    file that the format writer makes of the frames sent.
// 3. In a fresh world the saved file is played back, and then a file the
//    writer made under another owner word: every tick's checksum must match.
//
// The work folder receives the jet's flight model, its shape and the
// recordings. Exit status 0 when everything matched.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/startup.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "pel/core/bytes.h"
#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "tools/flightmodel/qor_flightmodel.h"
#include "tools/formats/byte_writer.h"
#include "tools/formats/demo_shapes.h"
#include "tools/formats/net_formats.h"
#include "tools/replay/jet_checksum.h"

#include <unistd.h>

namespace {

constexpr int32_t kFrameMs = 40;
constexpr int kFrames = 60000 / kFrameMs;
constexpr int32_t kShapeRef = 7;
constexpr uint32_t kPlayerNumber = 1;
// The mission area's north edge (z).
constexpr int32_t kAreaNorthEdge = 500 * 65536;

// --- The script ------------------------------------------------------------------

// A triangle wave of the amplitude and period (ms), starting at 0.
int32_t Sweep(int32_t t, int32_t amplitude, int32_t period) {
  const int32_t phase = t % period;
  const int32_t quarter = period / 4;
  if (phase < quarter) return amplitude * phase / quarter;
  if (phase < 3 * quarter) return amplitude - amplitude * (phase - quarter) / quarter;
  return -amplitude + amplitude * (phase - 3 * quarter) / quarter;
}

constexpr uint32_t kGear = 1u << 5, kWheelBrakes = 1u << 6, kAirbrake = 1u << 7, kSwitched = 1u << 8;

qorfmt::RecordedControls ScriptAt(int frame) {
  const int32_t t = frame * kFrameMs;
  qorfmt::RecordedControls c;
  c.deltaMs = kFrameMs;
  c.throttle = t < 5000 ? 60 : t < 10000 ? 100 : t < 15000 ? 102 : t < 20000 ? 104 : t < 35000 ? 80 : t < 52000 ? 0 : 50;
  if (t >= 10000 && t < 14000) c.ailerons = static_cast<int8_t>(Sweep(t - 10000, 20, 2000));
  if (t >= 20000 && t < 30000) c.elevators = static_cast<int8_t>(Sweep(t - 20000, 15, 5000));
  if (t >= 36000 && t < 46000) c.elevators = 30;  // a climb bleeds the speed for the gear
  if (t >= 30000 && t < 35000) c.rudder = static_cast<int8_t>(Sweep(t - 30000, 30, 2500));
  struct Press {
    int32_t at;
    uint32_t bit;
  };
  static constexpr Press kPresses[] = {{36000, kGear},         {37000, kAirbrake}, {40000, kSwitched},
                                       {50000, kGear},         {52000, kWheelBrakes}, {56000, kAirbrake},
                                       {58000, kWheelBrakes}};
  for (const Press& p : kPresses)
    if (p.at == t) c.actions |= p.bit;
  return c;
}

// --- The world ---------------------------------------------------------------------

const PlayerData* g_jet = nullptr;
vnTickFunction g_worldTick = nullptr;
std::vector<uint64_t>* g_sums = nullptr;
// The ticks at which the return to the mission area began and ended (-1: not
// yet).
int g_returnStart = -1, g_returnEnd = -1;

// The world's tick, then the jet's checksum.
void TickAndSum(int32_t tickMs) {
  g_worldTick(tickMs);
  const int tick = static_cast<int>(g_sums->size());
  if (g_jet->autopilot.apMode == AP_RETURN && g_returnStart < 0) g_returnStart = tick;
  if (g_jet->autopilot.apMode != AP_RETURN && g_returnStart >= 0 && g_returnEnd < 0) g_returnEnd = tick;
  g_sums->push_back(qortool::JetChecksum(g_jet));
}

uint32_t g_startTime = 36000000;

// A headless world with one jet set up as a theatre library sets it up.
class World {
 public:
  explicit World(std::vector<uint64_t>* sums) {
    _pelRestoreAll();
    _pelSetBitsPerPixel(32);
    _mvInitialiseTheThreeDeeLibrary();
    OM_ModuleLinks links{};
    ok_ = _OM_InitObjectManager(&links) == 1 && OM_bCreateStringRef_(kShapeRef, qorfmt::kDemoJetFile) == 1;
    if (!ok_) return;
    missionGetGlobals_()->missionStartTime = &g_startTime;
    const uint16_t jetClass = OM_CreateClass_(&playerPlaneClass);
    jet_ = _OM_idCreateObject(jetClass);
    _OM_MakeActive(jet_);
    PlayerSetupBlock b{};
    b.playerNumber = kPlayerNumber;
    b.side = 1;
    b.position[0] = 1 << 24;
    b.position[1] = -304800;  // 10000 ft
    b.position[2] = kAreaNorthEdge - 60000;  // three seconds inside
    b.angles[0] = static_cast<uint16_t>(-555);  // the nose 3.05 degrees up: level at 400 kt
    b.initialSpeed = 400;
    b.shape = kShapeRef;
    b.reportObject = OM_NO_OBJECT;
    OM_Send(jet_, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), 0);
    data_ = p_PlayerCommon_PlayerData_(jet_);
    ok_ = data_ && vnFindPlayerByKey_(data_);
    g_jet = data_;
    g_sums = sums;
    g_worldTick = vnState.tick;
    vnState.tick = TickAndSum;
  }
  ~World() {
    vnState.tick = g_worldTick;
    _OM_CleanUp(1);  // the jet's Kill leaves the lockstep list
    OM_CleanStringRefs_();
    missionGetGlobals_()->missionStartTime = nullptr;
    _pelRestoreAll();
  }
  bool ok() const { return ok_; }
  const PlayerData* jet() const { return data_; }

  // One frame: the local controls go out, then the lockstep layer runs the
  // time that passed.
  void Frame(const qorfmt::RecordedControls& f) {
    Controls controls{};
    std::memcpy(controls.tag, "CTRLV1", 7);
    controls.throttle = f.throttle;
    controls.ailerons = f.ailerons;
    controls.elevators = f.elevators;
    controls.rudder = f.rudder;
    controls.actions = f.actions;
    controls.selections = f.selections;
    _Network_SendControlsUpdate(data_, &controls, f.deltaMs);
    _vnUpdatePlayers(f.deltaMs);
  }

 private:
  bool ok_ = false;
  ObjectId jet_ = OM_NO_OBJECT;
  PlayerData* data_ = nullptr;
};

bool WriteBytes(const std::string& name, const qorfmt::Bytes& bytes) { return qorfmt::SaveBytes(name, bytes); }

qorfmt::Bytes ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return qorfmt::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Plays a recorded-flight file back in a fresh world; its checksums.
std::vector<uint64_t> PlayBack(const char* name) {
  std::vector<uint64_t> sums;
  World world(&sums);
  if (!world.ok()) return {};
  _iNetwork_InitialiseLocalPlayer();
  _Network_SetPlaybackFilename(name);
  for (int frame = 0; frame < kFrames; ++frame) world.Frame(qorfmt::RecordedControls{kFrameMs});
  _iNetwork_InitialiseLocalPlayer();
  return sums;
}

// The first tick at which two runs differ, or -1.
int FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return static_cast<int>(i);
  return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <work folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const qorfmt::Bytes shape = qorfmt::DemoJet();
  if (!fmw::WriteFiles(folder, fmw::DescriptionFiles(fmw::kQorBase, fmw::QorDescription(), fmw::QorStandingConditions())) ||
      !WriteBytes(folder + "/" + qorfmt::kDemoJetFile, shape) || ::chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot prepare %s\n", argv[0], folder.c_str());
    return 1;
  }

  // 1. The recorded flight.
  std::vector<qorfmt::RecordedControls> frames;
  std::vector<uint64_t> recorded;
  {
    World world(&recorded);
    if (!world.ok()) {
      std::fprintf(stderr, "%s: the jet could not be set up\n", argv[0]);
      return 1;
    }
    _iNetwork_InitialiseLocalPlayer();
    _bNetwork_RecordMission(1);
    for (int frame = 0; frame < kFrames; ++frame) {
      frames.push_back(ScriptAt(frame));
      world.Frame(frames.back());
    }
    const PlayerData* d = world.jet();
    std::printf("after %d s: %.0f ft, %.0f kt, gear lever %d, airbrake %d, wheel brakes %d, state bits %04x\n",
                kFrames * kFrameMs / 1000, d->state.position[2], d->state.trueAirspeedKnots, d->inputs.gearLever[0],
                d->inputs.speedBrake, d->wheelBrakes, d->stateBits);
    // 2. Saved as the writer writes it.
    _Network_SaveRecordBuffer("flight.rec");
  }
  vnCloseRecordStream_(netRecording.held, nullptr);
  netRecording.held = nullptr;
  if (g_returnStart < 0 || g_returnEnd < 0) {
    std::fprintf(stderr, "%s: the flight did not leave the mission area and come back\n", argv[0]);
    return 1;
  }
  std::printf("out of the mission area from tick %d, back inside at tick %d\n", g_returnStart, g_returnEnd);
  std::printf("recorded %zu ticks, last checksum %016llx\n", recorded.size(),
              static_cast<unsigned long long>(recorded.empty() ? 0 : recorded.back()));
  if (recorded.size() != static_cast<size_t>(kFrames)) {
    std::fprintf(stderr, "%s: %zu world ticks for %d frames\n", argv[0], recorded.size(), kFrames);
    return 1;
  }

  const qorfmt::Bytes saved = ReadBytes("flight.rec");
  if (saved.size() < 56) {
    std::fprintf(stderr, "%s: the recording was not saved\n", argv[0]);
    return 1;
  }
  const uint32_t capacity = pelGet32(saved.data() + 4), growth = pelGet32(saved.data() + 8);
  const uint32_t owner = pelGet32(saved.data() + 48 + 4);
  if (qorfmt::WriteRecordedFlight(frames, owner, capacity, growth) != saved) {
    std::fprintf(stderr, "%s: the saved recording differs from the recorded-flight writer's file\n", argv[0]);
    return 1;
  }
  std::printf("the saved recording is the writer's file (%zu bytes)\n", saved.size());

  // 3. Both files played back.
  if (!WriteBytes("writer.rec", qorfmt::WriteRecordedFlight(frames, owner + 1, capacity, growth))) return 1;
  for (const char* name : {"flight.rec", "writer.rec"}) {
    const std::vector<uint64_t> played = PlayBack(name);
    const int differs = FirstDifference(recorded, played);
    if (differs >= 0) {
      std::fprintf(stderr, "%s: playing back %s: tick %d differs (%zu ticks played)\n", argv[0], name, differs,
                   played.size());
      return 1;
    }
    std::printf("%s played back: %zu ticks match\n", name, played.size());
  }
  return 0;
}
