// The protocol decoders on trains built here from each protocol's published timing, jittered and
// cut to the monitor's units as a receiver would deliver them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "ir_decoder.h"
#include "ir_timing.h"
#include "verdict_text.h"

namespace monitor::ir {
namespace {

// A level (true: pulse) for a nominal time. Bi-phase halves of one level merge into one element
// only after jitter, so that a long element is the sum of its halves, as a remote's edges make it.
using Symbol = std::pair<bool, double>;
using Symbols = std::vector<Symbol>;

std::vector<int> lsbFirst(uint64_t value, int count) {
  std::vector<int> bits;
  for (int index = 0; index < count; ++index) bits.push_back(static_cast<int>(value >> index & 1));
  return bits;
}

std::vector<int> msbFirst(uint64_t value, int count) {
  std::vector<int> bits;
  for (int index = count - 1; index >= 0; --index) bits.push_back(static_cast<int>(value >> index & 1));
  return bits;
}

std::vector<int> dropLast(std::vector<int> bits, int drop) {
  bits.resize(bits.size() - static_cast<size_t>(drop));
  return bits;
}

// Pulse distance (the space tells the bit) or pulse width (the pulse does), published timings in us.
Symbols pulseCoded(double leaderPulse, double leaderSpace, double pulse0, double pulse1, double space0, double space1,
                   const std::vector<int>& bits, bool stopPulse) {
  Symbols symbols;
  if (leaderPulse > 0) symbols = {{true, leaderPulse}, {false, leaderSpace}};
  for (int bit : bits) {
    symbols.push_back({true, bit ? pulse1 : pulse0});
    symbols.push_back({false, bit ? space1 : space0});
  }
  if (stopPulse) symbols.push_back({true, pulse0});
  return symbols;
}

Symbols nec(std::vector<int> bits) { return pulseCoded(9000, 4500, 562.5, 562.5, 562.5, 1687.5, bits, true); }
Symbols samsung(std::vector<int> bits) { return pulseCoded(4500, 4500, 560, 560, 560, 1690, bits, true); }
Symbols jvc(std::vector<int> bits, bool leader) {
  return pulseCoded(leader ? 8400 : 0, 4200, 525, 525, 525, 1575, bits, true);
}
Symbols sony(std::vector<int> bits) { return pulseCoded(2400, 600, 600, 1200, 600, 600, bits, false); }
Symbols kaseikyo(std::vector<int> bits) { return pulseCoded(3456, 1728, 432, 432, 432, 1296, bits, true); }

std::vector<int> bytes(std::initializer_list<uint64_t> values) {
  std::vector<int> bits;
  for (uint64_t value : values) {
    const std::vector<int> byte = lsbFirst(value, 8);
    bits.insert(bits.end(), byte.begin(), byte.end());
  }
  return bits;
}

// RC5: 889 us half-bits, a 1 is space then pulse.
Symbols rc5(const std::vector<int>& bits) {
  Symbols symbols;
  for (int bit : bits) {
    symbols.push_back({bit == 0, 889});
    symbols.push_back({bit == 1, 889});
  }
  return symbols;
}

std::vector<int> rc5Bits(int fieldBit, int toggle, uint32_t address, uint32_t command) {
  std::vector<int> bits = {1, fieldBit, toggle};
  for (int bit : msbFirst(address, 5)) bits.push_back(bit);
  for (int bit : msbFirst(command, 6)) bits.push_back(bit);
  return bits;
}

// RC6: a 2666 us pulse and an 889 us space, then 444 us half-bits, a 1 is pulse then space; the
// start bit is 1, the trailer (toggle) bit has double halves.
Symbols rc6(int mode, int toggle, const std::vector<int>& data) {
  Symbols symbols = {{true, 2666}, {false, 889}};
  auto bit = [&symbols](int value, double half) {
    symbols.push_back({value == 1, half});
    symbols.push_back({value == 0, half});
  };
  bit(1, 444);
  for (int value : msbFirst(static_cast<uint64_t>(mode), 3)) bit(value, 444);
  bit(toggle, 889);
  for (int value : data) bit(value, 444);
  return symbols;
}

// Every nominal time off by up to ±15 % (a fixed pseudo-random sequence), halves of one level
// merged, unseen spaces at either end left out, and each element cut down to whole units of
// 85.3 us as the plug-ins deliver it and the monitor turns it back into microseconds.
std::vector<double> delivered(const Symbols& symbols, double jitter = 0.15) {
  uint32_t seed = 12345;
  std::vector<std::pair<bool, double>> merged;
  for (const Symbol& symbol : symbols) {
    seed = seed * 1103515245u + 12345u;
    const double share = (static_cast<double>(seed >> 16 & 0x7FFF) / 0x7FFF * 2 - 1) * jitter;
    const double duration = symbol.second * (1 + share);
    if (!merged.empty() && merged.back().first == symbol.first)
      merged.back().second += duration;
    else if (!merged.empty() || symbol.first)
      merged.push_back({symbol.first, duration});
  }
  if (!merged.empty() && !merged.back().first) merged.pop_back();
  std::vector<double> train;
  for (const auto& element : merged)
    train.push_back(std::floor(element.second / kQuantumMicroseconds) * kQuantumMicroseconds);
  return train;
}

std::string verdictOf(const std::vector<double>& train) { return verdictsText(decodeTrain(train)); }

struct ProtocolCase {
  const char* expected;
  std::function<Symbols(int dropBits)> frame;
  // An element pushed just past its tolerance: its index in the clean frame, nominal time and the
  // share of it allowed, and the bi-phase half-bit where that bounds it.
  size_t element;
  double nominal, share, halfBit;
};

const ProtocolCase kCases[] = {
    {"NEC address 0x04 command 0x08",
     [](int d) {
       return nec(dropLast(bytes({0x04, 0xFB, 0x08, 0xF7}), d));
     },
     19, 1687.5, kBitTolerance, 0},
    {"NEC extended address 0x1234 command 0x08",
     [](int d) {
       return nec(dropLast(bytes({0x34, 0x12, 0x08, 0xF7}), d));
     },
     1, 4500, kLeaderTolerance, 0},
    {"NEC 32-bit address 0x1234 command 0x5608",
     [](int d) {
       return nec(dropLast(bytes({0x34, 0x12, 0x08, 0x56}), d));
     },
     0, 9000, kLeaderTolerance, 0},
    {"Samsung address 0x07 command 0x02",
     [](int d) {
       return samsung(dropLast(bytes({0x07, 0x07, 0x02, 0xFD}), d));
     },
     20, 562.5, kBitTolerance, 0},
    {"JVC address 0x03 command 0x17",
     [](int d) {
       return jvc(dropLast(bytes({0x03, 0x17}), d), true);
     },
     5, 1575, kBitTolerance, 0},
    {"JVC address 0x03 command 0x17 repeat frame",
     [](int d) {
       return jvc(dropLast(bytes({0x03, 0x17}), d), false);
     },
     6, 525, kBitTolerance, 0},
    {"Sony 12-bit address 0x01 command 0x15", [](int d) { return sony(dropLast(lsbFirst(0x15 | 0x01 << 7, 12), d)); },
     5, 600, kBitTolerance, 0},
    {"Sony 15-bit address 0x97 command 0x1a", [](int d) { return sony(dropLast(lsbFirst(0x1a | 0x97 << 7, 15), d)); },
     3, 600, kBitTolerance, 0},
    {"Sony 20-bit address 0x1a command 0x39 extended 0x5b",
     [](int d) { return sony(dropLast(lsbFirst(0x39 | 0x1a << 7 | 0x5b << 12, 20), d)); }, 0, 2400, kLeaderTolerance,
     0},
    {"Kaseikyo manufacturer 0x2002 device 0x80 sub-device 0x00 function 0x3d",
     [](int d) {
       return kaseikyo(dropLast(bytes({0x02, 0x20, 0x80, 0x00, 0x3d, 0xbd}), d));
     },
     49, 1296, kBitTolerance, 0},
    {"Kaseikyo manufacturer 0x5aaa device 0x3 sub-device 0x21 function 0x45",
     [](int d) {
       return kaseikyo(dropLast(bytes({0xaa, 0x5a, 0x3f, 0x21, 0x45, 0x01}), d));
     },
     1, 1728, kLeaderTolerance, 0},
    {"RC5 address 0x1e command 0x01 toggle 1", [](int d) { return rc5(dropLast(rc5Bits(1, 1, 0x1e, 0x01), d)); }, 1,
     889, kBitTolerance, 889},
    {"RC5 extended address 0x05 command 0x41 toggle 0",
     [](int d) { return rc5(dropLast(rc5Bits(0, 0, 0x05, 0x01), d)); }, 0, 1778, kBitTolerance, 889},
    {"RC6 mode 0 address 0x04 command 0x0c toggle 1",
     [](int d) { return rc6(0, 1, dropLast(msbFirst(0x040c, 16), d)); }, 8, 1332, kBitTolerance, 444},
    {"RC6 mode 6A address 0x800f command 0x0422 toggle 0",
     [](int d) { return rc6(6, 0, dropLast(msbFirst(0x800f0422, 32), d)); }, 0, 2666, kLeaderTolerance, 0},
};

TEST(IrDecoding, NamesEachProtocolsFieldsDespiteJitterAndUnits) {
  for (const ProtocolCase& c : kCases) {
    EXPECT_EQ(verdictOf(delivered(c.frame(0))), c.expected);
    EXPECT_EQ(verdictOf(delivered(c.frame(0), 0)), c.expected) << "without jitter";
  }
}

TEST(IrDecoding, IgnoresATrailingSpace) {
  for (const ProtocolCase& c : kCases) {
    std::vector<double> train = delivered(c.frame(0));
    train.push_back(c.frame(0).back().first ? 1000 : 600);
    EXPECT_EQ(verdictOf(train), c.expected);
  }
}

TEST(IrDecoding, RefusesAFrameWithOneBitCutOff) {
  for (const ProtocolCase& c : kCases) {
    const std::string verdict = verdictOf(delivered(c.frame(1)));
    EXPECT_EQ(verdict.rfind("not recognised: ", 0), 0u) << c.expected << " less a bit: " << verdict;
  }
}

TEST(IrDecoding, RefusesAnElementJustOutsideItsTolerance) {
  for (const ProtocolCase& c : kCases) {
    double allowed = allowance(c.nominal, c.share);
    if (c.halfBit > 0 && allowed > c.halfBit / 2) allowed = c.halfBit / 2;
    for (double sign : {-1.0, 1.0}) {
      std::vector<double> train = delivered(c.frame(0), 0);
      ASSERT_LT(c.element, train.size()) << c.expected;
      train[c.element] = c.nominal + sign * (allowed + 30);
      const std::string verdict = verdictOf(train);
      EXPECT_EQ(verdict.rfind("not recognised: ", 0), 0u)
          << c.expected << " with element " << c.element << " at " << train[c.element] << ": " << verdict;
      train[c.element] = c.nominal + sign * (allowed - 30);
      EXPECT_EQ(verdictOf(train), c.expected) << "element " << c.element << " at " << train[c.element];
    }
  }
}

TEST(IrDecoding, TellsWhyAFrameIsNotRecognised) {
  const Symbols necFrame = nec(bytes({0x04, 0xFB, 0x08, 0xF7}));
  std::vector<double> longSpace = delivered(necFrame, 0);
  longSpace[13] = 2250;
  const struct {
    std::vector<double> train;
    const char* expected;
  } cases[] = {
      {delivered(nec(dropLast(bytes({0x04, 0xFB, 0x08, 0xF7}), 1)), 0), "not recognised: 33 pulses, NEC has 34"},
      {longSpace, "not recognised: space 7 of 2250 us fits no NEC bit (560 or 1690 us within 25% + 85 us)"},
      {delivered(sony(lsbFirst(0x15, 13)), 0), "not recognised: 14 pulses, Sony has 13, 16 or 21"},
      {delivered(samsung(bytes({0x07, 0x07, 0x02, 0xFC})), 0),
       "not recognised: Samsung command inverse is 0xfc, not 0xfd"},
      {delivered(kaseikyo(bytes({0x02, 0x20, 0x81, 0x00, 0x3d, 0xbc})), 0),
       "not recognised: Kaseikyo manufacturer parity is 0x1, not 0x0"},
      {delivered(kaseikyo(bytes({0x02, 0x20, 0x80, 0x00, 0x3d, 0xbc})), 0),
       "not recognised: Kaseikyo check byte is 0xbc, not 0xbd"},
      {delivered(rc6(3, 0, msbFirst(0x040c, 16)), 0), "not recognised: RC6 mode 3: only modes 0 and 6A are decoded"},
      {delivered(rc6(0, 0, msbFirst(0x040c, 15)), 0), "not recognised: 15 bits, RC6 has 16"},
      {{12000, 800, 560}, "not recognised: no protocol starts with a 12000 us pulse and a 800 us space"},
      {{560}, "not recognised: a lone 560 us pulse"},
      {{}, "not recognised: no pulses"},
  };
  for (const auto& c : cases) EXPECT_EQ(verdictOf(c.train), c.expected);
}

TEST(IrDecoding, NamesEachFrameOfAHeldKey) {
  std::vector<double> train = delivered(nec(bytes({0x04, 0xFB, 0x08, 0xF7})));
  for (int repeat = 0; repeat < 2; ++repeat) {
    train.push_back(40000);
    for (double element : delivered({{true, 9000}, {false, 2250}, {true, 562.5}})) train.push_back(element);
  }
  EXPECT_EQ(verdictOf(train), "NEC address 0x04 command 0x08; NEC repeat frame; NEC repeat frame");
}

}  // namespace
}  // namespace monitor::ir
