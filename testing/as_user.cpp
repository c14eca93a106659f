#include "testing/as_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qortest {

int AsUser(const std::function<int()>& body, uid_t user, gid_t group) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The group first: without root's rights it could no longer be changed.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 || ::setresuid(user, user, user) != 0)
      ::_exit(255);
    ::_exit(body() & 0xFF);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace qortest
