// The hook block: the replaceable functions through which the library reaches
// the host's memory, the file system and the display.
//
// Plug-ins see the block through the library table, so its slots keep their
// order: the active load-file, free and allocate functions, the eight file
// callbacks, the five display hooks, the restore hook and the restore end hook,
// then the host's own memory functions (kept while the trace is on) and the
// texture hook.
#pragma once

#include "pel/pel_api.h"

extern "C" {

// Host memory functions. Allocate returns null when it has no memory.
typedef void* (*pelAllocFn)(size_t size);
typedef void (*pelFreeFn)(void* block);
// Loads a whole file into a tracked block named after it, or returns null.
typedef void* (*pelLoadFileFn)(const char* name);

// File callbacks. A handle is opaque; 0 means failure. Handles are pointer-sized
// so that a callback set may hand out addresses of its own records.
typedef intptr_t pelHandle;
typedef pelHandle (*pelFileOpenFn)(const char* name, int32_t mode);
typedef int32_t (*pelFileCloseFn)(pelHandle file);
typedef pelHandle (*pelFileCreateFn)(const char* name);
typedef int32_t (*pelFileReadFn)(pelHandle file, void* buffer, uint32_t count);
typedef int32_t (*pelFileWriteFn)(pelHandle file, const void* buffer, uint32_t count);
typedef int32_t (*pelFileSeekFn)(pelHandle file, int32_t offset, int32_t origin);
typedef int32_t (*pelFileSizeFn)(pelHandle file);
typedef int32_t (*pelFileExistsFn)(const char* name);

struct pelFileFunctions {
  pelFileOpenFn open;
  pelFileCloseFn close;
  pelFileCreateFn create;
  pelFileReadFn read;
  pelFileWriteFn write;
  pelFileSeekFn seek;
  pelFileSizeFn size;
  pelFileExistsFn exists;
};

// Display hooks. Windows and device contexts travel as pointer-sized words: the
// show-screen target is a window, or a device context negated.
typedef void (*pelDisplayHook0Fn)(intptr_t word);
typedef void (*pelSetPaletteFn)(const void* palette);
typedef void (*pelShowScreenFn)(intptr_t target, int32_t x, int32_t y);
typedef void (*pelShowScreenStretchedFn)(intptr_t window, int32_t x, int32_t y, int32_t width,
                                         int32_t height);
typedef void (*pelPumpCallbackFn)(void* message);
typedef int32_t (*pelPumpMessagesFn)(intptr_t window, void* message, pelPumpCallbackFn callback);

struct pelDeviceFunctions {
  pelDisplayHook0Fn spare;
  pelSetPaletteFn setPalette;
  pelShowScreenFn showScreen;
  pelShowScreenStretchedFn showScreenStretched;
  pelPumpMessagesFn pumpMessages;
};

typedef void (*pelRestoreHookFn)(void);
// Called with every true-colour image loaded; returns the renderer's handle.
typedef uint32_t (*pelTextureHookFn)(void* image);

struct pelHookBlock {
  pelLoadFileFn loadFile;
  pelFreeFn free;
  pelAllocFn allocate;
  pelFileFunctions file;
  pelDeviceFunctions display;
  pelRestoreHookFn restoreHook;
  pelRestoreHookFn restoreEndHook;
  pelLoadFileFn savedLoadFile;
  pelFreeFn savedFree;
  pelAllocFn savedAllocate;
  pelTextureHookFn textureHook;
};
static_assert(sizeof(pelHookBlock) == 22 * sizeof(void*), "hook block slots are pointer-sized");

PEL_API pelHookBlock pelHooks;

}  // extern "C"
