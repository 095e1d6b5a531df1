/*
 * Turns a discovery error into its one-line message by visiting the variant, with paths and
 * patterns escaped for display first.
 */
#include "discovery/discovery_error.hpp"

#include <fmt/format.h>

#include "common/escape.hpp"

namespace quelm::discovery {
namespace {

std::string display(const std::filesystem::path& path) { return display_escaped(path.native()); }

// One overload per alternative of the variant; std::visit does not compile if an alternative has
// none.
struct ErrorText {
  std::string operator()(const DiscoveryError::NotJuliaFile& error) const {
    return fmt::format("not a Julia (.jl) file: {}", display(error.path));
  }
  std::string operator()(const DiscoveryError::InvalidGlob& error) const {
    // Only the pattern is escaped; the message is inserted as it stands.
    return fmt::format("invalid glob pattern `{}`: {}", display_escaped(error.pattern), error.message);
  }
  std::string operator()(const DiscoveryError::Walk& error) const {
    return fmt::format("failed to walk {}: {}", display(error.path), error.message);
  }
};

}  // namespace

std::string fmt_discovery_error(const DiscoveryError& error) { return std::visit(ErrorText{}, error.value); }

}  // namespace quelm::discovery
