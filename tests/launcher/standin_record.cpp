// Reads the stand-in's record and ends the stand-in when the test is over.
#include "standin_record.h"

#include <atomic>
#include <map>
#include <stdexcept>

#include "test_files.h"

namespace {

std::wstring fromUtf8(const std::string& bytes) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
  return text;
}

std::optional<std::string> readFile(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

StandinRecord parse(const std::wstring& text) {
  std::map<std::wstring, std::wstring> fields;
  std::wstring::size_type start = 0;
  for (std::wstring::size_type end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
    const std::wstring line = text.substr(start, end - start);
    const std::wstring::size_type equals = line.find(L'=');
    if (equals != std::wstring::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  const auto number = [&](const wchar_t* key) -> DWORD {
    return fields.count(key) ? std::stoul(fields[key]) : 0xFFFFFFFF;
  };
  return {fields[L"command"], fields[L"directory"], fields[L"module"], number(L"flags"), number(L"show"),
          number(L"pid")};
}

}  // namespace

StandinLink::StandinLink(const std::wstring& recordFolder) : recordPath_(recordFolder + L"\\standin-record.txt") {
  static std::atomic<unsigned> made{0};
  releaseName_ = L"kavrel-standin-release-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++made);
  release_ = CreateEventW(nullptr, TRUE, FALSE, releaseName_.c_str());
  if (release_ == nullptr) throw std::runtime_error("cannot create the stand-in's release event");
}

StandinLink::~StandinLink() {
  release();
  CloseHandle(release_);
}

std::vector<std::pair<std::wstring, std::wstring>> StandinLink::environment() const {
  return {{L"KAVREL_STANDIN_RECORD", recordPath_}, {L"KAVREL_STANDIN_RELEASE", releaseName_}};
}

bool StandinLink::recordWritten() const { return fileExists(recordPath_); }

std::optional<StandinRecord> StandinLink::waitForRecord(DWORD milliseconds) const {
  const DWORD start = GetTickCount();
  for (;;) {
    if (const std::optional<std::string> bytes = readFile(recordPath_)) return parse(fromUtf8(*bytes));
    if (GetTickCount() - start >= milliseconds) return std::nullopt;
    Sleep(20);
  }
}

void StandinLink::release() {
  SetEvent(release_);
  if (!recordWritten()) return;
  const std::optional<StandinRecord> record = waitForRecord(0);
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, record->processId);
  if (process == nullptr) return;
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
}
