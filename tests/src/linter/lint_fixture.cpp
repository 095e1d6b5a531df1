/*
 * Reads annotated Julia fixtures, lints them as their headers ask, and renders expected and actual
 * findings as text that can be compared. read_fixture sorts the lines into setup and expectations;
 * lint_fixture then parses the same text, builds a library if the setup needs one, and runs the
 * selected rules. Both kinds of finding go through one formatter, so equal strings mean equal
 * position, rule, message and help. Ranges are byte offsets into the whole fixture, so reading,
 * linting, describing and fixing must all be given the same text.
 */
#include "lint_fixture.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <ranges>
#include <stdexcept>

#include <fmt/format.h>

#include "common/file_io.hpp"
#include "env/base_exports.hpp"
#include "env/library_index.hpp"
#include "julia_version/julia_version.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/lint_file.hpp"
#include "linter/rule_set.hpp"
#include "semantic/model.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "semantic/summarize.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter {

void PrintTo(FixOffer offer, std::ostream* out) {
  // Indexed by the enumerator's value, so the words must keep the order of FixOffer; a value past
  // the end makes `at` throw.
  constexpr std::array<std::string_view, 4> WORDS = {"none", "safe", "unsafe", "safe or unsafe"};
  *out << WORDS.at(static_cast<size_t>(offer));
}

}  // namespace quelm::linter

namespace quelm::linter::testing {
namespace {

// Matched at the very start of a line, so an indented header is read as an ordinary line.
constexpr std::string_view HEADER = "# fixture:";

struct Line {
  std::string_view text;
  // Byte offset of the line in the whole text, added to a column to give a diagnostic range.
  uint32_t start = 0;
};

// The lines are views into `text`, which must outlive them.
std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  size_t start = 0;
  // With `<=`, a text that ends in a newline gives one more, empty line: "a\n" gives "a" at 0 and
  // "" at 2. An empty text gives one empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back({text.substr(start, end - start), static_cast<uint32_t>(start)});
    start = end + 1;
  }
  return lines;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  for (auto word : std::views::split(text, ' ')) {
    // Runs of spaces split into empty pieces, which are dropped. Tabs do not separate words.
    if (!word.empty()) out.emplace_back(word.begin(), word.end());
  }
  return out;
}

std::optional<uint32_t> number(std::string_view text) {
  uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits that fit 32 bits: "3x", "-1", an empty text and an overflow all
  // give nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<julia_version::JuliaVersion> version(std::string_view text) {
  std::vector<uint32_t> parts;
  for (auto part : std::views::split(text, '.')) {
    std::optional<uint32_t> value = number(std::string_view(part.begin(), part.end()));
    if (!value) return std::nullopt;
    parts.push_back(*value);
  }
  // Needs exactly three parts, so "1.6" is refused, as is "1..2" for its empty middle part.
  if (parts.size() != 3) return std::nullopt;
  return julia_version::JuliaVersion{parts[0], parts[1], parts[2]};
}

std::optional<IncludeProblemKind> problem_kind(std::string_view word) {
  if (word == "missing") return IncludeProblemKind::Missing;
  if (word == "cycle") return IncludeProblemKind::Cycle;
  if (word == "duplicate") return IncludeProblemKind::Duplicate;
  if (word == "not-regular") return IncludeProblemKind::NotRegular;
  return std::nullopt;
}

// The first word picks the branch, but each branch also checks the number and form of its
// arguments. A known key with bad arguments therefore falls through to the unknown-header error.
Result<void> read_header(std::string_view rest, FixtureSetup& setup) {
  std::vector<std::string_view> items = words(rest);
  if (items.empty()) return failure("an empty fixture header");
  std::string_view key = items[0];
  if (key == "select" && items.size() > 1) {
    // Replaces the list, so the last select header wins, whereas library headers add up.
    setup.select.assign(items.begin() + 1, items.end());
  } else if (key == "julia-version" && items.size() == 2 && version(items[1])) {
    setup.julia_version = julia_version::VersionRange{*version(items[1]), std::nullopt};
  } else if (key == "include-problem" && items.size() == 4 && problem_kind(items[1]) && number(items[2])) {
    if (!setup.include_problems) setup.include_problems.emplace();
    setup.include_problems->push_back({std::string(items[3]), *number(items[2]), *problem_kind(items[1])});
  } else if (key == "include-graph" && items.size() == 1) {
    // An empty list is not the same as none: it stands for an include graph without problems,
    // while an absent one means no graph.
    if (!setup.include_problems) setup.include_problems.emplace();
  } else if (key == "no-path" && items.size() == 1) {
    setup.with_path = false;
  } else if (key == "library" && items.size() > 1) {
    setup.libraries.insert(setup.libraries.end(), items.begin() + 1, items.end());
  } else if (key == "package" && items.size() > 1) {
    setup.package = std::string(items[1]);
    // What follows the package name may be empty; then no files are put before the fixture.
    setup.package_files.assign(items.begin() + 2, items.end());
  } else if (key == "deps") {
    // Without names this stores an empty list, which declares that there are no dependencies,
    // unlike a fixture with no deps header.
    setup.deps.emplace(items.begin() + 1, items.end());
  } else {
    return failure(fmt::format("unknown fixture header `{}`", rest));
  }
  return {};
}

