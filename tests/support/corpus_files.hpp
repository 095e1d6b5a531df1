#pragma once
// The real Julia files of the shared corpus, for tests that run over them.

#include <filesystem>
#include <string>
#include <vector>

struct CorpusFile {
  std::filesystem::path path;
  std::string text;
};

// Every .jl file under the corpus folder, sorted; empty when it is absent.
const std::vector<CorpusFile>& corpus_files();
// Why the corpus is missing, for the skip message.
std::string corpus_location();
