// Start-up, the main loop and shutdown of the program.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/loader/loader.h"
#include "engine/objects/message_table.h"
#include "engine/objects/startup.h"
#include "engine/sound/sound.h"
#include "engine/controls/controls.h"
#include "engine/view/input/input_handler.h"
#include "engine/view/render/renderer_links.h"
#include "theatres/engine_links.h"
#include "frontend/program/go_startup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/movie/go_intro.h"
#include "frontend/lobby/go_join_host.h"
#include "frontend/lobby/go_lobby.h"
#include "frontend/lobby/go_net.h"
#include "frontend/setup/go_pc_setup.h"
#include "frontend/common/go_program.h"
#include "frontend/home/go_home.h"
#include "frontend/screens/go_launch.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_cd.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_transition.h"
#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/scene/maths.h"
#include "platform/clock.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/window.h"

// goSelectJoystick initialises this before it asks for the joystick count or selects one.
Controls goControls{};

// The first index picks the AND plane (0) or the XOR plane (1), with one 16-bit word for each of
// 32 rows. The second plane lists only its first 16 rows; the rest are zero by initialisation.
// goCreateCursor reads both.
const uint16_t goCursorPattern[2][32] = {
    {0x7FFF, 0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F,
     0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {0x0000, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7800,
     0x7000, 0x6000, 0x4000, 0x0000, 0x0000},
};

namespace {

// What the engine writes its globals' addresses into.
void* keshLinks[11];

}  // namespace

// Has to run before goParseCommandLine, which only overrides single values. In both name tables
// index 0 serves goBackgroundSet, 1 goBackgroundSetT and 2 goBackgroundSetL, as goSetupInterface
// reads them.
void goDefaultOptions() {
  static const char* const backgrounds[3] = {"BACKGROUND.TGA", "BACKGROUNDT.TGA", "BACKGROUNDL.TGA"};
  static const char* const foregrounds[3] = {"FOREGROUND.TGA", "FOREGROUNDT.TGA", "FOREGROUNDL.TGA"};
  goOptions = GoOptions{};
  for (int i = 0; i < 3; ++i) {
    std::strcpy(goOptions.background[i], backgrounds[i]);
    std::strcpy(goOptions.foreground[i], foregrounds[i]);
  }
  std::strcpy(goOptions.movie, "NEW_03.AVI");
  goOptions.cdTrack = 2;
  goOptions.textures = 1;
  goOptions.groundObjects = 1;
  goOptions.objects = 1;
}

namespace {

// The next whitespace-separated token, cut to 255 characters; false at the end.
bool NextToken(const char*& p, char (&token)[GO_NAME_SIZE]) {
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (!*p) return false;
  size_t n = 0;
  // The loop runs to the end of the token even when the buffer is full, so the tail of a long
  // token is dropped and not returned as the next one. A token of 300 characters stores 255 and
  // moves p by 300.
  for (; *p && !std::isspace(static_cast<unsigned char>(*p)); ++p)
    if (n < GO_NAME_SIZE - 1) token[n++] = *p;
  token[n] = '\0';
  return true;
}

// The leading optionally signed decimal digits, 0 without any; held within
// the range of a 32-bit integer.
int32_t LeadingInteger(const char* text) {
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  // Holding the sum at INT32_MAX + 1 stops it from overflowing however many digits follow, yet
  // leaves room for the lowest negative value. "-2147483648" reaches 2147483648 and is negated
  // exactly; without the sign the clamp below brings it down to 2147483647.
  for (; *text >= '0' && *text <= '9'; ++text) value = std::min<int64_t>(value * 10 + (*text - '0'), INT32_MAX + 1LL);
  value = negative ? -value : value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool Readable(const char* name) {
  const HFILE file = _lopen(name, OF_READ);
  // A handle of 0 counts as a failure as well as HFILE_ERROR.
  if (file == HFILE_ERROR || file == 0) return false;
  _lclose(file);
  return true;
}

// Both numbers are text numbers in the data library, so that library must be open. The caption
// comes first here, the reverse of MessageBoxA's order.
void Failure(HWND owner, int32_t caption, int32_t text) {
  const HMODULE strings = goDataModule();
  MessageBoxA(owner, goGetString(strings, text), goGetString(strings, caption), MB_OK | MB_ICONERROR);
}

// Waiting messages go first, and the idle tick is sent only when the queue is empty. With
// goIdleFlag clear the loop sleeps in WaitMessage and does not spin. WM_QUIT is not dispatched;
// its wParam becomes the program's exit code.
int32_t MainLoop(HWND window) {
  MSG message{};
  for (;;) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return static_cast<int32_t>(message.wParam);
      TranslateMessage(&message);
      DispatchMessageA(&message);
    } else if (goIdleFlag) {
      // The idle tick goes to whichever procedure holds the window now.
      auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
      if (procedure) procedure(window, GO_MSG_IDLE, 0, 0);
    } else {
      WaitMessage();
    }
  }
}

// Called after MainLoop while the window still exists, because several steps take its handle.
// Users of a resource go before the resource, and globals are reset as their objects go, so that
// another run in the same process does not meet stale pointers.
void Shutdown(HWND window) {
  // A network still open, however the program came to end, stops its
  // receive threads (joined) before anything they reach goes.
  _CloseMultiPlayer();
  // A flight still running gives its device and world back.
  if (goRenderDevice) {
    // The entry can be null, hence the test. The call needs the device still open, so it comes
    // before pelCloseDevice.
    if (goRenderDevice->setDisplayMode) goRenderDevice->setDisplayMode(goRenderDevice, nullptr, nullptr);
    pelCloseDevice(goRenderDevice);
    goRenderDevice = nullptr;
    goRenderMode = nullptr;
    // The view's surface went with the device.
    if (goGameView.camera) goGameView.camera->surface = nullptr;
  }
  SetWindowLongPtrA(window, GWL_USERDATA, 0);
  _p_GVInputHandler_ActivateGameView(nullptr);
  _GAMEVIEWDispose(&goGameView);
  goGameView = GameView{};
  goFreeLoadingPictures();
  goAVIRelease();
  // The objects of a flight, or of a load that failed, go before the
  // library's memory does.
  _OM_CleanUp(1);
  if (goTheatreLibrary) {
    // The address is looked up and called before FreeLibrary, since the function's code leaves
    // memory with the library. A library without this export is simply unloaded.
    if (auto clean = reinterpret_cast<void (*)(void)>(GetProcAddress(goTheatreLibrary, "_missionClean"))) clean();
    FreeLibrary(goTheatreLibrary);
    goTheatreLibrary = nullptr;
    goLoadedMission = GoLoadedMission{};
  }
  // Once WinMain has set releaseData.keep, the data library is given back here and no longer by
  // that guard.
  if (goDataFile) {
    goDataFile->release(goDataFile);
    goDataFile = nullptr;
  }
  goFreeBackground(&goBackgroundSetT);
  goFreeBackground(&goBackgroundSet);
  goFreeBackground(&goBackgroundSetL);
  goFreeBackground(&goBackgroundSetEnd);
  // Releases what is left in the front end's allocator in one step. The pointers cleared below are
  // dead from here on, so they are set to null and not freed one by one.
  goFreeAll();
  // The screens, fonts and texts went with the allocator.
  goFontLarge = goFontNormal = goFontSmall = goFontTiny = nullptr;
  goResetStringRing();
  goScreenList = nullptr;
  goCurrentScreen = -1;
  goActiveWidget = nullptr;
  goOKBoxState = GoMessageBoxState{};
  goYesNoBoxState = GoMessageBoxState{};
  // The lobby's lists and widgets went too.
  goNetGames = goNetPlayers = nullptr;
  goNetJoinList = nullptr;
  for (GoScrollList*& l : goNetHostMissionLists) l = nullptr;
  for (GoScrollList*& l : goNetHostInstantLists) l = nullptr;
  for (GoScrollList*& l : goNetClientMissionLists) l = nullptr;
  for (GoScrollList*& l : goNetClientInstantLists) l = nullptr;
  goNetHostMissionChat = goNetHostInstantChat = goNetClientMissionChat = goNetClientInstantChat = nullptr;
  // Counterpart of goSaveSystemVolumes in goStartFrontEnd, done while sound is still open.
  goRestoreSystemVolumes(&goPilot);
  smSoundClose_();
  PELRESTOREALL();
  if (goEngineModule) FreeLibrary(goEngineModule);
  goEngineModule = nullptr;
  if (goCursor) DestroyCursor(goCursor);
  goCursor = nullptr;
  goCloseDirectDraw(window);
  // A null window handle asks for all windows to be repainted, now that the program has let go of
  // the display.
  InvalidateRect(nullptr, nullptr, TRUE);
}

}  // namespace

