/*
 * Carries out the folder and file calls with POSIX functions. Paths pass through Resolve, which
 * turns a null or empty name into an empty string that the callers treat as failure. Attributes
 * classifies an entry with lstat, and DeleteFileA, RemoveDirectoryA and MakeOwnerOnly consult it
 * before they change anything.
 */
#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files.h"

namespace {

// The entry's path on this system, without a closing separator.
std::string Resolve(const char* name) { return name && *name ? plat::ResolvePath(name) : std::string(); }

DWORD Attributes(const std::string& path) {
  struct stat st;
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    const bool folder = ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    return FILE_ATTRIBUTE_REPARSE_POINT | (folder ? FILE_ATTRIBUTE_DIRECTORY : 0);
  }
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // Read-only means no write bit for anyone: 0444 is read-only, 0644 is not.
  return (st.st_mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
  std::string path;
  // getcwd reports ERANGE when the buffer is short, so it doubles from 256 bytes up to a last try
  // at 2 MiB; other errors end the call.
  for (size_t room = 256;; room *= 2) {
    path.resize(room);
    if (::getcwd(path.data(), room)) break;
    if (errno != ERANGE || room > (1u << 20)) return 0;
  }
  path.resize(std::strlen(path.c_str()));
  // "/tmp" needs a size of 5: with 4 the call returns 5, with 5 it copies and returns 4.
  if (!buffer || path.size() + 1 > size) return static_cast<DWORD>(path.size() + 1);
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

BOOL CreateDirectoryA(const char* path, void*) {
  const std::string p = Resolve(path);
  return !p.empty() && ::mkdir(p.c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(const char* path) {
  const std::string p = Resolve(path);
  const DWORD attributes = Attributes(p);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  // The link bit is tested first because a link to a folder carries the directory bit too and must
  // still be removable.
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return FALSE;
  return ::unlink(p.c_str()) == 0 ? TRUE : FALSE;
}

// Attributes are compared for equality, since a bit test would also accept a link to a folder.
BOOL RemoveDirectoryA(const char* path) {
  const std::string p = Resolve(path);
  // rmdir refuses a symbolic link itself: it is no folder.
  return !p.empty() && Attributes(p) == FILE_ATTRIBUTE_DIRECTORY && ::rmdir(p.c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesA(const char* path) { return Attributes(Resolve(path)); }

namespace plat {

bool MakeOwnerOnly(const char* name) {
  const std::string p = Resolve(name);
  const DWORD attributes = Attributes(p);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  // The attributes do not hold the mode, so it is read here: a file of 0755 becomes 0600, one of
  // 0444 becomes 0400.
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return false;
  // A read-only file stays read-only for its owner.
  const mode_t mode = S_ISDIR(st.st_mode) ? 0700 : ((st.st_mode & 0200) ? 0600 : 0400);
  return ::chmod(p.c_str(), mode) == 0;
}

}  // namespace plat
