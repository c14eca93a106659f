// The file callbacks and whole-file load and save.
#pragma once

#include "pel/core/hooks.h"

extern "C" {

// A caller's array needs room for eight pointers; null selects an array shared between calls.
PEL_API void** PELGETFILEFUNCTIONS(void** functions);
void** _pelGetFileFunctions(void** functions);
PEL_API void _pelSetFileFunctions(pelFileOpenFn open, pelFileCloseFn close, pelFileCreateFn create,
                                  pelFileReadFn read, pelFileWriteFn write, pelFileSeekFn seek,
                                  pelFileSizeFn size, pelFileExistsFn exists);
// Null arguments leave their callbacks unchanged.
PEL_API void PELSETFILEFUNCTIONS(pelFileOpenFn open, pelFileCloseFn close, pelFileCreateFn create,
                                 pelFileReadFn read, pelFileWriteFn write, pelFileSeekFn seek,
                                 pelFileSizeFn size, pelFileExistsFn exists);

// These wrappers forward to the installed callbacks and stand in for a missing one with 0, or -1
// for the seek.
pelHandle _pelFOpen(const char* name, int32_t mode);
int32_t _pelFClose(pelHandle file);
pelHandle _pelFCreate(const char* name);
int32_t _pelFRead(pelHandle file, void* buffer, uint32_t count);
int32_t _pelFWrite(pelHandle file, const void* buffer, uint32_t count);
int32_t _pelFSeek(pelHandle file, int32_t offset, int32_t origin);
int32_t _pelFSize(pelHandle file);
PEL_API int32_t _pelFExist(const char* name);
PEL_API int32_t PELFEXIST(const char* name);

PEL_API void* _pelLoadFile(const char* name);
// Null if the file can't be opened, reports a negative size or reads short; otherwise a block that
// the caller gives back with PELMEMFREE.
PEL_API void* PELLOADFILE(const char* name);
int32_t _pelSaveFile(const char* name, const void* buffer, uint32_t count);
// Returns the bytes written, or 0 if the file can't be created.
int32_t PELSAVEFILE(const char* name, const void* buffer, uint32_t count);

}  // extern "C"
