// The pcikeys boxes. Our texts are kept in Windows-1251 (this file is compiled with that
// execution character set); the system's texts come in the ANSI code page and are shown as such.
#include "pcikeys_boxes.h"

#include "contacts.h"
#include "error_box.h"

namespace kavrel {
namespace {

const char tunerCardMissingText[] =
    "Не найдена плата тюнера.\nЕсли это ошибка, напишите на " KAVREL_SUPPORT_EMAIL ", " KAVREL_SUPPORT_MESSENGER;

const char driverMissingText[] =
    "Для работы необходимо установить драйвер Kavrel для доступа к ИК порту.\n"
    "Драйвер можно скачать с сайта " KAVREL_SITE ".\n";

}  // namespace

void showTunerCardMissingBox() { showErrorBox(tunerCardMissingText, kBoxCaption, BoxIcon::Warning); }

void showDriverMissingBox() { showErrorBox(driverMissingText, kBoxCaption, BoxIcon::Warning); }

void ShowSystemError(DWORD error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, error,
                                      LANG_USER_DEFAULT, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return;
  OutputDebugStringA(text);
  MessageBoxA(nullptr, text, "Remote Control", MB_OK | MB_ICONWARNING);
  LocalFree(text);
}

}  // namespace kavrel