// Returns the value just set, not the previous one. MainLoop looks at the flag each time the queue
// runs empty.
uint8_t goSetIdleTick(uint8_t on) { return goIdleFlag = on; }

// Adds physical memory and page file and compares the sum with 200 x 1024 x 1024 bytes. 128 MB
// plus 64 MB gives 0, 128 MB plus 128 MB gives 1. WinMain treats 0 as a warning the user may pass
// over.
int32_t goCheckMemory() {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  return status.dwTotalPhys + status.dwTotalPageFile >= 209715200u ? 1 : 0;
}

// Looks for "+set name value" and skips other tokens. A later setting replaces an earlier one, but
// a refused value leaves what was there: "+set cdtrack 5 +set cdtrack 40" ends with 5, as 40 lies
// outside 2 to 11. The result is 1 even for null text or a setting cut short.
int32_t goParseCommandLine(const char* text) {
  if (!text) return 1;
  char token[GO_NAME_SIZE], name[GO_NAME_SIZE], value[GO_NAME_SIZE];
  const char* p = text;
  while (NextToken(p, token)) {
    if (std::strcmp(token, "+set") != 0) continue;
    if (!NextToken(p, name)) break;
    // The name is checked before a value is taken, so an unknown name cannot swallow the next
    // setting. In "+set foo +set cdtrack 5" the second "+set" is still recognised.
    const bool known = !std::strcmp(name, "bg") || !std::strcmp(name, "fg") || !std::strcmp(name, "avi") ||
                       !std::strcmp(name, "cdtrack") || !std::strcmp(name, "textures") ||
                       !std::strcmp(name, "groundobjects") || !std::strcmp(name, "objects");
    // After an unknown name the next token is read as an ordinary one.
    if (!known) continue;
    if (!NextToken(p, value)) break;
    if (!std::strcmp(name, "bg") || !std::strcmp(name, "fg")) {
      // The value has been consumed by now, so an unreadable file leaves the earlier names in
      // place and parsing goes on behind it.
      if (!Readable(value)) continue;
      // Only "bg" and "fg" get here, so the first letter tells them apart. The one file given
      // replaces all three variants.
      auto& names = name[0] == 'b' ? goOptions.background : goOptions.foreground;
      for (auto& n : names) std::strcpy(n, value);
    } else if (!std::strcmp(name, "avi")) {
      if (Readable(value)) std::strcpy(goOptions.movie, value);
    } else if (!std::strcmp(name, "cdtrack")) {
      const int32_t track = LeadingInteger(value);
      if (track >= 2 && track <= 11) goOptions.cdTrack = track;
    } else if (!std::strcmp(name, "textures")) {
      // A value without leading digits counts as 0, so "+set textures off" stores 0.
      goOptions.textures = LeadingInteger(value);
    } else if (!std::strcmp(name, "groundobjects")) {
      goOptions.groundObjects = LeadingInteger(value);
    } else {
      goOptions.objects = LeadingInteger(value);
    }
  }
  return 1;
}

