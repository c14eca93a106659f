/*
 * Opens one stream of an AVI file and serves its format and samples through the AVIStream calls.
 * Loading walks the RIFF chunks to find the header list, the "movi" list and the index, picks the
 * wanted stream list, checks its format and builds a table of where the stream's chunks lie. Reads
 * then go by that table, one chunk a sample for video or by sample position for audio, and fetch
 * the bytes from the file, which stays open. Loading takes no lock, because the stream is handed
 * out only once it has succeeded; after that the stream's mutex guards its count and its file
 * position.
 */
#include "platform/avifile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

// Bounds the memory taken for a format, whose size comes from the file itself.
constexpr uint32_t kLargestFormat = 64 * 1024;

// Put together byte by byte, low byte first, so neither alignment nor the host's byte order
// matters. The top byte is made unsigned before its shift, since a value of 0x80 or more would run
// into the sign of an int.
uint32_t Word(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Half(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Id(const char* four) { return Word(reinterpret_cast<const uint8_t*>(four)); }

}  // namespace

// The stream record, which the header declares for every file, holds a file
// and its chunks: their types are named, not file-local.
namespace avifile {

// The file with its size; every read is checked against it.
class File {
 public:
  bool Open(const char* name) {
    in_.open(plat::ResolvePath(name), std::ios::binary);
    if (!in_) return false;
    in_.seekg(0, std::ios::end);
    const std::streamoff size = in_.tellg();
    if (size < 0) return false;
    size_ = static_cast<uint64_t>(size);
    return true;
  }
  uint64_t Size() const { return size_; }
  bool Read(uint64_t offset, void* out, uint64_t bytes) {
    // Compared by subtraction, so that a huge offset or count cannot wrap round. In a file of 100
    // bytes, 8 bytes at 96 fail, as 8 is more than the 4 left.
    if (offset > size_ || bytes > size_ - offset) return false;
    // An earlier failed read leaves the stream's fail bit set, and the seek would then fail too.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(in_.read(static_cast<char*>(out), static_cast<std::streamsize>(bytes)));
  }
  // Empty when the read fails and also when no bytes were asked for. The memory is taken before
  // the range is checked, so callers bound the size first.
  std::vector<uint8_t> Bytes(uint64_t offset, uint64_t bytes) {
    std::vector<uint8_t> v(static_cast<size_t>(bytes));
    if (!Read(offset, v.data(), bytes)) v.clear();
    return v;
  }

 private:
  std::ifstream in_;
  uint64_t size_ = 0;
};

struct Chunk {
  uint64_t offset;  // of the data
  uint32_t size;
};

}  // namespace avifile

namespace {

using avifile::Chunk;
using avifile::File;

struct ChunkHeader {
  uint32_t id = 0;
  uint32_t size = 0;
};

bool ReadHeader(File& f, uint64_t offset, ChunkHeader* h) {
  uint8_t b[8];
  if (!f.Read(offset, b, 8)) return false;
  *h = {Word(b), Word(b + 4)};
  return true;
}

// A region of the file: chunks from `begin` to `end`.
struct Region {
  uint64_t begin = 0;
  uint64_t end = 0;
};

// Calls visit (id, data offset, data size, list type or 0) for each chunk of
// the region; a chunk reaching past the region is cut to it.
template <typename Visit>
void Walk(File& f, Region r, Visit visit) {
  // The test for 8 bytes of room also keeps r.end - data below from going under zero.
  for (uint64_t at = r.begin; at + 8 <= r.end;) {
    ChunkHeader h;
    if (!ReadHeader(f, at, &h)) return;
    const uint64_t data = at + 8;
    const uint64_t size = std::min<uint64_t>(h.size, r.end - data);
    uint32_t listType = 0;
    if (h.id == Id("LIST") || h.id == Id("RIFF")) {
      uint8_t t[4];
      // The type word is the first four bytes of a list's data and is counted in its size, so the
      // chunks inside begin at data + 4.
      if (size < 4 || !f.Read(data, t, 4)) return;
      listType = Word(t);
    }
    if (!visit(h.id, data, size, listType)) return;
    // Steps by the size the header claims, not the cut one, plus a pad byte after an odd size:
    // data at 108 with size 5 puts the next header at 114. A claim past the region ends the loop.
    at = data + h.size + (h.size & 1);
  }
}

}  // namespace

class IAVIStream {
 public:
  ULONG references = 1;
  File file;
  AVISTREAMINFOA info{};
  std::vector<uint8_t> format;
  uint32_t sampleSize = 0;  // 0: one chunk a sample (video)
  std::vector<Chunk> chunks;
  // Holds one entry more than chunks, the total. Chunks of 8 and 12 bytes with samples of 4 give
  // 0, 2, 5.
  std::vector<uint64_t> firstSample;  // of each chunk, for a stream of fixed-size samples
  uint32_t number = 0;                // the stream's number in its chunk ids
  bool streaming = false;
  // The file has a single read position, so a seek and its read must not mix with another
  // thread's.
  std::mutex mutex;

  // Whether a chunk id is one of this stream's ("NNxx").
  bool Ours(uint32_t id) const {
    // The id's low byte is its first character, so stream 12 owns ids that begin "12". Two digits
    // reach to 99; Load refuses a higher number before this is asked.
    const char a = static_cast<char>(id & 0xFF), b = static_cast<char>((id >> 8) & 0xFF);
    return a == static_cast<char>('0' + number / 10) && b == static_cast<char>('0' + number % 10);
  }
};

namespace {

// Reads the stream's header and format from its "strl" list.
bool ReadStreamList(File& f, Region r, IAVIStream* s) {
  bool header = false;
  Walk(f, r, [&](uint32_t id, uint64_t data, uint64_t size, uint32_t) {
    if (id == Id("strh")) {
      // The fields up to dwSampleSize fill 48 bytes. The frame rectangle after them is optional
      // and is read only when all 56 are there.
      if (size < 48) return false;
      const std::vector<uint8_t> b = f.Bytes(data, std::min<uint64_t>(size, 56));
      if (b.empty()) return false;
      AVISTREAMINFOA& i = s->info;
      i.fccType = Word(&b[0]);
      i.fccHandler = Word(&b[4]);
      i.dwFlags = Word(&b[8]);
      i.wPriority = Half(&b[12]);
      i.wLanguage = Half(&b[14]);
      i.dwInitialFrames = Word(&b[16]);
      i.dwScale = Word(&b[20]);
      i.dwRate = Word(&b[24]);
      i.dwStart = Word(&b[28]);
      i.dwLength = Word(&b[32]);
      i.dwSuggestedBufferSize = Word(&b[36]);
      i.dwQuality = Word(&b[40]);
      i.dwSampleSize = Word(&b[44]);
      if (b.size() >= 56) {
        // The sides are signed 16-bit values: 0xFFFF must become -1, not 65535.
        i.rcFrame = {static_cast<int16_t>(Half(&b[48])), static_cast<int16_t>(Half(&b[50])),
                     static_cast<int16_t>(Half(&b[52])), static_cast<int16_t>(Half(&b[54]))};
      }
      header = true;
    } else if (id == Id("strf")) {
      if (size > kLargestFormat) return false;
      s->format = f.Bytes(data, size);
    } else if (id == Id("strn")) {
      // An empty name (or one cut off by the file's end) leaves the name as
      // it was: there is nothing to copy.
      const std::vector<uint8_t> b = f.Bytes(data, std::min<uint64_t>(size, sizeof s->info.szName - 1));
      if (!b.empty()) std::memcpy(s->info.szName, b.data(), b.size());
    }
    return true;
  });
  // Stopping the walk early is no error by itself; a missing header or an empty format is what
  // makes the list fail.
  return header && !s->format.empty();
}

// The stream's format checks out against what its type needs.
bool UsableFormat(IAVIStream* s) {
  const AVISTREAMINFOA& i = s->info;
  // AVIStreamTimeToSample divides by dwScale, and start and length must each fit a LONG.
  if (i.dwScale == 0 || i.dwRate == 0 || i.dwLength > 0x7FFFFFFF || i.dwStart > 0x7FFFFFFF) return false;
  if (i.fccType == streamtypeVIDEO) {
    if (s->format.size() < sizeof(BITMAPINFOHEADER)) return false;
    const uint32_t headerSize = Word(s->format.data());
    return headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= s->format.size();
  }
  if (i.fccType == streamtypeAUDIO) {
    if (s->format.size() < 16) return false;
    // A header without a sample size falls back on the block alignment at byte 12 of the wave
    // format. Zero is refused, because sample counts are found by dividing by it.
    s->sampleSize = i.dwSampleSize ? i.dwSampleSize : Half(s->format.data() + 12);
    return s->sampleSize != 0;
  }
  // Other types keep a sampleSize of 0 and so are read a chunk at a time, like video.
  return true;
}

// The stream's chunks from "idx1", with offsets from `base`; false unless
// every entry of the stream names a chunk of its id and size inside "movi".
bool IndexFrom(File& f, Region index, Region movi, uint64_t base, IAVIStream* s) {
  // Gathered apart, so that a try with the wrong base leaves the stream's own table untouched for
  // the next one.
  std::vector<Chunk> chunks;
  const uint64_t entries = (index.end - index.begin) / 16;
  std::vector<uint8_t> b(16);
  for (uint64_t e = 0; e < entries; ++e) {
    if (!f.Read(index.begin + e * 16, b.data(), 16)) return false;
    const uint32_t id = Word(&b[0]);
    if (!s->Ours(id) || id == Id("LIST") || id == Id("rec ")) continue;
    const uint64_t at = base + Word(&b[8]);
    const uint32_t size = Word(&b[12]);
    ChunkHeader h;
    // The range is checked in 64 bits before the header is read, and then the header must agree
    // with the entry. This is how a wrong base shows itself.
    if (at < movi.begin || at + 8 + uint64_t{size} > movi.end || !ReadHeader(f, at, &h) || h.id != id ||
        h.size != size)
      return false;
    chunks.push_back({at + 8, size});
  }
  s->chunks = std::move(chunks);
  return true;
}

// The stream's chunks by walking the "movi" list and its "rec " lists.
void IndexByWalking(File& f, Region movi, IAVIStream* s) {
  std::vector<Chunk> chunks;
  std::vector<Region> pending{movi};
  while (!pending.empty()) {
    const Region r = pending.front();
    pending.erase(pending.begin());
    Walk(f, r, [&](uint32_t id, uint64_t data, uint64_t size, uint32_t listType) {
      if (id == Id("LIST") && listType == Id("rec ")) {
        pending.insert(pending.begin(), Region{data + 4, data + size});
        return true;
      }
      // Walk passes a size already cut to the region, so the header is read again for its claim: a
      // chunk claiming 1000 bytes with 600 left does not match.
      ChunkHeader h;
      // A chunk cut short by the end of the file is left out.
      if (s->Ours(id) && ReadHeader(f, data - 8, &h) && h.size == size)
        chunks.push_back({data, static_cast<uint32_t>(size)});
      return true;
    });
  }
  s->chunks = std::move(chunks);
}

HRESULT Load(IAVIStream* s, const char* name, DWORD type, LONG wanted) {
  File& f = s->file;
  if (!name || !f.Open(name)) return AVIERR_FILEOPEN;
  uint8_t head[12];
  if (!f.Read(0, head, 12) || Word(head) != Id("RIFF") || Word(head + 8) != Id("AVI ")) return AVIERR_BADFORMAT;
  // The RIFF size counts from byte 8, so a size of 1000 ends the region at 1008, or at the file's
  // end if that comes sooner.
  const Region file{12, std::min<uint64_t>(f.Size(), uint64_t{8} + Word(head + 4))};

  Region header, movi, index;
  bool haveMovi = false, haveIndex = false;
  Walk(f, file, [&](uint32_t id, uint64_t data, uint64_t size, uint32_t listType) {
    // The first list of each kind counts. An end of 0 means none yet, since a list found here ends
    // beyond byte 12.
    if (id == Id("LIST") && listType == Id("hdrl") && header.end == 0) header = {data + 4, data + size};
    if (id == Id("LIST") && listType == Id("movi") && !haveMovi) {
      movi = {data + 4, data + size};
      haveMovi = true;
    }
    if (id == Id("idx1") && !haveIndex) {
      index = {data, data + size};
      haveIndex = true;
    }
    return true;
  });
  if (header.end == 0 || !haveMovi) return AVIERR_BADFORMAT;

  // The stream: the wanted one of the type, in the order of the lists.
  uint32_t number = 0;
  LONG ofType = 0;
  bool found = false;
  bool malformed = false;
  Walk(f, header, [&](uint32_t id, uint64_t data, uint64_t size, uint32_t listType) {
    if (id != Id("LIST") || listType != Id("strl")) return true;
    IAVIStream candidate;
    if (!ReadStreamList(f, {data + 4, data + size}, &candidate)) {
      ++number;
      return true;
    }
    // Two counts run here: ofType over streams of the type, number over every "strl" list,
    // unreadable ones included, because chunk ids go by list position. With one video and then two
    // audio lists, audio stream 1 has number 2.
    if (candidate.info.fccType == type && ofType++ == wanted) {
      // Taken over field by field, since a stream holds a mutex and cannot be copied or moved
      // whole.
      s->info = candidate.info;
      s->format = std::move(candidate.format);
      s->number = number;
      found = true;
      malformed = number > 99 || !UsableFormat(s);
      return false;
    }
    ++number;
    return true;
  });
  if (!found) return AVIERR_NODATA;
  if (malformed) return AVIERR_BADFORMAT;

  // The index's offsets count from the "movi" list's type word, or from the
  // file's start.
  const uint64_t listType = movi.begin - 4;
  // The second base is tried only if the first fails, and walking is the last resort.
  if (!haveIndex || !(IndexFrom(f, index, movi, listType, s) || IndexFrom(f, index, movi, 0, s)))
    IndexByWalking(f, movi, s);
  if (s->sampleSize) {
    uint64_t first = 0;
    for (const Chunk& c : s->chunks) {
      s->firstSample.push_back(first);
      // Whole samples only: a chunk of 10 bytes with samples of 4 counts as 2.
      first += c.size / s->sampleSize;
    }
    s->firstSample.push_back(first);
  }
  return AVIERR_OK;
}

HRESULT ReadVideo(IAVIStream* s, uint64_t i, void* buffer, LONG bufferBytes, LONG* bytesRead, LONG* samplesRead) {
  if (i >= s->chunks.size()) return AVIERR_FILEREAD;
  const Chunk& c = s->chunks[i];
  // Reported before the buffer is looked at, so a call without a buffer, or with one too small,
  // still learns the size needed.
  if (bytesRead) *bytesRead = static_cast<LONG>(c.size);
  if (samplesRead) *samplesRead = 1;
  if (!buffer) return AVIERR_OK;
  if (bufferBytes < 0 || c.size > static_cast<uint32_t>(bufferBytes)) return AVIERR_BUFFERTOOSMALL;
  return s->file.Read(c.offset, buffer, c.size) ? AVIERR_OK : AVIERR_FILEREAD;
}

HRESULT ReadAudio(IAVIStream* s, uint64_t first, uint64_t count, void* buffer, LONG bufferBytes, LONG* bytesRead,
                  LONG* samplesRead) {
  const uint64_t size = s->sampleSize;
  // Cut to the whole samples the buffer can hold: 10 bytes with samples of 4 take 2.
  if (buffer) count = std::min<uint64_t>(count, bufferBytes > 0 ? static_cast<uint64_t>(bufferBytes) / size : 0);
  uint64_t done = 0;
  if (buffer) {
    auto* out = static_cast<uint8_t*>(buffer);
    // The chunk holding the first sample, then on through the chunks.
    size_t k = static_cast<size_t>(std::upper_bound(s->firstSample.begin(), s->firstSample.end(), first) -
                                   s->firstSample.begin());
    // The search gives the first entry beyond the sample, so the chunk before it holds the sample:
    // with 0, 2, 5 and sample 3 it gives 2, hence chunk 1. A sample past the end gives
    // chunks.size(), and the loop does not run.
    k = k ? k - 1 : 0;
    while (done < count && k < s->chunks.size()) {
      const uint64_t into = first + done - s->firstSample[k];
      const uint64_t inChunk = s->firstSample[k + 1] - s->firstSample[k];
      // Passes over a chunk too short to hold a whole sample.
      if (into >= inChunk) {
        ++k;
        continue;
      }
      const uint64_t n = std::min(count - done, inChunk - into);
      // A failed read ends the loop, yet the samples already copied are reported with AVIERR_OK,
      // so callers must go by samplesRead.
      if (!s->file.Read(s->chunks[k].offset + into * size, out + done * size, n * size)) break;
      done += n;
      ++k;
    }
  } else {
    // Without a buffer the count comes from the table alone. Its last entry exists even for a
    // stream without chunks, as Load adds the total.
    const uint64_t held = s->firstSample.back();
    done = first < held ? std::min(count, held - first) : 0;
  }
  if (bytesRead) *bytesRead = static_cast<LONG>(done * size);
  if (samplesRead) *samplesRead = static_cast<LONG>(done);
  return AVIERR_OK;
}

}  // namespace

HRESULT AVIStreamOpenFromFileA(PAVISTREAM* stream, const char* file, DWORD type, LONG index, UINT mode, void*) {
  if (!stream) return AVIERR_BADPARAM;
  *stream = nullptr;
  if (index < 0) return AVIERR_BADPARAM;
  if (mode & (OF_WRITE | OF_READWRITE)) return AVIERR_UNSUPPORTED;
  // The caller receives the one reference the stream starts with and gives it back through
  // AVIStreamRelease.
  auto* s = new IAVIStream;
  const HRESULT r = Load(s, file, type, index);
  if (r != AVIERR_OK) {
    delete s;
    return r;
  }
  *stream = s;
  return AVIERR_OK;
}

ULONG AVIStreamAddRef(PAVISTREAM stream) {
  if (!stream) return 0;
  std::lock_guard<std::mutex> lock(stream->mutex);
  return ++stream->references;
}

ULONG AVIStreamRelease(PAVISTREAM stream) {
  if (!stream) return 0;
  ULONG left;
  {
    // The lock must end before the delete below, because the mutex is destroyed with the stream.
    std::lock_guard<std::mutex> lock(stream->mutex);
    left = --stream->references;
  }
  if (!left) delete stream;
  return left;
}

HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, LONG size) {
  if (!stream || !info || size < 0) return AVIERR_BADPARAM;
  std::lock_guard<std::mutex> lock(stream->mutex);
  // A caller with a smaller structure gets just its first bytes.
  std::memcpy(info, &stream->info, std::min<size_t>(static_cast<size_t>(size), sizeof stream->info));
  return AVIERR_OK;
}

