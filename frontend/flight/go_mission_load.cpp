// Game start and mission load: the render device and display mode chosen by
// name, the mission loaded through its theatre library (or reloaded in place
// when the same mission is flown again), the player slots and the armament
// table, the device opened and the full-screen game view created; and the
// display given back to the front end after a flight.
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/loader/loader.h"
#include "engine/net/network.h"
#include "engine/objects/startup.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/player_common.h"
#include "engine/sound/sound.h"
#include "engine/view/input/input_handler.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/renderer_links.h"
#include "frontend/common/go_program_neighbours.h"
#include "frontend/shell/go_cd.h"
#include "frontend/flight/go_flight.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "pel/core/state.h"
#include "pel/scene/maths.h"
#include "pel/shape/object_draw.h"
#include "pel/shape/remap.h"
#include "platform/cursor.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/window.h"

// Takes the program from the front end into a loaded mission and back. goStartGame finds the
// pilot's device and mode to learn the colour depth, has goLoadMission load or reload the mission,
// and only then lets goOpenRenderDevice give up the front end's surfaces, which the loading bar
// needs until that point. goRestoreFrontEnd later undoes that step. The theatre library and
// goLoadedMission outlive the flight, so the same mission can start again without a full load. The
// loadout and the flight-time counter have to be set before goStartGame.
HMODULE goTheatreLibrary = nullptr;
// What the open library holds. It is filled only after a load has passed its checks and blanked by
// FreeTheatre, and goLoadMission compares against it to decide on a reload.
GoLoadedMission goLoadedMission{};
ObjectId goLocalPlayerId = OM_NO_OBJECT;
uint32_t goLocalSquadron = 0;
// Held open from goOpenRenderDevice to goRestoreFrontEnd and null otherwise; goRenderMode points
// into this device's mode list and is cleared along with it.
pelDeviceRecord* goRenderDevice = nullptr;
pelDisplayMode* goRenderMode = nullptr;
// The chosen mode's depth, or 0 when the device reports no current mode. It picks the kind of load
// and also how far goLoadingProgress fills the bar.
int32_t goDeviceBits = 0;
GameView goGameView{};
uint32_t* goFlightTimeCounter = nullptr;
// Used entries are packed at the front, and the rest carry GO_NO_ENTRY as their id.
GoArmamentEntry goArmamentTable[GO_ARMAMENT_ENTRIES] = {};
ArmamentConfiguration goFlightLoadout{};
OM_ModuleLinks goObjectLinks{};

namespace {

constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x8;

using FileInfoFn = decltype(&missionGetFileInfo_);
using LoadFn = decltype(&_missionLoad);
using ReloadFn = decltype(&_missionReloadMission);
using ChangeTexturesFn = decltype(&_missionChangeTextures);
using CleanFn = decltype(&_missionClean);
using NoDitherFn = void (*)(void);

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
  // A null module gives null, so callers treat a library that is not loaded like one that lacks
  // the function.
  return module ? reinterpret_cast<Fn>(GetProcAddress(module, name)) : nullptr;
}

// The progress callback the theatre library calls; its result is not used.
void LoadingProgress(int32_t percentage) { goLoadingProgress(percentage); }

// The launching screen becomes current again, then the OK box shows the
// text (a format filled with the argument) under its caption.
template <typename... Args>
void Box(int32_t text, Args... args) {
  goSetScreen(goReturnScreen);
  const HMODULE strings = goDataModule();
  const char* format = goGetString(strings, text);
  char filled[512];
  // Text without arguments goes through "%s", so a percent sign in it is printed and not read as a
  // format.
  if constexpr (sizeof...(args) == 0)
    std::snprintf(filled, sizeof filled, "%s", format ? format : "");
  else
    std::snprintf(filled, sizeof filled, format ? format : "", args...);
  // The caption is the string after the text: Box(28) shows string 28 under string 29.
  goMessageBox(goWindow, goGetString(strings, text + 1), filled);
}

