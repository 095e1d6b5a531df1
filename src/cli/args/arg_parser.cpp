/*
 * Turns the words of a command line into nested ArgMatches. One LevelParser handles each command
 * level; at a subcommand name it hands the rest of the words, through a shared cursor, to a new
 * parser for that subcommand. Errors, help and version all come back as an ArgError, and the first
 * one ends the parse. When the levels are done, propagate_globals gathers the global options on
 * the way down and writes the deepest values back on the way up.
 */
#include "cli/args/arg_parser.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <utility>

#include "cli/args/suggest.hpp"
#include "common/utf8.hpp"

namespace quelm::cli::args {
namespace {

using Outcome = Expected<void, ArgError>;

bool is_valid_utf8(std::string_view text) { return !utf8::first_invalid(text).has_value(); }

// The message of a number that does not parse, worded like the standard
// integer parser's.
std::optional<std::string> u32_problem(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // Tests the whole text, not the digits, so that a lone "+" is reported as an invalid digit and
  // not as an empty string.
  if (text.empty()) return "cannot parse integer from empty string";
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return "invalid digit found in string";
  // Parsed in 64 bits so that a value slightly out of range can be named in the message: "-3" is
  // read as 3, negated, and reported as "-3 is not in 0..=4294967295". "-0" becomes 0 and passes.
  int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The digits were checked above, so what can still fail here is a number beyond 64 bits, such as
  // twenty nines.
  if (error == std::errc::result_out_of_range)
    return negative ? "number too small to fit in target type" : "number too large to fit in target type";
  if (negative) value = -value;
  if (value < 0 || value > int64_t{UINT32_MAX})
    return std::to_string(value) + " is not in 0..=" + std::to_string(UINT32_MAX);
  return std::nullopt;
}

// Whether a number option waiting for its value takes `word`, a negative
// number, as that value rather than as short options: then its message says
// what is wrong with the number ("--line-width -3": -3 is not in range).
bool takes_negative_number(const ArgDef& option, std::string_view word) {
  // One digit after the dash is enough: "-3x" is also taken, and then fails as a number, while
  // "-x" stays a short option.
  return option.kind == ValueKind::U32 && word.size() > 1 && word[0] == '-' && word[1] >= '0' && word[1] <= '9';
}

// "-" and a short option's text; built by appending, which keeps GCC's
// -Wrestrict false positive on `"-" + std::string` away.
std::string short_shown(std::string_view text) {
  std::string shown = "-";
  shown += text;
  return shown;
}

// The views point into the command's own strings, so they must not outlive it. Positional
// arguments have no long name and are left out.
std::vector<std::string_view> long_names(const CommandDef& command) {
  std::vector<std::string_view> names;
  for (const ArgDef& arg : command.args)
    if (!arg.long_name.empty()) names.push_back(arg.long_name);
  return names;
}

// Used for suggestions alone: a hidden subcommand still runs when its name is typed, because
// find_subcommand does not look at the flag.
std::vector<std::string_view> visible_subcommand_names(const CommandDef& command) {
  std::vector<std::string_view> names;
  for (const CommandDef& sub : command.subcommands)
    if (!sub.hidden) names.push_back(sub.name);
  return names;
}

// Parses one command level. The cursor is a reference shared with the parser of the level above,
// so a nested parser starts right after the subcommand's name, while the pending option, the
// positional index and the two mode flags start afresh on each level.
class LevelParser {
 public:
  LevelParser(const CommandDef& command, std::span<const std::string> args, size_t& cursor, ArgMatches& matches)
      : command_(command), args_(args), cursor_(cursor), matches_(matches) {}

