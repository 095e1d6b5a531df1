#pragma once
// A case file (the format is described in golden.hpp) as data: read from its
// text and written back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace quelm::testing::golden {

struct Section {
  std::string name;
  std::string text;
  uint32_t line = 0;  // of its marker, from 1
};

struct Case {
  std::string name;   // may be empty
  uint32_t line = 0;  // of its header, from 1
  std::string source;
  std::vector<Section> sections;  // the expected outputs, as the file orders them

  const Section* section(std::string_view name) const;
};

struct CaseFile {
  std::vector<std::string> preamble;  // the lines before the first case
  std::vector<Case> cases;
};

// Fails with "line N: ..." on a malformed file.
Result<CaseFile> read_case_file(std::string_view text);

// Each text in the form that shows it best; a case's sections in its order.
std::string write_case_file(const CaseFile& file);

}  // namespace quelm::testing::golden
