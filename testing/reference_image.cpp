/*
 * Compares a drawn picture with a PNG of the source tree, writing and reading the files itself
 * with zlib for the compression and checksums. Screens and pixel words are first turned into an
 * Image of packed RGB bytes, the one form that the writer, the reader and the comparisons share.
 * The two Matches functions resolve the reference under the source folder, then either rewrite it
 * or read it and compare. When that fails they save the drawn picture and build a message from the
 * cause.
 */
#include "testing/reference_image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pel/display/screen.h"
#include "pel/raster/render_functions.h"

namespace qortest {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kColourRgb = 2;
constexpr uint8_t kColourRgba = 6;

// PNG stores its integers most significant byte first, whatever the machine's order.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. The start is kept as an index because the inserts may move the vector's storage.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c, with ties
// going to a, then b. For a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6,
// and the result is 20.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the row filters in place; rows are 1 + stride bytes, filter first.
bool Unfilter(std::vector<uint8_t>& raw, int height, size_t stride, int bytesPerPixel) {
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &raw[y * (stride + 1)];
    // Points past the filter byte of the row above, which is already restored because rows are
    // handled top down; the filters predict from restored bytes, not stored ones.
    const uint8_t* up = y ? row - (stride + 1) + 1 : nullptr;
    const uint8_t filter = row[0];
    uint8_t* px = row + 1;
    for (size_t i = 0; i < stride; ++i) {
      // Neighbours left of the first pixel or above the first row count as 0. The left neighbour
      // is the same channel of the previous pixel, hence the step of bytesPerPixel.
      const int a = i >= size_t(bytesPerPixel) ? px[i - bytesPerPixel] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= size_t(bytesPerPixel) ? up[i - bytesPerPixel] : 0;
      switch (filter) {
        case 0: break;
        case 1: px[i] = static_cast<uint8_t>(px[i] + a); break;
        case 2: px[i] = static_cast<uint8_t>(px[i] + b); break;
        // The sum is taken as int, so 200 and 100 average to 150 instead of wrapping first; only
        // the final addition wraps at 256, as the format asks.
        case 3: px[i] = static_cast<uint8_t>(px[i] + (a + b) / 2); break;
        case 4: px[i] = static_cast<uint8_t>(px[i] + Paeth(a, b, c)); break;
        default: return false;
      }
    }
  }
  return true;
}

std::filesystem::path SourcePath(const std::string& relative) { return std::filesystem::path(QOR_SOURCE_DIR) / relative; }
// The picture drawn is written beside its reference ("cube8.png" gives
// "cube8.actual.png"), where a reviewer compares the two; git ignores it.
std::filesystem::path ActualPath(const std::string& relative) {
  std::filesystem::path path = SourcePath(relative);
  return path.replace_extension(".actual.png");
}

bool UpdateRequested() {
  const char* v = std::getenv("QOR_UPDATE_REFERENCES");
  return v && std::strcmp(v, "1") == 0;
}

}  // namespace

Image CaptureScreen(const Palette& palette) {
  Image image{static_cast<int>(pelScreen.width), static_cast<int>(pelScreen.height), {}};
  for (uint32_t y = 0; y < pelScreen.height; ++y)
    for (uint32_t x = 0; x < pelScreen.width; ++x) {
      // Rows are pitch apart, which may be more than width, so the pixels cannot be copied as one
      // block.
      const auto& entry = palette[pelScreen.pixels[y * pelScreen.pitch + x]];
      image.rgb.insert(image.rgb.end(), entry.begin(), entry.end());
    }
  return image;
}

// The caller must pass width x height pixels: the count is not checked here, and the comparisons
// index by it.
Image ImageFromXrgb(const std::vector<uint32_t>& pixels, int width, int height) {
  Image image{width, height, {}};
  image.rgb.reserve(pixels.size() * 3);
  for (uint32_t p : pixels)
    image.rgb.insert(image.rgb.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
  return image;
}

Image CaptureScreen32() {
  Image image{static_cast<int>(pelScreen.width), static_cast<int>(pelScreen.height), {}};
  const auto* pixels = reinterpret_cast<const uint32_t*>(pelScreen.pixels);
  for (uint32_t y = 0; y < pelScreen.height; ++y)
    for (uint32_t x = 0; x < pelScreen.width; ++x) {
      // The pitch indexes 32-bit words here, so it is used as a count of pixels, not of bytes.
      const uint32_t p = pixels[y * pelScreen.pitch + x];
      image.rgb.insert(image.rgb.end(),
                       {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
    }
  return image;
}

bool WritePng(const std::string& path, const Image& image) {
  const size_t stride = size_t(image.width) * 3;
  std::vector<uint8_t> raw;
  for (int y = 0; y < image.height; ++y) {
    // Each row starts with filter type 0, so its bytes are stored as they are.
    raw.push_back(0);
    raw.insert(raw.end(), image.rgb.begin() + y * stride, image.rgb.begin() + (y + 1) * stride);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  // packedSize goes in as the room available and comes back as the bytes used, which the resize
  // then trims to.
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(image.width));
  Put32(header, static_cast<uint32_t>(image.height));
  // Bit depth 8 and colour type RGB, then compression, filter method and interlacing, all 0.
  header.insert(header.end(), {8, kColourRgb, 0, 0, 0});
  std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

// The image is touched only once everything has been decoded; on failure it keeps its old contents
// and error holds the reason.
bool ReadPng(const std::string& path, Image* image, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "there is no such file";
    return false;
  }
  const std::vector<uint8_t> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (in.size() < 8 || std::memcmp(in.data(), kSignature, 8) != 0) {
    *error = "not a PNG file";
    return false;
  }
  int width = 0, height = 0, bytesPerPixel = 0;
  std::vector<uint8_t> packed;
  // A chunk has 12 bytes besides its data: length, type and checksum, 4 each. The condition also
  // keeps the subtraction below from going under zero.
  for (size_t at = 8; at + 12 <= in.size();) {
    const uint32_t length = Get32(&in[at]);
    // Compared this way round so that a huge length cannot overflow a sum. A chunk that runs past
    // the end stops the walk, and the checks below judge what was gathered.
    if (length > in.size() - at - 12) break;
    const uint8_t* type = &in[at + 4];
    const uint8_t* data = &in[at + 8];
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      width = static_cast<int>(Get32(data));
      height = static_cast<int>(Get32(data + 4));
      if (data[8] != 8 || (data[9] != kColourRgb && data[9] != kColourRgba) || data[12] != 0) {
        *error = "only 8-bit RGB and RGBA PNG files without interlacing are read";
        return false;
      }
      bytesPerPixel = data[9] == kColourRgb ? 3 : 4;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // The compressed data may be split over several chunks at any byte, so they are joined
      // before unpacking.
      packed.insert(packed.end(), data, data + length);
    }
    at += 12 + length;
  }
  // Also catches a file without a header chunk, whose sizes are still 0. The upper limit bounds
  // the buffer below to about 64 MiB, at 4096 x 4096 with 4 bytes a pixel.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
    *error = "no usable image header";
    return false;
  }
  const size_t stride = size_t(width) * bytesPerPixel;
  std::vector<uint8_t> raw((stride + 1) * height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  // rawSize comes back as the bytes unpacked. Too much data makes uncompress fail, too little
  // leaves rawSize short, and either is refused.
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size() || !Unfilter(raw, height, stride, bytesPerPixel)) {
    *error = "the image data is damaged";
    return false;
  }
  image->width = width;
  image->height = height;
  image->rgb.clear();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The 1 skips the row's filter byte; copying 3 bytes drops the alpha of an RGBA pixel.
      const uint8_t* p = &raw[y * (stride + 1) + 1 + size_t(x) * bytesPerPixel];
      image->rgb.insert(image->rgb.end(), p, p + 3);
    }
  return true;
}

