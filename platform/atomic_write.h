// Writing a whole file so that a failure part way never costs what the file
// held before: the bytes go to a new hidden file beside it, and only a
// complete file is renamed over the old one. Header-only, so that the
// build's host tools (the resource compiler, the font generator), which link
// no platform library, write their files as the game writes its own.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace plat {

// Writes the file at path (a path of this system) whole: the bytes go to a
// new hidden file beside it (".<name>.XXXXXX", hidden so that no listing
// ever shows a half-written file), which gets the given permissions and is
// then renamed over the old one. With flush, the new file is flushed to the
// disk before the rename and the folder after it, so that the rename stands
// a crash. On any failure (a full disk, a size limit, an unwritable folder)
// the new file is removed, the old one is left byte for byte and false is
// returned.
inline bool WritePathAtomically(const std::string& path, const void* bytes, size_t size, unsigned permissions,
                                bool flush) {
  if (path.empty() || path.back() == '/' || (!bytes && size)) return false;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  // The name's start only, so that the temporary name stays within the
  // longest name a folder entry can have.
  std::string temporary = (folder == "/" ? "/" : folder + "/") + "." + leaf.substr(0, 200) + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, static_cast<mode_t>(permissions & 07777)) == 0;
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t done = 0; ok && done < size;) {
    const ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ok && (!flush || ::fsync(fd) == 0);
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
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

// The tools' form, for files they make or rewrite: the file the name refers
// to (through a symbolic link, the file linked to, as writing it in place
// would) is replaced whole, keeping an existing file's permissions; a new
// file's are those the process's file mask gives a new file. Not flushed:
// what matters is that a tool that fails leaves the old file as it was.
inline bool ReplaceFileAtomically(const std::string& name, const void* bytes, size_t size) {
  std::string path = name;
  if (char* real = ::realpath(name.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  struct stat st;
  unsigned permissions;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return false;
    permissions = st.st_mode & 07777;
  } else {
    // Read by setting it back: the tools run on one thread.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    permissions = 0666u & ~static_cast<unsigned>(mask);
  }
  return WritePathAtomically(path, bytes, size, permissions, false);
}

}  // namespace plat
