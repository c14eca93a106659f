// Tests: the instruction stream of a recorded execute, taken apart.
#pragma once

#include <cstring>
#include <vector>

#include "platform/d3d.h"

namespace acceltest {

// Takes a recorded execute apart so that tests can compare it: Decode walks the instruction range
// and copies out headers and entries, Staged narrows that list to what drawing added, and Vertices
// copies the vertex array. The results own their bytes, so they outlive the recording.
struct Instruction {
  uint8_t opcode = 0, size = 0;
  uint16_t count = 0;
  size_t offset = 0;  // of the header in the buffer
  std::vector<uint8_t> entries;

  template <typename T>
  T Entry(size_t i) const {
    T value{};
    // An index past the copied entries gives a zeroed value instead of a read out of range.
    if ((i + 1) * sizeof(T) <= entries.size()) std::memcpy(&value, &entries[i * sizeof(T)], sizeof(T));
    return value;
  }
  std::vector<D3DSTATE> States() const {
    std::vector<D3DSTATE> states;
    for (size_t i = 0; i < count; ++i) states.push_back(Entry<D3DSTATE>(i));
    return states;
  }
};

inline std::vector<Instruction> Decode(const plat::RecordedExecute& e) {
  std::vector<Instruction> out;
  const size_t end = e.data.dwInstructionOffset + e.data.dwInstructionLength;
  for (size_t at = e.data.dwInstructionOffset; at + 4 <= end && at + 4 <= e.bytes.size();) {
    Instruction i;
    i.offset = at;
    i.opcode = e.bytes[at];
    i.size = e.bytes[at + 1];
    std::memcpy(&i.count, &e.bytes[at + 2], 2);
    at += 4;
    const size_t length = size_t{i.size} * i.count;
    // An instruction whose entries run past the recorded bytes ends the walk and is left out.
    if (at + length > e.bytes.size()) break;
    i.entries.assign(e.bytes.begin() + static_cast<ptrdiff_t>(at), e.bytes.begin() + static_cast<ptrdiff_t>(at + length));
    at += length;
    out.push_back(i);
  }
  return out;
}

inline std::vector<D3DTLVERTEX> Vertices(const plat::RecordedExecute& e) {
  std::vector<D3DTLVERTEX> v(e.data.dwVertexCount);
  // A vertex range that does not fit the recorded bytes leaves zeroed vertices at the full count,
  // so a matching size alone does not prove that they were copied.
  if (!v.empty() && e.data.dwVertexOffset + v.size() * sizeof(D3DTLVERTEX) <= e.bytes.size())
    std::memcpy(v.data(), &e.bytes[e.data.dwVertexOffset], v.size() * sizeof(D3DTLVERTEX));
  return v;
}

// The instructions a batch's drawing staged: those between the fixed block
// of 21 render states and the four EXITs.
inline std::vector<Instruction> Staged(const plat::RecordedExecute& e) {
  std::vector<Instruction> all = Decode(e), staged;
  bool afterBlock = false;
  for (const Instruction& i : all) {
    // PROCESSVERTICES and the padding before the block are skipped here; a stream without the
    // block gives an empty list.
    if (!afterBlock) {
      afterBlock = i.opcode == D3DOP_STATERENDER && i.count == 21;
      continue;
    }
    if (i.opcode == D3DOP_EXIT) break;
    if (i.opcode == D3DOP_TRIANGLE && i.count == 0) continue;  // alignment
    staged.push_back(i);
  }
  return staged;
}

}  // namespace acceltest
