// The program: start-up, the main loop and shutdown, and the front end's
// window procedure with its typed words.
#pragma once

#include <cstdint>

#include "frontend/common/go_program.h"
#include "frontend/common/go_program_neighbours.h"
#include "platform/win32_types.h"

// The options as they stand before the command line is read.
void goDefaultOptions();

// The arrow cursor: 32 rows of 16 pixels, AND plane then XOR plane.
extern const uint16_t goCursorPattern[2][32];

// The program's entry after main: -1 when start-up fails before the main
// loop, else the code of WM_QUIT.
int32_t WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int32_t showCommand);
int32_t goCheckMemory();
int32_t goParseCommandLine(const char* text);
HCURSOR goCreateCursor(HINSTANCE instance);
int32_t goStartFrontEnd(HWND window);
int32_t goSetupInterface(HWND window);
int32_t goLoadFonts();
int32_t goShowPicture(const char* name);

// The typed words.
int32_t goTypedChar(HWND window, int32_t character);
