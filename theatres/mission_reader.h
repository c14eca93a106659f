// Reading the mission file: every read is checked against the bytes the file
// holds, and a file that ends early, points outside itself or holds an
// overlong name is a fatal error named after the step that read it.
#pragma once

#include <cstdint>
#include <cstdio>

// Thrown by missionFatalError and caught by the export that runs; it never
// leaves the library.
struct MissionAbort {};

uint32_t missionTell(void);
// A position in the file; one past the last byte is allowed.
void missionSeek(const char* where, uint32_t offset);
void missionSkip(const char* where, uint32_t count);
void missionReadBytes(const char* where, void* out, uint32_t count);
uint32_t missionReadU32(const char* where);
uint16_t missionReadU16(const char* where);
// A count of items of itemBytes each that must all fit in the rest of the file.
uint32_t missionReadCount(const char* where, uint32_t itemBytes);
// A table of count offsets in mission memory (count read before); null for 0.
uint32_t* missionReadOffsets(const char* where, uint32_t count, const char* allocError);
// An embedded file of length bytes at offset must lie inside the mission
// file: its length is checked before the 3D library allocates that much.
void missionCheckSlice(const char* where, uint64_t offset, uint64_t length);
// A NUL-terminated name of at most MISSION_MAX_NAME bytes into out.
void missionReadName(const char* where, char* out);
// A name of length bytes (its NUL included) into out.
void missionReadSizedName(const char* where, uint32_t length, char* out);
// A copy of a name in mission memory, or null.
char* missionCopyName(const char* name);
// Opens a file by its Windows-style name (either separator, any case).
std::FILE* missionOpenFile(const char* name, const char* mode);
