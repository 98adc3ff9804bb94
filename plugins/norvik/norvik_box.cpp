// The norvik box; this file is compiled with the Windows-1251 execution character set.
#include "norvik_box.h"

#include "error_box.h"

namespace kavrel {

void showNorvikUnreachableBox() { showErrorBox("Не удалось получить доступ к тюнеру Norvik"); }

}  // namespace kavrel
