// Message boxes from Windows-1251 texts.
#include "error_box.h"

#include <windows.h>

#include <optional>
#include <string>

namespace kavrel {
namespace {

constexpr UINT kCyrillicCodePage = 1251;

std::optional<std::wstring> from1251(const char* text) {
  const int length = MultiByteToWideChar(kCyrillicCodePage, 0, text, -1, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  if (MultiByteToWideChar(kCyrillicCodePage, 0, text, -1, &wide[0], length) != length) return std::nullopt;
  wide.resize(static_cast<size_t>(length) - 1);
  return wide;
}

}  // namespace

void showErrorBox(const char* text1251, const char* caption1251, BoxIcon icon) {
  const UINT style = MB_OK | (icon == BoxIcon::Warning ? MB_ICONWARNING : 0);
  const auto text = from1251(text1251);
  const auto caption = from1251(caption1251);
  if (!text || !caption) {
    // Without the code page's tables the bytes are still the best we have.
    MessageBoxA(nullptr, text1251, caption1251, style);
    return;
  }
  MessageBoxW(nullptr, text->c_str(), caption->c_str(), style);
}

}  // namespace kavrel
