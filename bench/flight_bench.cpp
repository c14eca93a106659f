// The speed of a real flight, headless, through the program's own path (as
// `qor --fly`): each theatre's demo mission loaded through its theatre
// library on the software device, the jet held where the mission's objects
// crowd the view, and
//   BM_FlightFrame   one in-flight frame: the world's tick, the drawing and
//                    the present into the headless screen, on devsoft and
//                    devsofthalf at 640 x 480 x 8 and 1024 x 768 x 32;
//   BM_WorldTick     the world's tick alone (_OM_DoAI(40)) with the live
//                    objects filled up to 2,000 by generated vehicles and
//                    aircraft;
//   BM_MissionLoad   from the fly request after start-up (the mission load
//                    with its loading screen) to the end of the first frame;
//   BM_FlatLandscape the landscape frame alone (flat-shaded, nothing on it),
//                    for comparison with the full frame.
// Each figure is the time of one; nothing asserts a speed. The run ends with
// the peak resident memory of the whole process. Run it in the
// build's program folder's parent or anywhere: it works in the program's
// folder, where the theatre libraries and the demo missions are.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ai/plane.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/objects.h"
#include "engine/objects/startup.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/player/player_flight.h"
#include "engine/units/ground/land.h"
#include "engine/view/game_view.h"
#include "frontend/program/go_startup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/common/go_program.h"
#include "frontend/program/quit_helper.h"
#include "frontend/shell/go_display.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"
#include "platform/clock.h"
#include "platform/dynlib.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "tools/render_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kTile = 65536;
constexpr int kWarmUpTicks = 12;        // frames before the measured ones
constexpr double kHeightFeet = 1500.0;  // the jet's height over the ground
constexpr int32_t kStandOffTiles = 5;   // south of the crowd's middle
constexpr int kInView = 100;            // objects in view in a measured frame

const char* const kTheatres[][2] = {
    {"SARN-MAP.dll", "SARN.MIS"}, {"VELT-MAP.dll", "VELT.MIS"}, {"ORIM-MAP.dll", "ORIM.MIS"}, {"TESK-MAP.dll", "TESK.MIS"}};

DWORD g_now = 1000;
DWORD FakeNow() { return g_now; }

// What a run does on each frame, after the warm-up; false ends the flight.
using Work = bool (*)(int tick);

struct Run {
  Work work = nullptr;
  int ticks = 0;
  bool finished = false;  // the flight was told to end
  bool ended = false;     // back in the front end's window procedure
  Clock::time_point requested, firstFrame;
  int32_t spotX = 0, spotZ = 0;  // where the jet is held
  int inView = 0;                // the objects ahead of it
  bool fillView = false;         // generated objects make up 100 in view
};
Run g_run;
benchmark::State* g_state = nullptr;

int Generate(int count, bool ahead, bool crowded = false);

PlayerData* Jet() { return p_PlayerCommon_PlayerData_(goLocalPlayerId); }

// The position of each live object with a 3D object of its own.
std::vector<const pelObject*> LiveObjects() {
  std::vector<const pelObject*> out;
  auto add = [&](int heapIndex) {
    const OM_HeapEntry& e = _OM_HandlerHeap[heapIndex];
    if (!e.objectClass || !e.data) return;
    if (const GameObject3D* g = OM_Object3DOf(e.data)) out.push_back(&g->object);
  };
  for (int i = 0; i < OM_ActiveCount; ++i) add(i);
  for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i) add(i);
  return out;
}

// Picks the square of 16 x 16 tiles holding most of the mission's objects;
// the jet is held south of its middle, looking north at it.
void ChooseSpot() {
  const std::vector<const pelObject*> objects = LiveObjects();
  constexpr int32_t kSquare = 16 * kTile;
  int best = -1;
  for (const pelObject* a : objects) {
    const int32_t cx = a->x, cz = a->z;
    int n = 0;
    for (const pelObject* b : objects) n += std::abs(b->x - cx) < kSquare / 2 && std::abs(b->z - cz) < kSquare / 2;
    if (n > best) best = n, g_run.spotX = cx, g_run.spotZ = cz - kStandOffTiles * kTile;
  }
  }