// Builds both planes in temporary buffers at the system cursor size and places the 16 by 32
// pattern in their top left corner. Shutdown destroys the cursor returned here.
HCURSOR goCreateCursor(HINSTANCE instance) {
  // The pattern needs 16 pixels by 32 rows; a smaller system size is raised.
  const int32_t width = std::max(GetSystemMetrics(SM_CXCURSOR), 16) & ~7;
  const int32_t height = std::max(GetSystemMetrics(SM_CYCURSOR), 32);
  // The width was rounded down to a multiple of 8, so this division is exact. A 32 by 32 cursor
  // takes 4 bytes a row and 128 bytes a plane.
  const uint32_t rowBytes = static_cast<uint32_t>(width / 8);
  const uint32_t bytes = rowBytes * static_cast<uint32_t>(height);
  auto* andPlane = static_cast<uint8_t*>(goAlloc(bytes));
  auto* xorPlane = static_cast<uint8_t*>(goAlloc(bytes));
  // AND bits of 1 with XOR bits of 0 leave the screen unchanged. This fill therefore makes
  // whatever lies outside the pattern transparent on larger cursors.
  std::memset(andPlane, 0xFF, bytes);
  std::memset(xorPlane, 0x00, bytes);
  for (uint32_t row = 0; row < 32; ++row) {
    // The high byte goes first because a cursor row starts at the top bit of its first byte;
    // 0x3FFF is stored as 3F FF.
    andPlane[row * rowBytes] = static_cast<uint8_t>(goCursorPattern[0][row] >> 8);
    andPlane[row * rowBytes + 1] = static_cast<uint8_t>(goCursorPattern[0][row]);
    xorPlane[row * rowBytes] = static_cast<uint8_t>(goCursorPattern[1][row] >> 8);
    xorPlane[row * rowBytes + 1] = static_cast<uint8_t>(goCursorPattern[1][row]);
  }
  // The hot spot is the top left pixel. CreateCursor makes its own copy of the planes, so both
  // buffers can be freed straight after.
  HCURSOR cursor = CreateCursor(instance, 0, 0, width, height, andPlane, xorPlane);
  goFree(andPlane);
  goFree(xorPlane);
  return cursor;
}

