// Catching standard output in a temporary file.
#include "stdout_capture.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace wine_tests {

// Points descriptor 1 at a new temporary file and keeps a duplicate of the old target in saved_,
// which the destructor puts back before deleting the file. Flushing stdout before each switch
// sends buffered text to the target that was current when it was printed.
StdoutCapture::StdoutCapture() {
  char folder[MAX_PATH];
  char file[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  GetTempFileNameA(folder, "out", 0, file);
  path_ = file;
  std::fflush(stdout);
  saved_ = _dup(1);
  const int fd = _open(file, _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  _dup2(fd, 1);
  _close(fd);
}

StdoutCapture::~StdoutCapture() {
  std::fflush(stdout);
  _dup2(saved_, 1);
  _close(saved_);
  DeleteFileA(path_.c_str());
}

std::string StdoutCapture::text() const {
  // The file is read through a separate stream, which would miss text still in stdout's buffer.
  std::fflush(stdout);
  std::ifstream in(path_, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace wine_tests