// The carets of an expectation line: the marked columns and what follows.
struct Carets {
  // Columns count bytes from 0, and `end` is one past the last caret.
  uint32_t first = 0;
  uint32_t end = 0;
  std::string_view rest;
};

std::optional<Carets> read_carets(std::string_view line) {
  size_t hash = line.find_first_not_of(' ');
  if (hash == std::string_view::npos || line[hash] != '#') return std::nullopt;
  size_t caret = line.find_first_not_of(' ', hash + 1);
  if (caret == std::string_view::npos || line[caret] != '^') return std::nullopt;
  size_t after = line.find_first_not_of('^', caret);
  // Carets that run to the end of the line leave nothing after them.
  if (after == std::string_view::npos) after = line.size();
  // `#^^^` in column 0 gives columns 0 to 4, since the "#" counts as marked; `# ^^^` gives 2 to 5.
  uint32_t first = static_cast<uint32_t>(caret == hash + 1 ? hash : caret);
  return Carets{first, static_cast<uint32_t>(after), line.substr(after)};
}

std::optional<std::string_view> read_help(std::string_view line) {
  size_t hash = line.find_first_not_of(' ');
  if (hash == std::string_view::npos || line[hash] != '#') return std::nullopt;
  std::string_view rest = line.substr(hash + 1);
  // find_first_not_of gives npos when just spaces remain, and the min turns that into removing
  // what is left instead of running past the end.
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  if (!rest.starts_with("help: ")) return std::nullopt;
  return rest.substr(6);
}

Result<Expectation> read_expectation(const Carets& carets, const Line& target) {
  // Ending exactly at the line's length is allowed, so a span can cover the last character but not
  // the newline.
  if (carets.end > target.text.size()) return failure("the carets reach past the end of the line above");
  std::string_view rest = carets.rest;
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  // The first ": " ends the rule, so the message may hold more of them: "a-rule: first: with a
  // colon" gives the rule `a-rule`.
  size_t colon = rest.find(": ");
  if (colon == std::string_view::npos || colon == 0) return failure("expected `rule: message` after the carets");
  // Turns columns into offsets in the text: columns 2 to 5 under a line that starts at byte 10
  // give 12 to 15.
  return Expectation{{target.start + carets.first, target.start + carets.end},
                     std::string(rest.substr(0, colon)),
                     std::string(rest.substr(colon + 2)),
                     std::nullopt};
}

// The end column is exclusive too: bytes 0 to 5 of the first line print as 1:1-6. Both columns are
// measured from the line of the start, so a range over a newline gets an end column larger than
// that line.
std::string position(std::string_view text, DiagnosticRange range) {
  std::string_view before = text.substr(0, range.start);
  size_t line = std::ranges::count(before, '\n') + 1;
  size_t line_start = before.rfind('\n');
  // No newline before the range means it is on the first line, which starts at 0.
  line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
  return fmt::format("{}:{}-{}", line, range.start - line_start + 1, range.end - line_start + 1);
}

std::string describe(std::string_view text, DiagnosticRange range, std::string_view rule, std::string_view message,
                     const std::optional<std::string>& help) {
  std::string out = fmt::format("{} {}: {}", position(text, range), rule, message);
  if (help) out += fmt::format(" | help: {}", *help);
  return out;
}

}  // namespace

