// The name under which a plug-in exports a native of its receiver class, as the JVM looks it up:
// a 32-bit JVM with the stdcall decoration ("_Java_…_EdgeLine_nativeRun@12"), a 64-bit one under
// the plain JNI name ("Java_…_EdgeLine_nativeRun").
#pragma once

#include <string>

namespace kavrel {

enum class NativeNames { Decorated, Plain };

// The names that a JVM of the architecture being compiled for looks up (on Windows).
#if defined(__i386__)
inline constexpr NativeNames kNativeNamesOfThisBuild = NativeNames::Decorated;
#else
inline constexpr NativeNames kNativeNamesOfThisBuild = NativeNames::Plain;
#endif

inline std::string nativeExportName(NativeNames names, const std::string& receiverClass, const std::string& method,
                                    int argBytes) {
  const std::string plain = "Java_com_tovasi_shared_hardware_signalReceiver_implementation_" + receiverClass + "_" + method;
  return names == NativeNames::Plain ? plain : "_" + plain + "@" + std::to_string(argBytes);
}

}  // namespace kavrel
