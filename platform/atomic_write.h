// Writing a whole file so that a failure part way never costs what the file
// held before: the bytes go to a new hidden file beside it, and only a
// complete file is renamed over the old one. The game's saves and every tool
// write through the one function below, so that they treat a read-only file,
// a symbolic link and a file's owner alike. Header-only, so that the build's
// host tools (the resource compiler, the font generator), which link no
// platform library, write their files as the game writes its own.
//
// A tool may run with more rights than the owner of the folder it writes in
// (root rewriting a user's file), and that owner may rename things in the
// folder while the write goes on. So each name is looked up once: the folder
// is held open and everything after works relative to it, the file's owner
// and permissions come from the file held open, and the new file takes the
// old one's place only if the name still leads to that very file.
#pragma once

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// What stops this process from replacing the file at a path: its read-only
// mark, a file system mounted read-only, or the lack of the right to write
// it in place (another user's file).
enum class Refusal { kNone, kReadOnly, kNotWritable, kReadOnlyFileSystem };

// The words a tool says of a refused file, after its name.
inline const char* RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::kReadOnly: return "is read-only";
    case Refusal::kNotWritable: return "may not be written by this user";
    case Refusal::kReadOnlyFileSystem: return "is on a read-only file system";
    default: return "";
  }
}

namespace atomic_write {

// A descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(-1); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// "a/b/c" is the name "c" in the folder "a/b"; "c" is in "." and "/c" in "/".
inline void SplitPath(const std::string& path, std::string* folder, std::string* leaf) {
  const size_t slash = path.rfind('/');
  *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  *leaf = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path leads to: the folder it is in, held open, its name there,
// and the file itself held open (without reading or writing it) with what
// fstat says of it; no file when nothing has the name yet.
struct Found {
  Fd folder;
  std::string leaf;
  Fd file;
  struct stat st {};
};

// Looks a path up once. A symbolic link as the last name is followed, link
// after link, each read through the link found, to the file it points at,
// which need not exist yet (a new file is made there, as an open for writing
// would); a relative link names a file from the link's own folder. False
// with errno set when a folder is missing or a chain of links is too long to
// be anything but a loop (ELOOP).
inline bool FindFile(const std::string& path, Found* found) {
  std::string folder, leaf;
  SplitPath(path, &folder, &leaf);
  found->folder.Reset(::openat(AT_FDCWD, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (found->folder.get() < 0) return false;
  for (int hops = 0;; ++hops) {
    if (leaf.empty()) {  // a link that ends in '/' names a folder
      errno = EISDIR;
      return false;
    }
    found->leaf = leaf;
    const int file = ::openat(found->folder.get(), leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const int cause = errno;
    found->file.Reset(file);
    if (file < 0) {
      errno = cause;
      return cause == ENOENT;
    }
    if (::fstat(found->file.get(), &found->st) != 0) return false;
    if (!S_ISLNK(found->st.st_mode)) return true;
    if (hops == 40) {
      errno = ELOOP;
      return false;
    }
    const size_t room = found->st.st_size > 0 ? static_cast<size_t>(found->st.st_size) + 1 : 4096;
    std::string to(room, '\0');
    const ssize_t n = ::readlinkat(found->file.get(), "", to.data(), to.size());
    if (n <= 0 || static_cast<size_t>(n) >= to.size()) {
      errno = n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG;
      return false;
    }
    to.resize(static_cast<size_t>(n));
    SplitPath(to, &folder, &leaf);
    // An absolute folder is looked up from the root whatever the descriptor.
    Fd next(::openat(found->folder.get(), folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (next.get() < 0) return false;
    found->folder.Reset(next.Release());
  }
}

// The refusal of a file found, from the file held open: its mode, then the
// right to write it in place, which also meets a read-only mount.
inline Refusal RefusalOfFound(const Found& found) {
  if (found.file.get() < 0 || !S_ISREG(found.st.st_mode)) return Refusal::kNone;
  if (ReadOnlyMode(found.st)) return Refusal::kReadOnly;
  int result = ::faccessat(found.file.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A kernel whose access check takes no descriptor: the same file through
    // the process's own link to it.
    const std::string self = "/proc/self/fd/" + std::to_string(found.file.get());
    result = ::faccessat(AT_FDCWD, self.c_str(), W_OK, AT_EACCESS);
  }
  if (result == 0) return Refusal::kNone;
  return errno == EROFS ? Refusal::kReadOnlyFileSystem : Refusal::kNotWritable;
}

// A new empty file beside the named one, ".<name>.XXXXXX" (the name's start
// only, so that it stays within the longest name a folder entry can have),
// made only where no entry has that name; its name goes to *name and what
// fstat says of it to *made, by which it is known later. A file whose fstat
// fails is removed again at once under the name it was just made with
// (nothing has been written into it), and the make fails.
inline int MakeTemporary(int folder, const std::string& leaf, std::string* name, struct stat* made) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    name->assign(1, '.');
    name->append(leaf, 0, 200);
    name->push_back('.');
    for (unsigned char c : random) *name += kLetters[c % (sizeof kLetters - 1)];
    const int fd = ::openat(folder, name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0 || ::fstat(fd, made) == 0) return fd;
    const int cause = errno;
    ::unlinkat(folder, name->c_str(), 0);
    ::close(fd);
    errno = cause;
    return -1;
  }
  errno = EEXIST;
  return -1;
}

// Undoes an exchange of the new file's name with the file that left the
// place: the names are exchanged back. When that is no longer possible (one
// of the names has been taken away meanwhile), the entry that left the place
// goes back under its name if that is free, and the new file, which carries
// the found file's owner, leaves it.
inline void ExchangeBack(int folder, const std::string& temporary, const char* leaf, const struct stat& made) {
  if (::renameat2(folder, temporary.c_str(), folder, leaf, RENAME_EXCHANGE) == 0) return;
  struct stat there;
  if (::renameat2(folder, temporary.c_str(), folder, leaf, RENAME_NOREPLACE) != 0 &&
      ::fstatat(folder, leaf, &there, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(there, made))
    ::unlinkat(folder, leaf, 0);
}

// Puts the new file (named temporary, made as `made`) in the place of the
// file found. Where there was a file, the two names are exchanged in one step
// and the file that left the name is checked to be the one found: it stays
// under the temporary name (*oldKept), for the caller to remove once the
// write is whole, or to put back. If another entry had taken the name
// meanwhile, the names are exchanged back (ExchangeBack) and the write fails
// (EAGAIN). Where there was none, the name is taken only while it is still
// free. A file system without those renames gets a check just before a plain
// rename instead, which leaves nothing to put back.
inline bool Install(const Found& found, const std::string& temporary, const struct stat& made, bool* oldKept) {
  const int folder = found.folder.get();
  const char* leaf = found.leaf.c_str();
  struct stat there;
  const bool existed = found.file.get() >= 0;
  *oldKept = false;
  if (::renameat2(folder, temporary.c_str(), folder, leaf, existed ? RENAME_EXCHANGE : RENAME_NOREPLACE) == 0) {
    if (!existed) return true;
    if (::fstatat(folder, temporary.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(there, found.st)) {
      *oldKept = true;
      return true;
    }
    ExchangeBack(folder, temporary, leaf, made);
    errno = EAGAIN;
    return false;
  }
  if (errno == EEXIST) errno = EAGAIN;
  if (errno != EINVAL && errno != ENOSYS) return false;
  const bool now = ::fstatat(folder, leaf, &there, AT_SYMLINK_NOFOLLOW) == 0;
  if (now != existed || (now && !SameFile(there, found.st))) {
    errno = EAGAIN;
    return false;
  }
  return ::renameat(folder, temporary.c_str(), folder, leaf) == 0;
}

// The points between the write's steps where a test changes the folder or
// the process under it: the file has been found and checked; the new file is
// whole, with its owner and permissions (set-id bits still to come), and
// about to take the old one's place; the new file has taken the place (the
// old one still beside it, where it could be kept), set-id bits still to
// come.
enum class Step { kFileFound, kTemporaryWritten, kInstalled };
using StepHook = void (*)(Step step, void* context);

// WritePathAtomically, below, with a hook called at each step (tests only).
inline bool WriteWhole(const std::string& path, const void* bytes, size_t size, unsigned newPermissions, bool flush,
                       StepHook hook, void* context) {
  if (path.empty() || path.back() == '/' || (!bytes && size)) {
    errno = EINVAL;
    return false;
  }
  Found found;
  if (!FindFile(path, &found)) return false;
  const bool exists = found.file.get() >= 0;
  if (exists && !S_ISREG(found.st.st_mode)) {
    errno = S_ISDIR(found.st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  switch (RefusalOfFound(found)) {
    case Refusal::kNone: break;
    case Refusal::kReadOnlyFileSystem: errno = EROFS; return false;
    default: errno = EACCES; return false;
  }
  if (hook) hook(Step::kFileFound, context);

  std::string temporary;
  struct stat made {};
  Fd out(MakeTemporary(found.folder.get(), found.leaf, &temporary, &made));
  if (out.get() < 0) return false;
  bool ok = true;
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t done = 0; ok && done < size;) {
    const ssize_t n = ::write(out.get(), p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // Owner and permissions once the bytes are in: those of the file found,
  // where this process may set them (root may; a user may give it a group of
  // theirs); a new file gets newPermissions, never set-id bits. The file's
  // set-id bits come only once it has replaced the very file found, so that
  // a new file taken away under the write never carries them.
  if (ok && exists && ::fchown(out.get(), found.st.st_uid, found.st.st_gid) != 0)
    (void)::fchown(out.get(), static_cast<uid_t>(-1), found.st.st_gid);
  const mode_t mode = exists ? found.st.st_mode & 07777 : static_cast<mode_t>(newPermissions & 0777);
  const mode_t setId = mode & (S_ISUID | S_ISGID);
  ok = ok && ::fchmod(out.get(), mode & ~setId) == 0;
  ok = ok && (!flush || ::fsync(out.get()) == 0);
  // A second descriptor gives the set-id bits once the new file is in
  // place; closing the first still reports a write the disk did not take.
  Fd kept(setId && ok ? ::fcntl(out.get(), F_DUPFD_CLOEXEC, 0) : -1);
  ok = ok && (!setId || kept.get() >= 0);
  ok = ::close(out.Release()) == 0 && ok;
  if (ok && hook) hook(Step::kTemporaryWritten, context);
  bool oldKept = false;
  ok = ok && Install(found, temporary, made, &oldKept);
  if (ok && hook) hook(Step::kInstalled, context);
  // The set-id bits, now that the new file is in the very place of the file
  // found. A file that cannot have them is no whole write: the old file takes
  // its place back (where it was kept) and the write fails, saying why.
  if (ok && setId && ::fchmod(kept.get(), mode) != 0) {
    ok = false;
    const int cause = errno;
    if (oldKept) ExchangeBack(found.folder.get(), temporary, found.leaf.c_str(), made);
    errno = cause;
  }
  if (ok && oldKept) {
    struct stat there;  // the old file, while it is still the one found
    if (::fstatat(found.folder.get(), temporary.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(there, found.st))
      ::unlinkat(found.folder.get(), temporary.c_str(), 0);
  }
  if (!ok) {
    // The new file goes, unless its name has been given to another entry.
    const int cause = errno;
    struct stat there;
    if (::fstatat(found.folder.get(), temporary.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(there, made))
      ::unlinkat(found.folder.get(), temporary.c_str(), 0);
    errno = cause;
    return false;
  }
  if (flush) {
    if (setId) (void)::fsync(kept.get());
    Fd folder(::openat(found.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
  }
  return true;
}

}  // namespace atomic_write

// What stops this process from replacing the existing file at path (a path
// of this system, a symbolic link followed), looked at as the write looks at
// it; for a new file, a folder on a read-only file system.
inline Refusal RefusalOf(const std::string& path) {
  atomic_write::Found found;
  if (!atomic_write::FindFile(path, &found)) return Refusal::kNone;
  if (found.file.get() >= 0) return atomic_write::RefusalOfFound(found);
  struct statvfs fs;
  return ::fstatvfs(found.folder.get(), &fs) == 0 && (fs.f_flag & ST_RDONLY) ? Refusal::kReadOnlyFileSystem
                                                                              : Refusal::kNone;
}

// Writes the file at path (a path of this system) whole. A symbolic link is
// followed and the file it points at replaced; the link stays. An existing
// file must be a regular file that this process could write in place: a
// read-only file, or another user's that this one may not write, is refused
// (EACCES) and left as it is, and so is a file on a read-only file system
// (EROFS). The bytes go to a new hidden file beside the file
// (".<name>.XXXXXX", hidden so that no listing ever shows a half-written
// file), which takes an existing file's owner and group where this process
// may set them and its permissions, or newPermissions for a new file, and is
// then renamed over the old one. Each name is looked up once (see the top of
// this file): a folder or file swapped for another under the write makes it
// write in the folder it found, or fail (EAGAIN). With flush, the new file is
// flushed to the disk before the rename and the folder after it, so that the
// rename stands a crash. On any failure (a refusal, a full disk, a size
// limit, an unwritable folder, set-id bits that could not be given) the new
// file is removed, the old one is left byte for byte and false is returned
// with errno saying why; only on a file system without the renames that
// exchange names do set-id bits fail after the old file has gone, and the
// new one stays without them.
inline bool WritePathAtomically(const std::string& path, const void* bytes, size_t size, unsigned newPermissions,
                                bool flush) {
  return atomic_write::WriteWhole(path, bytes, size, newPermissions, flush, nullptr, nullptr);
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
