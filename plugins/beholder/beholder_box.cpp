// The Beholder box; this file is compiled with the Windows-1251 execution character set.
#include "beholder_box.h"

#include "contacts.h"
#include "error_box.h"

namespace kavrel {

void showBeholderMissingBox() {
  showErrorBox(
      "Тюнер Beholder не найден!\nЭто может быть потому, что у вас установлена старая программа или драйвера "
      "Beholder.\nПожалуйста, обновите их с сайта " KAVREL_BEHOLDER_SITE ".");
}

}  // namespace kavrel
