// Runs a piece of a test as an ordinary user: in a child process that drops
// root's rights for good (user and group ids, no supplementary groups), so
// that what the file system lets that user do is what the piece meets.
#pragma once

#include <sys/types.h>

#include <functional>

namespace qortest {

// The user and group the pieces run as: ids no account of the machine holds.
constexpr uid_t kTestUser = 4321;
constexpr gid_t kTestGroup = 4321;

// The body's result (0 to 255) as the user; -1 when the child could not
// become that user (the test does not run as root) or did not end normally.
int AsUser(const std::function<int()>& body, uid_t user = kTestUser, gid_t group = kTestGroup);

}  // namespace qortest
