#pragma once
// Generated help, usage and version texts of a built command definition.
//
// Layout: the about text, the usage line, then the sections "Commands",
// "Arguments" and "Options". The short form (-h) puts each help text beside
// its argument; the long form (--help) puts it below, with the possible values
// of an enumeration listed one per line with their own help.

#include <string>

#include "cli/args/command_def.hpp"
#include "cli/args/styled_text.hpp"

namespace quelm::cli::args {

// "quelm parse [OPTIONS] [FILE]", without the heading.
StyledText usage_line(const CommandDef& command);
// "Usage: " and the usage line.
StyledText usage_with_title(const CommandDef& command);
// The whole help, ending in one line break. The long form is used only when
// asked for and when the command has something more to show in it.
StyledText render_help(const CommandDef& command, bool long_form);
// "quelm 0.1.0" and a line break.
std::string render_version(const CommandDef& command);

}  // namespace quelm::cli::args
