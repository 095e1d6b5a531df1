/*
 * Builds the tree of commands and arguments that the parser reads, and answers its lookups.
 * Definitions are made with flag, option, enum_option and positional, refined by chained modifiers
 * and collected by CommandDef. Once the tree is complete, build_command finishes it in place with
 * inherited global options, help and version entries and full names. It must run once, after the
 * last definition is added, because it appends without looking for its own earlier additions. The
 * find functions return pointers into the vectors, so the tree must not change while these are in
 * use.
 */
#include "cli/args/command_def.hpp"

#include <algorithm>

namespace quelm::cli::args {
namespace {

// The id "line_width" gives the option "--line-width".
std::string long_name_of(std::string_view id) {
  std::string name(id);
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

constexpr std::string_view HELP_ABOUT = "Print this message or the help of the given subcommand(s)";

CommandDef help_command() {
  CommandDef help("help");
  help.about = HELP_ABOUT;
  // Makes the parser hand the following words to help_subcommand, and add_generated leave out the
  // help and version flags here.
  help.is_help_command = true;
  help.arg(positional("subcommand", "COMMAND", ValueKind::Text, "Print help for the subcommand(s)").appending());
  return help;
}

ArgDef help_flag(bool long_help_exists) {
  ArgDef help = flag("help", long_help_exists ? "Print help (see more with '--help')" : "Print help");
  // Replaces the kind set by flag, so that the parser prints help instead of storing a value.
  help.kind = ValueKind::Help;
  help.short_name = 'h';
  if (long_help_exists) help.long_help = "Print help (see a summary with '-h')";
  return help;
}

ArgDef version_flag() {
  ArgDef version = flag("version", "Print version");
  version.kind = ValueKind::Version;
  version.short_name = 'V';
  return version;
}

// Help on a single possible value is enough, since the long form has more to show then.
bool arg_needs_long_help(const ArgDef& arg) {
  if (!arg.long_help.empty()) return true;
  return std::any_of(arg.possible_values.begin(), arg.possible_values.end(),
                     [](const PossibleValue& value) { return !value.help.empty(); });
}

void propagate_globals(CommandDef& command) {
  for (CommandDef& sub : command.subcommands) {
    for (const ArgDef& arg : command.args)
      if (arg.global && !sub.find_arg(arg.id)) sub.args.push_back(arg);
    propagate_globals(sub);
  }
}

void add_generated(CommandDef& command) {
  if (!command.is_help_command) {
    // Worked out before the help flag is added, because the text of that flag depends on the
    // result.
    command.long_help_exists =
        !command.long_about.empty() || std::any_of(command.args.begin(), command.args.end(), arg_needs_long_help);
    command.args.push_back(help_flag(command.long_help_exists));
    if (!command.version.empty()) command.args.push_back(version_flag());
  }
  // Added before the loop, so the recursion visits the new command as well; it has no subcommands
  // of its own, which ends the descent.
  if (command.has_subcommands()) command.subcommands.push_back(help_command());
  for (CommandDef& sub : command.subcommands) add_generated(sub);
}

void set_bin_names(CommandDef& command, std::string bin_name) {
  command.bin_name = std::move(bin_name);
  // With "app" at the top, its subcommand "run" becomes "app run", and a subcommand "all" below
  // that "app run all".
  for (CommandDef& sub : command.subcommands) set_bin_names(sub, command.bin_name + " " + sub.name);
}

}  // namespace

// An appending positional named FILE shows as "[FILE]...", an option taking FILE as " <FILE>" with
// its leading space, and a flag as nothing.
std::string ArgDef::display_suffix() const {
  if (positional) {
    // Positional arguments are never required here, so they show in brackets.
    std::string shown = "[";
    shown += value_name;
    shown += ']';
    if (occurrence == Occurrence::Append) shown += "...";
    return shown;
  }
  if (!takes_value()) return {};
  return " <" + std::string(value_name) + ">";
}

std::string ArgDef::display() const {
  if (positional) return display_suffix();
  std::string shown = long_name.empty() ? std::string("-") + short_name : "--" + long_name;
  return shown + display_suffix();
}

// The modifiers work on a temporary and return a reference to that same object, so a chain must
// end in a copy or move within the same expression.
ArgDef&& ArgDef::with_short(char name) && {
  short_name = name;
  return std::move(*this);
}

ArgDef&& ArgDef::with_default(std::string_view value) && {
  default_value = value;
  return std::move(*this);
}

// With a delimiter of 0 the parser keeps each word whole; with a comma it splits "a,b" into two
// values.
ArgDef&& ArgDef::appending(char value_delimiter) && {
  occurrence = Occurrence::Append;
  delimiter = value_delimiter;
  return std::move(*this);
}

ArgDef&& ArgDef::made_global() && {
  global = true;
  return std::move(*this);
}

ArgDef&& ArgDef::conflicting_with(std::string_view id) && {
  conflicts_with.push_back(id);
  return std::move(*this);
}

ArgDef flag(std::string_view id, std::string_view help) {
  ArgDef arg;
  arg.id = id;
  arg.long_name = long_name_of(id);
  arg.kind = ValueKind::Flag;
  arg.help = help;
  return arg;
}

ArgDef option(std::string_view id, std::string_view value_name, ValueKind kind, std::string_view help) {
  ArgDef arg = flag(id, help);
  arg.value_name = value_name;
  arg.kind = kind;
  return arg;
}

ArgDef enum_option(std::string_view id, std::string_view value_name, std::span<const PossibleValue> values,
                   std::string_view help) {
  ArgDef arg = option(id, value_name, ValueKind::Enum, help);
  // take_enum_index compares the address of this table, so the value must be read back with the
  // very same table.
  arg.possible_values = values;
  return arg;
}

ArgDef positional(std::string_view id, std::string_view value_name, ValueKind kind, std::string_view help) {
  ArgDef arg;
  arg.id = id;
  arg.positional = true;
  arg.value_name = value_name;
  arg.kind = kind;
  arg.help = help;
  return arg;
}

CommandDef& CommandDef::arg(ArgDef definition) {
  // Options and subcommands draw from one counter, which keeps their order of declaration;
  // positionals do not use it up.
  if (!definition.positional) definition.display_order = next_display_order_++;
  args.push_back(std::move(definition));
  return *this;
}

CommandDef& CommandDef::subcommand(CommandDef definition) {
  definition.display_order = next_display_order_++;
  subcommands.push_back(std::move(definition));
  return *this;
}

const ArgDef* CommandDef::find_arg(std::string_view id) const {
  for (const ArgDef& arg : args)
    if (arg.id == id) return &arg;
  return nullptr;
}

// Positionals are skipped because their long name is empty and would match the empty name in a
// word such as "--=x".
const ArgDef* CommandDef::find_long(std::string_view long_name) const {
  for (const ArgDef& arg : args)
    if (!arg.positional && arg.long_name == long_name) return &arg;
  return nullptr;
}

const ArgDef* CommandDef::find_short(char32_t short_name) const {
  for (const ArgDef& arg : args)
    if (!arg.positional && arg.short_name != 0 && static_cast<char32_t>(arg.short_name) == short_name) return &arg;
  return nullptr;
}

// Counts positionals alone: among a flag, FILE, another flag and OUT, index 1 gives OUT.
const ArgDef* CommandDef::positional_at(size_t index) const {
  for (const ArgDef& arg : args) {
    if (!arg.positional) continue;
    if (index == 0) return &arg;
    --index;
  }
  return nullptr;
}

const CommandDef* CommandDef::find_subcommand(std::string_view subcommand_name) const {
  for (const CommandDef& sub : subcommands)
    if (sub.name == subcommand_name) return &sub;
  return nullptr;
}

bool CommandDef::has_positionals() const {
  return std::any_of(args.begin(), args.end(), [](const ArgDef& arg) { return arg.positional; });
}

bool CommandDef::has_visible_subcommands() const {
  return std::any_of(subcommands.begin(), subcommands.end(), [](const CommandDef& sub) { return !sub.hidden; });
}

// The order matters: inherited options must be in place when add_generated looks for long help,
// and the generated help commands must exist before the names are set.
void build_command(CommandDef& command, std::string bin_name) {
  propagate_globals(command);
  add_generated(command);
  set_bin_names(command, std::move(bin_name));
}

}  // namespace quelm::cli::args
