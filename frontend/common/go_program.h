// What the front end's rooms share of the program: its fixed names and
// options, its window, fonts and backgrounds, the screen to return to, the
// typed words, and the registry values. The start-up and the window procedure
// that fill it are the program's own (program/go_startup.h).
#pragma once

#include <cstdint>

#include "frontend/common/go_screen_ids.h"
#include "frontend/shell/go_fonts.h"
#include "frontend/shell/go_pictures.h"
#include "frontend/widgets/go_screens.h"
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

// Messages both window procedures answer: the CD's notification
// (MM_MCINOTIFY, platform/mci.h), and the screen saver and monitor power
// requests they refuse.
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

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
