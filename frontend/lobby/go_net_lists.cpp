// The lobby's name lists: games found and pilots in squadrons by name and id.
// Names stay unique within a list through appended blanks, so that two games
// or pilots of one name can both be shown in a scroll list and told apart.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/lobby/go_net.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"

namespace {

// Longer texts are cut to 511 characters before goTrace receives them.
void Report(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  goTrace(text, 0);
}

const char* Shown(const char* name) { return name ? name : "(null)"; }

char* CopyName(const char* name) {
  const size_t length = std::strlen(name);
  auto* copy = static_cast<char*>(goAlloc(static_cast<uint32_t>(length + 1)));
  if (copy) std::memcpy(copy, name, length + 1);
  return copy;
}

void ReleaseName(char* name) {
  if (!name) return;
  std::memset(name, 0, std::strlen(name));
  goFree(name);
}

void ReleaseEntry(GoNetList* entry) {
  // The entry must already be unlinked and its next pointer read, because the whole entry is wiped
  // here.
  ReleaseName(entry->name);
  std::memset(entry, 0, sizeof *entry);
  goFree(entry);
}

}  // namespace

// A null name gives an entry that counts as empty, which goNetAddEntry later fills.
GoNetList* goNetCreateList(const char* name, int32_t id, int32_t value) {
  auto* list = static_cast<GoNetList*>(goAlloc(sizeof(GoNetList)));
  if (!list) return nullptr;
  *list = GoNetList{name ? CopyName(name) : nullptr, id, value, nullptr};
  Report("goNetCreateList: Added %s %d %d", Shown(name), id, value);
  return list;
}

void goNetAddEntry(GoNetList* list, const char* name, int32_t id, int32_t value) {
  if (!list) {
    Report("goNetAddEntry: Bad list");
    return;
  }
  if (!name) {
    Report("goNetAddEntry: Bad data");
    return;
  }
  // A first entry without a name is an emptied list whose memory was kept; it is filled in place,
  // so pointers to the list stay good.
  if (!list->name) {
    list->name = CopyName(name);
    list->id = id;
    list->value = value;
    list->next = nullptr;
    Report("goNetAddEntry: Reviving an empty list %s %d %d", name, id, value);
    return;
  }
  // Blanks are added until no entry has the name: after Duel and Duel with one blank, a third Duel
  // gets two.
  std::string unique = name;
  while (goNetDoesNameExist(list, unique.c_str())) unique += ' ';
  auto* entry = static_cast<GoNetList*>(goAlloc(sizeof(GoNetList)));
  if (!entry) return;
  *entry = GoNetList{CopyName(unique.c_str()), id, value, nullptr};
  GoNetList* last = list;
  while (last->next) last = last->next;
  last->next = entry;
  Report("goNetAddEntry: Added %s %d %d", unique.c_str(), id, value);
}

GoNetList* goNetDoesNameExist(GoNetList* list, const char* name) {
  for (GoNetList* e = list; e && name; e = e->next) {
    if (e->name && std::strcmp(e->name, name) == 0) {
      Report("goNetDoesNameExist: Name %s exists", name);
      return e;
    }
  }
  Report("goNetDoesNameExist: Name %s does not exist", Shown(name));
  return nullptr;
}

// The answer points into the entry and is lost once that entry is deleted, so it must be used
// before then.
const char* goNetGetNameFromID(GoNetList* list, int32_t id) {
  // An emptied first entry holds id 0 but no name: it answers nothing.
  for (GoNetList* e = list; e; e = e->next) {
    if (e->id == id && e->name) {
      Report("goNetGetNameFromID: ID %d has name %s", id, e->name);
      return e->name;
    }
  }
  Report("goNetGetNameFromID: ID %d not found", id);
  return nullptr;
}

// 0 also means not found, so an entry with id 0 cannot be told from a missing name.
int32_t goNetGetIDFromName(GoNetList* list, const char* name) {
  for (GoNetList* e = list; e && e->name && name; e = e->next) {
    if (std::strcmp(e->name, name) == 0) {
      Report("goNetGetIDFromName: Name %s has ID %d", name, e->id);
      return e->id;
    }
  }
  Report("goNetGetIDFromName: Name %s not found", Shown(name));
  return 0;
}

void goNetDeleteEntryUsingID(GoNetList* list, int32_t id) {
  if (!list) {
    Report("goNetDeleteEntryUsingID: Bad list");
    return;
  }
  // The list is known by the address of its first entry, so that entry is not freed here. A single
  // entry is blanked; otherwise the second is copied into the first and released: deleting 5 from
  // 5, 6, 7 leaves 6 in the first place and 7 behind it.
  if (list->name && list->id == id) {
    if (!list->next) {
      Report("goNetDeleteEntryUsingID: Deleted ONLY entry %s %d %d", list->name, list->id, list->value);
      ReleaseName(list->name);
      *list = GoNetList{};
      return;
    }
    Report("goNetDeleteEntryUsingID: Deleted TOP entry %s %d %d", list->name, list->id, list->value);
    ReleaseName(list->name);
    GoNetList* second = list->next;
    // The name needs its own copy because ReleaseEntry frees the second entry's.
    list->name = CopyName(second->name);
    list->id = second->id;
    list->value = second->value;
    list->next = second->next;
    ReleaseEntry(second);
    return;
  }
  // The walk holds the entry before the one examined, so a match can be unlinked; the first entry
  // was dealt with above.
  for (GoNetList* previous = list; previous->next; previous = previous->next) {
    GoNetList* e = previous->next;
    if (e->id != id) continue;
    Report("goNetDeleteEntryUsingID: Deleted entry %s %d %d", Shown(e->name), e->id, e->value);
    previous->next = e->next;
    ReleaseEntry(e);
    return;
  }
  Report("goNetDeleteEntryUsingID: ID %d not found", id);
}

// Leaves one nameless entry allocated, which goNetAddEntry can fill again and ForgetList frees.
void goNetClearAllEntries(GoNetList* list) {
  if (!list) {
    Report("goNetClearAllEntries: Bad list");
    return;
  }
  Report("goNetClearAllEntries: leaving top entry.");
  // The rest is saved before the first entry is blanked, or the later entries would be lost.
  GoNetList* rest = list->next;
  ReleaseName(list->name);
  *list = GoNetList{};
  while (rest) {
    // ReleaseEntry wipes the link, so it is read beforehand.
    GoNetList* next = rest->next;
    Report("goNetClearAllEntries: Deleted entry %s %d %d", Shown(rest->name), rest->id, rest->value);
    ReleaseEntry(rest);
    rest = next;
  }
}
