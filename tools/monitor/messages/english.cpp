// The monitor's messages in English.
#include "catalogue.h"

namespace monitor {

extern const Message kEnglishMessages[] = {
    {Msg::Usage,
     "Usage: kavrel-monitor [options] PLUGIN.dll\n"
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
     "  --lang ru|en       the language of the monitor's messages: Russian or English (by\n"
     "                     default Russian when Windows speaks Russian, English otherwise)\n"
     "  --help             this text\n"
     "\n"
     "In a console window the messages appear in the console's own characters, whatever its\n"
     "code page; output redirected to a file or a pipe is UTF-8 text.\n"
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
     "  1. Install the Kavrel driver (from {1}) and restart if Windows asks.\n"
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
     "     Stop with Ctrl+C.\n"},
    {Msg::NeedsValue, "{1} needs a value"},
    {Msg::NeedsMilliseconds, "{1} needs a whole number of milliseconds, not \"{2}\""},
    {Msg::NeedsPositiveSeconds, "--seconds needs a whole number of seconds above 0, not \"{1}\""},
    {Msg::NeedsDeviceNumber, "{1} needs a device number from the list of --cards, not \"{2}\""},
    {Msg::NeedsLanguage, "--lang needs ru (Russian) or en (English), not \"{1}\""},
    {Msg::UnknownOption, "unknown option {1}"},
    {Msg::OnePluginAtATime, "one plug-in at a time: {1} and {2}"},
    {Msg::CardModesOneAtATime, "--cards, --card and a plug-in are one at a time"},
    {Msg::CheckTakesOnly, "--check watches the port's lines itself: it takes only --port, --seconds and the plug-in"},
    {Msg::CheckNeedsPort, "--check needs the port to check: --port COM1, say"},
    {Msg::CheckWatchesAtMost, "--check watches for at most {1} seconds"},
    {Msg::NamePlugin, "name the plug-in DLL to monitor, or --cards, or --check"},

    {Msg::ErrorLine, "kavrel-monitor: {1}"},
    {Msg::Stopping, "Stopping..."},
    {Msg::CannotLoad, "cannot load {1} (error {2})"},
    {Msg::NotAPlugin, "{1} exports no receiver's nativeRun: not a Kavrel plug-in"},
    {Msg::CheckNeedsLinePlugin,
     "{1} is a {2} plug-in: --check is for the receivers on modem lines (edgeline.dll, edgeline2.dll, edgeline3.dll, "
     "vanta.dll); run it without --check, or --check without a plug-in to watch all three lines"},
    {Msg::ReplayNeedsLinePlugin, "--replay plays line edges: it needs an edgeline or vanta plug-in"},
    {Msg::CannotRead, "cannot read {1}"},
    {Msg::Mode2LineExpected, "line {1}: expected \"pulse N\" or \"space N\""},
    {Msg::LookingForReceiver, "Looking for the receiver..."},
    {Msg::NoReceiverFound, "no receiver found on any serial port"},
    {Msg::NamePort, "name the receiver's port with --port"},
    {Msg::RunningOnPort, "{1}: receiver class {2}, port {3}; callback frequency {4} ms, repeat gap {5} ms."},
    {Msg::Running, "{1}: receiver class {2}; callback frequency {3} ms, repeat gap {4} ms."},
    {Msg::ReplayingFile, "Replaying {1}."},
    {Msg::PressCtrlCToStop, "Press Ctrl+C to stop."},
    {Msg::SecondsNeedsStoppable, "--seconds needs a plug-in that can be stopped"},
    {Msg::NoReceiverThread, "cannot start the receiver's thread"},
    {Msg::PluginRaised, "the plug-in raised {1}"},
    {Msg::ReceiverStopped, "The receiver stopped (nativeRun returned {1})."},

    {Msg::NewPress, "new"},
    {Msg::RepeatPress, "repeat"},
    {Msg::TrainOf, "train of {1}:"},
    {Msg::KeyCode, "code {1} ({2})"},

    {Msg::OwnPathTooLong, "the monitor's own path is too long"},
    {Msg::NoProbePipe, "no pipe for the probe (error {1})"},
    {Msg::CannotStartProbe, "cannot start the probe (error {1})"},
    {Msg::ProbeTimedOut, "the probe did not end within a minute"},
    {Msg::ProbeEndedWith, "the probe ended with status {1}"},
    {Msg::NoCaptureDevice, "cardpult.dll lists no capture device."},
    {Msg::CaptureDevicesListed, "Capture devices that cardpult.dll lists (each probed by selecting it):"},
    {Msg::PollOneWith, "Poll one with: kavrel-monitor --card N"},
    {Msg::NoSuchCaptureDevice, "cardpult.dll lists no device {1}; see --cards"},
    {Msg::NoKeysFromDevice, "No keys can be read from this device; polling all the same."},
    {Msg::PollingEvery,
     "Polling every {1} ms; callback frequency {2} ms, repeat gap {3} ms. Press Ctrl+C to stop."},
    {Msg::GetCodeFailed, "GetCode returned {1}; stopped"},
    {Msg::StoppedAfterSeconds, "Stopped after {1} seconds."},
    {Msg::CannotLoadCardPult,
     "cannot load cardpult.dll (error {1}): put it beside kavrel-monitor.exe or in a folder on PATH"},
    {Msg::CardPultLacksExport, "cardpult.dll does not export {1}: not the right library"},
    {Msg::ProbeGaveNoAnswer, "the probe gave no answer"},
    {Msg::CardCannotBeOpened, "cannot be opened (SelectDevice returned {1})"},
    {Msg::CardNotRecognised, "not recognised: no card family reads its remote"},
    {Msg::CardFamily, "card family {1}"},
    {Msg::Width32, "32-bit"},
    {Msg::Width64, "64-bit"},
    {Msg::PluginOfOtherWidth, "{1} is a {2} DLL; this kavrel-monitor is {3} and can load only {3} plug-ins."},
    {Msg::PluginOfOtherProcessor,
     "{1} is a DLL for another kind of processor (machine 0x{2}); this kavrel-monitor is {3} and can load only {3} "
     "plug-ins."},
    {Msg::OwnPluginBuild, "the {1} {2}"},
    {Msg::OwnPluginBuildIfAny, "the {1} {2}, where there is one,"},
    {Msg::UseOwnBuild, "Use {1} with this one."},
    {Msg::RunOtherMonitorOrOwnBuild, "Run {1} for it, or {2} with this one."},
    {Msg::OtherMonitorIs64, "the 64-bit kavrel-monitor.exe (in the x64 folder)"},
    {Msg::OtherMonitorIs32, "the 32-bit kavrel-monitor.exe (in the folder above the x64 folder)"},
    {Msg::CardPultOfOtherWidth,
     "{1} is a {2} cardpult.dll; this kavrel-monitor is {3} and can load only the {3} one. Put the {3} cardpult.dll "
     "beside kavrel-monitor.exe, or run {4}."},
    {Msg::CardPultOfOtherProcessor,
     "{1} is a cardpult.dll for another kind of processor (machine 0x{2}); this kavrel-monitor is {3} and can load "
     "only the {3} one. Put the {3} cardpult.dll beside kavrel-monitor.exe."},

    {Msg::ListAnd, "{1} and {2}"},
    {Msg::ListOr, "{1} or {2}"},
    {Msg::ListComma, "{1}, {2}"},
    {Msg::LineOn, "on"},
    {Msg::LineOff, "off"},
    {Msg::TargetVanta, "a Vanta receiver for {1} (signal on DSR, DTR looped back to CTS and RTS to DCD)"},
    {Msg::TargetAnyReceiver, "a receiver on {1}"},
    {Msg::TargetPluginReceiver, "the receiver {1} reads, on {2}"},
    {Msg::CheckingPort, "Checking {1} for {2}. Ctrl+C stops."},
    {Msg::AsFound, "as found"},
    {Msg::CheckStoppedEarly, "The check was stopped before it could tell anything."},
    {Msg::SwitchingOutputs, "Switching DTR and RTS (the receiver's supply; a Vanta receiver's loop-back):"},
    {Msg::OutputsOn, "DTR and RTS on"},
    {Msg::OutputSwitched, "{1} {2}"},
    {Msg::InputsFollowed, "{1} followed {2}."},
    {Msg::NoInputFollowed, "No input followed {1}."},
    {Msg::CannotSwitch, "{1} could not be switched (error {2})."},
    {Msg::PressKeysNow, "Now press keys on a remote pointed at the receiver (watching for {1} s):"},
    {Msg::CheckStopped, "Stopped."},
    {Msg::DriverWouldNotWait,
     "The driver would not wait for changes of the lines (error {1}); reading them every {2} ms instead."},
    {Msg::PortStoppedAnswering, "{1} stopped answering (error {2}): was the adapter unplugged?"},
    {Msg::LinesChanged, "{1} changed"},
    {Msg::LinesChangedSilently, "{1} changed (driver silent)"},
    {Msg::FurtherChangesCounted, "(further changes are counted, not shown)"},
    {Msg::ChangesWhileWatching, "Changes while watching ({1}): {2}."},
    {Msg::ChangesOnlyByReading, "Changes seen only by reading the lines: {1}."},
    {Msg::NoSuchPort,
     "There is no port {1} on this computer. The Device Manager lists the ports under Ports (COM & LPT); a USB "
     "adapter's port appears there only while it is plugged in."},
    {Msg::PortInUse,
     "{1} is in use by another program, perhaps the Kavrel application itself: close it and run the check again."},
    {Msg::PortNotWorking, "{1} does not work (error 31): unplug the adapter, plug it in again and run the check again."},
    {Msg::CannotOpenPort, "Cannot open {1} (error {2})."},

    {Msg::Seconds, "{1} s"},
    {Msg::TimesOne, "{1} time"},
    {Msg::TimesFew, "{1} times"},
    {Msg::TimesMany, "{1} times"},
    {Msg::LineChanged, "{1} changed {2}"},
    {Msg::AndLineChanged, "{1} and {2} {3}"},
    {Msg::FollowsOne, "{1} follows {2}"},
    {Msg::FollowsSeveral, "{1} follow {2}"},
    {Msg::FollowedOne, "{1} followed {2}"},
    {Msg::FollowedSeveral, "{1} followed {2}"},
    {Msg::WhileWatched, "{1} while the check watched"},
    {Msg::FixTheAdapter,
     "use a built-in serial port, a serial card, or a USB adapter whose driver reports modem-line changes."},
    {Msg::PointTheRemote,
     "Press keys during the check with the remote pointed at the receiver from close by, and check the remote's "
     "batteries; bright daylight or a lamp shining on the receiver can blind it."},
    {Msg::LoopBackAnswers,
     "The loop-back answers: CTS follows DTR and DCD follows RTS, so the receiver is on {1}, its wiring is fine, and "
     "{2} will recognise it there."},
    {Msg::LoopBackOnlyCts,
     "The loop-back answers only in part: CTS follows DTR, but DCD does not follow RTS. {1} recognises the receiver "
     "only when both do: check its wiring (DTR to CTS, RTS to DCD)."},
    {Msg::LoopBackOnlyDcd,
     "The loop-back answers only in part: DCD follows RTS, but CTS does not follow DTR. {1} recognises the receiver "
     "only when both do: check its wiring (DTR to CTS, RTS to DCD)."},
    {Msg::LoopBackSilent,
     "The loop-back does not answer: CTS does not follow DTR, nor DCD RTS, so {1} will not recognise a receiver on "
     "{2}."},
    {Msg::ReceiverAnswers,
     "The receiver answers: {1}. Run {2} and press keys to see what the application would receive."},
    {Msg::ReceiverAnswersOn,
     "{1}: a receiver answers on {2}, which {3} reads{4}. Run {5} and press keys to see what the application would "
     "receive."},
    {Msg::SignalMostLikelyOn,
     "{1}; the signal is most likely on {2}, which {3} reads{4}. Run {5} and press keys to see what the application "
     "would receive."},
    {Msg::AlsoVanta, " (vanta.dll too, for a Vanta receiver)"},
    {Msg::SeenOnOtherLine,
     "Nothing changed on {1}, the line {2} reads, but {3}: the receiver seems to be wired to {4}, which {5} reads. Run "
     "{6}."},
    {Msg::UnreportedChanges,
     "{1}'s lines do change ({2}), but its driver reported none of these changes. The plug-ins wait for the driver to "
     "report them, so they see nothing on this port. Many USB serial adapters behave so: {3}"},
    {Msg::QuietThoughLoopBack, "Nothing changed on {1} in {2}, though {3} reports its lines ({4}). {5}"},
    {Msg::QuietButPowered,
     "Nothing changed on {1} in {2}, though {3} reports its lines ({4}): the receiver is on this port and takes its "
     "power from {5}, but no signal came. {6}"},
    {Msg::QuietLikeVanta,
     "Nothing changed on {1} in {2}, though {3} reports its lines ({4}), as a Vanta receiver's loop-back does: if that "
     "is your receiver, check it with vanta.dll ({5}). {6}"},
    {Msg::QuietNotReaching,
     "Nothing changed on {1} in {2}, though {3} reports its lines ({4}): something is connected, but its signal does "
     "not reach {1}. Check which pin the receiver's output is wired to (DE-9: CTS pin 8, DSR pin 6, DCD pin 1). {5}"},
    {Msg::NothingAtAll,
     "Nothing changed on CTS, DSR or DCD in {1}, and none of them followed DTR or RTS. Likely causes:"},
    {Msg::CauseOtherPort,
     "- the receiver is on another port: the Device Manager lists the ports under Ports (COM & LPT); try each of "
     "them."},
    {Msg::CauseAdapter,
     "- a USB serial adapter whose driver does not report modem-line changes, the commonest cause with USB "
     "adapters: {1}"},
    {Msg::CauseNoPower,
     "- no power: the receiver takes it from DTR or RTS, which this check switched on; check its wiring, or give it "
     "a supply of its own."},
    {Msg::CauseRemote,
     "- the remote: press keys during the check with it pointed at the receiver from close by, and check its "
     "batteries."},
    {Msg::LinesUnreadable,
     "{1} does not report the state of its modem lines (error {2}), so no receiver on CTS, DSR or DCD can work on it. "
     "This is typical of USB serial adapters and virtual ports whose drivers leave these lines out: {3}"},
    {Msg::DriverRefusesWait,
     "The driver of {1} refuses to wait for changes of CTS, DSR and DCD (error {2}). The plug-ins time the "
     "receiver's signal by those waits, so they cannot work on this port. This is typical of USB serial adapters and "
     "virtual ports: {3}"},
    {Msg::CheckStoppedAfter,
     "The check was stopped after {1} of watching: run it again and press keys while it watches."},

    {Msg::Nec, "NEC"},
    {Msg::NecExtended, "NEC extended"},
    {Msg::Nec32, "NEC 32-bit"},
    {Msg::Samsung, "Samsung"},
    {Msg::Jvc, "JVC"},
    {Msg::Sony12, "Sony 12-bit"},
    {Msg::Sony15, "Sony 15-bit"},
    {Msg::Sony20, "Sony 20-bit"},
    {Msg::Kaseikyo, "Kaseikyo"},
    {Msg::Rc5, "RC5"},
    {Msg::Rc5Extended, "RC5 extended"},
    {Msg::Rc6Mode0, "RC6 mode 0"},
    {Msg::Rc6Mode6A, "RC6 mode 6A"},
    {Msg::FamilyNecRepeat, "NEC repeat frame"},
    {Msg::FamilyJvcRepeat, "JVC repeat frame"},
    {Msg::FamilySony, "Sony"},
    {Msg::FamilyRc6, "RC6"},
    {Msg::FieldAddress, "address"},
    {Msg::FieldCommand, "command"},
    {Msg::FieldToggle, "toggle"},
    {Msg::FieldExtended, "extended"},
    {Msg::FieldManufacturer, "manufacturer"},
    {Msg::FieldDevice, "device"},
    {Msg::FieldSubDevice, "sub-device"},
    {Msg::FieldFunction, "function"},
    {Msg::RepeatFrame, "repeat frame"},
    {Msg::NotRecognised, "not recognised: {1}"},
    {Msg::NoPulses, "no pulses"},
    {Msg::UnknownStart, "no protocol starts with a {1} us pulse and a {2} us space"},
    {Msg::UnknownLonePulse, "a lone {1} us pulse"},
    {Msg::PulsesLength, "{1} pulses, {2} has {3}"},
    {Msg::BitsLength, "{1} bits, {2} has {3}"},
    {Msg::Pulse, "pulse"},
    {Msg::Space, "space"},
    {Msg::Leader, "leader"},
    {Msg::Bit, "bit"},
    {Msg::HalfBit, "half-bit"},
    {Msg::TimingOff, "{1} {2} of {3} us fits no {4} {5} ({6})"},
    {Msg::Tolerance, "{1} us within {2}% + {3} us"},
    {Msg::NoMidBitTransition, "{1} bit {2} has no change of level in its middle"},
    {Msg::SamsungCommandInverse, "Samsung command inverse is {1}, not {2}"},
    {Msg::KaseikyoManufacturerParity, "Kaseikyo manufacturer parity is {1}, not {2}"},
    {Msg::KaseikyoCheckByte, "Kaseikyo check byte is {1}, not {2}"},
    {Msg::Rc6StartBit, "RC6 start bit is {1}, not {2}"},
    {Msg::Rc6Mode, "RC6 mode {1}: only modes 0 and 6A are decoded"},
    {Msg::Ambiguous, "fits both {1} and {2}"},
};
extern const size_t kEnglishMessageCount = sizeof kEnglishMessages / sizeof kEnglishMessages[0];

}  // namespace monitor
