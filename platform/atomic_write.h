// Writing a whole file so that a failure part way never costs what the file
// held before: the bytes go to a new hidden file beside it, and only a
// complete file is renamed over the old one. The game's saves and every tool
// write through the one function below, so that they treat a read-only file,
// a symbolic link and a file's owner alike. Header-only, so that the build's
// host tools (the resource compiler, the font generator), which link no
// platform library, write their files as the game writes its own.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace plat {

// A regular file without any write permission is read-only: it is never
// written or replaced, whoever asks (root included), as the read-only
// attribute behaves on the system the game was made for.
inline bool ReadOnlyMode(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0; }
inline bool ReadOnlyFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && ReadOnlyMode(st);
}

// What stops this process from replacing the existing file at path (a path
// of this system, a symbolic link followed): its read-only mark, or the lack
// of the right to write it that writing it in place would meet (another
// user's file, a read-only file system).
enum class Refusal { kNone, kReadOnly, kNotWritable };
inline Refusal RefusalOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Refusal::kNone;
  if (ReadOnlyMode(st)) return Refusal::kReadOnly;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? Refusal::kNone : Refusal::kNotWritable;
}

// The file a path leads to: a symbolic link is followed, link after link, to
// the name it points at, which need not exist yet (a new file is made there,
// as an open for writing would). False (errno ELOOP) for a chain of links
// too long to be anything but a loop.
inline bool FollowLinks(const std::string& path, std::string* target) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = at;
      return true;
    }
    std::string to(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096, '\0');
    const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
    if (n < 0 || static_cast<size_t>(n) >= to.size()) {
      if (n >= 0) errno = ENAMETOOLONG;
      return false;
    }
    to.resize(static_cast<size_t>(n));
    // A relative link names a file in the link's own folder.
    const size_t slash = at.rfind('/');
    at = to.front() == '/' || slash == std::string::npos ? to : at.substr(0, slash + 1) + to;
  }
  errno = ELOOP;
  return false;
}

// Writes the file at path (a path of this system) whole. A symbolic link is
// followed and the file it points at replaced; the link stays. An existing
// file must be a regular file that this process could write in place: a
// read-only file, or another user's that this one may not write, is refused
// and left as it is. The bytes go to a new hidden file beside the file
// (".<name>.XXXXXX", hidden so that no listing ever shows a half-written
// file), which takes an existing file's owner and group where this process
// may set them (root may; a user may give it a group of theirs) and its
// permissions, or newPermissions for a new file, and is then renamed over the
// old one. With flush, the new file is flushed to the disk before the rename
// and the folder after it, so that the rename stands a crash. On any failure
// (a refusal, a full disk, a size limit, an unwritable folder) the new file
// is removed, the old one is left byte for byte and false is returned with
// errno saying why (EACCES for a refused file).
inline bool WritePathAtomically(const std::string& path, const void* bytes, size_t size, unsigned newPermissions,
                                bool flush) {
  std::string target;
  if (path.empty() || path.back() == '/' || (!bytes && size)) {
    errno = EINVAL;
    return false;
  }
  if (!FollowLinks(path, &target)) return false;
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  if (exists && RefusalOf(target) != Refusal::kNone) {
    errno = EACCES;
    return false;
  }
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
  // The name's start only, so that the temporary name stays within the
  // longest name a folder entry can have.
  std::string temporary = (folder == "/" ? "/" : folder + "/") + "." + leaf.substr(0, 200) + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The owner first: a change of owner may clear the set-id bits, which the
  // permissions then put back.
  if (exists && ::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  const mode_t mode = exists ? old.st_mode & 07777 : static_cast<mode_t>(newPermissions & 07777);
  bool ok = ::fchmod(fd, mode) == 0;
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t done = 0; ok && done < size;) {
    const ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ok && (!flush || ::fsync(fd) == 0);
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    const int cause = errno;
    ::unlink(temporary.c_str());
    errno = cause;
    return false;
  }
  if (flush) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return true;
}

// The process's file mask, read without changing it: another thread may be
// making a file meanwhile.
inline unsigned FileMask() {
  unsigned mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(status);
  }
  return mask & 0777;
}

// The tools' form, for files they make or rewrite: as above, not flushed
// (what matters is that a tool that fails leaves the old file as it was); a
// new file gets the permissions the process's file mask gives a new file.
inline bool ReplaceFileAtomically(const std::string& name, const void* bytes, size_t size) {
  return WritePathAtomically(name, bytes, size, 0666u & ~FileMask(), false);
}

}  // namespace plat
