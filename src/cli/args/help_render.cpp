/*
 * Turns a built command definition into styled help, usage and version text, laid out for 100
 * columns. `render_help` creates a `HelpWriter` for one command, which writes the about text, the
 * usage line and the sections into a single `StyledText` and hands it over at the end. Arguments
 * go through two passes: `write_args` measures a whole section and picks its layout, then
 * `write_arg` prints each entry from those shared numbers. The widths that `entry_width` counts
 * must therefore match what `write_arg` prints, or the help column goes out of line.
 */
#include "cli/args/help_render.hpp"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace quelm::cli::args {
namespace {

// Help is laid out for a fixed width, so that it does not depend on the terminal.
constexpr size_t TERM_WIDTH = 100;
constexpr size_t TAB = 2;
constexpr size_t SHORT_SIZE = 4;  // "-q, " before a long name
constexpr size_t NEXT_LINE_INDENT = 10;

// Counts characters, not bytes, so that names outside ASCII still line up.
size_t text_width(std::string_view text) { return StyledText(text).width(); }

std::string spaces(size_t count) { return std::string(count, ' '); }

// Indents every line after the first; empty lines stay empty.
std::string indent_following_lines(std::string_view text, size_t indent) {
  std::string out;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    // `start` is 0 only for the first line, which the caller has already placed at its column.
    if (start != 0 && !line.empty()) out += spaces(indent);
    out += line;
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

// The generated help and version options do not count, so a command with nothing else shows no
// [OPTIONS] in its usage line.
bool needs_options_tag(const CommandDef& command) {
  return std::any_of(command.args.begin(), command.args.end(), [](const ArgDef& arg) {
    return !arg.positional && arg.kind != ValueKind::Help && arg.kind != ValueKind::Version;
  });
}

bool has_value_help(const ArgDef& arg) {
  return std::any_of(arg.possible_values.begin(), arg.possible_values.end(),
                     [](const PossibleValue& value) { return !value.help.empty(); });
}

class HelpWriter {
 public:
  // Asking for the long form has no effect unless `long_help_exists` is set, so `build_command`
  // has to run first; without it --help gets the short layout.
  HelpWriter(const CommandDef& command, bool long_form)
      : command_(command), long_(long_form && command.long_help_exists) {}

  // Call it once per writer, since it moves `out_` away.
  StyledText write() {
    std::string_view about = long_ && !command_.long_about.empty() ? command_.long_about : command_.about;
    if (!about.empty()) out_.add(about).add("\n");
    out_.add("\n").add("Usage:", Style::Usage).add(" ").add(usage_line(command_)).add("\n\n");
    write_sections();
    // Drops the line breaks left at the end, such as those after the usage line when no section
    // follows, so that exactly one remains.
    out_.trim_end();
    out_.add("\n");
    return std::move(out_);
  }

 private:
  void write_sections() {
    std::vector<const ArgDef*> positionals, options;
    for (const ArgDef& arg : command_.args) (arg.positional ? positionals : options).push_back(&arg);
    bool first = true;
    auto heading = [&](std::string_view title) {
      // Sections end without a line break, so each heading after the first supplies the break and
      // the blank line itself.
      if (!first) out_.add("\n\n");
      first = false;
      out_.add(std::string(title) + ":", Style::Header).add("\n");
    };
    if (command_.has_visible_subcommands()) {
      heading("Commands");
      write_subcommands();
    }
    if (!positionals.empty()) {
      heading("Arguments");
      write_args(positionals);
    }
    if (!options.empty()) {
      heading("Options");
      std::stable_sort(options.begin(), options.end(), [](const ArgDef* a, const ArgDef* b) {
        return std::make_tuple(a->display_order, sort_key(*a)) < std::make_tuple(b->display_order, sort_key(*b));
      });
      write_args(options);
    }
  }

  // Within one display order: short names first (lower case before upper
  // case), then long names.
  static std::string sort_key(const ArgDef& arg) {
    if (arg.short_name != 0) {
      // -v gives "v0" and -V gives "v1", so the two cases of a letter stay together, lower case
      // first.
      char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(arg.short_name)));
      return std::string{lower, std::islower(static_cast<unsigned char>(arg.short_name)) ? '0' : '1'};
    }
    return arg.long_name;
  }

  void write_subcommands() {
    std::vector<const CommandDef*> shown;
    for (const CommandDef& sub : command_.subcommands)
      if (!sub.hidden) shown.push_back(&sub);
    std::stable_sort(shown.begin(), shown.end(), [](const CommandDef* a, const CommandDef* b) {
      return std::tie(a->display_order, a->name) < std::tie(b->display_order, b->name);
    });
    size_t longest = 2;
    for (const CommandDef* sub : shown) longest = std::max(longest, text_width(sub->name));
    for (size_t i = 0; i < shown.size(); ++i) {
      if (i != 0) out_.add("\n");
      const CommandDef& sub = *shown[i];
      out_.add(spaces(TAB)).add(sub.name, Style::Literal);
      std::string_view about = sub.about.empty() ? sub.long_about : sub.about;
      // With "format" as the longest name, "lsp" is followed by 6 + 2 - 3 = 5 blanks, so both help
      // texts start in the same column.
      if (!about.empty()) out_.add(spaces(longest + TAB - text_width(sub.name))).add(about);
    }
  }

  // Width of the argument's own column entry, as alignment counts it.
  static size_t entry_width(const ArgDef& arg) {
    size_t width = text_width(arg.display());
    // Options reserve four columns even without a short name, because `write_arg` fills them with
    // blanks.
    return arg.positional ? width : width + SHORT_SIZE;
  }