// Returns 1 whatever the loads gave. It has to run before goSetupInterface copies goFontNormal
// into the style. The fonts belong to the allocator, so Shutdown only clears these pointers.
int32_t goLoadFonts() {
  goFontLarge = goLoadFont("ZURICHLARGE.TGA");
  goFontNormal = goLoadFont("ZURICH.TGA");
  goFontSmall = goLoadFont("ZURICHSMALL.TGA");
  goFontTiny = goLoadFont("ZURICHTINY.TGA");
  return 1;
}

// Asks only when exactly two joysticks are found: Yes keeps the current choice, No selects index
// 1. Any other count gives 1 without a question, and 0 means that the controls did not start or
// the selection failed.
int32_t goSelectJoystick() {
  if (!bControls_Initialise_(&goControls)) return 0;
  if (uiControls_NumJoysticks_(&goControls) != 2) return 1;
  const HMODULE strings = goDataModule();
  if (MessageBoxA(nullptr, goGetString(strings, 337), goGetString(strings, 336), MB_YESNO) == IDYES) return 1;
  return bControls_SelectJoystick_(&goControls, 1) ? 1 : 0;
}

namespace {

// A surface holding the 640 x 480 picture of that name, or none (also while
// there is no back buffer to show it on).
IDirectDrawSurface* FullPictureSurface(const char* name) {
  if (!name) return nullptr;
  const uint32_t* picture = goLoadPicture(name, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT);
  if (!picture || !goBackSurface) return nullptr;
  // The caller owns this surface and must release it, as both picture functions below do.
  return goMakeSurface(picture, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT);
}

}  // namespace

// Draws into the back surface and presents it with goUpdate. Without a surface nothing is drawn
// and the result is 0.
int32_t goShowPicture(const char* name) {
  IDirectDrawSurface* surface = FullPictureSurface(name);
  if (!surface) return 0;
  goBackSurface->BltFast(0, 0, surface, nullptr, 0);
  goUpdate();
  surface->Release();
  return 1;
}

void goShowBackdropUnderPopup() {
  const GoScreen* s = goFindScreen(goCurrentScreen);
  const bool popup = s && (s->rectangle.right - s->rectangle.left < GO_DISPLAY_WIDTH ||
                           s->rectangle.bottom - s->rectangle.top < GO_DISPLAY_HEIGHT);
  // popup is false when no screen was found, so the tests after it can follow s. Full-size screens
  // leave here too, with nothing drawn.
  if (!popup || !s->background || !s->background->plain || !goBackSurface) return;
  goBlitPicture(goBackSurface, s->background->plain, nullptr, nullptr, 0, 0, GO_COPY);
  goUpdate();
  goPopupDimmed = 0;  // darkened again under the popup
}

