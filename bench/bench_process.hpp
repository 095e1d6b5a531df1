#pragma once
// What the timing programs share to measure the command line as a user runs
// it: the quelm binary built beside them run as a process, with its time
// and peak memory (from wait4), and large inputs written to temporary files.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_inputs.hpp"

namespace quelm::bench {

// The quelm binary built beside this program.
inline std::filesystem::path quelm_binary() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quelm";
}

// About `bytes` bytes of valid code: the inputs joined, from the one at
// `first` on and round again, or a generated function when there are none.
inline std::string large_valid(const std::vector<std::string>& sources, size_t bytes, size_t first = 0) {
  std::string out;
  out.reserve(bytes + (1 << 20));
  bool generated = total_bytes(sources) == 0;
  for (size_t i = first; out.size() < bytes; ++i) {
    if (generated) {
      out += "function f(x, y)\n    z = x + y * 2\n    return [z, z^2]\nend\n";
      continue;
    }
    out += sources[i % sources.size()];
    out += '\n';
  }
  return out;
}

// Writes `text` whole to `path`; false when it cannot.
inline bool write_whole_file(const std::filesystem::path& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && written == text.size();
}

// A run of a program, its output thrown away.
struct ProcessRun {
  double seconds = 0;
  long peak_kb = 0;
  bool ok = false;
};

// Runs `program` with `args`, standard input read from `input` (empty: none).
// A run is ok when the program exits with a status in `ok_statuses`.
inline ProcessRun run_process(const std::string& program, const std::vector<std::string>& args,
                              const std::string& input = {}, std::vector<int> ok_statuses = {0}) {
  std::vector<char*> argv;
  std::string binary = program;
  argv.push_back(binary.data());
  std::vector<std::string> words = args;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    int null_fd = ::open("/dev/null", O_RDWR);
    int in_fd = input.empty() ? null_fd : ::open(input.c_str(), O_RDONLY);
    ::dup2(in_fd, 0);
    ::dup2(null_fd, 1);
    ::dup2(null_fd, 2);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ProcessRun run;
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  run.peak_kb = usage.ru_maxrss;
  if (WIFEXITED(status))
    for (int ok : ok_statuses) run.ok = run.ok || WEXITSTATUS(status) == ok;
  return run;
}

// A fresh folder of its own under the temporary folder; empty when it cannot
// be made.
inline std::filesystem::path make_temp_folder(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace quelm::bench
