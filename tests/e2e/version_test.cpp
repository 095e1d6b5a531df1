#include <gtest/gtest.h>

#include "cli_runner.hpp"

TEST(Cli, PrintsVersion) {
  auto run = run_quelm({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "quelm " QUELM_VERSION "\n");
}
