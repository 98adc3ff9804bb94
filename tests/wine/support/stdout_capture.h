// Standard output of the test process, a shipped DLL's included (they share the C runtime's
// descriptor 1), caught in a file.
#pragma once

#include <string>

namespace wine_tests {

// Standard output of this process, the DLL's included, into a file while it lives.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  std::string text() const;

 private:
  std::string path_;
  int saved_;
};

}  // namespace wine_tests
