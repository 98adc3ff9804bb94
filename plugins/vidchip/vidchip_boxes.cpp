// The vidchip boxes; this file is compiled with the Windows-1251 execution character set.
#include "vidchip_boxes.h"

#include "contacts.h"
#include "error_box.h"

namespace kavrel {

void showAverTunerMissingBox() {
  showErrorBox(
      "Не удалось найти ТВ-тюнер AverMedia.\nДля работы Kavrel требуются обязательно родные драйвера!\n"
      "Скачать их свежие версии можно с сайта " KAVREL_AVERMEDIA_SITE ".");
}

void showAverTunerErrorBox() { showErrorBox("Ошибка при работе с ТВ-тюнером."); }

}  // namespace kavrel
