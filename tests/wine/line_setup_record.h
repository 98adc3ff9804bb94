// Records how a shipped plug-in sets its serial line up: the open, the settings it read and wrote,
// the time-outs it wrote, and any change of thread or process priority. The calls are taken over in
// the DLL's import table and passed on, so the port behaves as it would without the record; what
// the DLL asked for is read here rather than off the port, which (a pseudo-terminal) ignores speed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "import_patch.h"

namespace wine_tests {

class LineSetupRecord {
 public:
  struct Open {
    std::string path;
    DWORD access;
    DWORD share;
    DWORD disposition;
    DWORD flags;
  };
  struct Record {
    std::vector<Open> opens;
    std::vector<DCB> statesRead;
    std::vector<DCB> statesWritten;
    std::vector<COMMTIMEOUTS> timeoutsWritten;
    std::vector<int> threadPriorities;  // each SetThreadPriority
    std::vector<DWORD> priorityClasses;  // each SetPriorityClass
  };

  // Takes over dll's calls until destroyed; chains with patches already in place. One at a time.
  explicit LineSetupRecord(HMODULE dll);
  ~LineSetupRecord();
  LineSetupRecord(const LineSetupRecord&) = delete;
  LineSetupRecord& operator=(const LineSetupRecord&) = delete;

  Record record() const;
  // From now on the DLL reads this parity mode and parity checking as the port's, as from a port
  // set so; Wine's own ports do not keep the checking flag.
  void showParity(BOOL check, BYTE parity);

 private:
  serialline::ImportPatch patch_;
};

}  // namespace wine_tests
