// The failure box. Its text is kept in Windows-1251 (this file is compiled with that execution
// character set) and widened before showing, so it reads right whatever the ANSI code page.
#include "failure_box.h"

#include <windows.h>

#include <string>

namespace {

constexpr UINT cyrillicCodePage = 1251;

const char failureText[] =
    "Не удалось запустить программу Kavrel.\n"
    "Для её работы требуется установить Java, которую можно скачать с нашего сайта:\n"
    "https://kavrel.ru/download/";

}  // namespace

void showFailureBox() {
  const int length = MultiByteToWideChar(cyrillicCodePage, 0, failureText, -1, nullptr, 0);
  std::wstring text(length > 0 ? length : 0, L'\0');
  if (length <= 0 ||
      MultiByteToWideChar(cyrillicCodePage, 0, failureText, -1, text.data(), length) != length) {
    // Without the code page's tables the bytes are still the best we have.
    MessageBoxA(nullptr, failureText, "Kavrel", MB_OK);
    return;
  }
  MessageBoxW(nullptr, text.c_str(), L"Kavrel", MB_OK);
}
