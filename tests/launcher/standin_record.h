// The stand-in java.exe of one test: how to tell it where to write, and what it wrote.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct StandinRecord {
  std::wstring commandLine;
  std::wstring currentDirectory;
  std::wstring module;  // which java.exe ran
  DWORD startupFlags = 0;
  DWORD showWindow = 0;
  DWORD processId = 0;
};

// Every stand-in started with environment() writes to the same record and stays alive until this
// object is destroyed (or a minute has passed).
class StandinLink {
 public:
  explicit StandinLink(const std::wstring& recordFolder);
  ~StandinLink();
  StandinLink(const StandinLink&) = delete;
  StandinLink& operator=(const StandinLink&) = delete;

  // Variables to add to the environment of Kavrel.3, which hands them on to the runtime.
  std::vector<std::pair<std::wstring, std::wstring>> environment() const;

  // The record, once one has been written; nothing if none appears within the time.
  std::optional<StandinRecord> waitForRecord(DWORD milliseconds) const;
  bool recordWritten() const;

  // Lets the stand-in end and waits for it, so that its folder can be removed.
  void release();

 private:
  std::wstring recordPath_;
  std::wstring releaseName_;
  HANDLE release_;
};
