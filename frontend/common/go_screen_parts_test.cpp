#include <gtest/gtest.h>

#include <vector>

#include "frontend/common/go_screen_parts.h"
#include "frontend/shell/go_memory.h"

namespace {

// Every start of the program loads its fonts anew, so a style in another font
// must carry the font it was asked for however many fonts came and went
// before it, and keep the rest of the screen style.
TEST(ScreenParts, AStyleInAnotherFontCarriesThatFontHoweverManyFontsCameBefore) {
  uint32_t button = 0;
  GoFont plain{};
  GoStyle style{};
  style.pictures[GO_STYLE_BUTTON] = &button;
  style.font = &plain;
  std::vector<GoFont> fonts(9);
  std::vector<const GoStyle*> copies;
  for (GoFont& font : fonts) copies.push_back(goparts::InFont(&style, &font));
  for (size_t i = 0; i < fonts.size(); ++i) {
    EXPECT_EQ(copies[i]->font, &fonts[i]) << i;
    EXPECT_EQ(copies[i]->pictures[GO_STYLE_BUTTON], &button) << i;
  }
  // No font keeps the style's own.
  EXPECT_EQ(goparts::InFont(&style, nullptr)->font, &plain);
  goFreeAll();
}

}  // namespace