// Tries each line as a header, then as carets, then as help; what is left becomes the target for
// later carets. Stops at the first malformed line.
Result<Fixture> read_fixture(std::string_view text, std::string_view rule) {
  Fixture fixture;
  std::vector<Line> lines = split_lines(text);
  std::optional<size_t> target;
  bool last_was_expectation = false;
  for (size_t index = 0; index < lines.size(); ++index) {
    const Line& line = lines[index];
    auto fail = [&](const std::string& message) { return failure(fmt::format("line {}: {}", index + 1, message)); };
    if (line.text.starts_with(HEADER)) {
      if (Result<void> read = read_header(line.text.substr(HEADER.size()), fixture.setup); !read)
        return fail(read.error());
      // Leaves the target alone, so a header between a code line and its carets does not separate
      // them.
      continue;
    }
    if (std::optional<Carets> carets = read_carets(line.text)) {
      if (!target) return fail("an expectation with no line above it");
      Result<Expectation> expectation = read_expectation(*carets, lines[*target]);
      if (!expectation) return fail(expectation.error());
      fixture.expectations.push_back(std::move(*expectation));
      last_was_expectation = true;
      // The target does not move, so several caret lines in a row can mark the same code line.
      continue;
    }
    // Help counts just after an expectation. Elsewhere such a comment is an ordinary line and
    // becomes the target.
    if (std::optional<std::string_view> help = read_help(line.text); help && last_was_expectation) {
      if (fixture.expectations.back().help) return fail("a second help line");
      fixture.expectations.back().help = std::string(*help);
      continue;
    }
    target = index;
    last_was_expectation = false;
  }
  // Decided after the loop, since a select header may stand on any line.
  if (fixture.setup.select.empty()) fixture.setup.select.emplace_back(rule);
  return fixture;
}

std::vector<std::string> describe_findings(std::string_view text, const std::vector<Diagnostic>& diagnostics) {
  std::vector<std::string> out;
  for (const Diagnostic& d : diagnostics) {
    out.push_back(describe(text, d.range, d.rule, d.message.body, d.message.suggestion));
  }
  return out;
}

std::vector<std::string> describe_expectations(std::string_view text, const std::vector<Expectation>& expected) {
  std::vector<std::string> out;
  for (const Expectation& e : expected) out.push_back(describe(text, e.range, e.rule, e.message, e.help));
  return out;
}

namespace {

// Copies the text between fixes and puts each fix's content in place of its range. The pointers
// refer into `diagnostics`, which stays unchanged meanwhile.
std::string apply_fixes_of(std::string_view text, const std::vector<Diagnostic>& diagnostics, bool allow_unsafe) {
  std::vector<const Fix*> fixes;
  for (const Diagnostic& d : diagnostics) {
    for (const Fix& fix : d.fixes) {
      if (allow_unsafe || fix.applicability == Applicability::Safe) fixes.push_back(&fix);
    }
  }
  // The sort is stable, so of two fixes with the same start the one listed first is applied first.
  std::ranges::stable_sort(fixes, {}, [](const Fix* fix) { return fix->start; });
  std::string out;
  uint64_t done = 0;
  for (const Fix* fix : fixes) {
    // `done` is the end of the source text already handled. A fix that starts before it overlaps
    // and is dropped whole; one that starts exactly there is kept, so insertions may touch an
    // earlier fix.
    if (fix->start < done) continue;
    out.append(text.substr(done, fix->start - done)).append(fix->content);
    done = fix->end;
  }
  out.append(text.substr(done));
  return out;
}

}  // namespace

std::string apply_all_fixes(std::string_view text, const std::vector<Diagnostic>& diagnostics) {
  return apply_fixes_of(text, diagnostics, true);
}

std::string apply_safe_fixes(std::string_view text, const std::vector<Diagnostic>& diagnostics) {
  return apply_fixes_of(text, diagnostics, false);
}

