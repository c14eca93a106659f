/*
 * Takes writing away from a folder while the object lives, choosing the way by the effective user
 * id. The constructor notes in mounted_ or mode_ what it changed, and the destructor undoes just
 * that. A step that fails leaves its reason in error_.
 */
#include "testing/read_only_folder.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qortest {

namespace {

// This thread's own mount namespace, whose mounts reach no other; made once.
bool OwnMountNamespace(std::string* error) {
  thread_local bool made = false;
  if (made) return true;
  if (::unshare(CLONE_NEWNS) != 0) {
    *error = std::string("unshare: ") + std::strerror(errno);
    return false;
  }
  // A new namespace copies the mounts with their propagation, so on a shared root the bind below
  // would spread to the parent namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    *error = std::string("private mounts: ") + std::strerror(errno);
    return false;
  }
  made = true;
  return true;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::string& path) : path_(path) {
  if (::geteuid() != 0) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || ::chmod(path.c_str(), st.st_mode & 07555) != 0) {
      error_ = std::string("chmod: ") + std::strerror(errno);
      return;
    }
    mode_ = st.st_mode & 07777;
    return;
  }
  if (!OwnMountNamespace(&error_)) return;
  if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    error_ = std::string("bind mount: ") + std::strerror(errno);
    return;
  }
  // Noted before the remount, so that the destructor detaches the bind even if that fails.
  mounted_ = true;
  if (::mount(nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    error_ = std::string("read-only remount: ") + std::strerror(errno);
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  if (mode_) ::chmod(path_.c_str(), mode_);
}

}  // namespace qortest
