/*
 * Finds the configuration for a file by its normalised parent directory: from the cache, or else
 * by discovery, whose outcome is stored even when it is the default. Cached entries can therefore
 * point to the default of their time, which ties the life of the cache to that of the default.
 */
#include "server/documents/config_state.hpp"

#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "config/config_discovery.hpp"
#include "config/raw_config.hpp"
#include "text/path.hpp"

namespace quelm::server {
namespace fs = std::filesystem;

ConfigState::ConfigState() {
  std::vector<std::string> dropped;
  default_ = lsp_rule_sets(config::built_in_settings(), config::ConfigSource{}, dropped);
}

SharedDocumentConfig ConfigState::discover(const fs::path& directory, std::vector<std::string>& messages) const {
  Expected<config::DiscoveredConfig, config::ConfigError> found =
      config::discover_config(std::nullopt, false, directory);
  if (!found) {
    messages.push_back(config::config_error_text(found.error()));
    return default_;
  }
  if (found->source.kind == config::ConfigSourceKind::Default) return default_;
  // The file's own warnings come first; building the rule sets then appends the unknown rules to
  // the same list.
  for (const std::string& warning : found->settings.warnings)
    messages.push_back(fmt::format("{}: {}", text::display_path(found->source.path), warning));
  return lsp_rule_sets(found->settings, found->source, messages);
}

SharedDocumentConfig ConfigState::config_for_path(const std::optional<fs::path>& file,
                                                  std::vector<std::string>& messages) {
  // A bare name such as "a.jl" has no parent path, so there is no directory to search from.
  if (!file || !file->has_parent_path()) return default_;
  fs::path directory = text::normalize_path(file->parent_path());
  // "/p/src/a.jl" and "/p/src/b.jl" share the key "/p/src", so the second costs no discovery and
  // adds no messages.
  auto cached = cache_.find(directory.native());
  if (cached != cache_.end()) return cached->second;
  SharedDocumentConfig config = discover(directory, messages);
  cache_.insert_or_assign(directory.native(), config);
  return config;
}

std::vector<std::string> ConfigState::apply_client_settings(const nlohmann::json& value) {
  // Must come before the default changes: directories that were given the old default would
  // otherwise keep it.
  cache_.clear();
  if (value.is_null()) return {};
  // Both {"quelm": {...}} and a bare {...} are accepted.
  const nlohmann::json& settings = value.is_object() && value.contains("quelm") ? value.at("quelm") : value;
  Result<config::RawConfig> raw = config::deserialize_raw_config_json(settings);
  if (!raw) return {fmt::format("invalid client settings (kept previous): {}", raw.error())};
  config::Settings resolved = config::parse_settings(std::move(*raw));
  std::vector<std::string> messages = resolved.warnings;
  default_ = lsp_rule_sets(resolved, config::ConfigSource{}, messages);
  return messages;
}

}  // namespace quelm::server
