/*
 * Finds the path of the user's global excludes file. A reader makes one pass over a configuration
 * text with a single offset that its methods share, remembers whether the current section is core,
 * and keeps the last matching value. The locating code runs such a reader over up to two
 * configuration files, lets the later one win, and falls back to a default path.
 */
#include "glob/git_config.hpp"

#include "common/system.hpp"
#include "glob/file_bytes.hpp"

namespace quelm::glob {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool is_key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Reads the sections and variables of a git configuration text. Malformed
// parts end the reading: what was read before stands.
class ConfigReader {
 public:
  explicit ConfigReader(std::string_view text) : text_(text) {}

  // Each turn handles a line end, a comment, a header or a variable. A header leaves the offset
  // just past its "]", so a variable on the same line is read as well. The value is moved out at
  // the end, so a reader serves one call.
  std::optional<std::string> excludes_file() {
    while (!at_end()) {
      skip_blank();
      if (at_end()) break;
      char c = peek();
      if (c == '\n') {
        ++offset_;
      } else if (c == '#' || c == ';') {
        skip_line();
      } else if (c == '[') {
        if (!read_section_header()) break;
      } else if (is_key_char(c)) {
        if (!read_variable()) break;
      } else {
        break;
      }
    }
    return std::move(value_);
  }

 private:
  bool at_end() const { return offset_ >= text_.size(); }
  char peek() const { return text_[offset_]; }
  void skip_blank() {
    while (!at_end() && is_space(peek())) ++offset_;
  }
  void skip_line() {
    while (!at_end() && peek() != '\n') ++offset_;
  }

  // "[core]" is the section we want; "[core "x"]" and "[core.x]" are others.
  bool read_section_header() {
    size_t close = text_.find(']', offset_);
    if (close == std::string_view::npos) return false;
    std::string_view header = text_.substr(offset_ + 1, close - offset_ - 1);
    // The length is tested first, which keeps the index into "core" between 0 and 3. "[CORE]"
    // passes, while the header of "[core "x"]" has 8 characters and fails at once.
    in_core_ = header.size() == 4;
    for (size_t i = 0; i < header.size() && in_core_; ++i) in_core_ = ascii_lower(header[i]) == "core"[i];
    offset_ = close + 1;
    return true;
  }

  bool read_variable() {
    std::string key;
    while (!at_end() && is_key_char(peek())) key += ascii_lower(text_[offset_++]);
    skip_blank();
    if (at_end() || peek() == '\n' || peek() == '#' || peek() == ';') {
      skip_line();  // a bare key is a boolean
      return true;
    }
    if (peek() != '=') return false;
    ++offset_;
    std::optional<std::string> value = read_value();
    if (!value) return false;
    // Values of other keys and sections are parsed too, to move the offset past them. A later
    // setting replaces an earlier one.
    if (in_core_ && key == "excludesfile") value_ = std::move(value);
    return true;
  }

  // Leading blanks dropped, inner blanks kept, trailing ones dropped, unless
  // quoted; "\" escapes and joins lines; "#" and ";" start a comment.
  std::optional<std::string> read_value() {
    std::string value;
    // Blanks are counted, not appended, because only a following character shows that they are
    // inner ones. For "a b # c" the first blank is written before "b"; the second is still pending
    // when the comment starts and is never written.
    size_t pending_spaces = 0;
    bool quoted = false;
    while (!at_end()) {
      char c = text_[offset_++];
      if (c == '\n') {
        if (quoted) return std::nullopt;
        return value;
      }
      if (!quoted && is_space(c)) {
        if (!value.empty()) ++pending_spaces;
        continue;
      }
      if (!quoted && (c == '#' || c == ';')) {
        // Stops at the line end without taking it, so the next turn sees the '\n' and returns the
        // value.
        skip_line();
        continue;
      }
      value.append(pending_spaces, ' ');
      pending_spaces = 0;
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      if (c == '\\') {
        if (at_end()) return std::nullopt;
        char escaped = text_[offset_++];
        switch (escaped) {
          // Joins the lines by adding nothing; the blanks before the backslash were already
          // written above, so "a \" followed by a line "b" gives "a b".
          case '\n': continue;
          case 't': value += '\t'; continue;
          case 'b': value += '\b'; continue;
          case 'n': value += '\n'; continue;
          case '\\':
          case '"': value += escaped; continue;
          default: return std::nullopt;
        }
      }
      value += c;
    }
    // The end of the text closes a value as a line end does, but not inside quotes.
    if (quoted) return std::nullopt;
    return value;
  }

  std::string_view text_;
  size_t offset_ = 0;
  bool in_core_ = false;
  std::optional<std::string> value_;
};

std::string expand_home(std::string_view path, std::string_view home) {
  // Only the user's own "~" is expanded: with home "/h", "~/x" becomes "/h/x", while "~bob/x"
  // stays as written.
  if (home.empty() || !(path == "~" || path.starts_with("~/"))) return std::string(path);
  std::string expanded(home);
  expanded += path.substr(1);
  return expanded;
}

std::optional<std::string> excludes_file_in(const std::string& config_path) {
  auto text = read_file_if_present(config_path);
  if (!text || !*text) return std::nullopt;  // an unreadable configuration sets nothing
  return read_core_excludes_file(**text);
}

}  // namespace

std::optional<std::string> read_core_excludes_file(std::string_view config_text) {
  return ConfigReader(config_text).excludes_file();
}

std::string locate_global_excludes_file(std::string_view xdg_config_home, std::string_view home) {
  std::string config_home;
  if (!xdg_config_home.empty())
    config_home = std::string(xdg_config_home);
  else if (!home.empty())
    config_home = std::string(home) + "/.config";

  std::optional<std::string> configured;
  if (!config_home.empty()) configured = excludes_file_in(config_home + "/git/config");
  if (!home.empty()) {
    // Assigned only when this file sets the key, so a missing or silent ~/.gitconfig leaves the
    // first result standing.
    if (auto from_home = excludes_file_in(std::string(home) + "/.gitconfig")) configured = std::move(from_home);
  }
  if (configured && !configured->empty()) return expand_home(*configured, home);
  if (config_home.empty()) return {};
  return config_home + "/git/ignore";
}

std::string global_excludes_file_of_user() {
  const char* xdg = env_value("XDG_CONFIG_HOME");
  // A string_view must not be built from a null pointer, so an unset variable is passed as empty
  // text.
  return locate_global_excludes_file(xdg ? xdg : "", home_folder());
}

}  // namespace quelm::glob
