// The receive loops whose idle processor share the benchmark measures: each started in this
// process on its stand-in, with no signal, as the application would run it.
#pragma once

#include <string>
#include <vector>

namespace benchidle {

// How a loop waits while nothing comes, which sets its target.
enum class Waiting { Events, Polling };

struct LoopStart {
  bool running = false;
  std::string whyNot;  // when not running
};

struct IdleLoop {
  const char* name;
  Waiting waiting;
  const char* how;  // how it waits, for the table
  // Starts the loop and returns once it is waiting. Null for a loop that cannot idle here;
  // cannotIdle says why.
  LoopStart (*start)(const std::string& port);
  const char* cannotIdle;
};

// The loops of the receivers built for this program's architecture.
const std::vector<IdleLoop>& idleLoops();
// Those of them that the other architecture lacks; a file of each architecture's own says which.
const std::vector<IdleLoop>& loopsOfThisArchitectureOnly();
const IdleLoop* findIdleLoop(const std::string& name);

// Where the loops find their stand-ins and plug-ins, from the environment: KAVREL_DIST (dist/)
// and KAVREL_BENCH_STANDINS (the Wine tests' folder, with the stand-in libraries).
std::string standinsFolder();

// What every loop's start shares: nativeRun (or Start) on a thread of its own that lives as long
// as the process; after settleMs, whether it still runs and, if it returned, what it returned.
LoopStart runOnOwnThread(int (*run)(void* context), void* context, unsigned settleMs);

// The caption and text of a message box the process shows, or "" when it shows none: a loop
// that waits for a user to close a box is not idling.
std::string boxShown();

// Each family of loops starts in a file of its own.
LoopStart startEdgeline(const std::string& port);
LoopStart startVanta(const std::string& port);
LoopStart startTandem2(const std::string& port);
LoopStart startVistar(const std::string& port);
// x86 only.
LoopStart startSkyvane(const std::string& port);
LoopStart startPcikeys(const std::string& port);
LoopStart startBeholder(const std::string& port);
LoopStart startUsbkeys(const std::string& port);
LoopStart startVidchip(const std::string& port);
LoopStart startZiro(const std::string& port);

}  // namespace benchidle
