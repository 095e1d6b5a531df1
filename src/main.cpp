#include <cstdio>
#include <cstring>

#include "cli/version.hpp"

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
    std::printf("quelm %s\n", quelm::cli::program_version().data());
    return 0;
  }
  std::fprintf(stderr, "Usage: quelm [OPTIONS] <COMMAND>\n");
  return 2;
}
