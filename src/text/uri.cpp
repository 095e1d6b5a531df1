/*
 * Parses URIs and converts between file URIs and paths. The parser cuts a text at its delimiters
 * into parts, kept as offsets into the URI's own copy of the text, and then checks the bytes of
 * each part; references go through the same parser. Percent escapes stay in the parsed URI and are
 * decoded when a path is made from it. A URI that names no local file gets a made-up path in one
 * fixed folder, by which it can be recognised later.
 */
#include "text/uri.hpp"

#include <cstring>
#include <limits>

#include "common/escape.hpp"
#include "common/utf8.hpp"
#include "text/path.hpp"

namespace quelm::text {
namespace {

bool is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool is_unreserved(char c) { return is_alpha(c) || is_digit(c) || std::strchr("-._~", c) != nullptr; }
bool is_sub_delim(char c) { return c != '\0' && std::strchr("!$&'()*+,;=", c) != nullptr; }
bool is_pchar(char c) { return is_unreserved(c) || is_sub_delim(c) || c == ':' || c == '@'; }

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

enum class UriComponent : uint8_t { Authority, Path, Query };

bool allowed_in(UriComponent component, char c) {
  switch (component) {
    case UriComponent::Authority: return is_pchar(c) || c == '[' || c == ']';
    case UriComponent::Path: return is_pchar(c) || c == '/';
    case UriComponent::Query: return is_pchar(c) || c == '/' || c == '?';
  }
  return false;
}

// Checks text[start, end) and gives the offset of the first bad byte, if any.
std::optional<size_t> first_bad_byte(std::string_view text, size_t start, size_t end, UriComponent component) {
  for (size_t i = start; i < end; ++i) {
    if (text[i] == '%') {
      // An escape must end inside its own part: a part that ends in "%4" is refused at the "%",
      // whatever byte follows the part.
      if (i + 2 >= end) return i;
      if (!is_hex(text[i + 1]) || !is_hex(text[i + 2])) return i;
      i += 2;
    } else if (!allowed_in(component, text[i])) {
      return i;
    }
  }
  return std::nullopt;
}

size_t find_any(std::string_view text, size_t from, std::string_view stops) {
  size_t at = text.find_first_of(stops, from);
  return at == std::string_view::npos ? text.size() : at;
}

UriPart make_part(size_t start, size_t end) {
  return UriPart{static_cast<uint32_t>(start), static_cast<uint32_t>(end - start), true};
}

bool is_placeholder_byte(unsigned char c) { return is_alpha(c) || is_digit(c) || c == '-' || c == '_'; }
bool is_file_uri_byte(unsigned char c) { return is_alpha(c) || is_digit(c) || std::strchr("-./:_~", c) != nullptr; }

// Taking the byte as unsigned keeps both table indexes within 0 to 15: 0xC3 gives "%C3".
void append_escaped_byte(std::string& out, unsigned char c) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  out += '%';
  out += HEX[c >> 4];
  out += HEX[c & 15];
}

bool equals_ascii_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

// Does not ask for a ":" after the scheme, so callers test that themselves: "a+b:c" and "abc" both
// give 3. A text that does not start with a letter gives 0.
size_t uri_scheme_length(std::string_view text) {
  if (text.empty() || !is_alpha(text[0])) return 0;
  size_t length = 1;
  while (length < text.size()) {
    char c = text[length];
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') break;
    ++length;
  }
  return length;
}

bool has_uri_scheme(std::string_view text) {
  size_t length = uri_scheme_length(text);
  return length > 0 && length < text.size() && text[length] == ':';
}

Result<Uri> parse_uri(std::string_view text) {
  auto refuse = [&](std::string_view why) {
    return failure("invalid URI {}: {}", debug_quoted(text.substr(0, 200), InvalidByte::Escaped), why);
  };
  if (text.size() >= std::numeric_limits<uint32_t>::max()) return refuse("too long");
  size_t colon = uri_scheme_length(text);
  // "1a:b" is refused here at byte 0. ":a" has a colon but no name before it, and "abc" ends
  // without a colon, so both fall to the next check.
  if (colon < text.size() && text[colon] != ':')
    return refuse(fmt::format("unexpected byte in the scheme at {}", colon));
  if (colon == 0 || colon == text.size()) return refuse("no scheme");
  Uri uri;
  uri.text_.assign(text);
  uri.scheme_ = make_part(0, colon);
  size_t at = colon + 1;
  if (text.substr(at, 2) == "//") {
    size_t end = find_any(text, at + 2, "/?#");
    uri.authority_ = make_part(at + 2, end);
    at = end;
  }
  size_t path_end = find_any(text, at, "?#");
  uri.path_ = make_part(at, path_end);
  at = path_end;
  if (at < text.size() && text[at] == '?') {
    size_t end = find_any(text, at + 1, "#");
    uri.query_ = make_part(at + 1, end);
    at = end;
  }
  // What is left starts with "#". The check below allows a "?" in the fragment but refuses a
  // second "#".
  if (at < text.size()) uri.fragment_ = make_part(at + 1, text.size());
  struct Check {
    UriPart part;
    UriComponent component;
  };
  for (Check check : {Check{uri.authority_, UriComponent::Authority}, Check{uri.path_, UriComponent::Path},
                      Check{uri.query_, UriComponent::Query}, Check{uri.fragment_, UriComponent::Query}}) {
    if (!check.part.present) continue;
    size_t start = check.part.start;
    if (std::optional<size_t> bad = first_bad_byte(text, start, start + check.part.length, check.component)) {
      return refuse(text[*bad] == '%' ? fmt::format("incomplete percent escape at {}", *bad)
                                      : fmt::format("unexpected byte at {}", *bad));
    }
  }
  return uri;
}

Result<UriReference> parse_uri_reference(std::string_view text) {
  // A ":" ends a scheme only when it comes before any "/", "?" or "#", so "a/b:c" is a relative
  // path while "a:b" is a full URI.
  size_t first_stop = find_any(text, 0, ":/?#");
  if (first_stop < text.size() && text[first_stop] == ':') {
    Result<Uri> uri = parse_uri(text);
    if (!uri) return failure("{}", uri.error());
    auto copy = [](std::optional<std::string_view> part) {
      return part ? std::optional<std::string>(*part) : std::nullopt;
    };
    return UriReference{std::string(uri->scheme()), copy(uri->authority()), std::string(uri->path()),
                        copy(uri->query()), copy(uri->fragment())};
  }
  // A relative reference: parsed as the path of a URI with a stand-in
  // scheme, so the same byte rules apply.
  std::string stand_in = "x:";
  stand_in += text;
  Result<Uri> uri = parse_uri(stand_in);
  if (!uri)
    return failure("invalid URI reference {}: {}", debug_quoted(text.substr(0, 200), InvalidByte::Escaped),
                   uri.error().substr(uri.error().rfind(": ") + 2));
  UriReference reference;
  if (std::optional<std::string_view> authority = uri->authority()) reference.authority = std::string(*authority);
  reference.path = uri->path();
  if (std::optional<std::string_view> query = uri->query()) reference.query = std::string(*query);
  if (std::optional<std::string_view> fragment = uri->fragment()) reference.fragment = std::string(*fragment);
  return reference;
}

// Decodes once: "%41" becomes 4 * 16 + 1 = 65, which is "A", and "%2541" becomes "%41". A "%"
// without two hex digits after it stays as it is. The result may hold any bytes, NUL included.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<std::filesystem::path> file_uri_to_path(const Uri& uri) {
  if (!equals_ascii_lower(uri.scheme(), "file")) return std::nullopt;
  std::optional<std::string_view> host = uri.authority();
  if (host && !host->empty() && !equals_ascii_lower(*host, "localhost")) return std::nullopt;
  // Decoding comes after the URI was cut into parts, so "%3F" becomes a "?" in the path and starts
  // no query.
  std::string decoded = percent_decode(uri.path());
  if (decoded.empty()) return std::filesystem::path();
  if (decoded.front() != '/' || decoded.find('\0') != std::string::npos) return std::nullopt;
  return std::filesystem::path(std::move(decoded)).lexically_normal();
}