// The position is ignored, as one format holds for the whole stream. Without a buffer *size
// receives the full size; otherwise it gives the room and comes back as the bytes copied, so a
// short buffer gets a cut format and no error.
HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG, void* format, LONG* size) {
  if (!stream || !size) return AVIERR_BADPARAM;
  std::lock_guard<std::mutex> lock(stream->mutex);
  const auto bytes = static_cast<LONG>(stream->format.size());
  if (!format) {
    *size = bytes;
    return AVIERR_OK;
  }
  if (*size < 0) return AVIERR_BADPARAM;
  *size = std::min(*size, bytes);
  std::memcpy(format, stream->format.data(), static_cast<size_t>(*size));
  return AVIERR_OK;
}

HRESULT AVIStreamRead(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG bufferBytes, LONG* bytesRead,
                      LONG* samplesRead) {
  // Cleared before any check, so that a refused call reports nothing read.
  if (bytesRead) *bytesRead = 0;
  if (samplesRead) *samplesRead = 0;
  if (!stream || samples < 0) return AVIERR_BADPARAM;
  std::lock_guard<std::mutex> lock(stream->mutex);
  const AVISTREAMINFOA& i = stream->info;
  // Positions count from dwStart: with a start of 10, sample 12 is the third, index 2. In 64 bits
  // an earlier position goes negative and is refused.
  const int64_t first = int64_t{start} - i.dwStart;
  if (first < 0 || first >= int64_t{i.dwLength}) return AVIERR_BADPARAM;
  if (!stream->sampleSize) return ReadVideo(stream, static_cast<uint64_t>(first), buffer, bufferBytes, bytesRead,
                                            samplesRead);
  // Cut to the declared length: 20 samples from index 90 of 100 become 10.
  const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(samples), i.dwLength - static_cast<uint64_t>(first));
  return ReadAudio(stream, static_cast<uint64_t>(first), count, buffer, bufferBytes, bytesRead, samplesRead);
}

