// Watches for message boxes of this process: reads each one's caption and text back from the
// real window, closes it with OK, and keeps what it read, so tests can assert the exact words.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace boxwatcher {

struct Box {
  std::wstring caption;
  std::wstring text;
  bool icon = false;  // the box shows an icon (warning, error, ...)
  HWND owner = nullptr;  // the window the box belongs to, if any
};

class BoxWatcher {
 public:
  BoxWatcher();
  ~BoxWatcher();
  BoxWatcher(const BoxWatcher&) = delete;
  BoxWatcher& operator=(const BoxWatcher&) = delete;

  std::vector<Box> boxes() const;

 private:
  void watch();

  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<Box> boxes_;
  std::vector<HWND> closing_;
  std::thread thread_;
};

}  // namespace boxwatcher
