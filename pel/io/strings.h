// String helpers of the library table. Each treats a null argument as a
// refusal and reports it by its result instead of reading through it.
#pragma once

#include "pel/pel_api.h"

extern "C" {

// 0 when equal; -1 otherwise or when either is null.
int32_t _pelStrCmp(const char* a, const char* b);
// destination; null (nothing copied) when either is null.
char* _pelStrCpy(char* destination, const char* source);
// Length; 0 for null.
int32_t _pelStrLen(const char* string);
// destination with source appended; null when either is null.
char* _pelStrCat(char* destination, const char* source);
// Index of the first occurrence of the character, or the string's length when
// it is absent; 0 for null.
int32_t _pelStrChr(const char* string, int32_t character);
// Change the letters A-Z to a-z (Lwr) or a-z to A-Z (Upr) in place; other
// bytes stay. The string is returned.
char* _pelStrLwr(char* string);
char* _pelStrUpr(char* string);

}  // extern "C"