  // The order of the tests decides what a word means: subcommand name, "--", negative number, long
  // option, short options, value of the pending option, and last a positional value. A word that
  // matches an earlier test never reaches a later one, so an option's value cannot be a subcommand
  // name while those are still recognized.
  Outcome parse() {
    const CommandDef* subcommand = nullptr;
    while (cursor_ < args_.size()) {
      // The cursor moves past the word before it is handled, so a nested parser and the search in
      // unknown_long both begin at the following word.
      const std::string& arg = args_[cursor_++];
      if (!trailing_) {
        if (!in_positionals_) {
          if (const CommandDef* sub = command_.find_subcommand(arg)) {
            if (sub->is_help_command) return help_subcommand();
            subcommand = sub;
            break;
          }
        }
        // An option still waiting is not settled here; positional_value, or the check after the
        // loop, reports its missing value.
        if (arg == "--") {
          trailing_ = true;
          continue;
        }
        // Must come before the short option test, which would read "-3" as a cluster of short
        // options.
        if (pending_ && takes_negative_number(*pending_, arg)) {
          if (Outcome done = add_values(*std::exchange(pending_, nullptr), arg); !done) return done;
          continue;
        }
        if (arg.starts_with("--")) {
          if (Outcome done = long_arg(std::string_view(arg).substr(2)); !done) return done;
          continue;
        }
        // A lone "-" is not an option; it goes on as the pending option's value or as a positional
        // value.
        if (arg.size() > 1 && arg[0] == '-') {
          if (Outcome done = short_args(std::string_view(arg).substr(1)); !done) return done;
          continue;
        }
        if (pending_) {
          const ArgDef& option = *std::exchange(pending_, nullptr);
          if (Outcome done = add_values(option, arg); !done) return done;
          continue;
        }
      }
      if (Outcome done = positional_value(arg); !done) return done;
    }
    // Reached at the end of the words or at a subcommand name, either of which may leave an option
    // without its value.
    if (Outcome done = resolve_pending(); !done) return done;
    if (subcommand) {
      ArgMatches sub_matches(*subcommand);
      // The nested level runs to its end, its defaults and validation included, so its errors are
      // reported before those of this level's validation.
      if (Outcome done = LevelParser(*subcommand, args_, cursor_, sub_matches).parse(); !done) return done;
      matches_.set_subcommand(subcommand->name, std::move(sub_matches));
    }
    // Defaults come after the words because set_flag and add_values take an existing entry for an
    // earlier occurrence, and would report a repeated argument. The subcommand is already stored,
    // as validate asks for its name.
    add_defaults();
    return validate();
  }

 private:
  // An option still waiting for its value gets none: the next word is an
  // option or a subcommand, or the arguments ended.
  Outcome resolve_pending() {
    if (!pending_) return {};
    const ArgDef& option = *std::exchange(pending_, nullptr);
    return std::unexpected(invalid_value(command_, "", option));
  }

  // The body is the word without its leading "--". A previous option still waiting for a value is
  // reported before this one is looked up.
  Outcome long_arg(std::string_view body) {
    if (Outcome done = resolve_pending(); !done) return done;
    size_t equals = body.find('=');
    // Without "=", find gives npos and substr keeps the whole body as the name.
    std::string_view name = body.substr(0, equals);
    const ArgDef* arg = command_.find_long(name);
    if (!arg) return std::unexpected(unknown_long(std::string(name)));
    // The long form of the request gets the long help; short_args asks for the short one. Both
    // requests are answered before any attached value is looked at.
    if (arg->kind == ValueKind::Help) return std::unexpected(display_help(command_, true));
    if (arg->kind == ValueKind::Version) return std::unexpected(display_version(command_));
    if (!arg->takes_value()) {
      if (equals != std::string_view::npos)
        return std::unexpected(too_many_values(command_, utf8::lossy(body.substr(equals + 1)), *arg));
      return set_flag(*arg);
    }
    if (equals == std::string_view::npos) {
      pending_ = arg;
      return {};
    }
    // "--name=" passes an empty value on, and check_value decides by kind: text accepts it, while
    // paths and numbers refuse it.
    return add_values(*arg, std::string(body.substr(equals + 1)));
  }

