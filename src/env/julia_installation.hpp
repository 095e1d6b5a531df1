#pragma once
// Which Julia installation provides Base and the standard libraries, found
// without running Julia. Three routes, first success wins:
//
//   JULIA_BINDIR=/opt/julia/bin        /opt/julia/share/julia
//   DEPOT/juliaup/juliaup.json         the default channel's installed version
//   PATH=/usr/local/bin:...            the first `julia`, links and launcher
//                                      scripts followed, two levels up
//
// Only regular files are read, so a FIFO where a record or launcher should
// be never blocks the search.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "env/julia_env.hpp"

namespace quelm::env {

struct JuliaInstallation {
  // The grandparent of `share_dir`.
  std::filesystem::path root_dir;
  // Normally ROOT/share/julia.
  std::filesystem::path share_dir;
  // SHARE/base, holding Base.jl.
  std::filesystem::path base_dir;
  // SHARE/stdlib/vMAJOR.MINOR, the highest version listed.
  std::filesystem::path stdlib_dir;
  // That folder's name without its "v", as written: "1.10".
  std::string version;
};

// None when no route finds one; never fails.
std::optional<JuliaInstallation> find_julia_installation(const JuliaEnv& env,
                                                         std::span<const std::filesystem::path> depots);

// The installation whose share folder is `share_dir`: it needs base/Base.jl
// (a regular file) and a stdlib/vMAJOR.MINOR entry (of any kind; on equal
// versions the one listed later wins).
std::optional<JuliaInstallation> find_julia_stdlib(std::filesystem::path share_dir);

// The program a chain of shell launchers starts: from a regular file that
// begins with "#!", the first line `exec TARGET ...` (TARGET may be quoted)
// names the next step, taken as written. At most `depth` steps; the path
// comes back unchanged when it is no such launcher.
std::filesystem::path resolve_launcher_script(const std::filesystem::path& path, uint8_t depth);

}  // namespace quelm::env
