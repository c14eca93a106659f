// Record files: a plain sequence of {32-bit name length, name, 32-bit data
// length, data} records, little-endian, with no header, count or end marker.
// The pilot and saved-game files, current and older, are record files.
#include <cstring>
#include <vector>

#include "frontend/pilots/go_pilot.h"
#include "frontend/shell/go_memory.h"
#include "platform/files.h"

namespace {

void PutI32(std::vector<uint8_t>& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

int32_t GetI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The length a record is written with: its own, or for a length of 0 that
// of its bytes read as text (the older text-valued files store texts so).
int32_t WrittenLength(int32_t length, const uint8_t* bytes) {
  if (length > 0) return length;
  if (length < 0 || !bytes) return 0;
  return static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(bytes)));
}

// A copy of n bytes in the interface allocator (none for n = 0).
uint8_t* Copy(const uint8_t* bytes, uint32_t n, uint32_t extra = 0) {
  if (n + extra == 0) return nullptr;
  auto* out = static_cast<uint8_t*>(goAlloc(n + extra));
  if (n) std::memcpy(out, bytes, n);
  return out;
}

}  // namespace

int32_t goWriteRecordFile(const char* path, GoRecord* first) {
  std::vector<uint8_t> bytes;
  for (const GoRecord* r = first; r; r = r->next) {
    const int32_t nameLength = WrittenLength(r->nameLength, r->name);
    const int32_t dataLength = WrittenLength(r->dataLength, r->data);
    PutI32(bytes, nameLength);
    if (nameLength) bytes.insert(bytes.end(), r->name, r->name + nameLength);
    PutI32(bytes, dataLength);
    if (dataLength) bytes.insert(bytes.end(), r->data, r->data + dataLength);
  }
  // The files hold the pilot's settings, the hosted game's password among
  // them: for the owner alone. A save that fails part way (a full disk)
  // leaves the previous file whole.
  return plat::WriteFileAtomically(path, bytes.data(), bytes.size(), 0600) ? 1 : 0;
}

GoRecord* goParseRecordFile(const uint8_t* bytes, uint32_t size, int32_t* status) {
  GoRecord* first = nullptr;
  GoRecord** link = &first;
  int32_t result = GO_RECORDS_READ;
  uint32_t at = 0;
  while (at < size) {
    // A length that is negative or reaches past the end, a record cut
    // short, or a record without a name ends the read: what came before it
    // stands. Every record of these files is named (by a code, or by a key
    // in the older ones); a nameless one is what a file of zeros, or one
    // overwritten in part, holds where its records were.
    if (size - at < 4) {
      result = GO_RECORDS_DAMAGED;
      break;
    }
    const int32_t nameLength = GetI32(bytes + at);
    at += 4;
    if (nameLength <= 0 || static_cast<uint32_t>(nameLength) > size - at || size - at - nameLength < 4) {
      result = GO_RECORDS_DAMAGED;
      break;
    }
    const uint8_t* name = bytes + at;
    at += static_cast<uint32_t>(nameLength);
    const int32_t dataLength = GetI32(bytes + at);
    at += 4;
    if (dataLength < 0 || static_cast<uint32_t>(dataLength) > size - at) {
      result = GO_RECORDS_DAMAGED;
      break;
    }
    auto* record = static_cast<GoRecord*>(goAlloc(sizeof(GoRecord)));
    record->nameLength = nameLength;
    record->name = Copy(name, static_cast<uint32_t>(nameLength));
    record->dataLength = dataLength;
    record->data = Copy(bytes + at, static_cast<uint32_t>(dataLength));
    record->next = nullptr;
    at += static_cast<uint32_t>(dataLength);
    *link = record;
    link = &record->next;
  }
  if (status) *status = result;
  return first;
}

GoRecord* goReadRecordFile(const char* path, int32_t* status) {
  if (status) *status = GO_RECORDS_MISSING;
  const HFILE file = _lopen(path, OF_READ);
  if (file == HFILE_ERROR) return nullptr;
  std::vector<uint8_t> bytes;
  bool failed = false;
  for (;;) {
    constexpr UINT kChunk = 65536;
    const size_t have = bytes.size();
    bytes.resize(have + kChunk);
    const UINT n = _lread(file, bytes.data() + have, kChunk);
    if (n == static_cast<UINT>(HFILE_ERROR)) {
      failed = true;
      bytes.resize(have);
      break;
    }
    bytes.resize(have + n);
    if (n == 0 || bytes.size() > UINT32_MAX - kChunk) break;
  }
  _lclose(file);
  int32_t result = GO_RECORDS_READ;
  GoRecord* first = goParseRecordFile(bytes.data(), static_cast<uint32_t>(bytes.size()), &result);
  if (failed) result = GO_RECORDS_DAMAGED;
  if (status) *status = result;
  return first;
}

int32_t goFreeRecords(GoRecord* list) {
  while (list) {
    GoRecord* next = list->next;
    if (list->name) goFree(list->name);
    if (list->data) goFree(list->data);
    goFree(list);
    list = next;
  }
  return 1;
}

int32_t goMakeRecord(GoRecord* record, uint8_t code, int32_t length, const void* value, GoRecord* next) {
  if (!record) return 0;
  if (length < 0 || (!value && length)) length = 0;
  record->nameLength = 1;
  record->name = static_cast<uint8_t*>(goAlloc(1));
  record->name[0] = code;
  record->dataLength = length;
  record->data = Copy(static_cast<const uint8_t*>(value), static_cast<uint32_t>(length));
  record->next = next;
  return 1;
}

int32_t goTerminateRecords(GoRecord* list) {
  if (!list) return 0;
  for (GoRecord* r = list; r; r = r->next) {
    // One byte more, which the allocator hands out zeroed.
    if (r->nameLength > 0) r->name = Copy(r->name, static_cast<uint32_t>(r->nameLength), 1);
    if (r->dataLength > 0) r->data = Copy(r->data, static_cast<uint32_t>(r->dataLength), 1);
  }
  return 1;
}
