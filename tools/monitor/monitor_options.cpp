// The monitor's command line.
#include "monitor_options.h"

#include "card_probe.h"
#include "contacts.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace monitor {
namespace {

bool parseWholeNumber(const std::string& text, int32_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

}  // namespace

std::optional<MonitorOptions> parseMonitorOptions(const std::vector<std::string>& args, std::string& error) {
  MonitorOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h" || arg == "/?") {
      options.help = true;
      return options;
    }
    if (arg == "--mode2") {
      options.mode2 = true;
      continue;
    }
    if (arg == "--cards") {
      options.listCards = true;
      continue;
    }
    if (arg == "--check") {
      options.check = true;
      continue;
    }
    const bool takesValue = arg == "--port" || arg == "--find" || arg == "--replay" || arg == "--frequency" ||
                            arg == "--repeat-gap" || arg == "--seconds" || arg == "--card" || arg == kProbeCardOption;
    if (takesValue) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      const std::string& value = args[++i];
      int32_t ms = 0;
      if (arg == "--port") options.port = value;
      if (arg == "--find") options.hint = value;
      if (arg == "--replay") options.replay = value;
      if (arg == "--frequency" || arg == "--repeat-gap") {
        if (!parseWholeNumber(value, ms)) {
          error = arg + " needs a whole number of milliseconds, not \"" + value + "\"";
          return std::nullopt;
        }
        (arg == "--frequency" ? options.callbackFrequency : options.repeatGap) = ms;
      }
      if (arg == "--seconds") {
        if (!parseWholeNumber(value, ms) || ms <= 0) {
          error = "--seconds needs a whole number of seconds above 0, not \"" + value + "\"";
          return std::nullopt;
        }
        options.seconds = ms;
      }
      if (arg == "--card" || arg == kProbeCardOption) {
        if (!parseWholeNumber(value, ms) || ms < 0) {
          error = arg + " needs a device number from the list of --cards, not \"" + value + "\"";
          return std::nullopt;
        }
        (arg == "--card" ? options.card : options.probeCard) = ms;
      }
      continue;
    }
    if (arg.rfind("--", 0) == 0) {
      error = "unknown option " + arg;
      return std::nullopt;
    }
    if (!options.plugin.empty()) {
      error = "one plug-in at a time: " + options.plugin + " and " + arg;
      return std::nullopt;
    }
    options.plugin = arg;
  }
  const int cardModes = options.listCards + options.card.has_value() + options.probeCard.has_value();
  if (cardModes > 1 || (cardModes == 1 && !options.plugin.empty())) {
    error = "--cards, --card and a plug-in are one at a time";
    return std::nullopt;
  }
  if (options.check) {
    if (cardModes > 0 || options.replay || options.mode2 || options.hint || options.callbackFrequency ||
        options.repeatGap) {
      error = "--check watches the port's lines itself: it takes only --port, --seconds and the plug-in";
      return std::nullopt;
    }
    if (!options.port) {
      error = "--check needs the port to check: --port COM1, say";
      return std::nullopt;
    }
    if (options.seconds && *options.seconds > kLongestCheckSeconds) {
      error = "--check watches for at most " + std::to_string(kLongestCheckSeconds) + " seconds";
      return std::nullopt;
    }
    return options;
  }
  if (options.plugin.empty() && cardModes == 0) {
    error = "name the plug-in DLL to monitor, or --cards, or --check";
    return std::nullopt;
  }
  return options;
}

