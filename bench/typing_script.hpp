#pragma once
// The typing session of the keystroke benchmarks: a script of corpus files
// without a top-level module (up to 5,000 lines), and the places where the
// keystrokes go, taken from its tree before any of them.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_inputs.hpp"
#include "common/utf8.hpp"
#include "syntax/parse.hpp"
#include "syntax/source_edit.hpp"

namespace quelm::bench {

inline constexpr size_t SCRIPT_LINES = 5000;

inline size_t line_count(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

inline bool has_top_level_module(const std::string& text) {
  syntax::ParseResult parse = syntax::parse_source(text);
  for (const syntax::SyntaxNode& child : parse.root.children())
    if (child.kind() == syntax::SyntaxKind::MODULE_DEF) return true;
  return false;
}

inline std::string default_script() {
  std::vector<std::filesystem::path> paths;
  collect_paths(QUELM_SHARED_DIR "/corpus", paths);
  std::string script;
  for (const auto& path : paths) {
    std::string text;
    if (!read_file(path, text) || has_top_level_module(text)) continue;
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    if (line_count(script) + line_count(text) > SCRIPT_LINES) continue;
    script += text;
  }
  return script;
}

// Offsets where the keystrokes go (every site is restored before the next).
struct Sites {
  std::vector<size_t> identifier_ends, string_contents, line_starts;
};

inline Sites find_sites(const syntax::ParseResult& parse, const std::string& text) {
  Sites sites;
  for (const syntax::SyntaxToken& token : parse.root.tokens()) {
    if (token.kind() == syntax::SyntaxKind::IDENT) sites.identifier_ends.push_back(token.range().end);
    // Inside the content when its first character is one byte.
    uint32_t start = token.range().start;
    if (token.kind() == syntax::SyntaxKind::STRING_CONTENT)
      sites.string_contents.push_back(utf8::is_char_boundary(text, start + 1) ? start + 1 : start);
  }
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') sites.line_starts.push_back(i + 1);
  return sites;
}

template <class T>
std::vector<T> sample(const std::vector<T>& from, size_t count, std::mt19937& random) {
  std::vector<T> out;
  for (size_t i = 0; i < count && !from.empty(); ++i) out.push_back(from[random() % from.size()]);
  return out;
}

// The session's keystrokes as byte edits, in order: letters typed at the end
// of identifiers and taken back, whole lines typed at line starts and
// deleted again, letters typed into string contents and taken back.
inline std::vector<syntax::SourceEdit> typing_keystrokes(const Sites& sites) {
  std::vector<syntax::SourceEdit> keys;
  auto type_and_take_back = [&](size_t at, std::string_view piece) {
    for (size_t i = 0; i < piece.size(); ++i) keys.push_back({at + i, at + i, std::string(1, piece[i])});
    for (size_t i = piece.size(); i > 0; --i) keys.push_back({at + i - 1, at + i, ""});
  };
  std::mt19937 random(37);
  for (size_t at : sample(sites.identifier_ends, 200, random)) type_and_take_back(at, "ab");
  for (size_t at : sample(sites.line_starts, 20, random)) type_and_take_back(at, "y = f(x, 1) + 2\n");
  for (size_t at : sample(sites.string_contents, 100, random)) type_and_take_back(at, "ab");
  return keys;
}

inline double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())))];
}

}  // namespace quelm::bench
