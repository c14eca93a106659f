// The default file callbacks, over the system's simple file calls handed in
// with pelSetSystemFunctions. The system's failure value (-1) becomes 0, the
// library's failure value; seek passes the system's result through.
#include "pel/core/state.h"
#include "pel/display/win32_device.h"

namespace {

const pelSystemFunctionSet& Sys() { return pelSystemFunctions; }

HFILE ToFile(pelHandle h) { return static_cast<HFILE>(h); }

}  // namespace

extern "C" {

pelHandle pelWin32FileOpen(const char* name, int32_t mode) {
  if (!Sys()._lopen) return 0;
  HFILE h = Sys()._lopen(name, mode);
  return h == HFILE_ERROR ? 0 : h;
}

int32_t pelWin32FileClose(pelHandle file) {
  if (Sys()._lclose) Sys()._lclose(ToFile(file));
  return 0;
}

pelHandle pelWin32FileCreate(const char* name) {
  if (!Sys()._lcreat) return 0;
  HFILE h = Sys()._lcreat(name, 0);
  return h == HFILE_ERROR ? 0 : h;
}

int32_t pelWin32FileRead(pelHandle file, void* buffer, uint32_t count) {
  if (!Sys()._lread) return 0;
  UINT n = Sys()._lread(ToFile(file), buffer, count);
  return n == static_cast<UINT>(HFILE_ERROR) ? 0 : static_cast<int32_t>(n);
}

int32_t pelWin32FileWrite(pelHandle file, const void* buffer, uint32_t count) {
  if (!Sys()._lwrite) return 0;
  UINT n = Sys()._lwrite(ToFile(file), buffer, count);
  return n == static_cast<UINT>(HFILE_ERROR) ? 0 : static_cast<int32_t>(n);
}

int32_t pelWin32FileSeek(pelHandle file, int32_t offset, int32_t origin) {
  if (!Sys()._llseek) return -1;
  return Sys()._llseek(ToFile(file), offset, origin);
}

int32_t pelWin32FileSize(pelHandle file) {
  if (!Sys()._llseek) return 0;
  HFILE h = ToFile(file);
  Sys()._llseek(h, 0, 0);
  LONG length = Sys()._llseek(h, 0, 2);
  Sys()._llseek(h, 0, 0);
  return length;
}

// A file that cannot be opened for reading and writing counts as missing.
int32_t pelWin32FileExists(const char* name) {
  if (!Sys()._lopen) return 0;
  HFILE h = Sys()._lopen(name, 2);
  if (h == HFILE_ERROR) return 0;
  if (Sys()._lclose) Sys()._lclose(h);
  return 1;
}

}  // extern "C"
