// Compiled with -fexec-charset=CP1251: the Russian text is kept in Windows-1251.
#include "ziro_boxes.h"

#include "error_box.h"

namespace ziro {

void showUtilityMissingBox() {
  kavrel::showErrorBox("Не удалось открыть реестр.\nЭто может быть из-за того, что не установлена утилита Ziro.");
}

}  // namespace ziro
