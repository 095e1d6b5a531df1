#include "cli/main_closure.hpp"

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "cli/args/arg_parser.hpp"
#include "cli/cli_definition.hpp"
#include "cli/cli_from_matches.hpp"
#include "cli/output.hpp"
#include "cli/run_command.hpp"
#include "common/invariant.hpp"
#include "common/system.hpp"
#include "common/thread.hpp"
#include "common/utf8.hpp"
#include "log/log.hpp"

namespace quelm::cli {
namespace {

// The name help and usage lines show: the file name the program was invoked
// under, when it is valid Unicode.
std::string program_name(const char* argv0) {
  if (argv0 == nullptr) return "quelm";
  std::string name = std::filesystem::path(argv0).filename().native();
  if (name.empty() || name == "." || name == ".." || utf8::first_invalid(name)) return "quelm";
  return name;
}

// A failure ends the run with status 1 and its message, unless the reader
// of standard output has gone: then quietly, as a SIGPIPE would.
int fail(std::string_view message) {
  if (stdout_closed_by_reader()) return BROKEN_PIPE_STATUS;
  (void)write_stderr(fmt::format("error: {}\n", message));
  return 1;
}

// Help and version that cannot be written are a failure like any other.
int report(const args::ArgError& error) {
  bool to_stdout = error.goes_to_stdout();
  std::string text = error.render(stream_colors(to_stdout ? STDOUT_FILENO : STDERR_FILENO));
  if (!to_stdout) {
    (void)write_stderr(text);  // a usage error that cannot be shown keeps its status
    return error.exit_status();
  }
  if (Result<void> written = write_stdout(text); !written) return fail(written.error());
  return error.exit_status();
}

// Parses the command line; an exit status when the run ends here.
Expected<Cli, int> read_command_line(int argc, char** argv) {
  args::CommandDef command = build_cli_command();
  args::build_command(command, program_name(argc > 0 ? argv[0] : nullptr));
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  Expected<args::ArgMatches, args::ArgError> matches = args::parse_args(command, arguments);
  if (!matches) return std::unexpected(report(matches.error()));
  Expected<Cli, args::RawError> cli = cli_from_matches(*matches);
  if (!cli) return std::unexpected(report(args::format_raw_error(command, cli.error())));
  return std::move(*cli);
}

}  // namespace

int main_closure(int argc, char** argv) {
  ignore_sigpipe();
  keep_freed_memory();
  log::init_from_env();
  Expected<Cli, int> cli = read_command_line(argc, argv);
  if (!cli) return cli.error();
  try {
    RoadOutcome outcome;
    // Parsers and walkers recurse on real input: the road gets a large stack.
    run_with_large_stack([&] { outcome = run_command(std::move(*cli)); });
    if (outcome) return static_cast<int>(*outcome);
    if (const auto* usage = std::get_if<args::ArgError>(&outcome.error())) return report(*usage);
    return fail(std::get<std::string>(outcome.error()));
  } catch (const InvariantError& error) {
    return fail(fmt::format("internal error: {}", error.what()));
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  } catch (const std::exception& error) {
    return fail(fmt::format("internal error: {}", error.what()));
  }
}

}  // namespace quelm::cli
