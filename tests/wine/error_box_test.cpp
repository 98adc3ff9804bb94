// The frame's message box: Windows-1251 texts read correctly on a Windows whose ANSI code page
// is another one.
#include <gtest/gtest.h>
#include <windows.h>

#include "box_watcher.h"
#include "error_box.h"

namespace {

TEST(ErrorBox, RussianTextReadsRightUnderAnotherCodePage) {
  ASSERT_NE(GetACP(), 1251u) << "the test means something only where the ANSI code page is not 1251";
  boxwatcher::BoxWatcher watcher;
  // "Ошибка порта" and the caption "Кавре" in Windows-1251 bytes.
  kavrel::showErrorBox("\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xEE\xF0\xF2\xE0", "\xCA\xE0\xE2\xF0\xE5");
  const std::vector<boxwatcher::Box> boxes = watcher.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"\u041E\u0448\u0438\u0431\u043A\u0430 \u043F\u043E\u0440\u0442\u0430");
  EXPECT_EQ(boxes[0].caption, L"\u041A\u0430\u0432\u0440\u0435");
}

TEST(ErrorBox, DefaultCaptionIsKavrel) {
  boxwatcher::BoxWatcher watcher;
  kavrel::showErrorBox("Failed to open COM port");
  const std::vector<boxwatcher::Box> boxes = watcher.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Kavrel");
  EXPECT_EQ(boxes[0].text, L"Failed to open COM port");
  EXPECT_FALSE(boxes[0].icon);
}

TEST(ErrorBox, WarningBoxShowsTheWarningIcon) {
  boxwatcher::BoxWatcher watcher;
  kavrel::showErrorBox("Install the driver", kavrel::kBoxCaption, kavrel::BoxIcon::Warning);
  const std::vector<boxwatcher::Box> boxes = watcher.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Install the driver");
  EXPECT_TRUE(boxes[0].icon);
}

}  // namespace