// Null never matches, not even another null, so a mission without names is not taken for the
// loaded one.
bool SameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The device of that name from a fresh enumeration; every other device
// found is closed at once.
pelDeviceRecord* ChooseDevice(const char* name) {
  _pelResetGetNextDevice();
  pelDeviceRecord* chosen = nullptr;
  while (pelDeviceRecord* device = _pelGetNextDevice(nullptr)) {
    // The first match stays open and passes to the caller, who must close it. The loop still runs
    // to the end, so that later devices, namesakes included, are closed.
    if (!chosen && SameText(device->header.name, name))
      chosen = device;
    else
      pelCloseDevice(device);
  }
  return chosen;
}

pelDisplayMode* FindMode(pelDeviceRecord* device, const char* name) {
  for (pelDisplayMode* m = device ? device->header.modes : nullptr; m; m = m->next)
    if (SameText(m->name, name)) return m;
  return nullptr;
}

// A theatre library is named by a plain file name: it is loaded from the
// program's folder only, as that name maps there.
bool LibraryOpens(const char* name) {
  if (!name || !*name || std::strpbrk(name, "/\\:")) return false;
  const std::string path = plat::LibraryPathFor(name);
  if (path.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

void CopyName(char (&out)[64], const char* text) {
  // Cleared first and copied one byte short, so the name always ends in a zero. A name of 64
  // characters or more is cut and will not equal the full one later, which leads to a fresh load
  // and not a reload.
  std::memset(out, 0, sizeof out);
  if (text) std::strncpy(out, text, sizeof out - 1);
}

void ClearSlots(MissionSlotTable* slots) {
  std::memset(slots->active, 0, sizeof slots->active);
}

// The single player always flies slot 0 of a reloaded mission.
void ReloadSlots(MissionSlotTable* slots) {
  ClearSlots(slots);
  slots->localSlot = 0;
  slots->active[0] = 1;
  slots->parameter[0] = 0;
}

// Frees the theatre library loaded last with its mission, objects and all
// 3D-library memory. False when the library would not go.
bool FreeTheatre() {
  // Nothing loaded counts as success, which lets the first flight through.
  if (!goTheatreLibrary) return true;
  // The mission's clean-up is code inside the library, so it has to run, and sounds and objects
  // have to go, before FreeLibrary unmaps it.
  if (CleanFn clean = Export<CleanFn>(goTheatreLibrary, "_missionClean")) clean();
  smDestroySounds_();
  _OM_CleanUp(0);
  const BOOL freed = FreeLibrary(goTheatreLibrary);
  // Forgotten even when FreeLibrary fails, so the old handle is not used again.
  goTheatreLibrary = nullptr;
  goLoadedMission = GoLoadedMission{};
  _mvInitialiseTheThreeDeeLibrary();
  return freed != FALSE;
}

// Slots of a multiplayer game: each network player takes the first free slot
// of its squadron. False (after the box) when its squadron has none left.
bool AssignNetworkSlots(const GoMissionInfo* mission, const MissionInfoEntry& entry, MissionSlotTable* slots,
                        int32_t index) {
  // The count comes from the mission file, so it is held to the slots the record has room for.
  const uint32_t count = std::min<uint32_t>(entry.slotCount, MISSION_MAX_SLOTS);
  NetPlayerRecord player;
  // Ids start at 1, and the first one without a player ends the loop.
  for (uint32_t i = 1; _GetPlayerFromID(i, &player); ++i) {
    const int32_t squadron = static_cast<int32_t>(player.squadron);
    uint32_t slot = 0;
    // Squadrons count from 1 in the player record and from 0 in the slot word. With slot words 0,
    // 0, 1, two players of squadron 1 get slots 0 and 1, and one of squadron 2 gets slot 2.
    while (slot < count && (entry.slots[slot].slotWord != static_cast<uint32_t>(squadron - 1) ||
                            slots->active[slot] == 1))
      ++slot;
    if (slot == count) {
      Box(217, mission->MISFile);
      return false;
    }
    slots->active[slot] = 1;
    goTrace("Slot %d activated", slot);
    // Keeps the player's network id with the slot, which is how BuildArmamentTable finds the
    // player's stores again.
    slots->parameter[slot] = i;
    goTrace("Slot %d's multiplayer ID is %d", static_cast<intptr_t>(i));
    // index counts from 0 and the ids from 1, so index 2 is player 3.
    if (i == static_cast<uint32_t>(index) + 1) {
      slots->localSlot = slot;
      goLocalSquadron = entry.slots[slot].slotWord;
      goTrace("Made myself slot %d", slot);
    }
  }
  return true;
}

void BuildArmamentTable(const MissionSlotTable& slots, int32_t players) {
  int32_t j = 0;
  if (players <= 1) {
    // A single player needs no network record: the loadout comes from goSetFlightLoadout and the
    // id from the load just done.
    goArmamentTable[0] = GoArmamentEntry{goLocalPlayerId, goFlightLoadout};
    j = 1;
  } else {
    NetPlayerRecord player;
    for (int32_t s = 0; s < MISSION_MAX_SLOTS; ++s) {
      // Free slots and players who can no longer be found are passed over without leaving a gap in
      // the table.
      if (!slots.active[s] || !_GetPlayerFromID(slots.parameter[s], &player)) continue;
      goArmamentTable[j].id = slots.objectId[s];
      // The stores are copied as raw bytes, so the build stops if the two layouts ever differ in
      // size.
      static_assert(sizeof player.armament == sizeof(ArmamentConfiguration));
      std::memcpy(&goArmamentTable[j].configuration, player.armament, sizeof(ArmamentConfiguration));
      ++j;
    }
  }
  for (; j < GO_ARMAMENT_ENTRIES; ++j) goArmamentTable[j].id = GO_NO_ENTRY;
}

}  // namespace

bool goIsLiveObject(ObjectId id) {
  // There is no table before the first full load, and then no id is live.
  if (!goObjectLinks.idTable) return false;
  const OM_IdEntry& e = goObjectLinks.idTable[OM_SlotOf(id)];
  // A slot can be used again for another object, so the serial has to match too; an old id then
  // fails although its slot is filled.
  return e.serial == OM_SerialOf(id) && e.heapIndex != OM_NULL_HEAP_INDEX;
}

int32_t goLoadMission(const GoMissionInfo* mission, int32_t players, int32_t index, int32_t mode) {
  if (!mission) return 0;
  auto info = std::make_unique<MissionFileInfo>();
  auto slots = std::make_unique<MissionSlotTable>();
  std::memset(slots.get(), 0, sizeof *slots);
  PELINITRND(7);
  _MapView_SetDllFile(mission->DLLFile);

  // A reload needs the same files, mission number, mode and index, and a single player. A change
  // of colour depth alone changes the mode and forces a full load.
  const bool reload = goTheatreLibrary && SameText(mission->MISFile, goLoadedMission.MISFile) &&
                      SameText(mission->DLLFile, goLoadedMission.DLLFile) &&
                      mission->MissionNumber == goLoadedMission.MissionNumber && mode == goLoadedMission.mode &&
                      index == goLoadedMission.index && players <= 1;
  if (reload) {
    smDestroySounds_();
    _OM_CleanUp(1);
    // Null links here: goObjectLinks keeps what the full load set up.
    _OM_InitObjectManager(nullptr);
    const ReloadFn reloadMission = Export<ReloadFn>(goTheatreLibrary, "_missionReloadMission");
    if (!reloadMission) {
      Box(38);
      return 0;
    }
    ReloadSlots(slots.get());
    goLocalPlayerId = reloadMission(slots.get(), LoadingProgress);
    _GameView_SetLocalPlayerID(goLocalPlayerId);
  } else {
    // The old theatre has to be gone, its objects included, before the object manager starts
    // afresh and another library is mapped.
    if (!FreeTheatre()) {
      Box(32);
      return 0;
    }
    _OM_InitObjectManager(&goObjectLinks);
    // The file is tried first, and LoadLibraryExA runs only when it opens.
    if (!LibraryOpens(mission->DLLFile) ||
        !(goTheatreLibrary = LoadLibraryExA(mission->DLLFile, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH))) {
      Box(44, mission->DLLFile ? mission->DLLFile : "");
      return 0;
    }
    // From here on a failure leaves the library open but goLoadedMission blank, and the next full
    // load frees it through FreeTheatre.
    const FileInfoFn fileInfo = Export<FileInfoFn>(goTheatreLibrary, "missionGetFileInfo_");
    if (!fileInfo) {
      Box(34);
      return 0;
    }
    if (!mission->MISFile || !fileInfo(mission->MISFile, info.get())) {
      Box(36);
      return 0;
    }
    // The record holds 25 missions of 256 slots: a larger count in the file
    // reads no further than that.
    const uint32_t missions = std::min<uint32_t>(info->missionCount, MISSION_MAX_MISSIONS);
    // Negative numbers are caught before the cast would turn them into large ones. With 6
    // missions, 5 is the last valid number.
    if (mission->MissionNumber < 0 || static_cast<uint32_t>(mission->MissionNumber) >= missions) {
      Box(18, mission->MissionNumber);
      return 0;
    }
    const MissionInfoEntry& entry = info->missions[mission->MissionNumber];
    ClearSlots(slots.get());
    goTrace("I'm player %d of %d", index);
    if (players <= 1) {
      goTrace("Singleplayer detected", 0);
      // A single player's index is the slot itself, so it is checked before it is used to index
      // the tables.
      if (index < 0 || index >= MISSION_MAX_SLOTS) {
        Box(217, mission->MISFile);
        return 0;
      }
      slots->localSlot = static_cast<uint32_t>(index);
      slots->active[index] = 1;
      goLocalSquadron = entry.slots[index].slotWord;
    } else {
      goTrace("Multiplayer detected", 0);
      if (!AssignNetworkSlots(mission, entry, slots.get(), index)) return 0;
    }
    const LoadFn load = Export<LoadFn>(goTheatreLibrary, "_missionLoad");
    if (!load) {
      Box(38);
      return 0;
    }
    // Fills the slot table's mission, reports progress through the callback and returns the local
    // player's object. That id is tested twice: for being none at all, and for naming an object
    // that is alive.
    goLocalPlayerId = load(mission->MISFile, mission->MissionNumber, slots.get(), LoadingProgress, mode);
    if (goLocalPlayerId == OM_NO_OBJECT) {
      Box(237, mission->MISFile);
      return 0;
    }
    if (!goIsLiveObject(goLocalPlayerId)) {
      Box(235);
      return 0;
    }
    _GameView_SetLocalPlayerID(goLocalPlayerId);
    // Only for a mode with its lowest bit set, and once the renderer has a palette to map the
    // shapes to.
    if ((mode & 1) && goRendererLinks.palette)
      PELREMAPALLSHAPES(reinterpret_cast<const pelPalette*>(*goRendererLinks.palette));
    // Written last, so a load that failed on the way is not mistaken for one that can be reloaded.
    CopyName(goLoadedMission.MISFile, mission->MISFile);
    CopyName(goLoadedMission.DLLFile, mission->DLLFile);
    goLoadedMission.MissionNumber = mission->MissionNumber;
    goLoadedMission.mode = mode;
    goLoadedMission.index = index;
    goLoadedMission.players = players;
  }
  // Both paths meet here, because the table needs goLocalPlayerId, which either one has just set.
  BuildArmamentTable(*slots, players);
  if (players >= 2) PELDISABLEEFFOBJ();
  return 1;
}

int32_t goStartGame(HWND window, const GoMissionInfo* mission, int32_t networkGame, uint32_t networkGameId,
                    int32_t noGroundCollision, int32_t noHits, int32_t players, int32_t index) {
  // A provisional depth, replaced once the pilot's mode is found.
  goDeviceBits = 8;
  goFrameClockStarted = 0;
  goSelectJoystick();
  // Brings back the pointer that the launch has hidden. The screen itself was already switched by
  // the box.
  auto fail = [] {
    while (ShowCursor(TRUE) < 0) {
    }
    return 0;
  };

  // Opened here only to learn the depth. It is closed before the load, and goOpenRenderDevice
  // looks it up again by name.
  pelDeviceRecord* device = ChooseDevice(goPilot.Driver);
  if (!device) {
    Box(28, goPilot.Driver);
    return fail();
  }
  pelDisplayMode* mode = FindMode(device, goPilot.Resolution);
  if (!mode) {
    pelCloseDevice(device);
    Box(30, goPilot.Resolution);
    return fail();
  }
  // Read before the device is closed, since the mode belongs to it.
  goDeviceBits = device->currentMode ? static_cast<int32_t>(mode->depth) : 0;
  pelCloseDevice(device);

  if (goPilot.Sound3D)
    smEnableAll3D_();
  else
    smDisableAll3D_();
  smSetQuality_(goPilot.SoundQuality == 0 ? 1 : 0);
  // Zero stands for no open CD device, so one that did not open is tried again at the next start.
  if (goCDDevice)
    goCDFadeOut(window, goCDDevice, 0);
  else
    goCDDevice = static_cast<uint32_t>(goCDOpen(window));

  int32_t loaded = 0;
  if (goDeviceBits == 0) {
    loaded = goLoadMission(mission, players, index, GO_LOAD_NO_MODE);
    // Asked for whether or not the load succeeded; with no library open, Export gives null and the
    // call is skipped.
    if (auto change = Export<ChangeTexturesFn>(goTheatreLibrary, "_missionChangeTextures")) change(2);
  } else if (goDeviceBits == 8) {
    loaded = goLoadMission(mission, players, index, GO_LOAD_8BIT);
    if (loaded && goPilot.DitheringIn8Bit == 0)
      if (auto noDither = Export<NoDitherFn>(goEngineModule, "rendererNoDither_")) noDither();
  } else {
    // Every depth other than 0 and 8, 16 bits for example, takes the 32-bit load.
    loaded = goLoadMission(mission, players, index, GO_LOAD_32BIT);
  }
  if (!loaded) return fail();

  // Comes after the load, so a mission that fails to load leaves the front end's pictures and
  // display as they were.
  goOpenRenderDevice(window, goPilot.Driver, goPilot.Resolution);
  _bGAMEVIEWInitialiseFullScreenOnly(window, &goGameView);
  goGameView.controls = &goControls;
  SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&goGameView));
  _GAMEVIEWSelectID(&goGameView, goLocalPlayerId);
  _bGVInputHandler_CallKeyFunction(124, nullptr, &goGameView);
  smAttachMike_(goGameView.camera);
  smGotoRenderQuality_(window);

  // Looks at the lowest bit alone: 1 and 3 switch the option on, 2 does not.
  auto bit = [](int32_t value, int n) { return static_cast<uint32_t>(value & 1) << n; };
  // Clears bits 5 to 16. Bit 5 is put back at once and 6 to 15 come from the settings below, but
  // 16 stays clear until goStartInstantAction sets it.
  uint32_t options = goGameView.options & ~(0xFFFu << 5);
  options |= goGameView.options & (1u << 5);  // the cockpit bit is set at flight start
  options |= bit(goPilot.Clouds, 6) | bit(goOptions.textures, 7) | bit(goPilot.PerspectiveCorrection, 8) |
             bit(goPilot.SpriteSmoothing, 9) | bit(goPilot.LensFlare, 10) | bit(goPilot.GroundShadows, 11) |
             bit(goOptions.groundObjects, 12) | bit(goOptions.objects, 13) | bit(goPilot.Lights, 14) |
             bit(goPilot.Roads, 15);
  goGameView.options = options;

  rendererSetMipmapping_(goPilot.MipMapping);
  rendererSoftwareBilinear_(goPilot.BilinearFiltering);
  goGameView.viewDistance = static_cast<uint8_t>(goPilot.Attenuation);
  goGameView.volume = static_cast<uint32_t>(goPilot.FXVolume);
  goGameView.multiplayer = static_cast<uint32_t>(networkGame);
  goGameView.chatGameId = networkGameId;
  goGameView.playerFlagA = static_cast<uint32_t>(noGroundCollision);
  goGameView.playerFlagB = static_cast<uint32_t>(noHits);
  return 1;
}

