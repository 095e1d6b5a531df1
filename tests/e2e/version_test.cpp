/*
 * Checks that the printed version, the cache stamp and the cache folder's name all carry the
 * version these tests were built with.
 */
#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "env/cache_encoding.hpp"
#include "env/library_cache.hpp"

TEST(Cli, PrintsVersion) {
  auto run = run_quelm({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "quelm " QUELM_VERSION "\n");
}

// Cache files of another program version are never read.
TEST(Cli, LibraryCacheIsStampedWithTheVersion) {
  EXPECT_EQ(quelm::env::cache_stamp(), "quelm@" QUELM_VERSION);
  EXPECT_EQ(quelm::env::versioned_cache_dir_name(), "v6-" QUELM_VERSION);
}