double DifferingShare(const Image& a, const Image& b, int channelTolerance) {
  // Beyond this line both pictures have the same number of bytes and at least one, so the indexing
  // stays inside b and the division is not by zero.
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1.0;
  size_t differing = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    int most = 0;
    // A pixel is judged by its worst channel: with a tolerance of 8, 200 against 208 still passes
    // and 200 against 209 counts as differing.
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])));
    differing += most > channelTolerance ? 1 : 0;
  }
  return double(differing) / double(a.rgb.size() / 3);
}

::testing::AssertionResult MatchesReferenceWithin(const Image& actual, const std::string& reference,
                                                  Tolerance tolerance) {
  const std::string referencePath = SourcePath(reference).string();
  // In this mode nothing is compared: the picture becomes the reference and the check succeeds if
  // the file could be written.
  if (UpdateRequested()) {
    if (!WritePng(referencePath, actual)) return ::testing::AssertionFailure() << "cannot write " << referencePath;
    return ::testing::AssertionSuccess() << "rewrote " << referencePath;
  }
  Image expected;
  std::string error;
  const bool read = ReadPng(referencePath, &expected, &error);
  const double share = read ? DifferingShare(actual, expected, tolerance.channelTolerance) : 1.0;
  // The read flag is tested as well as the share, so an unreadable reference fails even under a
  // tolerance that lets every pixel differ.
  if (read && share <= tolerance.differingShare) return ::testing::AssertionSuccess();
  const std::string actualPath = ActualPath(reference).string();
  WritePng(actualPath, actual);
  auto failure = ::testing::AssertionFailure();
  if (!read) failure << "cannot read " << referencePath << ": " << error;
  else if (expected.width != actual.width || expected.height != actual.height)
    failure << "the reference is " << expected.width << " x " << expected.height;
  else
    failure << share * 100 << "% of the pixels differ by more than " << tolerance.channelTolerance << " from "
            << referencePath << " (at most " << tolerance.differingShare * 100 << "% may)";
  return failure << "; the picture drawn is in " << actualPath
                 << " (QOR_UPDATE_REFERENCES=1 rewrites the reference after a deliberate change)";
}

::testing::AssertionResult MatchesReference(const Image& actual, const std::string& reference) {
  const std::string referencePath = SourcePath(reference).string();
  if (UpdateRequested()) {
    if (!WritePng(referencePath, actual)) return ::testing::AssertionFailure() << "cannot write " << referencePath;
    return ::testing::AssertionSuccess() << "rewrote " << referencePath;
  }
  Image expected;
  std::string error;
  const bool read = ReadPng(referencePath, &expected, &error);
  int differing = 0;
  if (read && expected.width == actual.width && expected.height == actual.height) {
    // One step is one pixel of three bytes, and a difference in any channel counts it once.
    for (size_t i = 0; i < actual.rgb.size(); i += 3)
      differing += std::memcmp(&actual.rgb[i], &expected.rgb[i], 3) != 0;
    if (differing == 0) return ::testing::AssertionSuccess();
  }
  const std::string actualPath = ActualPath(reference).string();
  WritePng(actualPath, actual);
  auto failure = ::testing::AssertionFailure();
  // Equal pictures have already returned, so a count of 0 with a reference that was read means
  // that the sizes differ.
  if (!read) failure << "cannot read " << referencePath << ": " << error;
  else if (differing == 0) failure << "the reference is " << expected.width << " x " << expected.height;
  else failure << differing << " pixels differ from " << referencePath;
  return failure << "; the picture drawn is in " << actualPath
                 << " (QOR_UPDATE_REFERENCES=1 rewrites the reference after a deliberate change)";
}

}  // namespace qortest
