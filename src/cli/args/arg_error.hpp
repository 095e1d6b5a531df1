#pragma once
// Usage errors of the argument parser and the requests that end a run early
// (help, version). Each carries its kind and its text, already laid out in
// the parser's form:
//
//   error: <message>
//
//     tip: <suggestion>
//
//   Usage: <usage line>
//
//   For more information, try '--help'.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/args/command_def.hpp"
#include "cli/args/styled_text.hpp"

namespace quelm::cli::args {

enum class ErrorKind : uint8_t {
  InvalidValue,
  UnknownArgument,
  InvalidSubcommand,
  ValueValidation,
  TooManyValues,
  ArgumentConflict,
  MissingRequiredArgument,
  MissingSubcommand,
  InvalidUtf8,
  DisplayHelp,
  DisplayHelpOnMissingArgumentOrSubcommand,
  DisplayVersion,
};

// An error of a kind with a plain message, not yet laid out against a command
// (the conversion of matches into records produces these).
struct RawError {
  ErrorKind kind;
  std::string message;
};

class ArgError {
 public:
  ArgError(ErrorKind kind, StyledText text) : kind_(kind), text_(std::move(text)) {}

  ErrorKind kind() const { return kind_; }
  // Help and version go to standard output with status 0; everything else,
  // the help printed for an empty command line included, to standard error
  // with status 2.
  bool goes_to_stdout() const { return kind_ == ErrorKind::DisplayHelp || kind_ == ErrorKind::DisplayVersion; }
  int exit_status() const { return goes_to_stdout() ? 0 : 2; }
  std::string render(bool color) const { return text_.render(color); }

 private:
  ErrorKind kind_;
  StyledText text_;
};

// Constructors, one per situation; `command` gives the usage line.
ArgError display_help(const CommandDef& command, bool long_form);
ArgError display_help_on_empty(const CommandDef& command);
ArgError display_version(const CommandDef& command);
// "a value is required for '{arg}' but none was supplied" when `value` is empty.
ArgError invalid_value(const CommandDef& command, const std::string& value, const ArgDef& arg);
ArgError value_validation(const CommandDef& command, const std::string& value, const ArgDef& arg,
                          const std::string& reason);
ArgError unknown_argument(const CommandDef& command, const std::string& arg,
                          std::optional<std::string> similar_argument, std::optional<std::string> similar_in_subcommand,
                          bool suggest_trailing);
ArgError unnecessary_double_dash(const CommandDef& command, const std::string& subcommand);
ArgError invalid_subcommand(const CommandDef& command, const std::string& name,
                            const std::vector<std::string>& similar);
ArgError unrecognized_subcommand(const CommandDef& command, const std::string& name);
ArgError too_many_values(const CommandDef& command, const std::string& value, const ArgDef& arg);
ArgError used_multiple_times(const CommandDef& command, const ArgDef& arg);
ArgError argument_conflict(const CommandDef& command, const ArgDef& arg, const ArgDef& other);
ArgError missing_subcommand(const CommandDef& command);
ArgError invalid_utf8(const CommandDef& command);
// A plain message laid out with the command's usage line and the pointer to --help.
ArgError format_raw_error(const CommandDef& command, const RawError& error);

}  // namespace quelm::cli::args
