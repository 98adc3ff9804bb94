// Owns a Windows handle and closes it once.
#pragma once

#include <windows.h>

namespace kavrel {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE h) : handle_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { close(); }

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Closes now and returns CloseHandle's result (FALSE when nothing was open).
  BOOL close() {
    HANDLE h = handle_;
    handle_ = nullptr;
    return h ? CloseHandle(h) : FALSE;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace kavrel
