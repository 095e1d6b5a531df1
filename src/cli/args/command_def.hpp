#pragma once
// Declarations of a command line: commands, their subcommands and their
// arguments. The parser reads arguments against them, the help is generated
// from them, and the conversion into records reads values back by argument id.
//
// Every argument id is the name of the record field that receives its value;
// an option's long name is its id with each '_' turned into '-'.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelm::cli::args {

enum class ValueKind : uint8_t {
  Flag,     // no value; true when given, false otherwise
  Path,     // a file-system path (not required to be valid Unicode; never empty)
  Text,     // valid Unicode text
  U32,      // a decimal number from 0 to 4294967295
  Enum,     // one of the value names of `possible_values`, exactly
  Help,     // the generated -h/--help
  Version,  // the generated -V/--version
};

enum class Occurrence : uint8_t {
  Once,    // at most once on one command
  Append,  // repeatable (options) or taking every remaining value (positionals)
};

// One value of a value enumeration, with its own help line (possibly empty).
struct PossibleValue {
  std::string_view name;
  std::string_view help;
};

inline constexpr uint32_t UNORDERED = 999;

struct ArgDef {
  std::string_view id;
  std::string long_name;  // empty for positionals
  char short_name = 0;
  bool positional = false;
  std::string_view value_name;
  ValueKind kind = ValueKind::Flag;
  Occurrence occurrence = Occurrence::Once;
  char delimiter = 0;  // each value is split at it
  std::span<const PossibleValue> possible_values;
  std::string_view default_value;  // a value name for enumerations; empty: none
  std::string_view help;
  std::string_view long_help;  // shown by --help instead of `help`; empty: none
  bool global = false;         // also accepted after the subcommand name
  std::vector<std::string_view> conflicts_with;
  uint32_t display_order = UNORDERED;

  bool takes_value() const {
    return kind == ValueKind::Path || kind == ValueKind::Text || kind == ValueKind::U32 || kind == ValueKind::Enum;
  }
  // How help and messages name it: "--config <PATH>", "--quiet", "[FILE]", "[PATH]...".
  std::string display() const;
  // The value part alone: " <PATH>", "[FILE]", "" for a flag.
  std::string display_suffix() const;

  // Modifiers, so that definitions read as tables.
  ArgDef&& with_short(char name) &&;
  ArgDef&& with_default(std::string_view value) &&;
  ArgDef&& appending(char delimiter = 0) &&;
  ArgDef&& made_global() &&;
  ArgDef&& conflicting_with(std::string_view id) &&;
};

ArgDef flag(std::string_view id, std::string_view help);
ArgDef option(std::string_view id, std::string_view value_name, ValueKind kind, std::string_view help);
ArgDef enum_option(std::string_view id, std::string_view value_name, std::span<const PossibleValue> values,
                   std::string_view help);
ArgDef positional(std::string_view id, std::string_view value_name, ValueKind kind, std::string_view help);

struct CommandDef {
  std::string name;
  // The name that usage lines show: the program name, then the subcommand
  // names ("quelm debug format"). Set by `build_command`.
  std::string bin_name;
  std::string_view about;
  std::string_view long_about;  // shown by --help instead of `about`
  std::string_view version;
  bool hidden = false;
  bool subcommand_required = false;
  bool help_when_empty = false;   // no arguments at all print the help (status 2)
  bool is_help_command = false;   // the generated `help` subcommand
  bool long_help_exists = false;  // set by `build_command`
  uint32_t display_order = UNORDERED;
  std::vector<ArgDef> args;
  std::vector<CommandDef> subcommands;

  explicit CommandDef(std::string command_name = {}) : name(std::move(command_name)) {}

  // Adds an argument or a subcommand; options and subcommands are shown in
  // help in the order they were added.
  CommandDef& arg(ArgDef definition);
  CommandDef& subcommand(CommandDef definition);

  const ArgDef* find_arg(std::string_view id) const;
  const ArgDef* find_long(std::string_view long_name) const;
  const ArgDef* find_short(char32_t short_name) const;
  const ArgDef* positional_at(size_t index) const;
  const CommandDef* find_subcommand(std::string_view subcommand_name) const;
  bool has_positionals() const;
  bool has_subcommands() const { return !subcommands.empty(); }
  bool has_visible_subcommands() const;

 private:
  uint32_t next_display_order_ = 0;
};

// Completes a definition for parsing and help: copies the global options into
// every subcommand (recursively), adds the generated -h/--help, -V/--version
// (where a version is set) and `help` subcommand (where there are
// subcommands), and sets the usage names from `bin_name` down.
void build_command(CommandDef& command, std::string bin_name);

}  // namespace quelm::cli::args
