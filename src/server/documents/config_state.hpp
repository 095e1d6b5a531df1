#pragma once
// Which configuration applies to an open document, cached per directory, and
// the client's settings as the default.
//
// A `quelm.toml` that discovery finds from the document's directory applies
// whole; only where it finds none does the default apply: the client's
// settings over the built-in defaults, or the built-in defaults alone. The
// two are never merged key by key. Discovery runs on the main thread, so it
// reads regular files only.

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "server/documents/document_config.hpp"

namespace quelm::server {

class ConfigState {
 public:
  // The built-in defaults; the messages of building them are dropped.
  ConfigState();

  const SharedDocumentConfig& default_config() const { return default_; }

  // The configuration of the document whose file path this is (none for a
  // URI that is not a file URI: the default). The first document of a
  // directory runs discovery and appends its messages (a broken file's error,
  // the file's warnings as "{path}: {warning}", unknown rules); the outcome is
  // cached, so each is reported once per directory until the cache empties.
  SharedDocumentConfig config_for_path(const std::optional<std::filesystem::path>& file,
                                       std::vector<std::string>& messages);

  // Client settings (initializationOptions, or the "settings" of
  // didChangeConfiguration), under the key "quelm" or bare. Empties the
  // cache; null changes nothing else; a value that does not decode keeps
  // the previous default with one message. Gives the messages to log.
  std::vector<std::string> apply_client_settings(const nlohmann::json& value);

  void clear_cache() { cache_.clear(); }
  size_t cached_directories() const { return cache_.size(); }

 private:
  SharedDocumentConfig discover(const std::filesystem::path& directory, std::vector<std::string>& messages) const;

  SharedDocumentConfig default_;
  // Normalised directory path to its configuration.
  std::unordered_map<std::string, SharedDocumentConfig> cache_;
};

}  // namespace quelm::server
