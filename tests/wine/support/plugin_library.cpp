// Loading shipped plug-ins in tests.
#include "plugin_library.h"

#include <cstdio>
#include <cstdlib>

#include "native_export_name.h"

namespace wine_tests {

std::string distPath(const std::string& fileName) {
  const char* dist = std::getenv("KAVREL_DIST");
  if (dist == nullptr) {
    std::fputs("KAVREL_DIST is not set: run the test through CTest\n", stderr);
    std::exit(2);
  }
  std::string path = std::string("Z:") + dist + "/" + fileName;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

PluginLibrary::PluginLibrary(const std::string& fileName, const std::string& folder) : fileName_(fileName) {
  const std::string path = folder.empty() ? distPath(fileName) : folder + "\\" + fileName;
  module_ = LoadLibraryExA(path.c_str(), nullptr, folder.empty() ? 0 : LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module_ == nullptr) {
    std::fprintf(stderr, "cannot load %s (error %lu)\n", path.c_str(), GetLastError());
    std::abort();
  }
}

PluginLibrary::~PluginLibrary() { FreeLibrary(module_); }

void* PluginLibrary::find(const std::string& receiverClass, const std::string& method, int argBytes) const {
  const std::string name = kavrel::nativeExportName(kavrel::kNativeNamesOfThisBuild, receiverClass, method, argBytes);
  return reinterpret_cast<void*>(GetProcAddress(module_, name.c_str()));
}

void* PluginLibrary::need(const std::string& receiverClass, const std::string& method, int argBytes) const {
  void* function = find(receiverClass, method, argBytes);
  if (function == nullptr) {
    std::fprintf(stderr, "%s does not export %s.%s@%d\n", fileName_.c_str(), receiverClass.c_str(), method.c_str(), argBytes);
    std::abort();
  }
  return function;
}

}  // namespace wine_tests
