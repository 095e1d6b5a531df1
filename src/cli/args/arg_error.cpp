/*
 * Builds the results that end command-line parsing early: errors, help and version, each as styled
 * text with an ErrorKind. An error starts as an ErrorText, takes its message, then any value list
 * and tips, and is closed by finish, which can add the usage and then points to --help. Text is
 * only ever appended, so the order of the calls is the order on screen. Help and version bypass
 * ErrorText and so carry no "error:" prefix.
 */
#include "cli/args/arg_error.hpp"

#include "cli/args/help_render.hpp"
#include "cli/args/suggest.hpp"

namespace quelm::cli::args {
namespace {

constexpr std::string_view TAB = "  ";

// Quotes a listed value that holds whitespace, so that the list stays readable.
std::string listed(std::string_view value) {
  // A value without whitespace is returned unchanged, even if it holds a quote or backslash;
  // escaping applies only inside added quotes, so a b"c becomes "a b\"c".
  if (value.find_first_of(" \t\n") == std::string_view::npos) return std::string(value);
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Gathers one error message; the adding methods return the object so that calls chain. It keeps a
// reference to the command, which must outlive it, and finish moves the text out, so nothing may
// be added after that.
class ErrorText {
 public:
  explicit ErrorText(const CommandDef& command) : command_(command) { text_.add("error:", Style::Error).add(" "); }

  ErrorText& add(std::string_view text, Style style = Style::Plain) {
    text_.add(text, style);
    return *this;
  }

  // Puts the list on an indented line of its own, such as [possible values: fast, slow]. An empty
  // list adds nothing, so callers need not check and no empty brackets appear.
  ErrorText& values_list(std::string_view name, const std::vector<std::string_view>& values) {
    if (values.empty()) return *this;
    text_.add("\n").add(TAB).add("[").add(name).add(": ");
    for (size_t i = 0; i < values.size(); ++i) {
      if (i != 0) text_.add(", ");
      text_.add(listed(values[i]), Style::Valid);
    }
    text_.add("]");
    return *this;
  }

  // Tips follow the message after one empty line.
  ErrorText& tip(const StyledText& body) {
    // The count of tips picks the separator: the first tip brings the empty line, and later ones
    // start on the next line, so that they form one block.
    text_.add(tips_ == 0 ? "\n\n" : "\n").add(TAB).add("tip:", Style::Valid).add(" ").add(body);
    ++tips_;
    return *this;
  }

  // Does nothing without candidates. For "value", one candidate reads "a similar value exists:
  // 'x'" and two read "some similar values exist: 'x', 'y'"; the plural just appends an s, so
  // `what` must be a noun that allows it.
  ErrorText& similar(std::string_view what, const std::vector<std::string>& candidates) {
    if (candidates.empty()) return *this;
    StyledText body;
    body.add(candidates.size() == 1 ? "a similar " + std::string(what) + " exists: "
                                    : "some similar " + std::string(what) + "s exist: ");
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (i != 0) body.add(", ");
      body.add("'").add(candidates[i], Style::Valid).add("'");
    }
    return tip(body);
  }

  // Must come last: the usage and the closing hint follow whatever was added before, each after an
  // empty line.
  ArgError finish(ErrorKind kind, bool with_usage) {
    if (with_usage) text_.add("\n\n").add(usage_with_title(command_));
    text_.add("\n\nFor more information, try '").add("--help", Style::Literal).add("'.\n");
    return ArgError(kind, std::move(text_));
  }

 private:
  const CommandDef& command_;
  StyledText text_;
  int tips_ = 0;
};

// The names are views, not copies, so use the list only while the argument definition is alive.
std::vector<std::string_view> value_names(const ArgDef& arg) {
  std::vector<std::string_view> names;
  for (const PossibleValue& value : arg.possible_values) names.push_back(value.name);
  return names;
}

}  // namespace

// Help travels as an ArgError too, so a caller must look at the kind to tell it from a failure.
ArgError display_help(const CommandDef& command, bool long_form) {
  return ArgError(ErrorKind::DisplayHelp, render_help(command, long_form));
}

// Uses the short form of the help, under a kind of its own that keeps it apart from help that was
// asked for.
ArgError display_help_on_empty(const CommandDef& command) {
  return ArgError(ErrorKind::DisplayHelpOnMissingArgumentOrSubcommand, render_help(command, false));
}

ArgError display_version(const CommandDef& command) {
  return ArgError(ErrorKind::DisplayVersion, StyledText(render_version(command)));
}

// An empty value gets its own wording, since quoting it would show nothing between the quotes. The
// possible values are listed in both cases, if the argument has any, and no usage follows.
ArgError invalid_value(const CommandDef& command, const std::string& value, const ArgDef& arg) {
  ErrorText text(command);
  if (value.empty()) {
    text.add("a value is required for '").add(arg.display(), Style::Literal).add("' but none was supplied");
  } else {
    text.add("invalid value '").add(value, Style::Invalid).add("' for '").add(arg.display(), Style::Literal).add("'");
  }
  std::vector<std::string_view> names = value_names(arg);
  text.values_list("possible values", names);
  // There is at most one best match, so this tip is in the singular.
  if (std::optional<std::string> best = best_match(value, names)) text.similar("value", {*best});
  return text.finish(ErrorKind::InvalidValue, false);
}

// The reason is appended after the colon unstyled and unchanged, so it should read as the end of
// that sentence.
ArgError value_validation(const CommandDef& command, const std::string& value, const ArgDef& arg,
                          const std::string& reason) {
  ErrorText text(command);
  text.add("invalid value '").add(value, Style::Invalid).add("' for '").add(arg.display(), Style::Literal);
  text.add("': ").add(reason);
  return text.finish(ErrorKind::ValueValidation, false);
}

// The three tips are independent and may all appear, in this fixed order. With suggest_trailing,
// the argument --colr gives "to pass '--colr' as a value, use '-- --colr'".
ArgError unknown_argument(const CommandDef& command, const std::string& arg,
                          std::optional<std::string> similar_argument, std::optional<std::string> similar_in_subcommand,
                          bool suggest_trailing) {
  ErrorText text(command);
  text.add("unexpected argument '").add(arg, Style::Invalid).add("' found");
  if (similar_argument) text.similar("argument", {*similar_argument});
  if (suggest_trailing) {
    StyledText body;
    body.add("to pass '").add(arg, Style::Invalid).add("' as a value, use '").add("-- " + arg, Style::Valid).add("'");
    text.tip(body);
  }
  // The string is shown alone before "exists", so the caller must already have put into it
  // whatever names the subcommand.
  if (similar_in_subcommand) {
    StyledText body;
    body.add("'").add(*similar_in_subcommand, Style::Valid).add("' exists");
    text.tip(body);
  }
  return text.finish(ErrorKind::UnknownArgument, true);
}

// For the subcommand build the message quotes '-- build' as the unexpected part. The kind is the
// same as for unknown_argument, so only the text tells the two apart.
ArgError unnecessary_double_dash(const CommandDef& command, const std::string& subcommand) {
  ErrorText text(command);
  text.add("unexpected argument '").add("-- " + subcommand, Style::Invalid).add("' found");
  StyledText body;
  body.add("subcommand '").add(subcommand, Style::Valid).add("' exists; to use it, remove the '");
  body.add("--", Style::Invalid).add("' before it");
  text.tip(body);
  return text.finish(ErrorKind::UnknownArgument, true);
}

// An empty `similar` leaves out the tip, which is how unrecognized_subcommand gets the bare
// message; several names share one tip.
ArgError invalid_subcommand(const CommandDef& command, const std::string& name,
                            const std::vector<std::string>& similar) {
  ErrorText text(command);
  text.add("unrecognized subcommand '").add(name, Style::Invalid).add("'");
  text.similar("subcommand", similar);
  return text.finish(ErrorKind::InvalidSubcommand, true);
}

ArgError unrecognized_subcommand(const CommandDef& command, const std::string& name) {
  return invalid_subcommand(command, name, {});
}

ArgError too_many_values(const CommandDef& command, const std::string& value, const ArgDef& arg) {
  ErrorText text(command);
  text.add("unexpected value '").add(value, Style::Invalid).add("' for '").add(arg.display(), Style::Literal);
  text.add("' found; no more were expected");
  return text.finish(ErrorKind::TooManyValues, true);
}

// Reported as ArgumentConflict, like two arguments that exclude each other: here the argument
// conflicts with itself.
ArgError used_multiple_times(const CommandDef& command, const ArgDef& arg) {
  ErrorText text(command);
  text.add("the argument '").add(arg.display(), Style::Invalid).add("' cannot be used multiple times");
  return text.finish(ErrorKind::ArgumentConflict, true);
}

// The message names `arg` first and `other` second, so the caller's order decides how it reads.
ArgError argument_conflict(const CommandDef& command, const ArgDef& arg, const ArgDef& other) {
  ErrorText text(command);
  text.add("the argument '").add(arg.display(), Style::Invalid).add("' cannot be used with '");
  text.add(other.display(), Style::Invalid).add("'");
  return text.finish(ErrorKind::ArgumentConflict, true);
}

ArgError missing_subcommand(const CommandDef& command) {
  ErrorText text(command);
  text.add("'").add(command.bin_name, Style::Invalid).add("' requires a subcommand but one was not provided");
  std::vector<std::string_view> names;
  // Hidden subcommands stay out of the list; if all are hidden, values_list gets no names and the
  // line is dropped.
  for (const CommandDef& sub : command.subcommands)
    if (!sub.hidden) names.push_back(sub.name);
  text.values_list("subcommands", names);
  return text.finish(ErrorKind::MissingSubcommand, true);
}

// The message does not say which argument was at fault, nor does it echo its bytes.
ArgError invalid_utf8(const CommandDef& command) {
  ErrorText text(command);
  text.add("invalid UTF-8 was detected in one or more arguments");
  return text.finish(ErrorKind::InvalidUtf8, true);
}

// Gives an error that has just a kind and a message the same frame as the others. The message
// lands right after "error: " and before the usage, so it needs neither a prefix nor a final line
// break.
ArgError format_raw_error(const CommandDef& command, const RawError& error) {
  ErrorText text(command);
  text.add(error.message);
  return text.finish(error.kind, true);
}

}  // namespace quelm::cli::args