// The objects ahead within 40 degrees either side and 30 tiles.
int CountInView() {
  int n = 0;
  for (const pelObject* o : LiveObjects()) {
    const double dx = o->x - g_run.spotX, dz = o->z - g_run.spotZ;
    n += dz > 0 && dz < 30.0 * kTile && std::abs(dx) < dz * 0.84;
  }
  return n;
}

// Holds the jet over the spot, level, heading north, with its rates stopped.
void HoldJet() {
  PlayerData* d = Jet();
  if (!d) return;
  AircraftState& s = d->state;
  const double ground = -static_cast<double>(HeightAt(g_run.spotX, g_run.spotZ)) * FM_FEET_PER_UNIT;
  s.position[0] = static_cast<float>(g_run.spotZ * FM_FEET_PER_UNIT);
  s.position[1] = static_cast<float>(-g_run.spotX * FM_FEET_PER_UNIT);
  s.position[2] = static_cast<float>(ground + kHeightFeet);
  s.pitch = s.bank = s.heading = 0.0f;
  s.rollRate = s.pitchRate = s.yawRate = 0.0f;
  fmBuildAttitude_(&s);
}

LRESULT Flying(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool tick = message == GO_MSG_IDLE_TICK;
  if (tick) {
    ++g_run.ticks;
    g_now += goGameView.state == FlightEnd ? 250 : 40;
    if (g_run.ticks == 2) {
      ChooseSpot();
      // The mission's own crowd, made up to the frame's 100 objects in view.
      if (g_run.fillView) Generate(std::max(0, kInView - CountInView()), true);
      g_run.inView = CountInView();
    }
    if (g_run.ticks >= 2 && !g_run.finished) HoldJet();
    if (g_run.ticks > kWarmUpTicks && !g_run.finished && !g_run.work(g_run.ticks)) {
      g_run.finished = true;
      goGameView.state = FlightEnd;
    }
    if (g_run.ticks > 100000) SendMessageA(window, WM_DESTROY, 0, 0);  // never hang the run
  }
  const LRESULT result = goFlightWindowProc(window, message, wParam, lParam);
  if (tick && g_run.ticks == 1) g_run.firstFrame = Clock::now();
  // Back in the front end: close the program as a person does, answering
  // Yes to the exit question that closing the window asks.
  if (!g_run.ended && GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(goWindowProc)) {
    g_run.ended = true;
    qortest::PostCloseAndAnswerYes(window);
  }
  return result;
}

void TakeOver(const char* text, intptr_t value) {
  if (std::strcmp(text, "goSetupInterface 7") == 0) g_run.requested = Clock::now();
  if (std::strcmp(text, "goFlyFromCommandLine") == 0 && value == 1)
    SetWindowLongPtrA(goWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Flying));
}

// One flight of a theatre's day mission in a mode on a device, from start-up
// to the front end's end; false when it did not fly.
bool Fly(int theatre, const char* device, const char* mode, Work work, bool fillView = false) {
  // A freshly set-up library for each run, as at a program's start.
  _pelRestoreAll();
  _pelSetRenderFunctions(0);
  pelGenericFillerSaved = {};
  _pelSetBitsPerPixel(32);
  _mvInitialiseTheThreeDeeLibrary();

  g_run = Run{};
  g_run.work = work;
  g_run.fillView = fillView;
  g_now = 1000;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  goTraceHook = TakeOver;
  goFlyRequest = GoFlyRequest{};
  goFlyRequest.requested = 1;
  std::strcpy(goFlyRequest.library, kTheatres[theatre][0]);
  std::strcpy(goFlyRequest.missionFile, kTheatres[theatre][1]);
  goFlyRequest.number = 0;
  std::strncpy(goFlyRequest.device, device, sizeof goFlyRequest.device - 1);
  std::strncpy(goFlyRequest.mode, mode, sizeof goFlyRequest.mode - 1);
  std::string line;
  WinMain(nullptr, nullptr, line.data(), SW_SHOW);
  goTraceHook = nullptr;
  goFlyRequest = GoFlyRequest{};
  _pelDebugOff();
  _pelRestoreAll();
  return g_run.ended && g_run.ticks > kWarmUpTicks;
}

