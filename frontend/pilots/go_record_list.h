// A list of records whose names and values the list itself owns, built for
// the record file writer (goWriteRecordFile) and gone with the list.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "frontend/pilots/go_pilot.h"

class GoRecordList {
 public:
  // A record named by a setting code (the current files).
  void Add(uint8_t code, const void* value, size_t length) {
    Add(std::string(1, static_cast<char>(code)), value, length);
  }
  // A record named by a text key (the older files).
  void Add(const std::string& name, const void* value, size_t length) {
    names_.push_back(name);
    const auto* p = static_cast<const uint8_t*>(value);
    values_.emplace_back(p, p + length);
    GoRecord& r = records_.emplace_back();
    r.nameLength = static_cast<int32_t>(names_.back().size());
    r.name = reinterpret_cast<uint8_t*>(names_.back().data());
    r.dataLength = static_cast<int32_t>(length);
    r.data = values_.back().data();
    r.next = nullptr;
    if (records_.size() > 1) records_[records_.size() - 2].next = &r;
  }
  // A text-keyed record of a text value, both stored without terminators:
  // the lengths are left 0 for the writer to take from the texts.
  void AddKeyedText(const std::string& key, const std::string& text) {
    Add(key, text.c_str(), text.size() + 1);
    GoRecord& r = records_.back();
    r.nameLength = 0;
    r.dataLength = 0;
  }
  // A text field's text with its terminator, at most size - 1 characters.
  void AddText(uint8_t code, const char* text, size_t size) {
    const size_t n = strnlen(text, size - 1);
    std::vector<uint8_t> bytes(text, text + n);
    bytes.push_back(0);
    Add(code, bytes.data(), bytes.size());
  }
  // A 32-bit value, little-endian.
  void AddInt(uint8_t code, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    Add(code, bytes, 4);
  }
  GoRecord* First() { return records_.empty() ? nullptr : &records_.front(); }

 private:
  std::deque<std::string> names_;
  std::deque<std::vector<uint8_t>> values_;
  std::deque<GoRecord> records_;
};