// The backdrop has to be presented first so that a popup's transition runs over it. For a
// full-size screen only the transition happens.
void goShowScreenOnBackdrop() {
  goShowBackdropUnderPopup();
  goScreenTransition(goCurrentScreen);
}

// Enlarges the picture from the centre when the surfaces are in video memory; otherwise it is
// copied once at full size, without stretching.
int32_t goShowPictureZoom(const char* name) {
  IDirectDrawSurface* surface = FullPictureSurface(name);
  if (!surface) return 0;
  if (goSurfaceInVideoMemory()) {
    int32_t mx = GO_DISPLAY_WIDTH, my = GO_DISPLAY_HEIGHT;
    do {
      // Each margin shrinks to 0.8 of itself, cut to a whole number: 640, 512, 409, 327, 261
      // across and 480, 384, 307, 245, 196 down. The fourth step is the first with a proper
      // rectangle, from 261,196 to 379,284. The truncation also makes the loop end, since a margin
      // of 1 becomes 0.
      mx = static_cast<int32_t>(mx * 0.8);
      my = static_cast<int32_t>(my * 0.8);
      // The first steps' rectangles are inverted: refused, only presented.
      const RECT target{mx, my, GO_DISPLAY_WIDTH - mx, GO_DISPLAY_HEIGHT - my};
      goBackSurface->Blt(&target, surface, nullptr, 0, nullptr);
      goUpdate();
    } while (mx > 0 && my > 0);
  } else {
    goBackSurface->BltFast(0, 0, surface, nullptr, 0);
    goUpdate();
  }
  // The zoom stops as soon as one margin is 0. The height gets there first, while the width margin
  // is still 1, so the last stretched picture misses a column on each side. These full copies
  // cover it.
  for (int i = 0; i < 3; ++i) {
    goBackSurface->BltFast(0, 0, surface, nullptr, 0);
    goUpdate();
  }
  surface->Release();
  return 1;
}

