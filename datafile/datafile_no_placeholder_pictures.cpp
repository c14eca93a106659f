// Every picture the data library holds is drawn as what it shows: none is
// still the generic stand-in, in any language.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datafile/data_library_fixture.h"
#include "engine/loader/loader.h"
#include "platform/resources.h"
#include "tools/datafile/datafile_content.h"

namespace {

using LibraryPictures = datatest::DataLibrary;

TEST_F(LibraryPictures, NoneIsThePlaceholder) {
  const std::vector<qordata::PictureEntry> pictures = qordata::PictureEntries();
  ASSERT_FALSE(pictures.empty());
  for (const qordata::PictureEntry& p : pictures) {
    const std::vector<uint8_t> placeholder = qordata::PlaceholderBytes(p.name, p.width, p.height);
    for (int language : qordata::kLanguages) {
      HRSRC r = FindResourceExA(record_->module, "FILE", p.name.c_str(), static_cast<WORD>(language));
      ASSERT_NE(r, nullptr) << p.name << " " << language;
      const DWORD size = SizeofResource(record_->module, r);
      ASSERT_EQ(size, placeholder.size()) << p.name;
      const void* data = LockResource(LoadResource(record_->module, r));
      ASSERT_NE(data, nullptr) << p.name;
      EXPECT_NE(std::memcmp(data, placeholder.data(), size), 0) << p.name << " is the placeholder";
    }
  }
}

// The stand-in itself is what the comparison looks for: a mask's stand-in
// is a white hexagon on black, a picture's a pale one on dark noise.
TEST(Placeholder, IsTheHexagon) {
  auto pixel = [](const std::vector<uint8_t>& bytes, int width, int x, int y) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + (static_cast<size_t>(y) * width + x) * 4, 4);
    return v;
  };
  const std::vector<uint8_t> mask = qordata::PlaceholderBytes("WINGMANM.TGA", 27, 36);
  EXPECT_EQ(pixel(mask, 27, 13, 18), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(mask, 27, 0, 0), 0xFF000000u);
  const std::vector<uint8_t> picture = qordata::PlaceholderBytes("TAKEOFF.TGA", 269, 269);
  EXPECT_GT(pixel(picture, 269, 134, 134) & 0xFF, 130u);
  EXPECT_LT(pixel(picture, 269, 0, 0) & 0xFF, 60u);
}

}  // namespace
