// What the box logic and the box drawing share.
#pragma once

#include "engine/view/overlay/menus.h"

namespace usermenu {

Menu& Mutable();

// The boxes' colours; the fills and frames convert them themselves.
constexpr uint32_t kGrey = 0xFFB4B4B4u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlue = 0xFF1E1EC8u;

// Drawing of the open box, one function per kind.
void DrawQuestionBox(pelSurface* surface);
void DrawTextEntry(pelSurface* surface);
void DrawItemMenu(pelSurface* surface);

}  // namespace usermenu
