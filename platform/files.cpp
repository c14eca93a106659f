/*
 * Maps Windows-style file calls onto POSIX descriptors, and Windows-style names onto a
 * case-sensitive file system. Opening, creating, testing and whole-file writing all pass the name
 * through ResolvePath first, so they agree on which file is meant. _lopen and _lcreat hand out the
 * descriptor plus one and the other calls take the one off again, so handles and raw descriptors
 * must not be mixed. The file position lives in the kernel, not here.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/atomic_write.h"

namespace {

// Handles are descriptors plus one, so that a valid handle is never 0.
HFILE ToHandle(int fd) { return fd + 1; }
int ToFd(HFILE h) { return h - 1; }

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link with a missing target still counts as an existing
  // entry.
  return ::lstat(path.c_str(), &st) == 0;
}

// Finds an entry of the folder whose name equals want ignoring letter case.
bool FindInFolder(const std::string& folder, const std::string& want, std::string& found) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  bool ok = false;
  // The first match wins; if several entries differ only in case, the order of the folder listing
  // decides.
  while (dirent* e = ::readdir(dir)) {
    if (::strcasecmp(e->d_name, want.c_str()) == 0) {
      found = e->d_name;
      ok = true;
      break;
    }
  }
  ::closedir(dir);
  return ok;
}

}  // namespace

namespace plat {

// Builds the path from the left, one component at a time, each looked up in the part already
// resolved. With only /d/Data on disk, "\d\DATA\New.cfg" grows through "/d" and "/d/Data" to
// "/d/Data/New.cfg".
std::string ResolvePath(const char* name) {
  if (!name) return {};
  std::string in(name);
  for (char& c : in)
    if (c == '\\') c = '/';

  std::string out;
  size_t pos = 0;
  if (!in.empty() && in[0] == '/') {
    out = "/";
    pos = 1;
  }
  bool missing = false;  // below a missing folder nothing more can be found
  while (pos <= in.size()) {
    size_t end = in.find('/', pos);
    if (end == std::string::npos) end = in.size();
    std::string part = in.substr(pos, end - pos);
    pos = end + 1;
    // Doubled and trailing separators give empty parts, so "a//b/" becomes "a/b".
    if (part.empty()) continue;
    std::string candidate = out.empty() ? part : (out.back() == '/' ? out + part : out + "/" + part);
    // The exact spelling is tried first, so it wins over other letter cases and saves reading the
    // folder.
    if (!missing && part != "." && part != ".." && !Exists(candidate)) {
      std::string found;
      std::string folder = out.empty() ? "." : out;
      if (FindInFolder(folder, part, found))
        candidate = out.empty() ? found : (out.back() == '/' ? out + found : out + "/" + found);
      else
        missing = true;
    }
    out = candidate;
  }
  return out;
}

bool WriteFileAtomically(const char* name, const void* bytes, size_t size, unsigned permissions) {
  if (!name || (!bytes && size)) return false;
  return WritePathAtomically(ResolvePath(name), bytes, size, permissions, true);
}

bool FileExists(const char* name) {
  struct stat st;
  std::string path = ResolvePath(name);
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace plat

HFILE _lopen(const char* name, int mode) {
  if (!name) return HFILE_ERROR;
  int flags;
  // Only the low two bits choose the access; higher bits are ignored.
  switch (mode & 3) {
    case OF_READ: flags = O_RDONLY; break;
    case OF_WRITE: flags = O_WRONLY; break;
    case OF_READWRITE: flags = O_RDWR; break;
    default: return HFILE_ERROR;
  }
  std::string path = plat::ResolvePath(name);
  // Tested separately because the kernel lets root open a file for writing even without write
  // permission.
  if (flags != O_RDONLY && plat::ReadOnlyFile(path)) return HFILE_ERROR;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return HFILE_ERROR;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // folders are not files
    ::close(fd);
    return HFILE_ERROR;
  }
  return ToHandle(fd);
}

HFILE _lcreat(const char* name, int attributes) {
  if (!name) return HFILE_ERROR;
  std::string path = plat::ResolvePath(name);
  if (plat::ReadOnlyFile(path)) return HFILE_ERROR;
  mode_t perm = (attributes & 1) ? 0444 : 0644;  // attribute 1: read-only
  // The permissions apply only to a newly made file and do not limit this descriptor, so a file
  // created as 0444 can still be filled through the handle.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, perm);
  if (fd < 0) return HFILE_ERROR;
  return ToHandle(fd);
}

UINT _lread(HFILE file, void* buffer, UINT count) {
  if (file <= 0 || (!buffer && count)) return static_cast<UINT>(HFILE_ERROR);
  auto* p = static_cast<unsigned char*>(buffer);
  UINT done = 0;
  // A single read may return fewer bytes than asked, so a result below count means the end of the
  // file was reached.
  while (done < count) {
    ssize_t n = ::read(ToFd(file), p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return static_cast<UINT>(HFILE_ERROR);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
  if (file <= 0 || (!buffer && count)) return static_cast<UINT>(HFILE_ERROR);
  auto* p = static_cast<const unsigned char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t n = ::write(ToFd(file), p + done, count - done);
    if (n < 0) {
      // A signal interrupted the call before any byte was written, so it is simply repeated.
      if (errno == EINTR) continue;
      return static_cast<UINT>(HFILE_ERROR);
    }
    done += static_cast<UINT>(n);
  }
  return done;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  if (file <= 0) return HFILE_ERROR;
  int whence;
  switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return HFILE_ERROR;
  }
  off_t r = ::lseek(ToFd(file), offset, whence);
  // A position above INT32_MAX is reported as an error, though the file position has already moved
  // by then.
  if (r < 0 || r > INT32_MAX) return HFILE_ERROR;
  return static_cast<LONG>(r);
}

HFILE _lclose(HFILE file) {
  if (file <= 0) return HFILE_ERROR;
  return ::close(ToFd(file)) == 0 ? 0 : HFILE_ERROR;
}