int32_t goOpenRenderDevice(HWND window, const char* deviceName, const char* modeName) {
  goRenderDevice = ChooseDevice(deviceName);
  goRenderMode = FindMode(goRenderDevice, modeName);
  // The pictures and surfaces go first, then the display mode, so the front end has let go of the
  // screen before the device opens on the window.
  goFreeBackground(&goBackgroundSetT);
  goFreeBackground(&goBackgroundSet);
  goFreeBackground(&goBackgroundSetL);
  goFreeBackground(&goBackgroundSetEnd);
  goReleaseSurfaces();
  goRestoreDisplayMode(window);
  if (!goRenderDevice) return 1;
  pelOpenDevice(goRenderDevice, window);
  rendererMissionLoadedInitialisation_();
  // Set before the display mode, so progress reported during that call is already drawn. Both
  // functions are optional for a device.
  if (goRenderDevice->setProgressCallback) goRenderDevice->setProgressCallback(goRenderDevice, goDeviceProgress);
  if (goRenderDevice->setDisplayMode) goRenderDevice->setDisplayMode(goRenderDevice, goRenderMode, renderer_palette);
  return 1;
}

int32_t goRestoreFrontEnd(HWND window) {
  // No device means there is no flight to come back from, so a second call changes nothing.
  if (!goRenderDevice) return 0;
  // A null mode gives the display up while the device is still open to do it.
  if (goRenderDevice->setDisplayMode) goRenderDevice->setDisplayMode(goRenderDevice, nullptr, nullptr);
  pelCloseDevice(goRenderDevice);
  goRenderDevice = nullptr;
  goRenderMode = nullptr;
  // The view's surface went with the device.
  if (goGameView.camera) goGameView.camera->surface = nullptr;
  PELSETBITSPERPIXEL(16);
  // The 16-bit display has to be back before the start picture is shown and the backgrounds are
  // built again.
  goSetDisplayMode(window, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, 16);
  goShowPictureZoom(GO_START_PICTURE);
  const uint32_t tint = goCheatMode ? 0xFFFF4444u : 0u;
  // Rebuilds the four sets that goOpenRenderDevice freed, all with the same tint.
  goBuildBackground(&goBackgroundSetT, goOptions.background[1], goOptions.foreground[1], tint);
  goBuildBackground(&goBackgroundSet, goOptions.background[0], goOptions.foreground[0], tint);
  goBuildBackground(&goBackgroundSetL, goOptions.background[2], goOptions.foreground[2], tint);
  goBuildBackground(&goBackgroundSetEnd, "END.TGA", "FOREGROUNDL.TGA", tint);
  return 1;
}

int32_t goSetFlightLoadout(const ArmamentConfiguration* configuration) {
  // Copied by value, so the caller's record may change afterwards. Null keeps the loadout set
  // before.
  if (configuration) goFlightLoadout = *configuration;
  return 1;
}

int32_t goSetFlightTimeCounter(uint32_t* counter) {
  // Keeps the address and not the value, so the counter has to outlive the flight;
  // goStartInstantAction passes one inside goPilot. Null detaches it and returns 0.
  goFlightTimeCounter = counter;
  return counter ? 1 : 0;
}

int32_t goFindDataFile(void* context, char* prefix, const char* folder, const char* fileName) {
  if (!context || !prefix || !folder || !fileName) return 0;
  // Opened only to see that it is there, and closed at once. The prefix is emptied on success and
  // left as it was on failure.
  const HFILE file = _lopen(fileName, OF_READ);
  if (file == HFILE_ERROR || file == 0) return 0;
  _lclose(file);
  prefix[0] = '\0';
  return 1;
}
