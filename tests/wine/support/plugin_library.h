// Loads a shipped plug-in from dist/ and finds its natives by their decorated export names.
#pragma once

#include <jni.h>
#include <windows.h>

#include <string>

namespace wine_tests {

class PluginLibrary {
 public:
  // fileName as in dist/, e.g. "edgeline.dll"; the test fails loudly when it cannot be loaded.
  // With a folder, the copy there, whose own folder is searched first for what it imports.
  explicit PluginLibrary(const std::string& fileName, const std::string& folder = "");
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  HMODULE module() const { return module_; }
  // The export of native method of a receiver class, taking argBytes of arguments, or null.
  void* find(const std::string& receiverClass, const std::string& method, int argBytes) const;

  template <typename Function>
  Function native(const std::string& receiverClass, const std::string& method, int argBytes) const {
    return reinterpret_cast<Function>(need(receiverClass, method, argBytes));
  }

 private:
  void* need(const std::string& receiverClass, const std::string& method, int argBytes) const;
  HMODULE module_;
  std::string fileName_;
};

// The Windows path of a deliverable in dist/.
std::string distPath(const std::string& fileName);

// JNI signatures of the natives.
using IntGetter = jint(JNICALL*)(JNIEnv*, jobject);
using IntSetter = jint(JNICALL*)(JNIEnv*, jobject, jint);
using PortRun = jint(JNICALL*)(JNIEnv*, jobject, jstring);
using VoidNative = void(JNICALL*)(JNIEnv*, jobject);

}  // namespace wine_tests
