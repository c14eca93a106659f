// A stand-in for the file callbacks a theatre library installs during a
// mission: textures and shapes named in its table are served out of slices of
// one container file, every other name comes from the callbacks installed
// before (the real file system).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qortest {

class SliceFiles {
 public:
  struct Entry {
    std::string name;      // compared in upper case with the name opened
    uint32_t offset = 0;   // start of the slice in the container
    uint32_t length = 0;   // bytes in the slice
    bool leftOut = false;  // a dummy of 32 bytes: reads report bytes but fill nothing
  };

  // Installs the callbacks; the destructor puts the previous ones back.
  SliceFiles(const std::string& container, std::vector<Entry> entries);
  ~SliceFiles();
  SliceFiles(const SliceFiles&) = delete;
  SliceFiles& operator=(const SliceFiles&) = delete;

  // Slices open at the moment.
  size_t openSlices() const;

  struct Impl;  // the state the callbacks work on

 private:
  Impl* impl_;
};

}  // namespace qortest
