// The interface allocator: zeroed memory in power-of-two chunks carved from
// 4096-byte blocks (larger requests get blocks of their own), bookkept in
// pages of records. A chunk is never given back before goFreeAll at exit, so
// freeing twice, or reading after a free, is harmless; callers rely on that.
// Every chunk has one in-use byte, its last, so that the caller's bytes start
// at the chunk itself, aligned as the chunk is.
//
// And the interface sounds, played from the data library through the engine.
#pragma once

#include <cstdint>

// Bookkeeping for one block.
struct GoMemRecord {
  uint32_t blockSize;  // 0 while the record is free
  uint32_t chunkSize;  // size class of the chunks carved from the block
  int32_t flags;       // GO_MEM_FIRST, GO_MEM_MIDDLE or GO_MEM_LAST of its page
  uint8_t* block;
  GoMemRecord* next;
};

constexpr int32_t GO_MEM_MIDDLE = 1;
constexpr int32_t GO_MEM_FIRST = 2;
constexpr int32_t GO_MEM_LAST = 4;
// Records per page. A page holds this many records whatever their size.
constexpr int32_t GO_MEM_PAGE_RECORDS = 204;
constexpr uint32_t GO_MEM_BLOCK = 4096;

// The head of the record list: the newest page's first record.
extern GoMemRecord* goMemRecords;

// size zeroed bytes; never none (running out of memory stops the program).
void* goAlloc(uint32_t size);
// 1 when the pointer lies inside a block of the allocator (its end included),
// else 0. Nothing is released.
int32_t goFree(const void* pointer);
// Gives every block and page back to the runtime heap: the last call at exit.
int32_t goFreeAll();
uint32_t goMemSizeClass(uint32_t n);
// The record holding a never-used chunk of the size class (*chunk set), or a
// free record for a new block (*chunk none).
GoMemRecord* goMemFindSlot(uint32_t sizeClass, uint8_t** chunk);
GoMemRecord* goMemNewRecords();

class IDirectSoundBuffer;
// Plays the data library's sound of that name, cutting off the one still
// playing; nothing when sound is off or the library lacks it.
int32_t goPlaySound(const char* name);
// A sound buffer of the data library's sound of that name, or none.
IDirectSoundBuffer* goLoadInterfaceSound(const char* name);
