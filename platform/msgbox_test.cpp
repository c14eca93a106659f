/*
 * Checks that an installed sink receives the box unchanged and decides its answer, and that
 * without a display the first button is the answer.
 */
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_text, g_caption;
UINT g_type;

int Answer(const char* text, const char* caption, UINT type) {
  g_text = text;
  g_caption = caption;
  g_type = type;
  // Not the first button of a Yes/No box, so the fallback's answer could not pass for the sink's.
  return IDNO;
}

TEST(MessageBox, ASinkTakesTheBoxAndGivesTheAnswer) {
  plat::SetMessageBoxSink(Answer);
  EXPECT_EQ(MessageBoxA(nullptr, "Overwrite pilot?", "Qor", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(g_text, "Overwrite pilot?");
  EXPECT_EQ(g_caption, "Qor");
  EXPECT_EQ(g_type, MB_YESNO | MB_ICONQUESTION);
  // The sink is global, so it is removed for the next test.
  plat::SetMessageBoxSink(nullptr);
}

TEST(MessageBox, HeadlessBoxesAnswerWithTheirFirstButton) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  const struct {
    UINT type;
    int answer;
  } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDOK}, {MB_YESNO, IDYES}, {MB_RETRYCANCEL, IDRETRY},
               {MB_ABORTRETRYIGNORE, IDABORT}};
  for (auto c : cases) EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << c.type;
}

}  // namespace
