// String helpers.
#include "pel/io/strings.h"

extern "C" {

int32_t _pelStrCmp(const char* a, const char* b) {
  if (!a || !b) return -1;
  // Testing only a for the end is enough: where one string ends first, the characters differ and
  // the loop stops.
  for (; *a == *b; ++a, ++b)
    if (*a == '\0') return 0;
  return -1;
}

char* _pelStrCpy(char* destination, const char* source) {
  if (!destination || !source) return nullptr;
  char* d = destination;
  while ((*d++ = *source++) != '\0') {
  }
  return destination;
}

int32_t _pelStrLen(const char* string) {
  if (!string) return 0;
  int32_t n = 0;
  while (string[n]) ++n;
  return n;
}

char* _pelStrCat(char* destination, const char* source) {
  if (!destination || !source) return nullptr;
  // The caller provides room for both lengths and the terminator.
  _pelStrCpy(destination + _pelStrLen(destination), source);
  return destination;
}

int32_t _pelStrChr(const char* string, int32_t character) {
  if (!string) return 0;
  // Narrowed to char so that a code of 128 or more, such as 0xE9, matches its byte even where char
  // is signed.
  const char wanted = static_cast<char>(character);
  int32_t i = 0;
  while (string[i] && string[i] != wanted) ++i;
  return i;
}

char* _pelStrLwr(char* string) {
  // A null string skips the loop and is returned as null.
  for (char* p = string; p && *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  return string;
}

char* _pelStrUpr(char* string) {
  for (char* p = string; p && *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  return string;
}

}  // extern "C"
