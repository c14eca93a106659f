/*
 * Builds a whole AVI movie in memory and returns its bytes. A RIFF chunk states its size ahead of
 * its data, so the nesting is built from the inside out: each inner part fills a writer of its own
 * and is then wrapped by Chunk, with List adding the type word of a list. AviImage first turns the
 * video and the sound into Stream records, then writes the "movi" data while noting an index entry
 * for each chunk, and last puts header, data and index together. DibImage stands apart and makes
 * the frames a caller hands in.
 */
#include "tools/formats/avi_writer.h"

#include <algorithm>
#include <string>

namespace qorfmt {

namespace {

void Id(ByteWriter& w, const char* four) { w.Raw(four, 4); }

// A chunk: id, length, data, a pad byte to an even length.
void Chunk(ByteWriter& w, const char* id, const Bytes& data) {
  Id(w, id);
  // The size leaves out the id, itself and the pad byte: 5 bytes of data give a size of 5 and 14
  // bytes in the file.
  w.U32(static_cast<uint32_t>(data.size()));
  w.Raw(data.data(), data.size());
  if (data.size() & 1) w.U8(0);
}

// Gives only the type word and the contents; the caller wraps them in a "LIST" chunk, whose size
// thus counts the type word.
Bytes List(const char* type, const Bytes& contents) {
  ByteWriter w;
  Id(w, type);
  w.Raw(contents.data(), contents.size());
  return w.Take();
}

struct Stream {
  const char* type;  // "vids" or "auds"
  // The length counts units of which rate / scale pass in a second: frames for video, sample
  // frames for sound.
  uint32_t scale, rate, length, initialFrames, bufferSize, sampleSize;
  uint32_t width, height;
  Bytes format;
  std::optional<std::string> name;
};

Bytes StreamHeader(const Stream& s) {
  ByteWriter w;
  Id(w, s.type);
  w.U32(0);  // handler
  w.U32(0);  // flags
  w.U16(0);  // priority
  w.U16(0);  // language
  w.U32(s.initialFrames);
  w.U32(s.scale);
  w.U32(s.rate);
  w.U32(0);  // start
  w.U32(s.length);
  w.U32(s.bufferSize);
  w.U32(0xFFFFFFFFu);  // quality: the default
  w.U32(s.sampleSize);
  w.U16(0);
  w.U16(0);
  w.U16(static_cast<uint16_t>(s.width));
  w.U16(static_cast<uint16_t>(s.height));
  return w.Take();
}

Bytes BitmapFormat(const AviVideo& v) {
  ByteWriter w;
  w.U32(40);
  w.U32(v.width);
  w.U32(v.height);  // positive: rows bottom first
  w.U16(1);
  w.U16(v.bits);
  w.U32(0);  // BI_RGB
  w.U32(static_cast<uint32_t>(v.frames.empty() ? 0 : v.frames[0].size()));
  w.U32(0);
  w.U32(0);
  w.U32(v.bits == 8 ? static_cast<uint32_t>(v.palette.size()) : 0);
  w.U32(0);
  if (v.bits == 8)
    for (uint32_t c : v.palette) {
      // Low byte first turns 0x00RRGGBB into the blue, green, red, zero order of a DIB's colour
      // table.
      w.U8(static_cast<uint8_t>(c));
      w.U8(static_cast<uint8_t>(c >> 8));
      w.U8(static_cast<uint8_t>(c >> 16));
      w.U8(0);
    }
  return w.Take();
}

struct IndexEntry {
  std::string id;
  uint32_t offset;  // of the chunk, from the "movi" type word
  uint32_t size;
};

}  // namespace

Bytes DibImage(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, uint16_t bits,
               const std::vector<uint32_t>& palette) {
  // Rounded up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, which gives 12 bytes, the
  // last 3 of them padding left at zero.
  const uint32_t rowBytes = (width * bits + 31) / 32 * 4;
  Bytes out(static_cast<size_t>(rowBytes) * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = out.data() + static_cast<size_t>(height - 1 - y) * rowBytes;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t c = pixels[static_cast<size_t>(y) * width + x];
      const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (bits == 8) {
        // Of equally near colours the first wins, and an empty palette gives index 0.
        uint32_t best = 0, bestDistance = ~0u;
        for (uint32_t i = 0; i < palette.size(); ++i) {
          const int dr = static_cast<int>((palette[i] >> 16) & 0xFF) - static_cast<int>(r);
          const int dg = static_cast<int>((palette[i] >> 8) & 0xFF) - static_cast<int>(g);
          const int db = static_cast<int>(palette[i] & 0xFF) - static_cast<int>(b);
          const auto d = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
          if (d < bestDistance) {
            bestDistance = d;
            best = i;
          }
        }
        row[x] = static_cast<uint8_t>(best);
      } else if (bits == 16) {
        // The low bits of each channel are dropped: 0xFF8000 becomes 31, 16, 0, packed as 0x7E00.
        const uint32_t p = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
        row[2 * x] = static_cast<uint8_t>(p);
        row[2 * x + 1] = static_cast<uint8_t>(p >> 8);
      } else {
        const uint32_t n = bits / 8;
        row[n * x] = static_cast<uint8_t>(b);
        row[n * x + 1] = static_cast<uint8_t>(g);
        row[n * x + 2] = static_cast<uint8_t>(r);
      }
    }
  }
  return out;
}