namespace {

// Builds a summary as if the package were a single file: the body is parsed directly, and the one
// file listed gets an empty include entry.
std::shared_ptr<const semantic::PackageSummary> package_of(std::string_view name, std::string_view body) {
  semantic::PackageSummary package;
  package.package = name;
  package.root = semantic::summarize_file(syntax::parse_source(body).root);
  package.root.name = name;
  semantic::add_module_self_names(package.root);
  package.files = {"src/" + std::string(name) + ".jl"};
  package.includes[package.files.front()] = {};
  return std::make_shared<const semantic::PackageSummary>(std::move(package));
}

std::string lint_data_file(std::string_view folder, std::string_view file) {
  std::filesystem::path path = lint_fixture_folder() / folder / file;
  Result<std::string> text = read_text_file(path);
  // Throws instead of returning an error, so a missing data file ends the test with the read error
  // as its message.
  if (!text) throw std::runtime_error(text.error());
  return std::move(*text);
}

std::string library_body(std::string_view name) { return lint_data_file("library", std::string(name) + ".jl"); }

// The package's own summary: the files its entry file includes, then the
// fixture, summarised as one text.
std::string package_body(std::string_view text, const FixtureSetup& setup) {
  std::string body;
  // The added newline keeps a file without a final one from running into the next text.
  for (const std::string& file : setup.package_files) body += lint_data_file("included", file) + "\n";
  body += text;
  return body;
}

// The library a fixture is linted against, kept alive for its lint.
struct FixtureLibrary {
  env::PackageMap packages;
  LibraryContext context;
};

std::unique_ptr<FixtureLibrary> fixture_library(std::string_view text, const FixtureSetup& setup) {
  auto library = std::make_unique<FixtureLibrary>();
  library->packages = env::init_base_exports();
  // Assigning by name replaces an entry that is already there, which is how a hand-built Base
  // takes over from the built-in one.
  for (const std::string& name : setup.libraries) library->packages[name] = package_of(name, library_body(name));
  std::shared_ptr<const semantic::PackageSummary> own;
  if (setup.package) {
    // package_of returns a shared const summary, so this copies it to add the extensions, and
    // wraps it again below.
    semantic::PackageSummary package = *package_of(*setup.package, package_body(text, setup));
    for (const auto& [name, body] : setup.extensions) {
      semantic::ModuleSummary& extension =
          package.extensions.emplace_back(semantic::summarize_file(syntax::parse_source(body).root));
      extension.name = name;
    }
    own = std::make_shared<const semantic::PackageSummary>(std::move(package));
    library->packages[*setup.package] = own;
  }
  auto workspace = std::make_shared<std::vector<std::string>>();
  if (setup.package) workspace->push_back(*setup.package);
  for (const auto& [name, body] : setup.workspace) {
    library->packages[name] = package_of(name, body);
    workspace->push_back(name);
  }
  // Starts from the built-in context and overrides just what the fixture sets.
  library->context = builtin_library_context();
  // Made after the libraries, the fixture's own package and the workspace packages have been put
  // in the map, so that lookups cover them.
  library->context.lookup = std::make_shared<const env::PackageMapLookup>(library->packages);
  if (own) {
    library->context.host = HostKind::Package;
    library->context.package = PackageHost{own, {}};
    library->context.workspace_packages = std::move(workspace);
  }
  // Tests presence, not content: an empty list still sets an empty dependency set.
  if (setup.deps)
    library->context.declared_dependencies =
        std::make_shared<const DependencySet>(setup.deps->begin(), setup.deps->end());
  return library;
}

}  // namespace

std::filesystem::path lint_fixture_folder() { return std::filesystem::path(QUELM_TEST_DATA) / "lint"; }

// The pointer belongs to the list and is valid only while the list keeps that rule.
const Rule* rule_by_id(const RuleList& rules, std::string_view id) {
  for (const auto& rule : rules) {
    if (rule->id() == id) return rule.get();
  }
  return nullptr;
}

std::string rule_test_name(std::string_view id) {
  std::string name(id);
  std::ranges::replace(name, '-', '_');
  return name;
}

FixOffer fix_offer_of(bool safe, bool unsafe) {
  if (safe && unsafe) return FixOffer::SafeOrUnsafe;
  if (safe) return FixOffer::Safe;
  return unsafe ? FixOffer::Unsafe : FixOffer::None;
}

std::vector<Diagnostic> lint_fixture(const std::filesystem::path& path, std::string_view text,
                                     const FixtureSetup& setup) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  config::RawLint settings = config::default_settings();
  settings.select = setup.select;
  RuleSet rules = select_rules(settings);
  // Set after select_rules because it is a field of the rule set that call returns; without a
  // header it is set to nothing.
  rules.julia_version = setup.julia_version;
  std::optional<std::filesystem::path> lint_path;
  if (setup.with_path) lint_path = path;
  std::optional<std::span<const IncludeProblem>> problems;
  // A view of the setup's own list, so nothing is copied, and an empty list still counts as an
  // include graph.
  if (setup.include_problems) problems = std::span<const IncludeProblem>(*setup.include_problems);
  // Fixtures without library, package or deps headers skip the hand-built library and use the
  // built-in context.
  if (setup.libraries.empty() && !setup.package && !setup.deps)
    return lint_file(lint_path, parsed.root, model, rules, builtin_library_context(), problems);
  std::unique_ptr<FixtureLibrary> library = fixture_library(text, setup);
  return lint_file(lint_path, parsed.root, model, rules, library->context, problems);
}

}  // namespace quelm::linter::testing
