// File callbacks and whole-file load and save.
#include "pel/io/files.h"

#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"

namespace {
// A reference to the live table in pelHooks, not a copy, so a callback stored through it serves
// the very next wrapper call.
pelFileFunctions& F() { return pelHooks.file; }
}  // namespace

extern "C" {

// Copies a snapshot of the callbacks, in the order of pelFileFunctions; later changes to the hooks
// don't show in it. With a null argument the result is one static array, which the next such call
// overwrites.
void** PELGETFILEFUNCTIONS(void** functions) {
  static void* own[8];
  void** out = functions ? functions : own;
  // The copy moves the struct as raw bytes, so it must be exactly eight pointers wide or it would
  // run past the array.
  static_assert(sizeof(pelFileFunctions) == 8 * sizeof(void*));
  __builtin_memcpy(out, &pelHooks.file, sizeof(pelFileFunctions));
  return out;
}
void** _pelGetFileFunctions(void** functions) { return PELGETFILEFUNCTIONS(functions); }

// A null argument keeps the callback already installed, so one can be replaced alone, but none can
// be removed this way.
void PELSETFILEFUNCTIONS(pelFileOpenFn open, pelFileCloseFn close, pelFileCreateFn create,
                         pelFileReadFn read, pelFileWriteFn write, pelFileSeekFn seek, pelFileSizeFn size,
                         pelFileExistsFn exists) {
  if (open) F().open = open;
  if (close) F().close = close;
  if (create) F().create = create;
  if (read) F().read = read;
  if (write) F().write = write;
  if (seek) F().seek = seek;
  if (size) F().size = size;
  if (exists) F().exists = exists;
}
void _pelSetFileFunctions(pelFileOpenFn open, pelFileCloseFn close, pelFileCreateFn create,
                          pelFileReadFn read, pelFileWriteFn write, pelFileSeekFn seek, pelFileSizeFn size,
                          pelFileExistsFn exists) {
  PELSETFILEFUNCTIONS(open, close, create, read, write, seek, size, exists);
}

// With no callback installed the wrappers return a fallback: here 0, which PELLOADFILE takes as a
// failed open.
pelHandle _pelFOpen(const char* name, int32_t mode) { return F().open ? F().open(name, mode) : 0; }
int32_t _pelFClose(pelHandle file) { return F().close ? F().close(file) : 0; }
pelHandle _pelFCreate(const char* name) { return F().create ? F().create(name) : 0; }
int32_t _pelFRead(pelHandle file, void* buffer, uint32_t count) {
  return F().read ? F().read(file, buffer, count) : 0;
}
int32_t _pelFWrite(pelHandle file, const void* buffer, uint32_t count) {
  return F().write ? F().write(file, buffer, count) : 0;
}
int32_t _pelFSeek(pelHandle file, int32_t offset, int32_t origin) {
  // The fallback is -1 here, unlike the 0 of the other wrappers.
  return F().seek ? F().seek(file, offset, origin) : -1;
}
int32_t _pelFSize(pelHandle file) { return F().size ? F().size(file) : 0; }
int32_t PELFEXIST(const char* name) { return F().exists ? F().exists(name) : 0; }
int32_t _pelFExist(const char* name) { return PELFEXIST(name); }

void* PELLOADFILE(const char* name) {
  pelHandle file = _pelFOpen(name, 0);
  if (!file) return nullptr;
  int32_t size = _pelFSize(file);
  if (size < 0) {
    _pelFClose(file);
    return nullptr;
  }
  // An area chosen beforehand, as pelTypedLoad does for its types, is kept; only a selector of 0
  // gets the default. This has to come before the allocation that uses it.
  if (pelState.areaSelector == 0) pelState.areaSelector = PEL_AREA_LOADFILE << 3;
  void* block = PELMEMALLOC(static_cast<uint32_t>(size));
  int32_t got = _pelFRead(file, block, static_cast<uint32_t>(size));
  _pelFClose(file);
  if (got != size) {  // a short read must not hand out unread memory
    PELMEMFREE(block);
    return nullptr;
  }
  // The name is stored as the caller spelt it; pelTypedLoad later replaces it with its upper-case
  // key.
  PELMEMSETNAME(block, name);
  return block;
}
void* _pelLoadFile(const char* name) { return PELLOADFILE(name); }

// Saving always starts the file afresh, so a longer old file leaves no tail.
int32_t PELSAVEFILE(const char* name, const void* buffer, uint32_t count) {
  pelHandle file = _pelFCreate(name);
  if (!file) return 0;
  // A short write is passed on as its smaller count, so the caller has to compare the result with
  // count.
  int32_t written = _pelFWrite(file, buffer, count);
  _pelFClose(file);
  return written;
}
int32_t _pelSaveFile(const char* name, const void* buffer, uint32_t count) {
  return PELSAVEFILE(name, buffer, count);
}

}  // extern "C"
