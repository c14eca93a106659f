// Mission launch and the flight: the game start and mission load, the
// loading screen and its progress, the flight window procedure and frame,
// the end of a flight with its results, and the in-flight reload.
#pragma once

#include <cstdint>

#include "devices/devices.h"
#include "engine/player/player_data.h"
#include "engine/controls/controls.h"
#include "engine/view/game_view.h"
#include "frontend/common/go_screen_ids.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/shell/go_fonts.h"
#include "platform/win32_types.h"
#include "theatres/mission.h"

// Texture and load modes of a mission load.
constexpr int32_t GO_LOAD_NO_MODE = 0;  // the device has no current mode: 32-bit textures after the load
constexpr int32_t GO_LOAD_8BIT = 1;
constexpr int32_t GO_LOAD_32BIT = 2;

// One entry of the armament table: a player aircraft and its loadout.
struct GoArmamentEntry {
  uint32_t id;  // 0xFFFF: no entry
  ArmamentConfiguration configuration;
};
static_assert(sizeof(GoArmamentEntry) == 76, "the armament table's entries are 76 bytes");
constexpr int32_t GO_ARMAMENT_ENTRIES = 256;
constexpr uint32_t GO_NO_ENTRY = 0xFFFF;

// What was loaded last, for the reload test.
struct GoLoadedMission {
  char MISFile[64];
  char DLLFile[64];
  int32_t MissionNumber;
  int32_t mode;
  int32_t index;
  int32_t players;
};

// The values of FlightState the front end acts on.
enum : uint8_t {
  FlightFlying = 0,
  FlightPaused = 1,
  FlightRestart = 2,
  FlightEnd = 3,
  FlightRefuel = 10,
  FlightEjectEnd = 11,
  FlightEjectCaptured = 12,
  FlightEjectRecovered = 13,
  FlightAircraftLost = 14,
};

// The idle tick the main loop sends, and the end timer's id.
constexpr UINT GO_MSG_IDLE_TICK = 0x9000;
constexpr UINT_PTR GO_END_TIMER = 2;
constexpr UINT GO_END_TIMER_MS = 10000;
constexpr uint32_t GO_FADE_MS = 5000;

// Game start and mission load.
extern HMODULE goTheatreLibrary;
extern GoLoadedMission goLoadedMission;
extern ObjectId goLocalPlayerId;
extern uint32_t goLocalSquadron;
extern pelDeviceRecord* goRenderDevice;
extern pelDisplayMode* goRenderMode;
extern int32_t goDeviceBits;
extern GameView goGameView;
extern Controls goControls;
extern uint32_t* goFlightTimeCounter;
extern GoArmamentEntry goArmamentTable[GO_ARMAMENT_ENTRIES];
extern ArmamentConfiguration goFlightLoadout;

int32_t goStartGame(HWND window, const GoMissionInfo* mission, int32_t networkGame, uint32_t networkGameId,
                    int32_t noGroundCollision, int32_t noHits, int32_t players, int32_t index);
int32_t goLoadMission(const GoMissionInfo* mission, int32_t players, int32_t index, int32_t mode);
int32_t goOpenRenderDevice(HWND window, const char* deviceName, const char* modeName);
int32_t goRestoreFrontEnd(HWND window);
int32_t goSetFlightLoadout(const ArmamentConfiguration* configuration);
int32_t goSetFlightTimeCounter(uint32_t* counter);
int32_t goFindDataFile(void* context, char* prefix, const char* folder, const char* fileName);
// Whether the id names a live object, read through the object manager's
// links as a theatre library reads them.
bool goIsLiveObject(ObjectId id);

// Loading screen and progress.
extern int32_t goLoadingDrawn;
int32_t goScreenLoading(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goLoadingProgress(int32_t percentage);
void goDeviceProgress(pelSurface* surface, float percentage);
uint32_t goModulateColour(uint32_t a, uint32_t b);
int32_t goDeviceFillGradient(pelSurface* surface, const RECT* rectangle, uint32_t left, uint32_t right);
int32_t goDeviceTextWidth(const GoFont* font, const char* text);
int32_t goDeviceDrawText(pelSurface* surface, int32_t flags, const GoFont* font, uint32_t colour, int32_t x,
                         int32_t y, const char* text);
// The loading screen's pictures, given back when the front end closes.
void goFreeLoadingPictures();

// The flight window procedure and frame.
extern uint32_t goFrameClock;
extern int32_t goFrameClockStarted;
extern uint32_t goPreviousFrameTime;
extern uint32_t goTimeSimulated;
extern uint32_t goTimeHandedOut;
extern int32_t goFlightPaused;
extern uint32_t goFadeStart;
extern int32_t goFadeRunning;  // goFadeStart holds the start of the fade under way
extern int32_t goEndTimerStarted;
extern int32_t goFlightCDTrack;
LRESULT goFlightWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
uint32_t goFlightFrame();
int32_t goBeginFlight(HWND window, int32_t players, uint32_t waypointCount, int32_t (*waypoints)[3],
                      void* instantSetup, int32_t cdTrack);
// Drops the keyboard and mouse messages waiting in the queue.
void goDropInputMessages();

// End of flight, results and in-flight reload.
int32_t goEndFlight(HWND window);
int32_t goStoreMissionResult(GameView* view, ObjectId id, const GoMissionInfo* description,
                             const GoMissionInfo* nextDescription, GoCampaignMission* record,
                             GoCampaignMission* nextRecord);
int32_t goSuspendForReload(HWND window);
int32_t goResumeFlight(HWND window);
int32_t goReloadMission(HWND window);

// The command-line launch: flies one mission of a theatre library straight
// after start-up. 1 when the flight began. Without a device name the pilot's
// device is used, or the software device in a 640 x 480 mode when the pilot
// has none; the device may be named by its plug-in's file name too.
struct GoFlyRequest {
  int32_t requested;
  char library[256];
  char missionFile[256];
  int32_t number;
  char device[256];  // empty: none given
  char mode[256];
};
extern GoFlyRequest goFlyRequest;
int32_t goFlyFromCommandLine(HWND window, const char* library, const char* missionFile, int32_t number,
                             const char* device, const char* mode);
