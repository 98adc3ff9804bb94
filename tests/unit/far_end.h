// The far end of a test's pseudo-terminal, opened through its link as Wine opens a COM port.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tandem2device {

// A link name no other test process uses.
inline std::string freshLink(const std::string& name) {
  return testing::TempDir() + "/pty-" + std::to_string(getpid()) + "-" + name;
}

class FarEnd {
 public:
  explicit FarEnd(const std::string& link) : fd_(::open(link.c_str(), O_RDWR | O_NOCTTY)) {
    EXPECT_GE(fd_, 0) << link;
  }
  ~FarEnd() { close(); }
  FarEnd(const FarEnd&) = delete;
  FarEnd& operator=(const FarEnd&) = delete;

  void setSpeed(speed_t speed) {
    termios line{};
    ASSERT_EQ(tcgetattr(fd_, &line), 0);
    cfsetispeed(&line, speed);
    cfsetospeed(&line, speed);
    ASSERT_EQ(tcsetattr(fd_, TCSANOW, &line), 0);
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // Bytes that arrive within timeoutMs, each with when it was read; stops early once count came.
  struct Arrival {
    uint8_t byte;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<Arrival> read(int timeoutMs, size_t count = SIZE_MAX) {
    std::vector<Arrival> arrivals;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (arrivals.size() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      uint8_t bytes[64];
      const ssize_t n = ::read(fd_, bytes, sizeof bytes);
      if (n <= 0) break;
      const auto now = std::chrono::steady_clock::now();
      for (ssize_t i = 0; i < n; ++i) arrivals.push_back({bytes[i], now});
    }
    return arrivals;
  }

 private:
  int fd_;
};

}  // namespace tandem2device
