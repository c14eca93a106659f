// Stand-in for the sound manager's file queue: remembers what was queued and
// estimates a WAVE file's playing time from its header (data size x 1000 /
// average bytes per second), -1 for a file it cannot read.
#include <cstdio>
#include <cstring>

#include "engine/objects/start_services.h"

StartServiceCalls startServiceCalls;

namespace {

uint32_t U32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

extern "C" int32_t smPlayFileWithOwner_(const char* name, int8_t priority, ObjectId owner) {
  startServiceCalls.filesQueued++;
  startServiceCalls.lastFile = name ? name : "";
  startServiceCalls.lastPriority = priority;
  startServiceCalls.lastOwner = owner;
  return 1;
}

extern "C" int32_t smPlayFile_(const char* name, int8_t priority) {
  smPlayFileWithOwner_(name, priority, OM_NO_OBJECT);
  return 1;
}

extern "C" int32_t smFilePlayTimeEstimate_(const char* name) {
  std::FILE* file = name ? std::fopen(name, "rb") : nullptr;
  if (!file) return -1;
  unsigned char header[12];
  uint32_t bytesPerSecond = 0, dataSize = 0;
  bool ok = std::fread(header, 1, 12, file) == 12 && std::memcmp(header, "RIFF", 4) == 0 &&
            std::memcmp(header + 8, "WAVE", 4) == 0;
  // Walk the chunks for the format's average byte rate and the data's size.
  unsigned char chunk[8];
  while (ok && std::fread(chunk, 1, 8, file) == 8) {
    const uint32_t size = U32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      unsigned char format[16];
      if (std::fread(format, 1, 16, file) != 16) break;
      bytesPerSecond = U32(format + 8);
      if (std::fseek(file, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR) != 0) break;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      dataSize = size;
      break;
    } else if (std::fseek(file, static_cast<long>(size) + (size & 1), SEEK_CUR) != 0) {
      break;
    }
  }
  std::fclose(file);
  if (!ok || bytesPerSecond == 0 || dataSize == 0) return -1;
  return static_cast<int32_t>(dataSize * 1000u / bytesPerSecond);
}