  // Walks the cluster one code point at a time. Flags are set as they come, and the first option
  // that takes a value ends the walk with the rest as its value: if q is a flag and f takes a
  // value, "-qfout" sets q and gives "out" to f.
  Outcome short_args(std::string_view cluster) {
    size_t i = 0;
    while (i < cluster.size()) {
      utf8::Decoded decoded = utf8::decode(cluster, i);
      if (decoded.length == 0)
        return std::unexpected(unknown_argument(command_, short_shown(utf8::lossy(cluster.substr(i))), std::nullopt,
                                                std::nullopt, suggest_trailing()));
      std::string_view shown = cluster.substr(i, decoded.length);
      i += decoded.length;
      // Can find something only in the first round, since the branch below that sets pending_ also
      // returns.
      if (Outcome done = resolve_pending(); !done) return done;
      const ArgDef* arg = command_.find_short(decoded.code_point);
      if (!arg)
        return std::unexpected(
            unknown_argument(command_, short_shown(shown), std::nullopt, std::nullopt, suggest_trailing()));
      if (arg->kind == ValueKind::Help) return std::unexpected(display_help(command_, false));
      if (arg->kind == ValueKind::Version) return std::unexpected(display_version(command_));
      std::string_view rest = cluster.substr(i);
      if (!arg->takes_value()) {
        // A "=" after a flag is an attached value the flag cannot take, not another short name.
        if (rest.starts_with("=")) return std::unexpected(too_many_values(command_, utf8::lossy(rest.substr(1)), *arg));
        if (Outcome done = set_flag(*arg); !done) return done;
        continue;
      }
      if (rest.starts_with("=")) rest.remove_prefix(1);
      // The option ends the cluster, so its value is expected in the next word.
      if (rest.empty()) {
        pending_ = arg;
        return {};
      }
      return add_values(*arg, std::string(rest));
    }
    return {};
  }

  Outcome positional_value(const std::string& value) {
    if (Outcome done = resolve_pending(); !done) return done;
    const ArgDef* arg = command_.positional_at(positional_index_);
    if (!arg) return std::unexpected(unexpected_word(value));
    in_positionals_ = true;
    // An appending positional keeps the index and so takes the words that follow too. After a
    // single one the index moves on; when no positional is left there, the next word goes to
    // unexpected_word.
    if (arg->occurrence == Occurrence::Once) ++positional_index_;
    return add_values(*arg, value);
  }

  Outcome set_flag(const ArgDef& arg) {
    // The matches belong to one level, so a global flag may be given again on another level
    // without counting as repeated.
    if (matches_.find(arg.id)) return std::unexpected(used_multiple_times(command_, arg));
    matches_.insert(arg, ValueSource::CommandLine).values.push_back("true");
    return {};
  }

  Outcome add_values(const ArgDef& arg, const std::string& raw) {
    MatchedArg* matched = matches_.find(arg.id);
    if (matched && arg.occurrence == Occurrence::Once) return std::unexpected(used_multiple_times(command_, arg));
    std::vector<std::string> values;
    if (arg.delimiter != 0) {
      size_t start = 0;
      // Keeps empty pieces: with a comma as delimiter, "a,,b" gives "a", "" and "b". The line
      // after the loop adds the last piece, so there is at least one value even for an empty word.
      for (size_t at; (at = raw.find(arg.delimiter, start)) != std::string::npos; start = at + 1)
        values.push_back(raw.substr(start, at - start));
      values.push_back(raw.substr(start));
    } else {
      values.push_back(raw);
    }
    // The pieces are checked before the first is stored, so a refused piece leaves the matches as
    // they were.
    for (const std::string& value : values)
      if (Outcome checked = check_value(arg, value); !checked) return checked;
    if (!matched) matched = &matches_.insert(arg, ValueSource::CommandLine);
    for (std::string& value : values) matched->values.push_back(std::move(value));
    return {};
  }

