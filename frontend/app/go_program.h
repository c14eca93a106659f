// The program around the toolkit: start-up, the main loop and shutdown, the
// front end's window procedure with its typed words, and the registry values.
#pragma once

#include <cstdint>

#include "frontend/shell/go_fonts.h"
#include "frontend/shell/go_pictures.h"
#include "frontend/shell/go_screens.h"
#include "platform/mci.h"
#include "platform/win32_types.h"

// Fixed start-up names.
inline constexpr const char* GO_MUTEX_NAME = "Qor: Halvane";
inline constexpr const char* GO_WINDOW_CLASS = "Qor Halvane";
inline constexpr const char* GO_WINDOW_TITLE = "Qor Halvane";
inline constexpr const char* GO_DATA_LIBRARY = "datafile_qor.dll";
inline constexpr const char* GO_ENGINE_LIBRARY = "pelcore.dll";
inline constexpr const char* GO_START_PICTURE = "INSTALL.TGA";
// The product key of the registry values.
inline constexpr const char* GO_REG_MAKER = "Kro";
inline constexpr const char* GO_REG_TITLE = "Qor: Halvane";
inline constexpr const char* GO_REG_VERSION = "1.00.000";

// Screen ids the shell itself names.
constexpr int32_t GO_SCREEN_MAIN_MENU = 17;
constexpr int32_t GO_SCREEN_PILOTS = 18;
constexpr int32_t GO_SCREEN_CREDITS = 25;
constexpr int32_t GO_SCREEN_TRAINING = 97;

// Names of 255 characters at most, zero-terminated.
constexpr int32_t GO_NAME_SIZE = 256;

// The command line's options.
struct GoOptions {
  char background[3][GO_NAME_SIZE];  // plain, T, L
  char foreground[3][GO_NAME_SIZE];
  char movie[GO_NAME_SIZE];
  int32_t cdTrack;
  int32_t textures;
  int32_t groundObjects;
  int32_t objects;
};
extern GoOptions goOptions;
// The options as they stand before the command line is read.
void goDefaultOptions();

extern HMODULE goEngineModule;
extern HWND goWindow;
extern HCURSOR goCursor;
extern int32_t goRunning;
extern uint8_t goIdleFlag;
extern char goTypedBuffer[256];
extern int32_t goCheatMode;
extern int32_t goReturnScreen;
extern GoBackground goBackgroundSetT, goBackgroundSet, goBackgroundSetL, goBackgroundSetEnd;
extern GoFont* goFontLarge;
extern GoFont* goFontNormal;
extern GoFont* goFontSmall;
extern GoFont* goFontTiny;
extern GoStyle goStyle;
// The renderer's links the front end reads (the palette), filled at start-up.
struct RendererModuleLinks;
extern RendererModuleLinks goRendererLinks;

// The arrow cursor: 32 rows of 16 pixels, AND plane then XOR plane.
extern const uint16_t goCursorPattern[2][32];

// The program's entry after main: -1 when start-up fails before the main
// loop, else the code of WM_QUIT.
int32_t WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int32_t showCommand);
int32_t goCheckMemory();
int32_t goParseCommandLine(const char* text);
HCURSOR goCreateCursor(HINSTANCE instance);
uint8_t goSetIdleTick(uint8_t on);
int32_t goStartFrontEnd(HWND window);
int32_t goSetupInterface(HWND window);
int32_t goLoadFonts();
int32_t goSelectJoystick();
int32_t goShowPicture(const char* name);
int32_t goShowPictureZoom(const char* name);
// A popup is drawn over what the display shows. When that is no screen of
// the front end (the start picture, the intro's last frame, a display made
// anew), the current popup's own backdrop is put under it, to be darkened.
void goShowBackdropUnderPopup();
// The current screen shown that way: a popup over its own backdrop.
void goShowScreenOnBackdrop();

// Messages both window procedures answer: the CD's notification
// (MM_MCINOTIFY, platform/mci.h), and the screen saver and monitor power
// requests they refuse.
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

// The front end's window procedure and the typed words.
LRESULT goWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int32_t goTypedChar(HWND window, int32_t character);

// Registry values under Software\maker\title\version: 1 on success, 0 on
// failure. Reads are cut to the buffer and always terminated.
int32_t goRegSetString(const char* maker, const char* title, const char* version, const char* name,
                       const char* text);
int32_t goRegGetString(const char* maker, const char* title, const char* version, const char* name, char* buffer,
                       uint32_t size);
int32_t goRegSetBinary(const char* maker, const char* title, const char* version, const char* name,
                       const void* data, uint32_t length);
int32_t goRegGetBinary(const char* maker, const char* title, const char* version, const char* name, void* buffer,
                       uint32_t size);
int32_t goRegSetMachineString(const char* maker, const char* title, const char* version, const char* name,
                              const char* text);
int32_t goRegGetMachineString(const char* maker, const char* title, const char* version, const char* name,
                              char* buffer, uint32_t size);
int32_t goRegSetMachineBinary(const char* maker, const char* title, const char* version, const char* name,
                              const void* data, uint32_t length);
int32_t goRegGetMachineBinary(const char* maker, const char* title, const char* version, const char* name,
                              void* buffer, uint32_t size);
int32_t goSetLastPilot(const char* name, const char* maker, const char* title, const char* version);
// A 256-byte allocator block holding the last pilot's name, or none. A value
// that is no plain file name (empty, ".", "..", starting with a dot, holding
// a path separator) counts as none.
char* goGetLastPilot(const char* maker, const char* title, const char* version);