struct Device {
  const char* name;
  const char* mode;
};
const Device kDevices[] = {
    {"devsoft", "640x480 (8 Bit)"},
    {"devsoft", "1024x768 (32 Bit)"},
    {"devsofthalf", "640x480 (8 Bit)"},
    {"devsofthalf", "1024x768 (32 Bit)"},
};

// One in-flight frame per iteration: the iterations run between idle ticks.
void BM_FlightFrame(benchmark::State& state) {
  const Device& d = kDevices[state.range(1)];
  state.SetLabel(std::string(kTheatres[state.range(0)][1]) + " " + d.name + " " + d.mode);
  g_state = &state;
  const bool flew = Fly(static_cast<int>(state.range(0)), d.name, d.mode, [](int) { return g_state->KeepRunning(); }, true);
  if (!flew) {
    state.SkipWithError("the flight did not start");
    return;
  }
  state.counters["in_view"] = g_run.inView;
}

// Makes up to `count` objects (three vehicles driving to a waypoint for
// each aircraft in transit): in rows ahead of the jet's spot, inside its
// view; or round the crowd's middle, crowded within about 10 km or spread
// over about 42 km square. The number made.
int Generate(int count, bool ahead, bool crowded) {
  const uint16_t landId = _OM_GetClassId("Land"), planeId = _OM_GetClassId("Plane"),
                 dummyId = _OM_GetClassId("Dummy");
  if (landId == 0xFFFF || planeId == 0xFFFF || dummyId == 0xFFFF) return 0;
  const int32_t cx = g_run.spotX, cz = g_run.spotZ + kStandOffTiles * kTile;
  // One waypoint for them all, on the ground at the crowd's middle.
  const ObjectId waypoint = _OM_idCreateObject(dummyId);
  if (waypoint != OM_NO_OBJECT) {
    int32_t at[3] = {cx, HeightAt(cx, cz), cz};
    uint8_t block[12];
    std::memcpy(block, at, sizeof block);
    OM_Send(waypoint, OMSlot::Setup, reinterpret_cast<OM_Word>(block), 0);
  }
  // The shapes of the mission's own vehicle and fighters.
  const uint32_t shape = planeShapeHandle_("QOR_AI_1.3DW");
  const int32_t carShape = OM_GetStringRef_("SCOUTCAR.3DW");
  int made = 0;
  for (int i = 0; made < count && OM_ActiveCount + OM_BenignCount < OM_MAX_OBJECTS && i < 4 * OM_MAX_OBJECTS; ++i) {
    int32_t x, z;
    if (ahead) {
      // Rows of ten a quarter tile apart, from two tiles ahead.
      x = g_run.spotX + (i % 10 - 5) * kTile / 4;
      z = g_run.spotZ + 2 * kTile + (i / 10) * kTile / 2;
    } else if (crowded) {
      // Growing squares of 8 x 8 round the middle: most within 10 km.
      const int32_t ring = 1 + i / 64, step = i % 64;
      x = cx + ((step % 8) - 4) * ring * kTile / 2;
      z = cz + ((step / 8) - 4) * ring * kTile / 2;
    } else {
      // Spread over the 64 x 64 tiles (about 42 km square) round the middle.
      const uint32_t h = static_cast<uint32_t>(i + 7) * 2246822519u;
      x = cx + static_cast<int32_t>(h % (64u * 1024u)) * (kTile / 1024) - 32 * kTile;
      z = cz + static_cast<int32_t>((h >> 7) % (64u * 1024u)) * (kTile / 1024) - 32 * kTile;
    }
    // A scatter of up to half a tile each way, the same on every run: a
    // mission's units do not stand on a grid.
    const uint32_t h = static_cast<uint32_t>(i + 1) * 2654435761u;
    x += static_cast<int32_t>(h % kTile) - kTile / 2;
    z += static_cast<int32_t>((h >> 8) % kTile) - kTile / 2;
    ObjectId id = OM_NO_OBJECT;
    if (i % 4 != 3) {
      LandSetupBlock b{};
      b.destination = waypoint;
      b.x = x;
      b.y = HeightAt(x, z);
      b.z = z;
      b.shape = static_cast<uint32_t>(carShape);
      id = _OM_idCreateObject(landId);
      if (id == OM_NO_OBJECT) break;
      OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), 0);
    } else {
      PlaneSetupBlock b{};
      b.side = 1;
      b.mode = PLANE_MODE_TRANSIT;
      b.target = waypoint;
      b.skill = 100;
      b.position[0] = x;
      b.position[1] = HeightAt(x, z) - 150000;
      b.position[2] = z;
      b.controller = b.homeRunway = b.leader = OM_NO_OBJECT;
      b.shape = shape;
      uint8_t bytes[PLANE_SETUP_BYTES];
      planeWriteSetupBlock_(&b, bytes);
      id = _OM_idCreateObject(planeId);
      if (id == OM_NO_OBJECT) break;
      OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(bytes), 0);
    }
    if (!OM_IsLive(id)) continue;
    _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)));
    _OM_MakeActive(id);
    ++made;
  }
  return made;
}

