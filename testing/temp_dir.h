// A temporary folder for a test, removed with everything in it afterwards.
#pragma once

#include <string>

namespace qortest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(const std::string& rel) const { return path_ + "/" + rel; }

  // Writes a file (making its folders) and returns its full path.
  std::string Write(const std::string& rel, const std::string& bytes) const;
  // The whole file, or "" when it does not exist.
  std::string Read(const std::string& rel) const;
  bool Exists(const std::string& rel) const;

 private:
  std::string path_;
};

}  // namespace qortest