  // What passes here is what the take functions rely on: take_u32 expects a number in range, and
  // take_enum_index expects a name from the table.
  Outcome check_value(const ArgDef& arg, const std::string& value) {
    switch (arg.kind) {
      case ValueKind::Path:
        // Paths are not checked for UTF-8 and keep their bytes as given; an empty one is reported
        // as a missing value.
        if (value.empty()) return std::unexpected(invalid_value(command_, "", arg));
        return {};
      case ValueKind::Text:
        if (!is_valid_utf8(value)) return std::unexpected(invalid_utf8(command_));
        return {};
      case ValueKind::U32:
        if (!is_valid_utf8(value)) return std::unexpected(invalid_utf8(command_));
        if (std::optional<std::string> problem = u32_problem(value))
          return std::unexpected(value_validation(command_, value, arg, *problem));
        return {};
      case ValueKind::Enum:
        for (const PossibleValue& possible : arg.possible_values)
          if (possible.name == value) return {};
        return std::unexpected(invalid_value(command_, utf8::lossy(value), arg));
      case ValueKind::Flag:
      case ValueKind::Help:
      case ValueKind::Version: return {};
    }
    return {};
  }

  // The tip to put "--" before the word fits only if none was given yet and the command has
  // positionals that could take the word.
  bool suggest_trailing() const { return !trailing_ && command_.has_positionals(); }

  // An unknown long option: suggest a similar one of this command, or one of
  // a subcommand named later on the command line.
  ArgError unknown_long(const std::string& name) {
    std::string shown = "--" + utf8::lossy(name);
    std::vector<std::string_view> own = long_names(command_);
    // A similar option of this command wins over one of a subcommand.
    if (std::optional<std::string> similar = best_match(name, own))
      return unknown_argument(command_, shown, "--" + *similar, std::nullopt, false);
    std::optional<std::pair<size_t, std::string>> in_subcommand;
    for (const CommandDef& sub : command_.subcommands) {
      std::vector<std::string_view> names = long_names(sub);
      std::optional<std::string> similar = best_match(name, names);
      if (!similar) continue;
      auto later = std::find(args_.begin() + static_cast<std::ptrdiff_t>(cursor_), args_.end(), sub.name);
      if (later == args_.end()) continue;
      size_t position = static_cast<size_t>(later - args_.begin());
      // The subcommand named earliest on the command line wins, whatever the order of declaration:
      // with matches at positions 4 and 2, the one at 2 is kept.
      if (!in_subcommand || position < in_subcommand->first) in_subcommand = {position, sub.name + " --" + *similar};
    }
    if (in_subcommand) return unknown_argument(command_, shown, std::nullopt, in_subcommand->second, false);
    return unknown_argument(command_, shown, std::nullopt, std::nullopt, suggest_trailing());
  }

  // A word where no positional argument is left: a mistyped subcommand, or
  // one argument too many.
  ArgError unexpected_word(const std::string& raw) {
    std::string word = utf8::lossy(raw);
    // Looks up the raw bytes, while the messages show the lossy text. Before "--" the word would
    // have started the subcommand, hence the advice to drop the dashes.
    if (trailing_ && command_.find_subcommand(raw)) return unnecessary_double_dash(command_, word);
    if (command_.has_subcommands()) {
      std::vector<std::string_view> names = visible_subcommand_names(command_);
      std::vector<std::string> similar = similar_candidates(word, names);
      if (!similar.empty()) return invalid_subcommand(command_, word, similar);
      // With positionals declared, the word may as well be a surplus value, so it falls through to
      // the general message.
      if (!command_.has_positionals()) return unrecognized_subcommand(command_, word);
    }
    return unknown_argument(command_, word, std::nullopt, std::nullopt, false);
  }

  // `help` followed by subcommand names prints the long help of the named
  // (sub)command; the remaining words are all names.
  Outcome help_subcommand() {
    // Descends one level per word, so "help a b" prints the help of b inside a, and "help" alone
    // that of this command. An unknown name is reported against the level reached so far.
    const CommandDef* target = &command_;
    for (; cursor_ < args_.size(); ++cursor_) {
      const CommandDef* sub = target->find_subcommand(args_[cursor_]);
      if (!sub) return std::unexpected(unrecognized_subcommand(*target, utf8::lossy(args_[cursor_])));
      target = sub;
    }
    return std::unexpected(display_help(*target, true));
  }

