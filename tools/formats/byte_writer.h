// Builds a file image field by field, every number little-endian, whatever
// the byte order of the machine the tools run on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qorfmt {

using Bytes = std::vector<uint8_t>;

class ByteWriter {
 public:
  void U8(uint8_t v) { data_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Raw(const void* bytes, size_t count) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    data_.insert(data_.end(), p, p + count);
  }
  void Zeros(size_t count) { data_.insert(data_.end(), count, 0); }

  const Bytes& data() const { return data_; }
  Bytes Take() { return std::move(data_); }

 private:
  Bytes data_;
};

// Writes the bytes to a file, replacing it whole: a new file is written beside
// it and renamed over it only when complete, so that a failure leaves the old
// one as it was. False when it cannot be written.
bool SaveBytes(const std::string& path, const Bytes& bytes);

}  // namespace qorfmt
