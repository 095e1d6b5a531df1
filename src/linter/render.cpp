/*
 * Turns diagnostics into text in the requested form. The two forms meant for reading get file text
 * through the caller's loader, index its lines and translate file offsets into offsets of the
 * shown text, which starts after a byte-order mark. The concise form keeps loaded sources in a map
 * for the whole run, while the pretty form groups first and holds one file's text at a time. The
 * snippet drawing itself is handed over with a cut-out of the text and a range rebased to it.
 */
#include "linter/render.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "linter/registry.hpp"
#include "linter/render/snippet.hpp"
#include "text/line_index.hpp"
#include "text/path.hpp"

namespace quelm::linter {
namespace {
namespace fs = std::filesystem;
using OptionalPath = std::optional<fs::path>;

std::string shown_path(const OptionalPath& path) { return path ? text::display_path(*path) : "<stdin>"; }

// No path first, then paths component by component.
struct OptionalPathLess {
  // With a path missing, "less" holds just for none before some; two missing paths are equivalent,
  // which the map needs to treat them as one key.
  bool operator()(const OptionalPath& a, const OptionalPath& b) const {
    if (!a || !b) return !a && b;
    return text::path_less(*a, *b);
  }
};

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// A file's text with its line index, loaded once per rendering. Both live on
// the heap: the index views the text, and its own line starts. A byte-order
// mark that starts the file is no character of its first line, so the shown
// text and the index begin after it, `mark` bytes into the file.
struct LoadedSource {
  // The pointer keeps the string at a fixed address when the struct moves. A short string stores
  // its characters inside the object, so moving the string itself would leave `text` dangling.
  std::unique_ptr<const std::string> owned;
  std::string_view text;
  size_t mark = 0;
  std::unique_ptr<const text::LineIndex> index;