  // Fills in what the words did not give. Flags get "false", so take_flag has a value for them; an
  // option without a default gets no entry and is later read as nullopt.
  void add_defaults() {
    for (const ArgDef& arg : command_.args) {
      if (matches_.find(arg.id)) continue;
      if (arg.kind == ValueKind::Flag) {
        matches_.insert(arg, ValueSource::Default).values.push_back("false");
      } else if (arg.takes_value() && !arg.default_value.empty()) {
        matches_.insert(arg, ValueSource::Default).values.emplace_back(arg.default_value);
      }
    }
  }

  bool given(const MatchedArg& matched) const { return matched.source == ValueSource::CommandLine; }

  Outcome validate() {
    bool has_subcommand = matches_.subcommand_name() != nullptr;
    // Tested before the missing subcommand, so that an empty command line prints the help instead
    // of that error. Defaults do not count as given.
    if (!has_subcommand && command_.help_when_empty) {
      auto entries = matches_.entries();
      bool none_given = std::none_of(entries.begin(), entries.end(), [&](const MatchedArg& m) { return given(m); });
      if (none_given) return std::unexpected(display_help_on_empty(command_));
    }
    if (!has_subcommand && command_.subcommand_required) return std::unexpected(missing_subcommand(command_));
    for (const MatchedArg& matched : matches_.entries()) {
      if (!given(matched)) continue;
      for (const MatchedArg& other : matches_.entries()) {
        if (&other == &matched || !given(other)) continue;
        // Looks in both directions, so declaring the conflict on one of the two arguments is
        // enough. Values from defaults were skipped above and cannot conflict.
        if (conflict(*matched.def, *other.def) || conflict(*other.def, *matched.def))
          return std::unexpected(argument_conflict(command_, *matched.def, *other.def));
      }
    }
    return {};
  }

  static bool conflict(const ArgDef& arg, const ArgDef& other) {
    return std::find(arg.conflicts_with.begin(), arg.conflicts_with.end(), other.id) != arg.conflicts_with.end();
  }

  const CommandDef& command_;
  std::span<const std::string> args_;
  size_t& cursor_;
  ArgMatches& matches_;
  const ArgDef* pending_ = nullptr;  // an option waiting for its value
  size_t positional_index_ = 0;
  bool trailing_ = false;        // after "--"
  bool in_positionals_ = false;  // a positional value was taken: words are no longer subcommands
};

// Each global option's value is the one given deepest on the command line;
// every level then reports that value.
void propagate_globals(ArgMatches& matches, std::map<std::string_view, MatchedArg>& resolved) {
  for (const MatchedArg& entry : matches.entries()) {
    if (!entry.def->global) continue;
    auto found = resolved.find(entry.def->id);
    if (found == resolved.end()) {
      resolved.emplace(entry.def->id, entry);
    } else if (!(found->second.source > entry.source)) {
      // A deeper entry replaces the known one unless its source ranks lower: a default further
      // down does not hide a value given above, while of two given values the deeper wins.
      found->second = entry;
    }
  }
  if (ArgMatches* sub = matches.subcommand_matches()) propagate_globals(*sub, resolved);
  // Runs after the recursion, when the deeper values are known. The map then holds the globals of
  // the inner levels too, and replace requires this command to declare each of them, so a global
  // option belongs on the outermost command.
  for (const auto& [id, entry] : resolved) matches.replace(entry);
}

}  // namespace

Expected<ArgMatches, ArgError> parse_args(const CommandDef& command, std::span<const std::string> args) {
  ArgMatches matches(command);
  size_t cursor = 0;
  if (Outcome done = LevelParser(command, args, cursor, matches).parse(); !done) return std::unexpected(done.error());
  std::map<std::string_view, MatchedArg> resolved;
  // Follows the validation of the levels, so conflicts are judged by what was given on each level
  // itself, not by values spread from another one.
  propagate_globals(matches, resolved);
  return matches;
}

}  // namespace quelm::cli::args
