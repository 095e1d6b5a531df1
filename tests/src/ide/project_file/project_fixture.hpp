#pragma once
// The texts of a workspace's environment files for the `Project.toml`
// features: package Foo's project, with Bar as a development dependency by
// path and registered packages with each kind of compat bound, and its
// manifests in the current and the old layout. The server tests write them
// to disk (tests/src/server/project_workspace.hpp).

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "protocol/lsp_position.hpp"

namespace quelm::ide::project_fixture {

inline constexpr const char* BAR_UUID = "b0000000-0000-0000-0000-00000000000b";
inline constexpr const char* QUX_UUID = "c0000000-0000-0000-0000-00000000000c";

// The registered packages besides Qux, each with Qux's releases; the name is
// also the form of its bound.
struct Registered {
  std::string name;
  std::string bound;  // the compat value as written, quotes included
};

inline std::vector<Registered> registered_packages() {
  return {{"Qux", "\"1.2\""},      {"One", "\"1\""},          {"Three", "\"1.2.0\""}, {"Tilde", "\"~1.2\""},
          {"Equal", "\"=1.3.1\""}, {"AtLeast", "\">= 1.0\""}, {"Below", "\"< 1.3\""}, {"Hyphen", "\"1.0 - 1.2\""},
          {"Two", "\"1.2, 1.3\""}, {"Above", "\"3\""},        {"Single", "'1.2'"},    {"Triple", "\"\"\"1.2\"\"\""}};
}

inline std::string uuid_of(size_t index) { return fmt::format("{:08x}-0000-0000-0000-000000000000", index + 1); }

inline std::string project_text() {
  std::string deps = fmt::format("[deps]\nBar = \"{}\"\n", BAR_UUID);
  std::string compat = "[compat]\nBar = \"0.1\"\nDup = \"1\"\njulia = \"1.6\"\n";
  std::vector<Registered> registered = registered_packages();
  for (size_t i = 0; i < registered.size(); ++i) {
    std::string uuid = registered[i].name == "Qux" ? QUX_UUID : uuid_of(i);
    deps += fmt::format("{} = \"{}\"\n", registered[i].name, uuid);
    compat += fmt::format("{} = {}\n", registered[i].name, registered[i].bound);
  }
  deps += "Dup = \"d0000000-0000-0000-0000-00000000000d\"\n";
  return fmt::format(
      "name = \"Foo\"\nuuid = \"f0000000-0000-0000-0000-00000000000f\"\n\n{}\n{}\n[extras]\nDup = "
      "\"e0000000-0000-0000-0000-00000000000e\"\n\n[sources]\nBar = {{path = \"../Bar\"}}\n",
      deps, compat);
}

inline const char* CURRENT_MANIFEST =
    "julia_version = \"1.10.0\"\nmanifest_format = \"2.0\"\n\n[[deps.Bar]]\npath = \"../Bar\"\nuuid = "
    "\"b0000000-0000-0000-0000-00000000000b\"\n\n[[deps.Qux]]\ngit-tree-sha1 = "
    "\"46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc\"\nuuid = \"c0000000-0000-0000-0000-00000000000c\"\nversion = "
    "\"1.2.3\"\n";
inline const char* OLD_MANIFEST =
    "[[Bar]]\npath = \"../Bar\"\nuuid = \"b0000000-0000-0000-0000-00000000000b\"\n\n[[Qux]]\ngit-tree-sha1 = "
    "\"46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc\"\nuuid = \"c0000000-0000-0000-0000-00000000000c\"\nversion = "
    "\"1.2.3\"\n";

// A request range over the whole project text.
inline protocol::LspRange whole_project_range() { return {{0, 0}, {100000, 0}}; }

// The line of the first `needle` after `after`, whole.
inline protocol::LspRange compat_line_range(const std::string& text, std::string_view needle,
                                            std::string_view after = "") {
  size_t offset = text.find(needle, text.find(after));
  auto line = static_cast<uint32_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(offset), '\n'));
  return {{line, 0}, {line, 200}};
}

}  // namespace quelm::ide::project_fixture
