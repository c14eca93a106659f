/*
 * Runs a folder search over a list made at the start: FindFirstFileA splits the pattern, reads and
 * sorts the matching names, and returns the heap-allocated Search as the handle. Advance then
 * walks that list for both find calls, and Fill reads attributes and size only when an entry is
 * handed out. Each handle returned must go to FindClose once, which frees the Search.
 */
#include "platform/filesearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

struct Search {
  std::string folder;
  std::vector<std::string> names;
  size_t next = 0;
};

// tolower is undefined for negative values other than EOF, hence the step through unsigned char.
char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool MatchPlain(const char* p, const char* n) {
  // Iterative matcher: on a mismatch go back to the last '*' and let it take
  // one more character.
  const char* star = nullptr;
  // Where the name is taken up again after a mismatch. "*ab" against "aab" fails at the second
  // 'a', restarts one character on, and then matches.
  const char* resume = nullptr;
  while (*n) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p == '?' || (*p && Fold(*p) == Fold(*n))) {
      ++p;
      ++n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

// A pattern ending in ".*" also takes a name without any dot, as "*.*"
// takes every name on the system these searches model.
bool Match(const char* p, const char* n) {
  if (MatchPlain(p, n)) return true;
  const size_t length = std::strlen(p);
  // "dev*.*" fails on "device" for want of a dot, so it is tried again as "dev*".
  if (length < 2 || p[length - 2] != '.' || p[length - 1] != '*' || std::strchr(n, '.')) return false;
  return MatchPlain(std::string(p, length - 2).c_str(), n);
}

// Fills data from the entry; false when its name does not fit.
bool Fill(const Search& s, const std::string& name, WIN32_FIND_DATAA* data) {
  // A name of MAX_PATH characters would leave no room for the terminator; Advance skips such an
  // entry.
  if (name.size() >= MAX_PATH) return false;
  std::memset(data, 0, sizeof *data);
  std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
  struct stat st;
  const std::string path = s.folder + "/" + name;
  // An entry that vanished after the folder was read is still returned, with zero attributes and
  // size.
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      // A link is an entry of its own; the directory bit tells what it points at.
      struct stat target;
      const bool folder = ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
      data->dwFileAttributes = FILE_ATTRIBUTE_REPARSE_POINT | (folder ? FILE_ATTRIBUTE_DIRECTORY : 0);
    } else {
      data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    }
    auto size = static_cast<uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
  }
  return true;
}

bool Advance(Search* s, WIN32_FIND_DATAA* data) {
  while (s->next < s->names.size())
    if (Fill(*s, s->names[s->next++], data)) return true;
  return false;
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (!pattern || !*pattern || !data) return INVALID_HANDLE_VALUE;
  std::string p(pattern);
  std::replace(p.begin(), p.end(), '\\', '/');
  size_t slash = p.rfind('/');
  std::string wild = slash == std::string::npos ? p : p.substr(slash + 1);
  // For "/dev*" the slash is at 0 and the substring would be empty, so the root is named outright.
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  if (wild.empty()) return INVALID_HANDLE_VALUE;

  auto* s = new Search;
  s->folder = plat::ResolvePath(folder.c_str());
  // A folder that cannot be opened leaves the list empty and ends like a search without matches.
  if (DIR* dir = ::opendir(s->folder.c_str())) {
    while (dirent* e = ::readdir(dir))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 && Match(wild.c_str(), e->d_name))
        s->names.push_back(e->d_name);
    ::closedir(dir);
  }
  // readdir promises no order.
  std::sort(s->names.begin(), s->names.end());
  // The caller gets no handle to close here, so the Search is freed at once.
  if (!Advance(s, data)) {
    delete s;
    return INVALID_HANDLE_VALUE;
  }
  return s;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
  if (!search || search == INVALID_HANDLE_VALUE || !data) return FALSE;
  return Advance(static_cast<Search*>(search), data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search) {
  if (!search || search == INVALID_HANDLE_VALUE) return FALSE;
  delete static_cast<Search*>(search);
  return TRUE;
}
