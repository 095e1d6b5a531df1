#pragma once
// URIs as the language server receives them, and the conversions between
// document URIs and file paths.
//
// `parse_uri` follows RFC 3986: a scheme, then an optional authority after
// "//", a path, an optional query after "?" and an optional fragment after
// "#"; every byte must be allowed where it stands, and every "%" must be
// followed by two hexadecimal digits. Components are kept as byte ranges of
// the whole text, which is what maps compare.
//
// Paths are Linux paths: bytes, no drive letters. A document whose URI is not
// a local file URI still gets a path, under the placeholder folder
// /quelm-non-file-uri, which no real file occupies.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace quelm::text {

struct UriPart {
  uint32_t start = 0;
  uint32_t length = 0;
  bool present = false;
};

class Uri {
 public:
  const std::string& text() const { return text_; }
  std::string_view scheme() const { return part(scheme_); }
  // Absent (none) and empty ("file:///x") authorities differ.
  std::optional<std::string_view> authority() const { return optional_part(authority_); }
  std::string_view path() const { return part(path_); }
  std::optional<std::string_view> query() const { return optional_part(query_); }
  std::optional<std::string_view> fragment() const { return optional_part(fragment_); }

  friend bool operator==(const Uri& a, const Uri& b) { return a.text_ == b.text_; }

 private:
  friend Result<Uri> parse_uri(std::string_view text);
  std::string_view part(UriPart p) const { return std::string_view(text_).substr(p.start, p.length); }
  std::optional<std::string_view> optional_part(UriPart p) const {
    if (!p.present) return std::nullopt;
    return part(p);
  }

  std::string text_;
  UriPart scheme_, authority_, path_, query_, fragment_;
};

// The bytes at the start of `text` that a scheme may hold: a letter, then
// letters, digits, "+", "-" and "."; 0 when `text` starts otherwise.
size_t uri_scheme_length(std::string_view text);

// Whether `text` starts with a scheme and its ":" ("https:", "file:").
bool has_uri_scheme(std::string_view text);

// The URI of `text`, or why it is none ("invalid URI ...: ...").
Result<Uri> parse_uri(std::string_view text);

// A URI reference: a URI, or a reference relative to one ("notes.md",
// "../a#x", "//host/p", "#sec"). Components are kept as written; absent and
// empty differ as in a URI. The path of a relative reference may be empty.
struct UriReference {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// The reference `text` stands for, or why it is none. A colon before the
// first "/", "?" or "#" must end a valid scheme.
Result<UriReference> parse_uri_reference(std::string_view text);

// Each "%XY" as one byte; every other byte, and a "%" without two
// hexadecimal digits after it, copied.
std::string percent_decode(std::string_view text);

// The folder no real file occupies, parent of every placeholder path.
inline constexpr std::string_view NON_FILE_URI_FOLDER = "/quelm-non-file-uri";

// The local path of a "file" URI (scheme in any case), lexically normalised
// ("." and ".." resolved); decoded bytes are kept as they are. None for any
// other scheme, for a host other than "localhost" (a remote file is not the
// local file of the same name), for a decoded NUL (it would cut the path),
// and for a relative path.
std::optional<std::filesystem::path> file_uri_to_path(const Uri& uri);

// "file://" followed by the absolute form of `path`, each byte outside
// A-Z a-z 0-9 - . / : _ ~ written as "%XY" (a blank is %20, "\" is %5C).
// None when the path is not valid UTF-8.
std::optional<Uri> path_to_file_uri(const std::filesystem::path& path);

// The path a document is known under: its file path, or the placeholder
// path of the URI (the URI's bytes escaped but for letters, digits, "-" and
// "_", then ".jl", in the placeholder folder). Never fails.
std::filesystem::path document_path_for_uri(const Uri& uri);

// Whether `path` lies directly in the placeholder folder (compared component
// by component).
bool is_non_file_path(const std::filesystem::path& path);

}  // namespace quelm::text
