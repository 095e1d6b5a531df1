#include "cli/parse_road.hpp"

#include <fmt/format.h>

#include "cli/cst_dump.hpp"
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

Result<void> print_result(const syntax::ParseResult& parsed, ParseOutput to) {
  std::string out;
  if (to == ParseOutput::Cst) {
    print_cst_node(parsed.root, out);
  } else {
    out = sexpr::to_sexpr(parsed.root, parsed.errors);
    out += '\n';
  }
  if (Result<void> written = write_stdout(out); !written) return written;
  std::string diagnostics = diagnostic_lines(parsed.errors);
  if (diagnostics.empty()) return {};
  return write_stderr(diagnostics);
}

}  // namespace

RoadOutcome run_parse(const Command::Parse& args, bool quiet) {
  if (!args.file && stdin_is_terminal())
    return usage_failure("parse", args::ErrorKind::MissingRequiredArgument, NO_INPUT);
  std::optional<std::filesystem::path> input = choose_input(args);
  Result<std::string> source = read_input_text(input);
  if (!source)
    return failure("failed to read {}: {}", input ? text::display_path(*input) : "standard input", source.error());

  syntax::ParseResult parsed = syntax::parse_source(*source);
  if (!quiet)
    if (Result<void> printed = print_result(parsed, args.to); !printed) return std::unexpected(printed.error());
  if (!args.verify) return 0;

  bool lossless = syntax::parse_and_reconstruct(*source) == *source;
  Result<void> written = write_stderr(lossless ? "losslessness OK\n"
                                               : "losslessness FAILED: reconstruction differs from input\n");
  if (!written) return std::unexpected(written.error());
  return lossless ? 0 : 1;
}

}  // namespace quelm::cli
