// Fuzz target of the description reader. The input is split at 0x01 bytes:
// the first piece is the main description, and each further piece serves the
// next file the loader asks for, whatever its name (component files, the
// cache, the initial conditions), so that every reader sees fuzzed text. A
// description that loads is loaded again from the cache it wrote.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/player/flightmodel/fm_description.h"

namespace {

class FuzzFiles : public fmFileSource {
 public:
  explicit FuzzFiles(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}

  bool Read(const std::string& name, std::string* bytes) override {
    if (name == "F.dat") {
      if (pieces_[0].empty() || mainGone_) return false;
      *bytes = pieces_[0];
      return true;
    }
    auto known = files_.find(name);
    if (known == files_.end()) {
      if (next_ >= pieces_.size()) return false;
      known = files_.emplace(name, pieces_[next_++]).first;
    }
    *bytes = known->second;
    return true;
  }
  int64_t Write(const std::string& name, const uint8_t* bytes, size_t size) override {
    files_[name].assign(reinterpret_cast<const char*>(bytes), size);
    return static_cast<int64_t>(size);
  }
  void Remove(const std::string& name) override { files_.erase(name); }
  void RemoveMain() { mainGone_ = true; }

 private:
  std::vector<std::string> pieces_;
  std::map<std::string, std::string> files_;
  size_t next_ = 1;
  bool mainGone_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The loader's messages on the standard output are of no use here (its
  // system messages go to the error stream with the fuzzer's own; run with
  // -close_fd_mask=2 to drop them).
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0x01) pieces.emplace_back();
    else pieces.back() += static_cast<char>(data[i]);
  }
  FuzzFiles files(std::move(pieces));
  auto record = std::make_unique<FlightModelRecord>();
  AircraftState state{};
  if (fmLoadDescriptionFrom_(files, "F", &state, record.get()) == 0) {
    files.RemoveMain();
    fmLoadDescriptionFrom_(files, "F", &state, record.get());
  }
  return 0;
}