  std::string spec_values(const ArgDef& arg) const {
    std::vector<std::string> parts;
    if (arg.takes_value() && !arg.default_value.empty())
      parts.push_back("[default: " + std::string(arg.default_value) + "]");
    // In the long form, values with help of their own are left out here, because `write_arg_help`
    // lists them below.
    if (!arg.possible_values.empty() && !(long_ && has_value_help(arg))) {
      std::string list = "[possible values: ";
      for (size_t i = 0; i < arg.possible_values.size(); ++i) {
        if (i != 0) list += ", ";
        list += arg.possible_values[i].name;
      }
      parts.push_back(list + "]");
    }
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i != 0) joined += long_ ? "\n" : " ";
      joined += parts[i];
    }
    return joined;
  }

  std::string_view help_of(const ArgDef& arg) const {
    if (long_) return arg.long_help.empty() ? arg.help : arg.long_help;
    return arg.help.empty() ? arg.long_help : arg.help;
  }

  bool forces_next_line(const ArgDef& arg, size_t longest) const {
    // Help moves below its argument when the name column takes more than 40 of the 100 columns and
    // the help does not fit in the rest. With `longest` at 40, `taken` is 44, so help wider than
    // 56 characters moves. The comparison with TERM_WIDTH comes first because the subtraction is
    // unsigned and would wrap.
    size_t taken = longest + 2 * TAB;
    size_t help_width = text_width(arg.help) + text_width(spec_values(arg));
    return TERM_WIDTH >= taken && static_cast<double>(taken) / TERM_WIDTH > 0.40 && help_width > TERM_WIDTH - taken;
  }

  void write_args(const std::vector<const ArgDef*>& args) {
    size_t longest = 2;
    for (const ArgDef* arg : args)
      if (arg->takes_value() || !arg->long_name.empty() || arg->short_name == 0)
        longest = std::max(longest, entry_width(*arg));
    // One argument that needs the room moves the help of the whole section, so that its entries
    // share one layout.
    bool next_line = long_ || std::any_of(args.begin(), args.end(),
                                          [&](const ArgDef* arg) { return forces_next_line(*arg, longest); });
    for (size_t i = 0; i < args.size(); ++i) {
      if (i != 0) out_.add(next_line && long_ ? "\n\n" : "\n");
      write_arg(*args[i], next_line, longest);
    }
  }

  void write_arg(const ArgDef& arg, bool next_line, size_t longest) {
    out_.add(spaces(TAB));
    if (arg.short_name != 0) {
      out_.add(std::string("-") + arg.short_name, Style::Literal);
    } else if (!arg.long_name.empty()) {
      out_.add(spaces(SHORT_SIZE));
    }
    if (!arg.long_name.empty()) {
      if (arg.short_name != 0) out_.add(", ");
      out_.add("--" + arg.long_name, Style::Literal);
    }
    out_.add(arg.display_suffix(), Style::Placeholder);

    size_t column;
    if (next_line) {
      out_.add("\n").add(spaces(NEXT_LINE_INDENT));
      column = NEXT_LINE_INDENT;
    } else {
      // An option with only a short name gets four more columns, to make up for the SHORT_SIZE
      // that `entry_width` counted although no long name follows. The sum must not fall below
      // `own`, as the difference is unsigned.
      size_t padding = arg.positional ? TAB : (arg.long_name.empty() ? TAB + 4 : TAB);
      size_t own = entry_width(arg);
      out_.add(spaces(longest + padding - own));
      column = longest + 2 * TAB;
    }
    write_arg_help(arg, column);
  }

  void write_arg_help(const ArgDef& arg, size_t column) {
    std::string help(help_of(arg));
    std::string spec = spec_values(arg);
    if (!spec.empty()) {
      if (!help.empty()) help += long_ ? "\n\n" : " ";
      help += spec;
    }
    out_.add(indent_following_lines(help, column));
    if (!(long_ && has_value_help(arg))) return;

    size_t longest = 0;
    for (const PossibleValue& value : arg.possible_values) longest = std::max(longest, text_width(value.name));
    // Without help text the output already stands at the column, so the title goes there directly.
    if (!help.empty()) out_.add("\n\n").add(spaces(column));
    out_.add("Possible values:");
    for (const PossibleValue& value : arg.possible_values) {
      out_.add("\n").add(spaces(column)).add("- ").add(value.name, Style::Literal);
      // The blanks come after the colon: with names of 3 and 5 characters the shorter one gets two
      // extra, and both help texts line up.
      if (!value.help.empty()) out_.add(": ").add(spaces(longest - text_width(value.name))).add(value.help);
    }
  }

  const CommandDef& command_;
  bool long_;
  StyledText out_;
};

}  // namespace

StyledText usage_line(const CommandDef& command) {
  StyledText line;
  line.add(command.bin_name.empty() ? command.name : command.bin_name, Style::Literal).add(" ");
  if (needs_options_tag(command)) line.add("[OPTIONS]", Style::Placeholder).add(" ");
  for (const ArgDef& arg : command.args)
    if (arg.positional) line.add(arg.display_suffix(), Style::Placeholder).add(" ");
  if (command.has_visible_subcommands())
    line.add(command.subcommand_required ? "<COMMAND>" : "[COMMAND]", Style::Placeholder);
  line.trim_end();
  return line;
}

StyledText usage_with_title(const CommandDef& command) {
  StyledText text;
  text.add("Usage:", Style::Usage).add(" ").add(usage_line(command));
  return text;
}

StyledText render_help(const CommandDef& command, bool long_form) { return HelpWriter(command, long_form).write(); }

std::string render_version(const CommandDef& command) {
  return command.name + " " + std::string(command.version) + "\n";
}

}  // namespace quelm::cli::args
