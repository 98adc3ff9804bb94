// Starts the Java runtime's launcher on the application archive.
#pragma once

#include <string>

// False when the platform would not create the process.
bool startJava(const std::wstring& javaPath, const std::wstring& workingDirectory);
