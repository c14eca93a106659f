// The edit field: a one-line text entry editing a 256-byte buffer in place.
// A press starts editing with the whole text selected; Enter (q = 1) or a
// press elsewhere (q = 0) ends it with message 273 to the screen.
#include "frontend/widgets/go_edit_line.h"

namespace {

GoEditField* Field(GoWidget* w) { return static_cast<GoEditField*>(w); }

// Editing ends: the caret stops and the screen hears how it ended.
void EndEdit(HWND window, GoEditField* f) {
  f->flags &= static_cast<uint8_t>(~GO_WIDGET_PRESSED);
  KillTimer(window, GO_CARET_TIMER);
}

}  // namespace

GoEditField* goCreateEditField(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t, const GoStyle* style,
                               uint32_t characterClass, char* buffer) {
  // The field's height follows the font, not the height argument.
  GoFont* font = style ? style->font : nullptr;
  const int32_t h = goCellHeight(font);
  const RECT r{x + 2, y + 2, x + width - 2, y + h + 1};
  const RECT d{x, y, x + width, y + h + 3};
  auto* f = static_cast<GoEditField*>(goNewWidget(screen, GO_EDIT_FIELD, r, d, sizeof(GoEditField)));
  f->draw = goEditDraw;
  f->mouseDown = goEditDown;
  f->firstChanceMouseDown = goEditFirstDown;
  f->mouseUp = goEditUp;
  f->doubleClick = goEditDoubleClick;
  f->mouseMove = goEditMove;
  f->key = goEditKey;
  f->character = goEditChar;
  f->timer = goEditTimer;
  f->characterClass = characterClass;
  f->text = buffer ? buffer : goNewTextBuffer();
  f->savedText = goNewTextBuffer();
  f->capacity = GO_TEXT_BUFFER;
  f->editFlags = GO_EDIT_CARET_SHOWN;
  f->font = font;
  return f;
}

int32_t goEditRevert(GoScreen*, GoEditField* field) {
  if (!field) return 0;
  goCopyToBuffer(field->text, field->savedText);
  goedit::Sync(field);
  return 1;
}

int32_t goEditEmpty(GoEditField* field) {
  if (!field) return 0;
  field->text[0] = '\0';
  field->savedText[0] = '\0';
  field->length = field->caret = field->anchor = field->firstVisible = 0;
  return 1;
}

int32_t goEditDraw(GoWidget* widget) {
  goedit::DrawLine(Field(widget));
  return 1;
}

int32_t goEditDown(HWND window, GoWidget* widget) {
  GoEditField* f = Field(widget);
  goedit::BeginEdit(f);
  goRedrawAreaAndPresent(f, f->drawing);
  goedit::SaveTextAndStartCaret(window, f);
  return 1;
}

int32_t goEditFirstDown(HWND window, GoWidget* widget) {
  GoEditField* f = Field(widget);
  if (!goedit::Editing(f)) return 0;
  if (goPointerInside(f->rectangle)) {
    goedit::PressInside(f);
    return 1;
  }
  // A press elsewhere ends the edit and goes on to whatever lies under it.
  f->flags &= static_cast<uint8_t>(~GO_WIDGET_PRESSED);
  goRedrawAreaAndPresent(f, f->drawing);
  goSendCommand(window, f, 0);
  KillTimer(window, GO_CARET_TIMER);
  return 0;
}

int32_t goEditUp(HWND, GoWidget* widget) { return goedit::DragEnd(Field(widget)); }

int32_t goEditDoubleClick(HWND, GoWidget* widget) { return goedit::SelectAll(Field(widget)); }

int32_t goEditMove(HWND, GoWidget* widget) {
  goedit::DragMove(Field(widget));
  return 1;
}

int32_t goEditKey(HWND window, GoWidget* widget, int32_t virtualKey) {
  GoEditField* f = Field(widget);
  if (virtualKey == VK_RETURN) {
    EndEdit(window, f);
    goActiveWidget = nullptr;
    goSendCommand(window, f, 1);
    SendMessageA(window, WM_PAINT, 0, 0);
    return 1;
  }
  goedit::EditKey(f, virtualKey);
  return 1;
}

int32_t goEditChar(HWND, GoWidget* widget, int32_t character) { return goedit::EditChar(Field(widget), character); }

int32_t goEditInsert(GoEditField* field, char character) { return goedit::Insert(field, character); }

int32_t goEditTimer(HWND, GoWidget* widget, uintptr_t timerId) { return goedit::CaretTimer(Field(widget), timerId); }
