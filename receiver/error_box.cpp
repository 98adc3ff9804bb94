// Message boxes from Windows-1251 texts.
#include "error_box.h"

#include <windows.h>

#include <string>

namespace kavrel {
namespace {

std::wstring from1251(const char* text) {
  const int length = MultiByteToWideChar(1251, 0, text, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(1251, 0, text, -1, &wide[0], length);
  wide.resize(static_cast<size_t>(length) - 1);
  return wide;
}

}  // namespace

void showErrorBox(const char* text1251, const char* caption1251) {
  MessageBoxW(nullptr, from1251(text1251).c_str(), from1251(caption1251).c_str(), MB_OK);
}

}  // namespace kavrel
