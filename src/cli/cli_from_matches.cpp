/*
 * Moves the parser's matches into the typed `Cli` and `Command` values. The top-level options are
 * taken first, then the subcommand, whose name picks the converter; `debug` goes one level deeper
 * in the same way. Converters read through a `Reader`, which notes the first missing id and lets
 * reading go on, so one test after the last read covers them all. Values are taken out of the
 * matches, so a set of matches serves for one conversion.
 */
#include "cli/cli_from_matches.hpp"

#include <fmt/format.h>

namespace quelm::cli {
namespace {

using args::ArgMatches;
using args::ErrorKind;
using args::RawError;

std::unexpected<RawError> missing_argument(std::string_view id) {
  return std::unexpected(RawError{ErrorKind::MissingRequiredArgument,
                                  fmt::format("The following required argument was not provided: {}", id)});
}

std::unexpected<RawError> missing_subcommand() {
  return std::unexpected(RawError{ErrorKind::MissingSubcommand, "A subcommand is required but one was not provided."});
}

std::unexpected<RawError> unrecognized_subcommand(std::string_view name) {
  return std::unexpected(
      RawError{ErrorKind::InvalidSubcommand, fmt::format("The subcommand '{}' wasn't recognized", name)});
}

// Reads values that the parser always supplies (a flag's false, a declared
// default); their absence is the missing-argument error naming the id.
class Reader {
 public:
  explicit Reader(ArgMatches& matches) : matches_(matches) {}

  bool flag(std::string_view id) { return required(matches_.take_flag(id), id); }

  // `E{}` only selects the `possible_values` list of the type. The index found is cast straight to
  // `E`, so the enumerators must count up from 0 in the order of that list: index 1 becomes the
  // enumerator with value 1. Reordering one without the other would silently select the wrong
  // value.
  template <class E>
  E enumeration(std::string_view id) {
    return static_cast<E>(required(matches_.take_enum_index(id, possible_values(E{})), id));
  }

  std::optional<std::filesystem::path> path(std::string_view id) { return matches_.take_path(id); }
  // An absent list is an empty vector and not a missing argument, so a converter cannot tell "not
  // given" from "given with no values".
  std::vector<std::filesystem::path> paths(std::string_view id) {
    return matches_.take_paths(id).value_or(std::vector<std::filesystem::path>{});
  }
  std::optional<std::string> text(std::string_view id) { return matches_.take_text(id); }
  std::vector<std::string> texts(std::string_view id) {
    return matches_.take_texts(id).value_or(std::vector<std::string>{});
  }
  std::optional<uint32_t> number(std::string_view id) { return matches_.take_u32(id); }

  // The first argument found missing, if any.
  std::optional<std::string_view> missing() const { return missing_; }

 private:
  template <class T>
  T required(std::optional<T> value, std::string_view id) {
    if (value) return *value;
    // Keeps the first missing id only, so the error names the earliest read that failed. The id is
    // held as a view, which works because the callers pass string literals. The `T{}` returned
    // below is a placeholder that has to be dropped by testing `missing()` before the result is
    // used.
    if (!missing_) missing_ = id;
    return T{};
  }

  ArgMatches& matches_;
  std::optional<std::string_view> missing_;
};

// Last step of a converter: the value is already complete here, placeholders included, and is
// given up for the error if a read found nothing.
template <class T>
Expected<T, RawError> checked(T value, const Reader& reader) {
  if (std::optional<std::string_view> id = reader.missing()) return missing_argument(*id);
  return value;
}

bool has_empty_id(const ArgMatches& matches) {
  for (const args::MatchedArg& entry : matches.entries())
    if (entry.def->id.empty()) return true;
  return false;
}

Expected<Command, RawError> parse_from(ArgMatches& matches) {
  Reader read(matches);
  Command::Parse parse;
  parse.file = read.path("file");
  parse.verify = read.flag("verify");
  parse.to = read.enumeration<ParseOutput>("to");
  return checked(Command{parse}, read);
}

Expected<Command, RawError> format_from(ArgMatches& matches) {
  Reader read(matches);
  Command::Format format;
  format.paths = read.paths("paths");
  format.check = read.flag("check");
  format.safe = read.flag("safe");
  format.line_width = read.number("line_width");
  format.indent_width = read.number("indent_width");
  format.exclude = read.texts("exclude");
  format.force_exclude = read.flag("force_exclude");
  return checked(Command{std::move(format)}, read);
}

Expected<Command, RawError> lint_from(ArgMatches& matches) {
  Reader read(matches);
  Command::Lint lint;
  lint.paths = read.paths("paths");
  lint.fix = read.flag("fix");
  lint.unsafe_fixes = read.flag("unsafe_fixes");
  lint.exclude = read.texts("exclude");
  lint.force_exclude = read.flag("force_exclude");
  lint.julia_version = read.text("julia_version");
  lint.output = read.enumeration<OutputFormat>("output");
  return checked(Command{std::move(lint)}, read);
}

}  // namespace

Expected<Cli, RawError> cli_from_matches(ArgMatches& matches) {
  Reader read(matches);
  Cli cli;
  cli.config = read.path("config");
  cli.no_config = read.flag("no_config");
  cli.color = read.enumeration<ColorMode>("color");
  cli.quiet = read.flag("quiet");
  // Tested before the subcommand is touched, so a missing global option is reported ahead of any
  // error inside the subcommand.
  if (std::optional<std::string_view> id = read.missing()) return missing_argument(*id);
  Expected<Command, RawError> command = command_from_matches(matches);
  if (!command) return std::unexpected(std::move(command.error()));
  cli.command = std::move(*command);
  return cli;
}

Expected<Command, RawError> command_from_matches(ArgMatches& matches) {
  std::optional<ArgMatches::Subcommand> sub = matches.take_subcommand();
  if (!sub) return missing_subcommand();
  // Only an external subcommand could store an argument without an id; none is declared.
  bool plain = !has_empty_id(sub->matches);
  // With `plain` false every comparison below is skipped, and even a known name such as "parse"
  // ends in the unrecognized-subcommand error.
  if (plain && sub->name == "parse") return parse_from(sub->matches);
  if (plain && sub->name == "format") return format_from(sub->matches);
  if (plain && sub->name == "lint") return lint_from(sub->matches);
  // No arguments are read for `lsp`, so no `Reader` is needed and this branch cannot fail.
  if (plain && sub->name == "lsp") return Command{Command::Lsp{}};
  if (plain && sub->name == "debug") {
    Expected<DebugFormatArgs, RawError> debug = debug_command_from_matches(sub->matches);
    if (!debug) return std::unexpected(std::move(debug.error()));
    return Command{std::move(*debug)};
  }
  return unrecognized_subcommand(sub->name);
}

Expected<DebugFormatArgs, RawError> debug_command_from_matches(ArgMatches& matches) {
  std::optional<ArgMatches::Subcommand> sub = matches.take_subcommand();
  if (!sub) return missing_subcommand();
  // The name is tested before any argument is read, so another subcommand under `debug` gives its
  // own error and not one about a missing argument.
  if (sub->name != "format") return unrecognized_subcommand(sub->name);
  Reader read(sub->matches);
  DebugFormatArgs args;
  args.paths = read.paths("paths");
  args.checks = read.enumeration<DebugCheck>("checks");
  args.report = read.flag("report");
  args.dump_dir = read.path("dump_dir");
  args.dump_passes = read.flag("dump_passes");
  args.exclude = read.texts("exclude");
  args.force_exclude = read.flag("force_exclude");
  return checked(std::move(args), read);
}

}  // namespace quelm::cli
