// The message boxes that tell the user what to do. Texts are kept in Windows-1251 and shown
// through the wide-character call, so Russian reads correctly whatever the ANSI code page.
#pragma once

namespace kavrel {

inline constexpr char kBoxCaption[] = "Kavrel";

enum class BoxIcon { None, Warning };

// A modal box without an owner and with an OK button; blocks until the user closes it.
void showErrorBox(const char* text1251, const char* caption1251 = kBoxCaption, BoxIcon icon = BoxIcon::None);

}  // namespace kavrel