std::optional<Uri> path_to_file_uri(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = path.is_absolute() ? path : std::filesystem::absolute(path, error);
  if (error) return std::nullopt;
  const std::string& bytes = absolute.native();
  if (utf8::first_invalid(bytes)) return std::nullopt;
  std::string text = "file://";
  if (bytes.empty() || bytes.front() != '/') text += '/';
  for (unsigned char c : bytes) {
    if (is_file_uri_byte(c)) {
      text += static_cast<char>(c);
    } else {
      append_escaped_byte(text, c);
    }
  }
  // Parsing fills in the parts, and it refuses a text that grew too long through escaping.
  Result<Uri> uri = parse_uri(text);
  if (!uri) return std::nullopt;
  return std::move(*uri);
}

std::filesystem::path document_path_for_uri(const Uri& uri) {
  if (std::optional<std::filesystem::path> path = file_uri_to_path(uri)) return std::move(*path);
  std::string name;
  name.reserve(uri.text().size() + 3);
  // The whole URI becomes one file name because "/" is escaped, and different URIs get different
  // names because "%" is escaped too: "untitled:a/b" gives "untitled%3Aa%2Fb.jl".
  for (unsigned char c : uri.text()) {
    if (is_placeholder_byte(c)) {
      name += static_cast<char>(c);
    } else {
      append_escaped_byte(name, c);
    }
  }
  name += ".jl";
  return std::filesystem::path(NON_FILE_URI_FOLDER) / name;
}

bool is_non_file_path(const std::filesystem::path& path) {
  if (!path.has_filename()) return false;
  // Holds only for direct children of the folder, which is where document_path_for_uri puts its
  // names.
  return compare_paths(path.parent_path().native(), NON_FILE_URI_FOLDER) == 0;
}

}  // namespace quelm::text