Bytes AviImage(const std::optional<AviVideo>& video, const std::optional<AviAudio>& audio, AviIndex index) {
  std::vector<Stream> streams;
  const std::string videoId = "00db";
  // The digits are the stream's number, so they must follow the order in which the streams are
  // pushed below: sound is stream 1 after video and 0 alone.
  const std::string audioId = video ? "01wb" : "00wb";
  uint32_t frames = 0;
  if (video) {
    frames = static_cast<uint32_t>(video->frames.size());
    uint32_t largest = 0;
    for (const Bytes& f : video->frames) largest = std::max(largest, static_cast<uint32_t>(f.size()));
    streams.push_back({"vids", video->scale, video->rate, frames, 0, largest, 0, video->width, video->height,
                       BitmapFormat(*video), video->name});
  }
  uint32_t block = 0, audioFrames = 0;
  if (audio) {
    // Bytes in one sample of all channels, 4 for 16-bit stereo. It must not be zero, as it divides
    // the next line; samples short of a whole block at the end are left out.
    block = audio->form.channels * audio->form.bits / 8u;
    audioFrames = static_cast<uint32_t>(audio->samples.size() / block);
    streams.push_back({"auds", block, audio->form.rate * block, audioFrames, audio->initialFrames,
                       audio->suggestedBufferSize, block, 0, 0, [&] {
                         ByteWriter w;
                         w.Raw(PcmFormat(audio->form).data(), 16);
                         w.U16(0);  // no extra format bytes
                         return w.Take();
                       }(),
                       std::nullopt});
  }

  // The "movi" list: each frame, then its share of the sound.
  ByteWriter movi;
  std::vector<IndexEntry> entries;
  // At least one, so that sound without frames still gets its chunk and the divisions below never
  // meet a zero.
  const uint32_t pieces = std::max<uint32_t>(frames, 1);
  auto add = [&](const std::string& id, const Bytes& data) {
    // Must be noted before Chunk appends, while the size of "movi" is still where this chunk
    // starts. The 4 stands for the type word List puts in front later, so the first entry's offset
    // is 4.
    entries.push_back({id, static_cast<uint32_t>(4 + movi.data().size()), static_cast<uint32_t>(data.size())});
    Chunk(movi, id.c_str(), data);
  };
  for (uint32_t i = 0; i < pieces; ++i) {
    if (video && i < frames) add(videoId, video->frames[i]);
    if (audio) {
      // Multiplying before dividing spreads the remainder, and scaling by the block last keeps
      // each cut between whole samples. 10 sample frames over 3 pieces are cut at 0, 3, 6 and 10;
      // each piece starts where the one before ended.
      const size_t from = static_cast<size_t>(audioFrames) * i / pieces * block;
      const size_t to = static_cast<size_t>(audioFrames) * (i + 1) / pieces * block;
      add(audioId, Bytes(audio->samples.begin() + static_cast<ptrdiff_t>(from),
                         audio->samples.begin() + static_cast<ptrdiff_t>(to)));
    }
  }

  ByteWriter header;
  {
    ByteWriter avih;
    const uint32_t rate = video ? video->rate : 1, scale = video ? video->scale : 1;
    // Microseconds per frame, 66666 at 15 frames a second; the product is taken in 64 bits as a
    // large scale would overflow 32. The video's rate must not be zero.
    avih.U32(static_cast<uint32_t>(uint64_t{1000000} * scale / rate));
    avih.U32(0);
    avih.U32(0);
    avih.U32(index == AviIndex::None ? 0 : 0x10);  // AVIF_HASINDEX
    avih.U32(frames);
    avih.U32(0);
    avih.U32(static_cast<uint32_t>(streams.size()));
    avih.U32(0);
    avih.U32(video ? video->width : 0);
    avih.U32(video ? video->height : 0);
    avih.Zeros(16);
    Chunk(header, "avih", avih.data());
  }
  for (const Stream& s : streams) {
    ByteWriter strl;
    Chunk(strl, "strh", StreamHeader(s));
    Chunk(strl, "strf", s.format);
    if (s.name) Chunk(strl, "strn", Bytes(s.name->begin(), s.name->end()));
    Chunk(header, "LIST", List("strl", strl.data()));
  }

  ByteWriter body;
  Chunk(body, "LIST", List("hdrl", header.data()));
  Chunk(body, "LIST", List("movi", movi.data()));
  if (index != AviIndex::None) {
    ByteWriter idx;
    for (size_t i = 0; i < entries.size(); ++i) {
      const IndexEntry& e = entries[i];
      idx.Raw(e.id.data(), 4);
      idx.U32(0x10);  // a key frame
      // Damaged: every other entry points far past the end of the file.
      idx.U32(index == AviIndex::Damaged && i % 2 ? e.offset + 0x100000 : e.offset);
      idx.U32(e.size);
    }
    Chunk(body, "idx1", idx.data());
  }

  ByteWriter file;
  Id(file, "RIFF");
  // Counts the "AVI " word and the body but not the 8 bytes before them, so it is the file's
  // length less 8.
  file.U32(static_cast<uint32_t>(4 + body.data().size()));
  Id(file, "AVI ");
  file.Raw(body.data().data(), body.data().size());
  return file.Take();
}

}  // namespace qorfmt
