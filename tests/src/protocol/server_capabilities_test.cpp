/*
 * Compares the announced server capabilities with a stored JSON table, parsed anew in each test so
 * that a test can adjust its own copy.
 */
#include "protocol/server_capabilities.hpp"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace quelm::protocol {
namespace {

// If the file cannot be opened the text stays empty and parse throws, so the test fails.
nlohmann::json golden_capabilities() {
  std::ifstream file(QUELM_TEST_DATA "/lsp/server_capabilities.json");
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(ServerCapabilities, MatchTheGoldenTable) {
  nlohmann::json expected = golden_capabilities();
  EXPECT_EQ(server_capabilities(text::PositionEncoding::Utf16, false), expected);

  // The encoding may change this one member and nothing else.
  expected["positionEncoding"] = "utf-8";
  EXPECT_EQ(server_capabilities(text::PositionEncoding::Utf8, false), expected);
}

TEST(ServerCapabilities, AnnounceThePullProviderOnlyToPullingClients) {
  nlohmann::json expected = golden_capabilities();
  expected["diagnosticProvider"] = {
      {"identifier", "quelm"}, {"interFileDependencies", true}, {"workspaceDiagnostics", false}};
  EXPECT_EQ(server_capabilities(text::PositionEncoding::Utf16, true), expected);
  // The member must be absent, not null or false.
  EXPECT_FALSE(server_capabilities(text::PositionEncoding::Utf16, false).contains("diagnosticProvider"));
}

}  // namespace
}  // namespace quelm::protocol
