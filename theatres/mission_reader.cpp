// Bounds-checked reading of the mission file's sequential handle, the fatal
// error and the mission memory.
#include "theatres/mission_reader.h"

#include <cstring>
#include <string>

#include "pel/core/memory.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "theatres/mission.h"

// Every read goes through one shared record, mission, whose file and fileSize
// missionOpenSequential sets and which the checks here rely on, so it has to run first. The read
// helpers take the caller's step name and, when a check fails, pass it to missionFatalError, which
// shows a box and throws, so code after a failed check does not run. Allocation is gentler:
// missionAlloc, missionCopyName and missionNewBlock return null and leave the message to the
// caller.
MissionState mission;

void missionFatalError(const char* text) {
  MessageBoxA(nullptr, text, "Error", MB_OK);
  throw MissionAbort{};
}

void missionFatalError(const char* where, const char* what) {
  const std::string text = std::string(where) + ": " + what;
  missionFatalError(text.c_str());
}

void* missionAlloc(uint64_t size) {
  // Sizes come from the file: one the host cannot give is the caller's
  // "Can't allocate" box, not the end of the program.
  if (size > UINT32_MAX) return nullptr;
  _pelMemSetArea(MISSION_AREA);
  return pelMemTryAlloc(static_cast<uint32_t>(size));
}

void missionFree(void* block) {
  if (block) _pelMemFree(block);
}

// A failed ftell counts as the end of the file, so missionSkip and missionReadCount then see zero
// bytes left.
uint32_t missionTell(void) {
  const long at = std::ftell(mission.file);
  return at < 0 ? mission.fileSize : static_cast<uint32_t>(at);
}

void missionSeek(const char* where, uint32_t offset) {
  if (offset > mission.fileSize || std::fseek(mission.file, static_cast<long>(offset), SEEK_SET) != 0)
    missionFatalError(where, "Offset outside the file");
}

void missionSkip(const char* where, uint32_t count) {
  const uint32_t at = missionTell();
  // Compares with what is left instead of adding first: at 100, a count of 0xFFFFFFF0 would wrap
  // to position 84 and pass.
  if (count > mission.fileSize - at) missionFatalError(where, "Unexpected end of file");
  missionSeek(where, at + count);
}

void missionReadBytes(const char* where, void* out, uint32_t count) {
  // Asking for one item of count bytes makes a partial read fail as a whole. A count of 0 is let
  // through first, because fread returns 0 for it.
  if (count && std::fread(out, count, 1, mission.file) != 1) missionFatalError(where, "Unexpected end of file");
}

uint32_t missionReadU32(const char* where) {
  uint8_t b[4];
  missionReadBytes(where, b, 4);
  // Little-endian whatever the host: bytes 10 02 00 00 give 0x210.
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

uint16_t missionReadU16(const char* where) {
  uint8_t b[2];
  missionReadBytes(where, b, 2);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t missionReadCount(const char* where, uint32_t itemBytes) {
  const uint32_t count = missionReadU32(where);
  // 64 bits, because 0x40000000 items of 4 bytes would wrap to 0 in 32.
  const uint64_t need = uint64_t{count} * itemBytes;
  if (need > mission.fileSize - missionTell()) missionFatalError(where, "Count larger than the file");
  return count;
}

uint32_t* missionReadOffsets(const char* where, uint32_t count, const char* allocError) {
  if (count == 0) return nullptr;
  auto* table = static_cast<uint32_t*>(missionAlloc(count * 4));
  if (!table) missionFatalError(allocError);
  for (uint32_t i = 0; i < count; ++i) table[i] = missionReadU32(where);
  return table;
}

void missionCheckSlice(const char* where, uint64_t offset, uint64_t length) {
  // An empty slice passes with any offset.
  if (length != 0 && offset + length > mission.fileSize) missionFatalError(where, "Embedded file past the end of the file");
}

// The terminator counts towards the limit, so the text itself has at most MISSION_MAX_NAME - 1
// characters. Reading stops right after the NUL, at the next field.
void missionReadName(const char* where, char* out) {
  for (int i = 0; i < MISSION_MAX_NAME; ++i) {
    const int c = std::fgetc(mission.file);
    if (c == EOF) missionFatalError(where, "Unexpected end of file");
    out[i] = static_cast<char>(c);
    if (c == 0) return;
  }
  missionFatalError(where, "Name too long");
}

void missionReadSizedName(const char* where, uint32_t length, char* out) {
  if (length > MISSION_MAX_NAME) missionFatalError(where, "Name too long");
  // Must come before the last byte is tested, since length - 1 would wrap.
  if (length == 0) missionFatalError(where, "Name without its end");
  missionReadBytes(where, out, length);
  if (out[length - 1] != '\0') missionFatalError(where, "Name without its end");
}

char* missionCopyName(const char* name) {
  const size_t length = std::strlen(name) + 1;
  auto* copy = static_cast<char*>(missionAlloc(static_cast<uint32_t>(length)));
  if (copy) std::memcpy(copy, name, length);
  return copy;
}

std::FILE* missionOpenFile(const char* name, const char* mode) {
  return std::fopen(plat::ResolvePath(name).c_str(), mode);
}

void missionOpenSequential(const char* misFile, const char* openError) {
  mission.file = missionOpenFile(misFile, "rb");
  if (!mission.file) missionFatalError(openError);
  std::fseek(mission.file, 0, SEEK_END);
  const long size = std::ftell(mission.file);
  // Offsets are 32-bit: a larger file is read only as far as they reach.
  mission.fileSize = size < 0 ? 0 : size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<uint32_t>(size);
  // Measuring left the position at the end.
  std::fseek(mission.file, 0, SEEK_SET);
}

namespace {

// The block's length sits in front of its bytes.
constexpr uint32_t kBlockHead = 8;

}  // namespace

// Returns a pointer just past the head, so the block must go back through missionFreeBlock, not
// missionFree. The padding after the bytes is zeroed and not part of the stored length.
uint8_t* missionNewBlock(uint32_t length) {
  auto* base = static_cast<uint8_t*>(missionAlloc(kBlockHead + length + MISSION_BLOCK_PAD));
  if (!base) return nullptr;
  std::memset(base, 0, kBlockHead + length + MISSION_BLOCK_PAD);
  std::memcpy(base, &length, 4);
  return base + kBlockHead;
}

void missionFreeBlock(uint8_t* block) {
  if (block) missionFree(block - kBlockHead);
}

uint32_t missionBlockLength(const uint8_t* block) {
  uint32_t length;
  std::memcpy(&length, block - kBlockHead, 4);
  return length;
}
