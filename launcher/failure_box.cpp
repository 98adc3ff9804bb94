// The failure box. Its text is kept in Windows-1251 (this file is compiled with that execution
// character set), as every box of the product is.
#include "failure_box.h"

#include "contacts.h"
#include "error_box.h"

namespace {

const char failureText[] =
    "Не удалось запустить программу Kavrel.\n"
    "Для её работы требуется установить Java, которую можно скачать с нашего сайта:\n"
    KAVREL_SITE "/download/";

}  // namespace

void showFailureBox() { kavrel::showErrorBox(failureText); }
