// A folder made read-only for the test's thread, whoever runs it: root
// ignores a folder's permissions, so the folder is mounted over itself
// read-only in a mount namespace of the thread's own (made once, private, so
// that nothing reaches the machine's mounts). Without the right to do that
// (a user without the capability) the folder's write permissions are taken
// away instead, which stops such a user. Put back when the object goes.
#pragma once

#include <string>

namespace qortest {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // Empty when the folder is read-only, else what stood in the way.
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  bool mounted_ = false;
  unsigned mode_ = 0;
};

}  // namespace qortest