// The order matters: the mission lists are read before the pilot is placed in the campaign, and
// the backgrounds, fonts and pictures are ready before the screens that receive them are created.
int32_t goSetupInterface(HWND window) {
  goTrace("goSetupInterface 1", 0);
  PlayerArmament_InitialisePylonDatabase_();
  goInstantActionList = goReadMissionList("INSTANTACTIONINFO.TXT");
  goMultiplayerList = goReadMissionList("MULTIPLAYERINFO.TXT");
  goCurrentMultiplayerMission = goMultiplayerList;
  goTrainingList = goReadMissionList("TRAININGINFO.TXT");
  goCurrentTrainingMission = goTrainingList;
  goCampaignList = goReadMissionList("SINGLEPLAYERINFO.TXT");
  goCurrentCampaignMission = goCampaignList;
  goTrace("goSetupInterface 2", 0);

  // The defaults go in first, so goPilot holds usable values on the paths where no pilot file is
  // loaded.
  goDefaultPilot(&goPilot);
  goPilotFileDamaged = false;
  // The main menu remains the choice only if both the last pilot and its current game load; the
  // other outcomes below change it to the pilots screen.
  int32_t first = GO_SCREEN_MAIN_MENU;
  char* last = goGetLastPilot(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION);
  const char* unnamed = goGetString(goDataModule(), 74);
  // No stored name, or one equal to text 74, means there is no pilot to load.
  if (!last || (unnamed && !std::strcmp(last, unnamed))) {
    first = GO_SCREEN_PILOTS;
  } else if (!goLoadPilot(last, &goPilot)) {
    // A damaged file is left for the user to see on the pilots screen, never
    // overwritten here. A pilot whose files are gone (its folder removed
    // since) is not made anew: the pilots screen opens with the pilots there
    // are, and nothing is written before the player saves.
    const bool damaged = goPilotFilesPresent(last);
    if (damaged) {
      // strncpy writes no terminator when the name fills the field, so the last byte is set by
      // hand.
      std::strncpy(goPilot.PlayerName, last, sizeof goPilot.PlayerName - 1);
      goPilot.PlayerName[sizeof goPilot.PlayerName - 1] = '\0';
      goPilot.CurrentGame[0] = '\0';
    }
    goPilotFileDamaged = damaged;
    first = GO_SCREEN_PILOTS;
  } else if (!goLoadGame(&goPilot)) {
    // Only the game is dropped; the pilot loaded just before stays in goPilot.
    goPilot.CurrentGame[0] = '\0';
    first = GO_SCREEN_PILOTS;
  }
  // The name is the caller's to free and is not used past this point. The text in unnamed is not
  // freed here.
  if (last) goFree(last);
  goTrace("goSetupInterface 3", 0);

  // Mission and index go back to the head of the list before goFindCurrentMission, so it does not
  // start from a position left by loading.
  goCurrentCampaignMission = goCampaignList;
  goPilot.CampaignIndex = 0;
  goFindCurrentMission();
  goTrainingIndex = 0;
  goTrace("goSetupInterface 4", 0);

  // These three sets follow the command line's picture names. The end set has fixed names, so
  // "+set bg" does not change it.
  goBuildBackground(&goBackgroundSetT, goOptions.background[1], goOptions.foreground[1], 0);
  goBuildBackground(&goBackgroundSet, goOptions.background[0], goOptions.foreground[0], 0);
  goBuildBackground(&goBackgroundSetL, goOptions.background[2], goOptions.foreground[2], 0);
  goBuildBackground(&goBackgroundSetEnd, "END.TGA", "FOREGROUNDL.TGA", 0);
  goTrace("goSetupInterface 5", 0);

  // Clearing the style leaves null in the slots that the table below does not fill. The font is
  // assigned only after goLoadFonts has set goFontNormal.
  goStyle = GoStyle{};
  goLoadFonts();
  goStyle.font = goFontNormal;
  struct StylePicture {
    int slot;
    const char* name;
    int32_t size[2];
  };
  // The check boxes, radio buttons, scroll bar arrows, list arrows and rocker
  // switches, each in the word its widget reads.
  static const StylePicture pictures[] = {
      {GO_STYLE_CHECKBOX_OFF, "CHECKBOXOFF.TGA", {14, 14}},
      {GO_STYLE_CHECKBOX_ON, "CHECKBOXON.TGA", {14, 14}},
      {GO_STYLE_RADIO_OFF, "RADIOBUTTONOFF.TGA", {15, 15}},
      {GO_STYLE_RADIO_ON, "RADIOBUTTONON.TGA", {15, 15}},
      {GO_STYLE_RADIO_MASK, "RADIOBUTTONMASK.TGA", {15, 15}},
      {GO_STYLE_SCROLL_UP, "SCROLLBARUP.TGA", {12, 12}},
      {GO_STYLE_SCROLL_DOWN, "SCROLLBARDOWN.TGA", {12, 12}},
      {GO_STYLE_SCROLL_LEFT, "SCROLLBARLEFT.TGA", {12, 12}},
      {GO_STYLE_SCROLL_RIGHT, "SCROLLBARRIGHT.TGA", {12, 12}},
      {GO_STYLE_TEXT_LIST_ARROW, "LISTBOXARROW.TGA", {12, 18}},
      {GO_STYLE_LIST_BOX_ARROW, "LISTBOXARROW.TGA", {12, 18}},
      {GO_STYLE_ROCKER_DECREMENT, "ROCKERSWITCHDECREMENT.TGA", {40, 20}},
      {GO_STYLE_ROCKER_OFF, "ROCKERSWITCHOFF.TGA", {40, 20}},
      {GO_STYLE_ROCKER_INCREMENT, "ROCKERSWITCHINCREMENT.TGA", {40, 20}},
  };
  for (const StylePicture& p : pictures) goStyle.pictures[p.slot] = goLoadPicture(p.name, p.size[0], p.size[1]);
  goTrace("goSetupInterface 6", 0);

  struct ScreenEntry {
    GoScreenHandler handler;
    GoBackground* background;
  };
  const ScreenEntry screens[] = {
      {goScreenMainMenu, &goBackgroundSetT},          {goScreenSinglePlayer, &goBackgroundSetT},
      {goScreenMultiplayer, &goBackgroundSetT},       {goScreenPilots, &goBackgroundSetT},
      {goScreenBriefing, &goBackgroundSet},           {goScreenWeapons, &goBackgroundSet},
      {goScreenPilotStatus, &goBackgroundSet},        {goScreenDebriefing, &goBackgroundSet},
      {goScreenNewGame, &goBackgroundSet},            {goScreenInstantSetup, &goBackgroundSet},
      {goScreenInstantWeapons, &goBackgroundSet},     {goScreenInstantDebrief, &goBackgroundSet},
      {goScreenTraining, &goBackgroundSet},           {goScreenDisplaySetup, &goBackgroundSet},
      {goScreenSoundSetup, &goBackgroundSet},         {goScreenProtocolSetup, &goBackgroundSet},
      {goScreenHostMission, &goBackgroundSet},        {goScreenHostMissionWeapons, &goBackgroundSet},
      {goScreenHostInstant, &goBackgroundSet},        {goScreenHostInstantWeapons, &goBackgroundSet},
      {goScreenHostLobbyMission, &goBackgroundSet},   {goScreenHostLobbyInstant, &goBackgroundSet},
      {goScreenJoinGame, &goBackgroundSet},           {goScreenJoinWeapons, &goBackgroundSet},
      {goScreenClientLobbyMission, &goBackgroundSet}, {goScreenClientLobbyInstant, &goBackgroundSet},
      {goScreenPassword, &goBackgroundSet},           {goScreenNetMissionDebrief, &goBackgroundSet},
      {goScreenNetInstantDebrief, &goBackgroundSet},  {goScreenLoading, &goBackgroundSetL},
      {goScreenCredits, &goBackgroundSetEnd},         {goScreenLoadout, &goBackgroundSetL},
      {goScreenOKBox, &goBackgroundSet},              {goScreenYesNoBox, &goBackgroundSet},
  };
  // The create message carries the background in the first parameter and the style in the second.
  // Both are addresses of globals shared between screens, which is why they are filled in above.
  for (const ScreenEntry& s : screens)
    s.handler(window, GO_MSG_CREATE, reinterpret_cast<intptr_t>(s.background), reinterpret_cast<intptr_t>(&goStyle));
  goTrace("goSetupInterface 7", 0);

  goShowPicture(GO_START_PICTURE);
  // Comes last because the screens have to exist before one can be chosen.
  goSetScreen(first);
  return 1;
}

