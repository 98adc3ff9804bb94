// The usbkeys box; this file is compiled with the Windows-1251 execution character set.
#include "usbkeys_box.h"

#include "contacts.h"
#include "error_box.h"

namespace kavrel {

void showMivorMissingBox() {
  showErrorBox(
      "Не удалось найти драйвер для ИК приёмника Mivor.\nПожалуйста, для получения информации свяжитесь с нами: "
      KAVREL_SITE);
}

}  // namespace kavrel
