// Reads back and closes the message boxes of this process.
#include "box_watcher.h"

#include <algorithm>

namespace boxwatcher {
namespace {

std::wstring windowText(HWND window) {
  wchar_t buffer[1024] = {};
  if (window) GetWindowTextW(window, buffer, 1024);
  return buffer;
}

// The icon's control: 20 in Windows' message boxes, stc1 in Wine's.
bool showsIcon(HWND box) {
  for (int id : {20, 0x0440}) {
    HWND control = GetDlgItem(box, id);
    if (control && SendMessageW(control, STM_GETICON, 0, 0) != 0) return true;
  }
  return false;
}

struct Search {
  DWORD process;
  std::vector<HWND> found;
};

BOOL CALLBACK collectBox(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (owner == search->process && std::wstring(className) == L"#32770" && IsWindowVisible(window))
    search->found.push_back(window);
  return TRUE;
}

}  // namespace

BoxWatcher::BoxWatcher() : thread_([this] { watch(); }) {}

BoxWatcher::~BoxWatcher() {
  stop_ = true;
  thread_.join();
}

std::vector<Box> BoxWatcher::boxes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return boxes_;
}

void BoxWatcher::watch() {
  while (!stop_) {
    {
      // A closed box's handle may be given to a later box.
      std::lock_guard<std::mutex> lock(mutex_);
      closing_.erase(std::remove_if(closing_.begin(), closing_.end(), [](HWND w) { return !IsWindow(w); }), closing_.end());
    }
    Search search{GetCurrentProcessId(), {}};
    EnumWindows(&collectBox, reinterpret_cast<LPARAM>(&search));
    for (HWND box : search.found) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (std::find(closing_.begin(), closing_.end(), box) != closing_.end()) continue;
      boxes_.push_back({windowText(box), windowText(GetDlgItem(box, 0xFFFF)), showsIcon(box), GetWindow(box, GW_OWNER)});
      closing_.push_back(box);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    Sleep(10);
  }
}

}  // namespace boxwatcher