  // A diagnostic's file offset in the shown text.
  size_t shown_offset(size_t offset) const { return offset > mark ? offset - mark : 0; }
};

std::optional<LoadedSource> load(const SourceLoader& load_source, const OptionalPath& path) {
  std::optional<std::string> text = load_source(path);
  if (!text) return std::nullopt;
  auto owned = std::make_unique<const std::string>(std::move(*text));
  // With a mark of three bytes, file offset 10 becomes shown offset 7, and offsets 0 to 3 become
  // 0.
  size_t mark = owned->starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
  std::string_view shown = std::string_view(*owned).substr(mark);
  auto index = std::make_unique<const text::LineIndex>(shown);
  return LoadedSource{std::move(owned), shown, mark, std::move(index)};
}

std::string render_concise(std::span<const Diagnostic> diagnostics, const SourceLoader& load_source) {
  std::map<OptionalPath, std::optional<LoadedSource>, OptionalPathLess> sources;
  std::string out;
  for (const Diagnostic& diagnostic : diagnostics) {
    auto it = sources.find(diagnostic.path);
    // A failed load is stored as an empty entry too, so the loader is asked once per path, not
    // once per diagnostic.
    if (it == sources.end()) it = sources.emplace(diagnostic.path, load(load_source, diagnostic.path)).first;
    // Stays 0:0 when the text could not be loaded; the diagnostic is still printed.
    text::LineColumn position{0, 0};
    if (const std::optional<LoadedSource>& source = it->second)
      position = text::offset_to_line_col(*source->index, source->shown_offset(diagnostic.range.start));
    out += fmt::format("{}:{}:{}: {}[{}] {}\n", shown_path(diagnostic.path), position.line, position.column,
                       severity_word(diagnostic.severity), diagnostic.rule, diagnostic.message.body);
  }
  return out;
}

SnippetLevel snippet_level(Severity severity) {
  switch (severity) {
    case Severity::Error: return SnippetLevel::Error;
    case Severity::Warning: return SnippetLevel::Warning;
    case Severity::Info: return SnippetLevel::Info;
    case Severity::Hint: return SnippetLevel::Help;
  }
  return SnippetLevel::Error;
}

// The lines of the range with one line of context on each side.
std::string render_report(const Diagnostic& diagnostic, const LoadedSource& source, std::string_view origin,
                          bool colour) {
  const text::LineIndex& index = *source.index;
  std::string_view text = source.text;
  size_t size = text.size();
  // An offset past the end, as when the file became shorter after linting, is pulled back to the
  // end of the text, and `end` is never left before `start`.
  size_t start = std::min<size_t>(source.shown_offset(diagnostic.range.start), size);
  size_t end = std::clamp<size_t>(source.shown_offset(diagnostic.range.end), start, size);
  size_t first_line = index.line_of(start);
  size_t last_line = index.line_of(end);
  if (first_line > 0) --first_line;
  size_t snippet_start = index.line_starts()[first_line];
  size_t snippet_end = last_line + 2 < index.line_count() ? index.line_starts()[last_line + 2] : size;
  SnippetReport report;
  report.level = snippet_level(diagnostic.severity);
  report.title = diagnostic.rule;
  report.source = text.substr(snippet_start, snippet_end - snippet_start);
  report.first_line_number = first_line + 1;
  report.origin = origin;
  // The snippet knows nothing of the text before it, so the range is made relative to its first
  // byte.
  report.start = start - snippet_start;
  report.end = end - snippet_start;
  report.label = diagnostic.message.body;
  return render_snippet(report, colour);
}

// Prints the suggestion, then the fixes in their stored order, then the documentation link.
void append_help_lines(std::string& out, const Diagnostic& diagnostic, bool links) {
  if (diagnostic.message.suggestion) out += fmt::format("  = help: {}\n", *diagnostic.message.suggestion);
  for (const Fix& fix : diagnostic.fixes) {
    std::string_view kind =
        fix.applicability == Applicability::Safe ? "safe fix" : "unsafe fix, requires `--unsafe-fixes`";
    out += fmt::format("  = help: {} ({})\n", fix.description, kind);
  }
  // A diagnostic can carry an id outside the registry, such as "parse-error", and then gets no
  // link.
  if (links && is_shipped_rule_id(diagnostic.rule))
    out += fmt::format("  = help: for further information visit {}\n", rule_documentation_link(diagnostic.rule));
}

std::string render_pretty(std::span<const Diagnostic> diagnostics, const RenderOptions& options,
                          const SourceLoader& load_source) {
  std::map<OptionalPath, std::vector<const Diagnostic*>, OptionalPathLess> groups;
  // The groups point into the caller's span, which must stay in place until rendering ends.
  for (const Diagnostic& diagnostic : diagnostics) groups[diagnostic.path].push_back(&diagnostic);
  std::string out;
  for (auto& [path, group] : groups) {
    // Stability matters for equal ranges: those diagnostics keep the order in which they were
    // given.
    std::stable_sort(group.begin(), group.end(), [](const Diagnostic* a, const Diagnostic* b) {
      if (a->range.start != b->range.start) return a->range.start < b->range.start;
      return a->range.end < b->range.end;
    });
    std::string origin = shown_path(path);
    std::optional<LoadedSource> source = load(load_source, path);
    for (const Diagnostic* diagnostic : group) {
      // Without text there is no line to name, so the position, snippet and help lines are all
      // left out.
      if (!source) {
        out += fmt::format("{}: {}[{}] {}\n", origin, severity_word(diagnostic->severity), diagnostic->rule,
                           diagnostic->message.body);
        continue;
      }
      out += render_report(*diagnostic, *source, origin, options.colour);
      out += '\n';
      append_help_lines(out, *diagnostic, options.links);
    }
  }
  return out;
}

}  // namespace

std::string rule_documentation_link(std::string_view rule) { return fmt::format("{}#{}", QUELM_RULES_DOC_URL, rule); }

std::string render_diagnostics(std::span<const Diagnostic> diagnostics, const RenderOptions& options,
                               const SourceLoader& load_source) {
  switch (options.format) {
    // The loader is not called for this form, which gives byte offsets rather than lines.
    case RenderFormat::Json: return render_json(diagnostics);
    case RenderFormat::Concise: return render_concise(diagnostics, load_source);
    case RenderFormat::Pretty: return render_pretty(diagnostics, options, load_source);
  }
  return {};
}

}  // namespace quelm::linter
