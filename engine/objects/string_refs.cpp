// String references: reference numbers bound to copies of texts, the text
// table that finds a text's number, and the "temp.ref" file.
//
// "temp.ref" (little-endian): u32 count of new references, then for each new
// reference u32 length, the text without terminator, u32 number.
#include <cstdio>
#include <cstring>

#include "engine/objects/engine_files.h"
#include "engine/objects/object_internal.h"
#include "engine/objects/object_refs.h"

namespace {

struct StringRef {
  int32_t ref;
  char* text;
  StringRef* next;
};

// By number (signed order, a new record after equal numbers), with each
// bucket's last record: a mission's strings come in rising order and are
// appended there at once instead of after a walk through the bucket.
StringRef* g_buckets[OM_STRING_REF_BUCKETS];
StringRef* g_tails[OM_STRING_REF_BUCKETS];
// By the hash of the text, newest first.
StringRef* g_texts[OM_STRING_REF_BUCKETS];
uint32_t g_newRefs;

uint32_t BucketIndex(int32_t ref) { return static_cast<uint32_t>(ref) & (OM_STRING_REF_BUCKETS - 1); }
StringRef*& Bucket(int32_t ref) { return g_buckets[BucketIndex(ref)]; }

uint32_t TextHash(const char* text) {
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    h = (h << 4) + *p;
    const uint32_t g = h & 0xF0000000u;
    if (g) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

StringRef*& TextBucket(const char* text) { return g_texts[TextHash(text) & (OM_STRING_REF_BUCKETS - 1)]; }

// A record with its own copy of the text; null when out of memory.
StringRef* NewRecord(int32_t ref, const char* text) {
  const size_t size = std::strlen(text) + 1;
  auto* record = static_cast<StringRef*>(om::Alloc(sizeof(StringRef)));
  char* copy = static_cast<char*>(om::Alloc(static_cast<uint32_t>(size)));
  if (!record || !copy) {
    om::Free(record);
    om::Free(copy);
    return nullptr;
  }
  std::memcpy(copy, text, size);
  *record = {ref, copy, nullptr};
  return record;
}

void FreeRecord(StringRef* record) {
  om::Free(record->text);
  om::Free(record);
}

void PutU32(std::FILE* file, uint32_t v) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  std::fwrite(bytes, 1, sizeof bytes, file);
}

}  // namespace

namespace om {

// The text table and the count of new references belong to the mission's
// string references and are forgotten with them: a fresh load frees all
// memory before it starts the object manager again.
void ForgetStringRefs() {
  for (StringRef*& head : g_buckets) head = nullptr;
  for (StringRef*& tail : g_tails) tail = nullptr;
  for (StringRef*& head : g_texts) head = nullptr;
  g_newRefs = 0;
}

}  // namespace om

extern "C" {

int32_t OM_bCreateStringRef_(int32_t ref, const char* text) {
  StringRef* record = NewRecord(ref, text);
  if (!record) return 0;
  StringRef*& tail = g_tails[BucketIndex(ref)];
  StringRef** link = tail && tail->ref <= ref ? &tail->next : &Bucket(ref);
  while (*link && (*link)->ref <= ref) link = &(*link)->next;
  record->next = *link;
  *link = record;
  if (!record->next) tail = record;
  return 1;
}

const char* OM_p_cGetStringFromRef_(int32_t ref) {
  for (const StringRef* r = Bucket(ref); r && r->ref <= ref; r = r->next)
    if (r->ref == ref) return r->text;
  return nullptr;
}

void OM_CleanStringRefs_(void) {
  for (StringRef*& head : g_buckets) {
    while (StringRef* r = head) {
      head = r->next;
      FreeRecord(r);
    }
  }
  for (StringRef*& tail : g_tails) tail = nullptr;
}

void OM_CreateStringRefHashTable_(void) {
  for (const StringRef* head : g_buckets) {
    for (const StringRef* r = head; r; r = r->next) {
      StringRef* record = NewRecord(r->ref, r->text);
      if (!record) return;
      StringRef*& bucket = TextBucket(r->text);
      record->next = bucket;
      bucket = record;
    }
  }
}

int32_t OM_GetStringRef_(const char* text) {
  StringRef*& bucket = TextBucket(text);
  for (const StringRef* r = bucket; r; r = r->next)
    if (std::strcmp(r->text, text) == 0) return r->ref;
  StringRef* record = NewRecord(OM_StringRefBase + static_cast<int32_t>(g_newRefs), text);
  if (!record) return -1;
  record->next = bucket;
  bucket = record;
  g_newRefs++;
  return record->ref;
}

// Numbers below the base are the mission's own texts and stay out of the
// file. Afterwards the text table is empty and the count starts again.
void OM_SaveStringRefs_(void) {
  if (g_newRefs == 0) return;
  std::FILE* file = mv::OpenEngineFile("temp.ref", "wb");
  if (!file) return;
  PutU32(file, g_newRefs);
  for (StringRef*& head : g_texts) {
    while (StringRef* r = head) {
      head = r->next;
      if (r->ref >= OM_StringRefBase) {
        const uint32_t length = static_cast<uint32_t>(std::strlen(r->text));
        PutU32(file, length);
        std::fwrite(r->text, 1, length, file);
        PutU32(file, static_cast<uint32_t>(r->ref));
      }
      FreeRecord(r);
    }
  }
  mv::CloseEngineFile(file);
  g_newRefs = 0;
}

}  // extern "C"
