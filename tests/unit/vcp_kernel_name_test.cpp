// The kernel-name test that decides which listed ports Tandem2 discovery probes.
#include "vcp_kernel_name.h"

#include <gtest/gtest.h>

namespace kavrel {
namespace {

TEST(NamesVirtualComPort, ContainsVcpInAnyCase) {
  const struct {
    const char* name;
    bool qualifies;
  } cases[] = {
      {"\\Device\\VCP0", true}, {"\\Device\\vcp12", true}, {"\\Device\\UsbVcP", true}, {"VCP", true},
      {"VCP0", true},           {"\\Device\\Serial0", false}, {"\\Device\\VC_P0", false}, {"\\Device\\VC", false},
      {"vc", false},            {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(namesVirtualComPort(c.name), c.qualifies) << c.name;
  EXPECT_FALSE(namesVirtualComPort(nullptr));
}

}  // namespace
}  // namespace kavrel
