/*
 * Reads the .jl files below the corpus folder on the first call and hands out that same list on
 * later calls, since it sits in a function-local static.
 */
#include "corpus_files.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string corpus_location() { return std::string(QUELM_SHARED_DIR) + "/corpus"; }

const std::vector<CorpusFile>& corpus_files() {
  static const std::vector<CorpusFile> files = [] {
    std::vector<CorpusFile> found;
    fs::path root = corpus_location();
    std::error_code ec;
    // With an error_code, a missing folder yields false instead of an exception.
    if (!fs::is_directory(root, ec)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".jl") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      found.push_back({entry.path(), text.str()});
    }
    // Directory iteration has no specified order; sorting by path makes it repeatable.
    std::sort(found.begin(), found.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.path < b.path; });
    return found;
  }();
  return files;
}
