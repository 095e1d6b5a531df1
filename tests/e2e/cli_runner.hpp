#pragma once
// Runs build/quelm as a process with arguments and standard input, collecting
// its output and exit status.

#include <string>
#include <vector>

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
  long peak_kb = 0;  // the largest resident size of the process, where measured
};

CliRun run_quelm(const std::vector<std::string>& args, const std::string& input = "", const std::string& cwd = "",
                 const std::vector<std::string>& env = {});

// The same with empty standard input, ended by SIGALRM (status 128 + 14)
// after `seconds`: for inputs that could make it hang. Only a hang reaches
// the limit; it is no measure of speed.
CliRun run_quelm_bounded(unsigned seconds, const std::vector<std::string>& args, const std::string& cwd = "",
                         const std::vector<std::string>& env = {});

// Starts build/quelm in `cwd` with its standard streams on /dev/null and
// gives its process id, for a test that acts on the run while it goes on.
// SIGINT, SIGTERM, SIGHUP and SIGQUIT take their default action in it,
// whatever the suite's, and it dumps no core.
int start_quelm_silent(const std::vector<std::string>& args, const std::string& cwd);

// The same for another executable, such as a link to build/quelm under another name.
CliRun run_program(const std::string& binary, const std::vector<std::string>& args, const std::string& input = "",
                   const std::string& cwd = "", const std::vector<std::string>& env = {});

// Runs build/quelm with a pseudo-terminal as standard input and standard
// output to /dev/null; gives its standard error and status, or status -1 and
// no output when no pseudo-terminal can be opened.
CliRun run_at_terminal(const std::vector<std::string>& args, const std::string& cwd = "");

// Runs build/quelm with standard output opened on `path` (such as /dev/full
// or /dev/null); gives its standard error, status and peak memory.
CliRun run_writing_to(const std::string& path, const std::vector<std::string>& args);

// Runs build/quelm with standard output into a pipe whose reader takes the
// first `bytes` bytes and then closes it; gives those bytes, standard error
// and the status.
CliRun run_into_short_reader(const std::vector<std::string>& args, size_t bytes);
