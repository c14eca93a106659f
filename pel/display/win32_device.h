// The defaults that _pelInitSystem installs: display hooks, the restore
// function and the file callbacks, all over the 21 system entry points.
#pragma once

#include "pel/core/hooks.h"

extern "C" {

void pelWin32DisplayNothing(intptr_t word);
void pelWin32SetPalette(const void* palette);
void pelWin32ShowScreen(intptr_t target, int32_t x, int32_t y);
void pelWin32ShowScreenStretched(intptr_t window, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t pelWin32PumpMessages(intptr_t window, void* message, pelPumpCallbackFn callback);
int32_t pelWin32PumpMessagesAlt(intptr_t window, void* message, pelPumpCallbackFn callback);
void pelWin32Restore(void);

pelHandle pelWin32FileOpen(const char* name, int32_t mode);
int32_t pelWin32FileClose(pelHandle file);
pelHandle pelWin32FileCreate(const char* name);
int32_t pelWin32FileRead(pelHandle file, void* buffer, uint32_t count);
int32_t pelWin32FileWrite(pelHandle file, const void* buffer, uint32_t count);
int32_t pelWin32FileSeek(pelHandle file, int32_t offset, int32_t origin);
int32_t pelWin32FileSize(pelHandle file);
int32_t pelWin32FileExists(const char* name);

}  // extern "C"
