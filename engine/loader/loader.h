// The engine's loader of the front end's data library and of the render
// device plug-ins.
//
// Both kinds of library are bound by name at run time and never link against
// the engine: the loader builds a record for each, puts the library table into
// its first word and lets the library fill the rest through its exports.
// Plug-ins are files named "dev*.so" in the program's plug-in folder; each is
// loaded by the full path of the file found there, never through a search.
#pragma once

#include "devices/devices.h"
#include "pel/pel_api.h"

extern "C" {

struct pelDataFileRecord;
typedef const char* (*pelDataFileInitFn)(pelDataFileRecord* record, intptr_t reserved);
typedef int32_t (*pelDataFileReleaseFn)(pelDataFileRecord* record);

// The record of the data library, from the runtime heap, with a copy of the
// library's file name right behind it.
struct pelDataFileRecord {
  const uintptr_t* libraryTable;
  HMODULE module;
  char* name;                        // the copy behind the record
  uint32_t spare;
  pelDataFileInitFn init;            // set by the data library
  pelDataFileReleaseFn release;      // pelReleaseDataFile once _Init succeeded
  uintptr_t (*reserved[3])(void);    // set by the data library; they return 0
  // The locked data of the library's resource of type "FILE" with that name,
  // or null.
  const void* (*findFile)(pelDataFileRecord* record, const char* name);
  const char* (*emptyString)(void);
  const char* (*loadString)(pelDataFileRecord* record, int32_t id);
};
static_assert(sizeof(pelDataFileRecord) == 12 * sizeof(void*), "one word per data-library record field");

// Loads the data library and has its _Init fill the record; null when the
// library is missing, lacks "_Init", memory runs out or _Init fails.
PEL_API pelDataFileRecord* _pelGetDataFile(const char* fileName);
// Calls the library's "_Release" when exported, unloads it, frees the record.
PEL_API int32_t pelReleaseDataFile(pelDataFileRecord* record);

// The next device of the enumeration over the plug-ins of folder (a folder
// below the program's folder, relative to it when not absolute; null is the
// program's folder itself), or null when there is none; the folder is read
// only when no enumeration is in progress.
PEL_API pelDeviceRecord* _pelGetNextDevice(const char* folder);
// Ends an enumeration in progress.
PEL_API void _pelResetGetNextDevice(void);
// The device opened last and not closed, or null.
PEL_API pelDeviceRecord* _pelGetPresentDevice(void);
// The record's open operation: null on success, else an error text.
PEL_API const char* pelOpenDevice(pelDeviceRecord* record, HWND window);
// The record's close operation: an open device is released and its plug-in
// unloaded; a record never opened is freed with what it holds.
PEL_API int32_t pelCloseDevice(pelDeviceRecord* record);

// The file name pattern of the plug-ins.
inline constexpr const char* PEL_DEVICE_PATTERN = "dev*.so";

}  // extern "C"
