// Where the programs under test are found, and putting copies of them in place.
#pragma once

#include <string>

// dist\Kavrel.3.exe, from the KAVREL_DIST folder the test runner names.
std::wstring shippedKavrel();
// The stand-in java.exe, built beside the test program.
std::wstring standinJava();

// Copies a file, failing the calling test when it cannot.
void copyFileOrThrow(const std::wstring& from, const std::wstring& to);
// A file with the given bytes.
void writeFileOrThrow(const std::wstring& path, const std::string& bytes);
bool fileExists(const std::wstring& path);
