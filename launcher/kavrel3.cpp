// Kavrel.3, the program the user starts: runs the Java runtime on kavrel.3.jar in its own
// directory, hidden, and exits at once; says so in a box when Java cannot be started.
#include <windows.h>

#include <exception>

#include "failure_box.h"
#include "java_search.h"
#include "java_start.h"
#include "own_directory.h"
#include "search_places.h"

namespace {

bool runJava() {
  const std::optional<std::wstring> directory = ownDirectory();
  if (!directory) return false;
  const std::optional<std::wstring> java = findJava(kavrel::searchPlaces(*directory), kavrel::isExistingFile);
  return java && startJava(*java, *directory);
}

}  // namespace

// Arguments and show state are ignored: the runtime always gets the same fixed command.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  bool started = false;
  try {
    started = runJava();
  } catch (const std::exception&) {
    // Out of memory, say: the user still learns that Java was not started.
  }
  if (!started) showFailureBox();
  return 1;
}
