#include "cli/parse_road.hpp"

#include <fmt/format.h>

#include "cli/cst_dump.hpp"
#include "cli/kept_until_exit.hpp"
#include "cli/output.hpp"
#include "cli/read_input.hpp"
#include "cli/usage_error.hpp"
#include "sexpr/sexpr.hpp"
#include "syntax/parse.hpp"
#include "text/path.hpp"

namespace quelm::cli {
namespace {

constexpr std::string_view NO_INPUT = "no input path; pass a file to parse, or `-` to read from stdin";

// The input to read: a file, or standard input (absent).
std::optional<std::filesystem::path> choose_input(const Command::Parse& args) {
  if (!args.file || args.file->native() == "-") return std::nullopt;
  return args.file;
}

std::string diagnostic_lines(const std::vector<syntax::ParseError>& errors) {
  std::string lines;
  for (const syntax::ParseError& error : errors)
    fmt::format_to(std::back_inserter(lines), "diagnostic [{}..{}]: {}\n", error.start, error.end, error.message);
  return lines;
}

// The dump goes out as it is made: it can be many times larger than the tree.
Result<void> print_tree(const syntax::ParseResult& parsed, ParseOutput to) {
  if (to == ParseOutput::Sexpr) {
    std::string projection = sexpr::to_sexpr(parsed.root, parsed.errors);
    projection += '\n';
    return write_stdout(projection);
  }
  StdoutWriter out;
  print_cst_node(parsed.root, [&out](std::string_view piece) { return out.write(piece).has_value(); });
  return out.flush();
}

// The tree on standard output unless `quiet`, then the syntax errors on
// standard error.
Result<void> print_result(const syntax::ParseResult& parsed, ParseOutput to, bool quiet) {
  if (!quiet)
    if (Result<void> printed = print_tree(parsed, to); !printed) return printed;
  std::string diagnostics = diagnostic_lines(parsed.errors);
  if (diagnostics.empty()) return {};
  return write_stderr(diagnostics);
}

RoadOutcome verify(const std::string& source) {
  bool lossless = syntax::parse_and_reconstruct(source) == source;
  Result<void> written =
      write_stderr(lossless ? "losslessness OK\n" : "losslessness FAILED: reconstruction differs from input\n");
  if (!written) return std::unexpected(written.error());
  return lossless ? 0 : 1;
}

}  // namespace

RoadOutcome run_parse(const Command::Parse& args, bool quiet) {
  if (!args.file && stdin_is_terminal())
    return usage_failure("parse", args::ErrorKind::MissingRequiredArgument, NO_INPUT);
  std::optional<std::filesystem::path> input = choose_input(args);
  Result<std::string> source = read_input_text(input);
  if (!source)
    return failure("failed to read {}: {}", input ? text::display_path(*input) : "standard input", source.error());

  Result<void> printed;
  {
    syntax::ParseResult parsed = syntax::parse_source(*source);
    printed = print_result(parsed, args.to, quiet);
    // Without --verify the tree lives until the process ends; with it, the
    // tree goes before the second parse, so that two never coexist.
    if (!args.verify) keep_until_exit(std::move(parsed));
  }
  if (!printed) return std::unexpected(printed.error());
  RoadOutcome outcome = args.verify ? verify(*source) : 0;
  keep_until_exit(std::move(*source));
  return outcome;
}

}  // namespace quelm::cli
