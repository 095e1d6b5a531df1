// Keystroke speed of the reparse protocol: types a script as an editor would,
// one reparse_document per keystroke, and compares the time of a keystroke
// with that of a full parse.
//
//   bench_reparse [FILE]
//
// The default script joins corpus files that hold no top-level module, up to
// 5,000 lines. The keystrokes: letters typed at the end of identifiers and
// taken back, whole lines typed at line starts and deleted again, and letters
// typed into string contents and taken back.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_inputs.hpp"
#include "common/utf8.hpp"
#include "syntax/parse.hpp"
#include "syntax/reparse.hpp"

namespace {

using namespace quelm::syntax;
using clock_type = std::chrono::steady_clock;

constexpr size_t SCRIPT_LINES = 5000;

size_t line_count(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

bool has_top_level_module(const std::string& text) {
  ParseResult parse = parse_source(text);
  for (const SyntaxNode& child : parse.root.children())
    if (child.kind() == SyntaxKind::MODULE_DEF) return true;
  return false;
}

std::string default_script() {
  std::vector<std::filesystem::path> paths;
  quelm::bench::collect_paths(QUELM_SHARED_DIR "/corpus", paths);
  std::string script;
  for (const auto& path : paths) {
    std::string text;
    if (!quelm::bench::read_file(path, text) || has_top_level_module(text)) continue;
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    if (line_count(script) + line_count(text) > SCRIPT_LINES) continue;
    script += text;
  }
  return script;
}

struct Session {
  std::string text;
  ParseResult parse;
  std::vector<double> keystrokes;  // seconds each
  size_t token = 0, subtree = 0;

  void keystroke(SourceEdit edit) {
    std::string next = apply_source_edit(edit, text);
    auto started = clock_type::now();
    DocumentParse document = reparse_document(text, parse, std::span(&edit, 1), next);
    keystrokes.push_back(std::chrono::duration<double>(clock_type::now() - started).count());
    token += document.path == ParsePath::Token;
    subtree += document.path == ParsePath::Subtree;
    text = std::move(next);
    parse = std::move(document.parse);
  }

  // Types `piece` at `at` one byte at a time (the pieces are ASCII), then
  // deletes it from the end, one backspace at a time.
  void type_and_take_back(size_t at, std::string_view piece) {
    for (size_t i = 0; i < piece.size(); ++i) keystroke({at + i, at + i, std::string(1, piece[i])});
    for (size_t i = piece.size(); i > 0; --i) keystroke({at + i - 1, at + i, ""});
  }
};

// Offsets where the keystrokes go, from the tree of the script as it is
// before any of them (every site is restored before the next one).
struct Sites {
  std::vector<size_t> identifier_ends, string_contents, line_starts;
};

Sites find_sites(const ParseResult& parse, const std::string& text) {
  Sites sites;
  for (const SyntaxToken& token : parse.root.tokens()) {
    if (token.kind() == SyntaxKind::IDENT) sites.identifier_ends.push_back(token.range().end);
    // Inside the content when its first character is one byte.
    uint32_t start = token.range().start;
    if (token.kind() == SyntaxKind::STRING_CONTENT)
      sites.string_contents.push_back(quelm::utf8::is_char_boundary(text, start + 1) ? start + 1 : start);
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

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  std::string script;
  if (argc > 2) {
    std::fprintf(stderr, "usage: bench_reparse [FILE]\n");
    return 2;
  }
  if (argc == 2 ? !quelm::bench::read_file(argv[1], script) : (script = default_script()).empty()) {
    std::fprintf(stderr, "bench_reparse: no script to type (%s)\n", argc == 2 ? argv[1] : "corpus");
    return 1;
  }
  std::printf("%zu lines, %zu bytes\n", line_count(script), script.size());
  double full = quelm::bench::best_round([&] { (void)parse_source(script); });

  Session session{script, parse_source(script), {}, 0, 0};
  Sites sites = find_sites(session.parse, script);
  std::mt19937 random(37);
  // Positions sampled in the original text; each site is restored before the
  // next, so they stay valid.
  for (size_t at : sample(sites.identifier_ends, 200, random)) session.type_and_take_back(at, "ab");
  for (size_t at : sample(sites.line_starts, 20, random)) session.type_and_take_back(at, "y = f(x, 1) + 2\n");
  for (size_t at : sample(sites.string_contents, 100, random)) session.type_and_take_back(at, "ab");

  double count = static_cast<double>(session.keystrokes.size());
  double median = quantile(session.keystrokes, 0.5);
  std::printf("keystrokes %zu\n", session.keystrokes.size());
  std::printf("full-parse %.3f ms\n", full * 1e3);
  std::printf("keystroke-median %.3f ms\n", median * 1e3);
  std::printf("keystroke-p90 %.3f ms\n", quantile(session.keystrokes, 0.9) * 1e3);
  std::printf("keystroke-ratio %.4f\n", median / full);
  std::printf("token-share %.3f\n", static_cast<double>(session.token) / count);
  std::printf("subtree-share %.3f\n", static_cast<double>(session.subtree) / count);
  return 0;
}
