/*
 * Turns the case files under a folder into GoogleTest tests that run a render function on each
 * case's source and compare the sections it gives with the expected ones. Registration collects
 * the files and has to come before the tests run; each registered test then passes its path to
 * check_golden_file, which reads, renders and compares case by case. A case that differs either
 * fails or, in an update run, gets new sections in memory, and the file is written once after its
 * last case. Errors in reading, parsing and writing become test failures.
 */
#include "golden.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/file_io.hpp"
#include "golden_file.hpp"
#include "golden_text.hpp"
#include "line_diff.hpp"

namespace quelm::testing {
namespace {

namespace fs = std::filesystem;

// Unset, empty and exactly `0` mean no; another value, even `false`, means yes. The null check
// comes first because a string_view must not be built from a null pointer.
bool update_requested() {
  const char* value = std::getenv("UPDATE_GOLDEN");
  return value && *value && std::string_view(value) != "0";
}

std::string case_title(const golden::Case& c) {
  return c.name.empty() ? fmt::format("the case at line {}", c.line) : fmt::format("case `{}`", c.name);
}

// Shows the source the way a case file would write it, so a tab or a trailing blank appears as an
// escape in the failure message.
std::string shown_source(std::string_view source) {
  golden::WrittenText written = golden::write_text(source, golden::TextRole::Source);
  std::string out = written.escaped ? "source (escaped):\n" : "source:\n";
  if (written.lines.empty()) out += "    (empty)\n";
  for (const std::string& line : written.lines) fmt::format_to(std::back_inserter(out), "    {}\n", line);
  return out;
}

bool prints(const std::vector<GoldenOutput>& outputs, std::string_view section) {
  return std::any_of(outputs.begin(), outputs.end(), [&](const GoldenOutput& o) { return o.section == section; });
}

// What differs between a case's expected sections and the outputs; empty
// when they match.
std::string differences(const golden::Case& c, const std::vector<GoldenOutput>& outputs) {
  std::string out;
  // Expected sections are looked up by name, so a different order alone is no difference.
  for (const GoldenOutput& output : outputs) {
    const golden::Section* expected = c.section(output.section);
    if (!expected) {
      if (!output.optional || !output.text.empty())
        out += fmt::format("no `--- {}` section; the output is:\n{}", output.section, line_diff("", output.text));
    } else if (expected->text != output.text) {
      out += fmt::format("`--- {}` differs (- expected, + actual):\n{}", output.section,
                         line_diff(expected->text, output.text));
    }
  }
  // The loop above starts from the outputs and cannot notice a section that only the file has;
  // this one looks from the other side.
  for (const golden::Section& section : c.sections)
    if (!prints(outputs, section.name))
      out += fmt::format("line {}: the test prints no `{}`\n", section.line, section.name);
  return out;
}

// Drops the same empty optional outputs that differences() accepts as missing, so a rewritten case
// matches the next time it gives these outputs. The line can be 0 because write_case_file does not
// use it.
std::vector<golden::Section> sections_of(const std::vector<GoldenOutput>& outputs) {
  std::vector<golden::Section> sections;
  for (const GoldenOutput& output : outputs)
    if (!output.optional || !output.text.empty()) sections.push_back({output.section, output.text, 0});
  return sections;
}

class GoldenFileTest : public ::testing::Test {
 public:
  GoldenFileTest(fs::path path, std::shared_ptr<const GoldenRender> render)
      : path_(std::move(path)), render_(std::move(render)) {}
  void TestBody() override { check_golden_file(path_, *render_); }

 private:
  fs::path path_;
  // Shared by the tests of one register_golden_tests call, so they use one render function.
  std::shared_ptr<const GoldenRender> render_;
};

class MissingCaseFilesTest : public ::testing::Test {
 public:
  explicit MissingCaseFilesTest(fs::path folder) : folder_(std::move(folder)) {}
  void TestBody() override { ADD_FAILURE() << "no .golden files under " << folder_; }

 private:
  fs::path folder_;
};

}  // namespace

void check_golden_file(const fs::path& path, const GoldenRender& render) {
  std::string file_name = path.string();
  Result<std::string> text = read_text_file(path);
  if (!text) {
    ADD_FAILURE() << "failed to read " << file_name << ": " << text.error();
    return;
  }
  Result<golden::CaseFile> file = golden::read_case_file(*text);
  if (!file) {
    ADD_FAILURE() << file_name << ": " << file.error();
    return;
  }
  if (file->cases.empty()) ADD_FAILURE() << file_name << ": no cases";
  bool update = update_requested();
  bool changed = false;
  for (golden::Case& c : file->cases) {
    // Declared outside the block so that it outlives the trace, which covers only the render: the
    // failure reported below names the case itself.
    std::vector<GoldenOutput> outputs;
    {
      ::testing::ScopedTrace trace(file_name.c_str(), static_cast<int>(c.line), case_title(c));
      outputs = render(c.source);
    }
    std::string found = differences(c, outputs);
    if (found.empty()) continue;
    changed = true;
    if (update)
      c.sections = sections_of(outputs);
    else
      ADD_FAILURE_AT(file_name.c_str(), static_cast<int>(c.line))
          << case_title(c) << "\n"
          << shown_source(c.source) << found << "(UPDATE_GOLDEN=1 rewrites the expected sections)";
  }
  // A file whose cases all match is left untouched, even in an update run.
  if (!update || !changed) return;
  if (Result<void> written = write_file_atomic(path, golden::write_case_file(*file)); !written)
    ADD_FAILURE() << "failed to write " << file_name << ": " << written.error();
  else
    std::cout << "updated " << file_name << "\n";
}

bool register_golden_tests(const char* suite, const fs::path& folder, GoldenRender render) {
  auto shared = std::make_shared<const GoldenRender>(std::move(render));
  std::vector<fs::path> files;
  std::error_code error;
  // A folder that cannot be opened sets `error`, so the loop does not start and the list stays
  // empty.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file() && it->path().extension() == ".golden") files.push_back(it->path());
  // Directory order is unspecified; sorting gives a repeatable registration order.
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    std::string name = path.lexically_relative(folder).replace_extension().generic_string();
    ::testing::RegisterTest(suite, name.c_str(), nullptr, nullptr, path.c_str(), 1,
                            [path, shared]() -> ::testing::Test* { return new GoldenFileTest(path, shared); });
  }
  // With no test registered, a wrong folder would go unnoticed, so one that fails takes its place.
  if (files.empty())
    ::testing::RegisterTest(suite, "CaseFiles", nullptr, nullptr, __FILE__, __LINE__,
                            [folder]() -> ::testing::Test* { return new MissingCaseFilesTest(folder); });
  return true;
}

}  // namespace quelm::testing