// Returns 0 when the front end is up, or -1 after telling the user that DirectDraw or the display
// mode failed. WinMain still goes through its loop and Shutdown after -1.
int32_t goStartFrontEnd(HWND window) {
  _mvSetupSightAndSound(window, goEngineModule);
  if (!goCreateDirectDraw(0)) {
    Failure(window, 330, 332);
    return -1;
  }
  rendererExternModuleInit_(&goRendererLinks);
  keshExternModuleInit_(keshLinks);
  // The result is ignored, so start-up continues without a joystick. Its question appears before
  // the display mode changes.
  goSelectJoystick();
  PELSETBITSPERPIXEL(16);
  if (!goSetDisplayMode(window, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, 16)) {
    Failure(window, 330, 331);
    return -1;
  }
  PELINITRND(0xFFF1);
  GoSurfaceSet set{};
  goGetSurfaces(0, &set);
  goReadPixelFormat();
  // ShowCursor changes a counter and the cursor is hidden only below zero, so one call may not be
  // enough. WinMain counts back up before its main loop.
  while (ShowCursor(FALSE) >= 0) {}
  goShowPictureZoom(GO_START_PICTURE);
  goSaveSystemVolumes(&goPilot);
  goSetupInterface(window);
  goMouse = GoMouse{};
  return 0;
}