LONG AVIStreamTimeToSample(PAVISTREAM stream, LONG time) {
  if (!stream || time < 0) return -1;
  std::lock_guard<std::mutex> lock(stream->mutex);
  const AVISTREAMINFOA& i = stream->info;
  // Multiplied before dividing, to keep the fraction until the end: 1000 ms at 30000/1001 gives
  // 29. The product of a LONG and a 32-bit rate fits in 64 bits. The length is not looked at, so a
  // late time can give a sample that AVIStreamRead refuses.
  const int64_t sample = int64_t{i.dwStart} + int64_t{time} * i.dwRate / (int64_t{i.dwScale} * 1000);
  return static_cast<LONG>(std::min<int64_t>(sample, 0x7FFFFFFF));
}

HRESULT AVIStreamBeginStreaming(PAVISTREAM stream, LONG, LONG, LONG) {
  if (!stream) return AVIERR_BADPARAM;
  std::lock_guard<std::mutex> lock(stream->mutex);
  stream->streaming = true;
  return AVIERR_OK;
}

HRESULT AVIStreamEndStreaming(PAVISTREAM stream) {
  if (!stream) return AVIERR_BADPARAM;
  std::lock_guard<std::mutex> lock(stream->mutex);
  stream->streaming = false;
  return AVIERR_OK;
}