std::string monitorUsage() {
  return "Usage: kavrel-monitor [options] PLUGIN.dll\n"
         "       kavrel-monitor --cards\n"
         "       kavrel-monitor --check --port NAME [--seconds N] [PLUGIN.dll]\n"
         "       kavrel-monitor [--frequency MS] [--repeat-gap MS] [--seconds N] --card N\n"
         "\n"
         "Loads a Kavrel receiver plug-in without the Java application, runs it and prints every\n"
         "key press it delivers: the time since the start, whether it counts as a repeat, and the\n"
         "pulse train (+pulse -space, in units of 85.3 us and in microseconds) or the key code.\n"
         "Press Ctrl+C to stop.\n"
         "\n"
         "Options:\n"
         "  --port NAME        run on this serial port (COM3, say) instead of asking the plug-in\n"
         "                     where its receiver is (Tandem2 and Vanta plug-ins can find it)\n"
         "  --find HINT        the port to try first when the plug-in searches for its receiver\n"
         "  --frequency MS     least interval between two events (the application's default: 200)\n"
         "  --repeat-gap MS    events within this interval of the previous one are repeats (300)\n"
         "  --replay FILE      play a recorded signal (mode2 text: \"pulse N\" / \"space N\" lines in\n"
         "                     microseconds) into an edgeline or vanta plug-in on a simulated port\n"
         "  --seconds N        stop the receiver after N seconds (as Ctrl+C does)\n"
         "  --mode2            print each pulse train as mode2 text, as LIRC's tools read it\n"
         "  --cards            list the capture devices that cardpult.dll sees, with the card family\n"
         "                     each is recognised as\n"
         "  --card N           select device N of that list through cardpult.dll and print its keys\n"
         "  --check            check the port's modem lines instead of running the plug-in:\n"
         "                     for edgeline, edgeline2, edgeline3 and vanta, or no plug-in at all;\n"
         "                     --seconds N watches for N seconds (5 unless given)\n"
         "  --help             this text\n"
         "\n"
         "Checking a receiver on Windows:\n"
         "  1. Plug in the receiver and note its port in the Device Manager (Ports (COM & LPT)).\n"
         "  2. Run, for a receiver wired to DCD:   kavrel-monitor --port COM1 edgeline3.dll\n"
         "     (CTS: edgeline.dll, DSR: edgeline2.dll; Tandem2 or Vanta: tandem2.dll or vanta.dll\n"
         "     without --port, to let them find their port).\n"
         "  3. Point a remote at the receiver and press keys: each press should print one line, and\n"
         "     holding a key should print lines marked repeat. Nothing at all means the receiver is\n"
         "     on another port or line; many short, ragged trains mean interference (sunlight,\n"
         "     energy-saving lamps) or a poor power supply from the port.\n"
         "  4. Nothing at all? Run:   kavrel-monitor --check --port COM1 edgeline3.dll\n"
         "     It shows CTS, DSR and DCD as they change, switches DTR and RTS to see whether the\n"
         "     receiver's supply and a Vanta receiver's loop-back answer, watches while you press\n"
         "     keys, and says what the likely cause is: the wrong port or line, a USB serial\n"
         "     adapter whose driver does not report modem-line changes, or no power from DTR/RTS.\n"
         "     Without a plug-in it watches all three lines and names the plug-in for the one\n"
         "     that changes.\n"
         "\n"
         "Checking the remote of a TV-tuner card (SAA7130/7133/7134) through the Kavrel driver:\n"
         "  1. Install the Kavrel driver (from " KAVREL_SITE ") and restart if Windows asks.\n"
         "  2. Run:   kavrel-monitor pcikeys1.dll\n"
         "     and press keys on the card's remote. Cards report their keys in one of three\n"
         "     ways: if nothing is printed, stop with Ctrl+C and try pcikeys2.dll, then\n"
         "     pcikeys3.dll. The right one prints one code per press, and repeats while a key\n"
         "     is held. \"VIDCHIP chip not found\" means Windows lists no such card; a box asking\n"
         "     for the driver means the Kavrel driver is not installed.\n"
         "\n"
         "Checking a Beholder tuner's remote:   kavrel-monitor beholder.dll\n"
         "  The tuner's own software must be installed: its BeholdRC.dll is taken from the folder\n"
         "  of the program, the Windows folders or a folder on PATH, never from the current\n"
         "  directory alone. A box saying the tuner was not found means no such library, no card,\n"
         "  or a card that would not open: update the tuner's software. Ctrl+C stops.\n"
         "\n"
         "Checking an IgorPlug-type USB receiver:   kavrel-monitor usbkeys.dll\n"
         "  Its driver library mivor.dll is searched for in the same folders. A box asking you to\n"
         "  contact us means it was not found or is not the right one. With the receiver\n"
         "  unplugged, the monitor tries for about 15 seconds to reach it again, then stops.\n"
         "\n"
         "Checking an AVerMedia tuner's remote:   kavrel-monitor vidchip.dll\n"
         "Checking a Norvik tuner's remote:       kavrel-monitor norvik.dll\n"
         "  These need the tuner's own software (averapi.dll, DWUSBAPI.dll): without it Windows\n"
         "  refuses to load the plug-in at all. A box saying the tuner was not found or cannot be\n"
         "  reached means the tuner or its driver is missing: install the tuner's own drivers.\n"
         "  Ctrl+C stops.\n"
         "\n"
         "Checking a capture card's remote (Vistar and the other cards cardpult.dll reads):\n"
         "  1. Put kavrel-monitor beside cardpult.dll and run:   kavrel-monitor --cards\n"
         "     It lists the capture devices with the family each is recognised as; \"not\n"
         "     recognised\" means cardpult cannot read that card's remote. Each device is probed\n"
         "     in a process of its own, and probing selects the card, as the application would:\n"
         "     USB cards of family 5 take five seconds to wake.\n"
         "  2. Run:   kavrel-monitor --card N   (N from the list) and press keys on the remote:\n"
         "     each press prints its code, paced as vistar.dll would deliver it. Ctrl+C stops.\n"
         "  kavrel-monitor vistar.dll runs the plug-in itself on the first device named Vistar or\n"
         "  Falcon; it never stops on its own: Ctrl+C ends it.\n"
         "\n"
         "Checking a Bluetooth remote on the Skyvane stack:\n"
         "  Run:   kavrel-monitor skyvane.dll   (beside the stack's btfunc.dll), then connect the\n"
         "  remote. \"Register callback succeeds.\" means the stack accepted skyvane; each key\n"
         "  prints its code; \"Bluetooth is not started.\" means the stack is not running.\n"
         "\n"
         "Checking the Ziro Remote Wonder remote (the monitor plays the application's side):\n"
         "  1. Run:   kavrel-monitor ziro.dll   (it makes ziro the utility's only plug-in; a box\n"
         "     about the registry means the utility is not installed).\n"
         "  2. Restart the Remote Wonder utility so that it loads ziro, and press keys: each press\n"
         "     prints one code; \"NULL wnd\" from the utility means the monitor is not running.\n"
         "     Stop with Ctrl+C.\n";
}

}  // namespace monitor
