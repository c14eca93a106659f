/*
 * Turns '|'-separated texts into linked lists with the newest item first, and searches, sorts and
 * frees them. Both parsers push each finished piece at the head, so "A|B|C|" reads C, B, A along
 * the older links and index 0 is the last piece. A node owns its text and its sub-list, and
 * goFreeItems releases both.
 */
#include "frontend/widgets/go_items.h"

#include <cstring>
#include <string>
#include <utility>

#include "frontend/shell/go_memory.h"

GoItem* goPushItem(GoItem** first, const char* text, int32_t length) {
  // Neither the text's closing zero nor the newer and subList links are written here, so goAlloc
  // must return zeroed memory.
  auto* node = static_cast<GoItem*>(goAlloc(sizeof(GoItem)));
  node->text = static_cast<char*>(goAlloc(static_cast<uint32_t>(length) + 1));
  std::memcpy(node->text, text, static_cast<size_t>(length));
  node->length = length;
  node->older = *first;
  if (*first) (*first)->newer = node;
  *first = node;
  return node;
}

namespace {

GoItem* Push(GoItem** first, const std::string& text) {
  return goPushItem(first, text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace

// "A[x|y]|B|" gives B, then A with the sub-list y, x, and a count of 2: sub-items are not counted.
GoItem* goParseItems(const char* itemText, int32_t* count) {
  GoItem* first = nullptr;
  int32_t n = 0;
  if (itemText) {
    std::string own, subText;
    GoItem* sub = nullptr;
    // hasSub keeps a last item that has brackets but no name, as in "[x]".
    bool inSub = false, hasSub = false;
    for (const char* p = itemText; *p; ++p) {
      const char c = *p;
      if (inSub) {
        if (c == ']') {
          // A last sub-item without its '|' still counts.
          if (!subText.empty()) Push(&sub, subText);
          subText.clear();
          inSub = false;
        } else if (c == '|') {
          Push(&sub, subText);
          subText.clear();
        } else {
          subText += c;
        }
        continue;
      }
      if (c == '[') {
        inSub = hasSub = true;
      } else if (c == '|') {
        Push(&first, own)->subList = sub;
        ++n;
        own.clear();
        // The item now owns the sub-list; keeping the pointer would hand it to the next item too,
        // and it would be freed twice.
        sub = nullptr;
        hasSub = false;
      } else {
        own += c;
      }
    }
    // A text that ends without its last '|' (or ']') keeps what it holds.
    if (inSub && !subText.empty()) Push(&sub, subText);
    if (!own.empty() || hasSub) {
      Push(&first, own)->subList = sub;
      ++n;
    }
  }
  if (count) *count = n;
  return first;
}

GoItem* goParsePlainItems(const char* itemText, int32_t* count) {
  GoItem* first = nullptr;
  int32_t n = 0;
  if (itemText) {
    const char* start = itemText;
    const char* p = itemText;
    for (; *p; ++p) {
      if (*p != '|') continue;
      goPushItem(&first, start, static_cast<int32_t>(p - start));
      ++n;
      start = p + 1;
    }
    // "A||B" gives three items, the middle one empty, but nothing is added after a final '|'.
    if (p != start) {
      goPushItem(&first, start, static_cast<int32_t>(p - start));
      ++n;
    }
  }
  if (count) *count = n;
  return first;
}

void goFreeItems(GoItem* first) {
  while (first) {
    GoItem* older = first->older;
    goFreeItems(first->subList);
    goFree(first->text);
    goFree(first);
    first = older;
  }
}

GoItem* goItemAt(GoItem* first, int32_t index) {
  if (index < 0) return nullptr;
  for (; first && index > 0; --index) first = first->older;
  return first;
}

int32_t goFindItem(GoItem* first, const char* text) {
  if (!text) return -1;
  for (int32_t i = 0; first; first = first->older, ++i)
    if (std::strcmp(first->text, text) == 0) return i;
  return -1;
}

int32_t goCountItems(const GoItem* first) {
  int32_t n = 0;
  for (; first; first = first->older) ++n;
  return n;
}

// Bubble sort that moves the contents and leaves the nodes linked, so the caller's first pointer
// stays valid. C, B, A becomes B, A, C, then A, B, C; equal texts keep their order.
void goSortItems(GoItem* first, int32_t count) {
  for (int32_t pass = 0; pass < count; ++pass) {
    for (GoItem* node = first; node && node->older; node = node->older) {
      GoItem* next = node->older;
      if (std::strcmp(next->text, node->text) >= 0) continue;
      // The node changes places with the next one and goes on from there.
      std::swap(node->text, next->text);
      std::swap(node->length, next->length);
      std::swap(node->subList, next->subList);
    }
  }
}
