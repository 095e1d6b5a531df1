#pragma once
// The failure of input discovery and its text, which the roads use as their
// error message unchanged.

#include <filesystem>
#include <string>
#include <variant>

namespace quelm::discovery {

struct DiscoveryError {
  // A named file whose extension is not "jl".
  struct NotJuliaFile {
    std::filesystem::path path;
  };
  // A glob argument that does not compile.
  struct InvalidGlob {
    std::string pattern;
    std::string message;
  };
  // A path that does not exist, or a walk that failed: the path as given to
  // the walk.
  struct Walk {
    std::filesystem::path path;
    std::string message;
  };

  std::variant<NotJuliaFile, InvalidGlob, Walk> value;
};

// "not a Julia (.jl) file: {}", "invalid glob pattern `{}`: {}" or
// "failed to walk {}: {}"; bytes of a path that are not valid UTF-8 are
// shown as U+FFFD.
std::string fmt_discovery_error(const DiscoveryError& error);

}  // namespace quelm::discovery