int g_made = 0;
bool g_crowded = false;

// The world's tick alone, with the objects filled up to the limit (spread,
// or crowded: second argument 1), in a 640 x 480 x 8 flight.
void BM_WorldTick(benchmark::State& state) {
  g_state = &state;
  g_made = 0;
  g_crowded = state.range(1) != 0;
  const bool flew = Fly(static_cast<int>(state.range(0)), "devsoft", "640x480 (8 Bit)", [](int) {
    g_made = Generate(OM_MAX_OBJECTS, false, g_crowded);
    _OM_DoAI(40);  // the new objects join the ticked ones
    for (auto _ : *g_state) _OM_DoAI(40);
    return false;
  });
  if (!flew) {
    state.SkipWithError("the flight did not start");
    return;
  }
  state.SetLabel(std::string(kTheatres[state.range(0)][1]) + (g_crowded ? " crowded" : " spread"));
  state.counters["generated"] = g_made;
  state.counters["live"] = OM_MAX_OBJECTS;
}

// From the fly request after start-up to the end of the first frame.
void BM_MissionLoad(benchmark::State& state) {
  for (auto _ : state) {
    const bool flew = Fly(static_cast<int>(state.range(0)), "devsoft", "1024x768 (32 Bit)", [](int) { return false; });
    if (!flew) {
      state.SkipWithError("the flight did not start");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(g_run.firstFrame - g_run.requested).count());
  }
  state.SetLabel(kTheatres[state.range(0)][1]);
}

// The landscape alone, flat-shaded with nothing on it, from the sea towards
// the hills.
void BM_FlatLandscape(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  const auto bits = static_cast<int32_t>(state.range(2));
  qortool::FrameRenderer renderer;
  std::string error;
  if (!renderer.Open("VELT", bits, width, height, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const qortool::RenderPose pose{256 * kTile, -250000, 505 * kTile, 1500, 0x8000, 0};
  for (auto _ : state) renderer.Render(pose);
}

}  // namespace

BENCHMARK(BM_FlightFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldTick)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissionLoad)->DenseRange(0, 3)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatLandscape)->Args({640, 480, 8})->Args({1024, 768, 32})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The program's own folder holds the theatre libraries, the missions and
  // the game's data; its settings go to a folder of the run's own.
  char here[4096];
  if (!getcwd(here, sizeof here)) return 1;
  char settings[] = "/tmp/flight_bench.XXXXXX";
  if (!mkdtemp(settings)) return 1;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("XDG_RUNTIME_DIR", settings, 1);
  plat::SetRegistryFolderForTesting(settings);
  plat::SetMessageBoxSink([](const char*, const char*, UINT) { return IDOK; });
  plat::SetTickSourceForTesting(FakeNow);
  if (chdir(plat::ProgramDir().c_str()) != 0) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The most memory the runs held at once (all flights, all devices).
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0)
    std::printf("peak resident memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  plat::SetTickSourceForTesting(nullptr);
  if (chdir(here) != 0) return 1;
  return 0;
}
