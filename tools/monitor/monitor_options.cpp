// The monitor's command line.
#include "monitor_options.h"

#include "card_probe.h"
#include "catalogue.h"
#include "contacts.h"
#include "language_choice.h"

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
                            arg == "--repeat-gap" || arg == "--seconds" || arg == "--card" || arg == kProbeCardOption || arg == "--lang";
    if (takesValue) {
      if (i + 1 >= args.size()) {
        error = say(Msg::NeedsValue, {arg});
        return std::nullopt;
      }
      const std::string& value = args[++i];
      int32_t ms = 0;
      if (arg == "--port") options.port = value;
      if (arg == "--find") options.hint = value;
      if (arg == "--replay") options.replay = value;
      if (arg == "--frequency" || arg == "--repeat-gap") {
        if (!parseWholeNumber(value, ms)) {
          error = say(Msg::NeedsMilliseconds, {arg, value});
          return std::nullopt;
        }
        (arg == "--frequency" ? options.callbackFrequency : options.repeatGap) = ms;
      }
      if (arg == "--seconds") {
        if (!parseWholeNumber(value, ms) || ms <= 0) {
          error = say(Msg::NeedsPositiveSeconds, {value});
          return std::nullopt;
        }
        options.seconds = ms;
      }
      if (arg == "--card" || arg == kProbeCardOption) {
        if (!parseWholeNumber(value, ms) || ms < 0) {
          error = say(Msg::NeedsDeviceNumber, {arg, value});
          return std::nullopt;
        }
        (arg == "--card" ? options.card : options.probeCard) = ms;
      }
      if (arg == "--lang" && !languageNamed(value)) {
        error = say(Msg::NeedsLanguage, {value});
        return std::nullopt;
      }
      continue;
    }
    if (arg.rfind("--", 0) == 0) {
      error = say(Msg::UnknownOption, {arg});
      return std::nullopt;
    }
    if (!options.plugin.empty()) {
      error = say(Msg::OnePluginAtATime, {options.plugin, arg});
      return std::nullopt;
    }
    options.plugin = arg;
  }
  const int cardModes = options.listCards + options.card.has_value() + options.probeCard.has_value();
  if (cardModes > 1 || (cardModes == 1 && !options.plugin.empty())) {
    error = say(Msg::CardModesOneAtATime);
    return std::nullopt;
  }
  if (options.check) {
    if (cardModes > 0 || options.replay || options.mode2 || options.hint || options.callbackFrequency ||
        options.repeatGap) {
      error = say(Msg::CheckTakesOnly);
      return std::nullopt;
    }
    if (!options.port) {
      error = say(Msg::CheckNeedsPort);
      return std::nullopt;
    }
    if (options.seconds && *options.seconds > kLongestCheckSeconds) {
      error = say(Msg::CheckWatchesAtMost, {std::to_string(kLongestCheckSeconds)});
      return std::nullopt;
    }
    return options;
  }
  if (options.plugin.empty() && cardModes == 0) {
    error = say(Msg::NamePlugin);
    return std::nullopt;
  }
  return options;
}

std::string monitorUsage() { return say(Msg::Usage, {KAVREL_SITE}); }

}  // namespace monitor