// Returns -1 when it leaves before the window exists, otherwise the exit code from MainLoop. The
// two local guards undo their part on each return, the data library first and the mutex after it,
// in reverse order of declaration.
int32_t WinMain(HINSTANCE instance, HINSTANCE, char* commandLine, int32_t showCommand) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, GO_MUTEX_NAME);
  // CreateMutexA also returns a handle when the name is already in use. Only GetLastError tells
  // the cases apart, and it must be read before another call changes it.
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) {
    if (mutex) CloseHandle(mutex);
    return -1;
  }
  // The mutex stays held for the life of the run; a run inside a longer-lived
  // process (the tests) gives it back on the way out.
  struct Release {
    HANDLE h;
    ~Release() { CloseHandle(h); }
  } release{mutex};

  goDataFile = _pelGetDataFile(GO_DATA_LIBRARY);
  // Leaving before the main loop gives the data library back too.
  struct ReleaseData {
    // Stays false until the window has been created. After that Shutdown needs the library for
    // longer and releases it itself.
    bool keep = false;
    ~ReleaseData() {
      if (!keep && goDataFile) goDataFile->release(goDataFile);
      if (!keep) goDataFile = nullptr;
    }
  } releaseData;
  if (!goDataFile) {
    // The text is a literal because the program's strings are in the very library that failed to
    // open.
    MessageBoxA(nullptr, "Can't open DATAFILE_QOR.DLL", "DLL Error!", MB_OK | MB_ICONERROR);
    return -1;
  }
  if (!goCheckMemory()) {
    const HMODULE strings = goDataModule();
    if (MessageBoxA(nullptr, goGetString(strings, 354), goGetString(strings, 353), MB_OKCANCEL | MB_ICONWARNING) ==
        IDCANCEL) {
      return -1;
    }
  }
  goEngineModule = LoadLibraryA(GO_ENGINE_LIBRARY);
  if (!goEngineModule) {
    MessageBoxA(nullptr, "Can't open PELCORE.DLL", "DLL Error!", MB_OK | MB_ICONERROR);
    return -1;
  }
  stringTableInitLanguage_();
  // Defaults first, then the command line on top; the other way round would wipe the user's
  // settings.
  goDefaultOptions();
  goParseCommandLine(commandLine);
  std::memset(goTypedBuffer, 0, sizeof goTypedBuffer);
  // Made before the class is registered, because the class stores the handle.
  goCursor = goCreateCursor(instance);

  WNDCLASSA windowClass{};
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = goWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = goCursor;
  windowClass.lpszClassName = GO_WINDOW_CLASS;
  RegisterClassA(&windowClass);  // a second run in one process finds it registered
  HWND window = CreateWindowExA(0, GO_WINDOW_CLASS, GO_WINDOW_TITLE, WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
  if (!window) return -1;
  releaseData.keep = true;
  goWindow = window;
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  SetFocus(window);

  const bool started = goStartFrontEnd(window) >= 0;
  if (!started) {
    // The user has already seen the error box. This path does not return early, so MainLoop and
    // Shutdown below still run.
    SendMessageA(window, WM_DESTROY, 0, 0);
  } else {
    std::srand(GetTickCount());
    goSetCDTrack(window, 2);
    // A flight asked for on the command line goes ahead without the intro.
    if (goFlyRequest.requested || goPlayIntroOnce(window) == 0) {
      // A device that is already open is stopped and used again; otherwise one is opened. Playing
      // then starts from either state.
      if (goCDDevice)
        goCDStop(window, goCDDevice);
      else
        goCDDevice = static_cast<uint32_t>(goCDOpen(window));
      goCDPlay(window, goCDDevice);
      goShowScreenOnBackdrop();
      // What start-up could not write (the first start's mark in a read-only
      // settings folder) is said over the first screen; a flight asked for
      // goes ahead without a box.
      if (!goFlyRequest.requested) goSayUnwrittenFile(window);
    }
  }
  goRunning = 1;
  // Undoes the hiding loop in goStartFrontEnd by raising the counter until it is no longer
  // negative.
  while (ShowCursor(TRUE) < 0) {}
  // A requested flight starts only if the front end came up, and before the first message is taken
  // by MainLoop.
  if (started && goFlyRequest.requested)
    goFlyFromCommandLine(window, goFlyRequest.library, goFlyRequest.missionFile, goFlyRequest.number,
                         goFlyRequest.device, goFlyRequest.mode);
  const int32_t code = MainLoop(window);
  Shutdown(window);
  goRunning = 0;
  // The window goes with the process; a run inside a longer-lived process
  // removes it without calling on the screens that are gone.
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
  DestroyWindow(window);
  goWindow = nullptr;
  return code;
}
