/*
 * Looks up a message's text and sound name in the engine library's resources and hands them to the
 * notifications and the sound player. Lookups read the resource under stLanguage, so
 * stringTableInitLanguage_ decides what later calls return. The pointers given out point into the
 * locked resource, not into copies.
 */
#include "engine/objects/message_table.h"

#include <cstring>

#include "engine/objects/start_services.h"
#include "engine/objects/startup.h"
#include "platform/resources.h"

namespace {

constexpr const char* kMessageTable = "MESSAGE_TABLE";
constexpr int8_t kPriority = 1;
constexpr int32_t kShowAtOnce = 1;

bool g_languageFound = false;

// The text and the sound name of a message in the chosen language; false
// when the message is absent or its resource is not two terminated texts.
bool FindMessage(int32_t id, const char** text, const char** sound) {
  // MAKEINTRESOURCEA keeps only 16 bits, so without this check 0x10000 would be looked up as
  // message 0.
  if (id < 0 || id >= ST_MESSAGE_COUNT) return false;
  HMODULE module = mv::MessageTableModule();
  HRSRC resource = FindResourceExA(module, kMessageTable, MAKEINTRESOURCEA(id), stLanguage);
  if (!resource) return false;
  const auto* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
  const DWORD size = SizeofResource(module, resource);
  const void* textEnd = data ? std::memchr(data, 0, size) : nullptr;
  if (!textEnd) return false;
  const char* soundStart = static_cast<const char*>(textEnd) + 1;
  // For "Ja" without a sound, size is 4 and soundStart is data + 3, which leaves one byte to
  // search; a resource that ends at the text's zero leaves none and fails.
  if (!std::memchr(soundStart, 0, size - static_cast<DWORD>(soundStart - data))) return false;
  *text = data;
  *sound = soundStart;
  return true;
}

BOOL MatchLanguage(HMODULE, const char*, const char*, WORD language, LONG_PTR) {
  // A system default of 0x0407 is reduced to 7 to match the table's language. TRUE moves on to the
  // next language, FALSE ends the enumeration.
  if (language != PRIMARYLANGID(GetSystemDefaultLangID())) return TRUE;
  stLanguage = language;
  g_languageFound = true;
  return FALSE;
}

}  // namespace

extern "C" {

uint16_t stLanguage = LANG_ENGLISH;

void stringTableInitLanguage_(void) {
  HMODULE module = mv::MessageTableModule();
  g_languageFound = false;
  // Message 1 stands for the whole table here: only languages that hold it are offered.
  EnumResourceLanguagesA(module, kMessageTable, MAKEINTRESOURCEA(1), MatchLanguage, 0);
  if (!g_languageFound) stLanguage = LANG_ENGLISH;
}

const char* stGetMessageString_(int32_t id) {
  const char *text, *sound;
  return FindMessage(id, &text, &sound) ? text : nullptr;
}

const char* ftGetWAVFileName_(int32_t id) {
  const char *text, *sound;
  return FindMessage(id, &text, &sound) ? sound : nullptr;
}

void stPlayTrainerString_(int32_t id) {
  const char *text, *sound;
  if (!FindMessage(id, &text, &sound)) return;
  UserNotify_AddMessage_(kShowAtOnce, text);
  if (*sound) smPlayFile_(sound, kPriority);
}

int32_t stPlayTrainerStringWithCallback_(int32_t id, ObjectId owner) {
  const char *text, *sound;
  if (!FindMessage(id, &text, &sound)) return -1;
  UserNotify_AddMessage_(kShowAtOnce, text);
  // The text has been shown by now, though the result is the same -1 as for an absent message.
  if (!*sound) return -1;
  const int32_t milliseconds = smFilePlayTimeEstimate_(sound);
  smPlayFileWithOwner_(sound, kPriority, owner);
  return milliseconds;
}

}  // extern "C"
