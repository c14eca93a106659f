// Reporting aids of the network layer: the assertion box, the box that
// names the last socket error, and the debug log "Multi.dbg".
#include <cstdio>
#include <mutex>

#include "engine/net/network.h"
#include "engine/net/transport.h"
#include "platform/files.h"
#include "platform/msgbox.h"

namespace {

struct ErrorText {
  int code;
  const char* text;
};
// Searched from the top by NetReportError_; a code without an entry is shown in hexadecimal
// instead.
constexpr ErrorText kErrors[] = {
    {10004, "Block call canceled"},
    {10014, "Namelen is incorrect"},
    {10022, "Socket is not bound"},
    {10024, "No more descriptors"},
    {10036, "Blocking call in progress"},
    {10038, "Descriptor is not a socket"},
    {10040, "DataGram too big"},
    {10047, "Type of Address not supported"},
    {10048, "Address in Use"},
    {10049, "Address not available"},
    {10050, "Net Down"},
    {10051, "Network can't be reached"},
    {10055, "No Buffers"},
    {10056, "Socket is already connected"},
    {10060, "Attempt timed out"},
    {10061, "Connection Refused"},
    {10093, "Not Init"},
};

// Held over the whole open, seek, write and close, so texts from several threads do not mix, and
// guards g_logStarted too.
std::mutex g_logMutex;
bool g_logStarted = false;  // the first call of a run empties the file

}  // namespace

extern "C" {

void vnAssertFailed_(const char* expression, const char* file, int32_t line) {
  // A null text becomes an empty one, since %s must not get null; a message over 1023 characters
  // is cut.
  char text[1024];
  std::snprintf(text, sizeof text, "ASSERT FAILED:%s FILE:%s LINE:%d\n Continue?", expression ? expression : "",
                file ? file : "", line);
  MessageBoxA(nullptr, text, "ASSERT FAILED", MB_YESNO);
}

void NetReportError_(void) {
  // Read first, before another call can replace the thread's last error.
  const int code = WSAGetLastError();
  for (const ErrorText& e : kErrors)
    if (e.code == code) {
      MessageBoxA(nullptr, e.text, "", MB_OK);
      return;
    }
  char text[64];
  std::snprintf(text, sizeof text, "Unknown error %08X", static_cast<unsigned>(code));
  MessageBoxA(nullptr, text, "MultiPlayerLayer", MB_OK);
}

void NetDebugLog_(const char* text, uint32_t length) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  HFILE file = HFILE_ERROR;
  // Skipped on the first call, so _lcreat empties the old file; later, _lcreat runs only if the
  // open fails.
  if (g_logStarted) file = _lopen("Multi.dbg", OF_WRITE);
  if (file == HFILE_ERROR) file = _lcreat("Multi.dbg", 0);
  if (file == HFILE_ERROR) return;
  // Set only once a file is open: after a failed creation, the next call still starts with an
  // empty file.
  g_logStarted = true;
  // Origin 2 is the end of the file; a reopened file starts at offset 0, where a new text would
  // overwrite the earlier ones.
  _llseek(file, 0, 2);
  if (text && length) _lwrite(file, text, length);
  _lclose(file);
}

}  // extern "C"

namespace net {
// Leaves the file itself alone; the next NetDebugLog_ call empties it.
void ForgetDebugLogForTesting() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_logStarted = false;
}
}  // namespace net
