// The public TOML conformance suite, TOML 1.0 cases: every valid file gives
// exactly the expected tagged JSON, every invalid file is refused.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "toml/parser.hpp"
#include "toml/tagged_json.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Only the path is built here, before main runs; the test itself checks that the suite is there.
const fs::path SUITE = fs::path(QUELM_SHARED_DIR) / "toml-test";

// Binary mode keeps line endings as they are on disk, which matters for cases about carriage
// returns. A file that cannot be opened reads as an empty string.
std::string read_bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Date-times compare with T and Z in upper case and trailing zeros of the
// fraction dropped: the suite writes 17:45:56.600Z for 17:45:56.6Z.
std::string canonical_datetime(std::string text) {
  for (char& c : text) {
    if (c == 't' || c == ' ') c = 'T';
    if (c == 'z') c = 'Z';
  }
  // Without a fraction there is nothing to trim. Otherwise `end` stops after the fraction's
  // digits, so that a following Z or offset is kept.
  size_t dot = text.find('.');
  if (dot == std::string::npos) return text;
  size_t end = dot + 1;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  // For 17:45:56.600Z the dot is at 8 and `end` is 12; `last` moves back from 12 to 10, which
  // leaves 17:45:56.6 and then the Z.
  size_t last = end;
  while (last > dot + 1 && text[last - 1] == '0') --last;
  // A fraction of zeros only loses its dot too, so 07:32:00.000 equals 07:32:00.
  if (last == dot + 1) last = dot;
  return text.substr(0, last) + text.substr(end);
}

// Floats are compared as numbers because one value has many spellings, such as 1e3 and 1000.0. NaN
// never equals itself, and 0.0 equals -0.0, so both need a check of their own.
bool same_float(const std::string& a, const std::string& b) {
  double x = std::strtod(a.c_str(), nullptr);
  double y = std::strtod(b.c_str(), nullptr);
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  return x == y && std::signbit(x) == std::signbit(y);
}

// Both members must be strings: a TOML table with keys named type and value holds objects or
// arrays there and is not taken for a scalar.
bool is_tagged_scalar(const json& value) {
  return value.is_object() && value.size() == 2 && value.contains("type") && value.contains("value") &&
         value["type"].is_string() && value["value"].is_string();
}

// Compares a document's JSON with the expected one; `where` names the first
// difference.
bool same_document(const json& expected, const json& actual, std::string& where) {
  // This test has to come before the one for objects, since a tagged scalar is an object as well.
  if (is_tagged_scalar(expected)) {
    if (!is_tagged_scalar(actual) || expected["type"] != actual["type"]) {
      where = "type of " + expected.dump();
      return false;
    }
    std::string type = expected["type"], want = expected["value"], got = actual["value"];
    // Floats and date-times allow different spellings of one value; the other types must match to
    // the character.
    bool same = type == "float" ? same_float(want, got)
                : type.starts_with("date") || type.starts_with("time")
                    ? canonical_datetime(want) == canonical_datetime(got)
                    : want == got;
    if (!same) where = "value " + want + " read as " + got;
    return same;
  }
  if (expected.is_object()) {
    // With equal sizes, finding every expected key below also proves that there is no extra one.
    if (!actual.is_object() || actual.size() != expected.size()) {
      where = "keys of " + expected.dump().substr(0, 200);
      return false;
    }
    for (const auto& [key, value] : expected.items()) {
      // Reading a missing key of a const json object with [] is undefined, so its presence is
      // checked first.
      if (!actual.contains(key)) {
        where = "missing key " + key;
        return false;
      }
      if (!same_document(value, actual[key], where)) return false;
    }
    return true;
  }
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size()) {
      where = "length of " + expected.dump().substr(0, 200);
      return false;
    }
    for (size_t i = 0; i < expected.size(); ++i)
      if (!same_document(expected[i], actual[i], where)) return false;
    return true;
  }
  where = "unexpected JSON " + expected.dump();
  return false;
}

}  // namespace

TEST(TomlConformance, EveryTomlOneCaseOfTheSuite) {
  fs::path listing = SUITE / "tests" / "files-toml-1.0.0";
  if (!fs::exists(listing)) GTEST_SKIP() << "conformance suite not found at " << SUITE;
  std::ifstream lines(listing);
  int valid_passed = 0, valid_total = 0, invalid_passed = 0, invalid_total = 0;
  for (std::string line; std::getline(lines, line);) {
    // Other entries of the listing are passed over; the expected JSON is found through the name of
    // its .toml file.
    if (!line.ends_with(".toml")) continue;
    fs::path file = SUITE / "tests" / line;
    std::string text = read_bytes(file);
    auto document = quelm::toml::parse_document(text);
    // A listed file outside valid/ counts as one that must be refused.
    if (line.starts_with("valid/")) {
      ++valid_total;
      if (!document) {
        ADD_FAILURE() << line << " refused:\n" << quelm::toml::render_error(text, document.error());
        // There is no document to compare, so the rest of the step is left out and the run goes on
        // with the next file.
        continue;
      }
      fs::path expected_path = file;
      expected_path.replace_extension(".json");
      json expected = json::parse(read_bytes(expected_path));
      json actual = json::parse(quelm::toml::to_tagged_json(*document));
      std::string where;
      if (same_document(expected, actual, where))
        ++valid_passed;
      else
        ADD_FAILURE() << line << ": " << where;
    } else {
      ++invalid_total;
      if (!document) {
        ++invalid_passed;
        EXPECT_TRUE(document.error().span.has_value()) << line << " refused without a position";
      } else {
        ADD_FAILURE() << line << " accepted";
      }
    }
  }
  // An empty listing would otherwise pass without testing anything.
  EXPECT_GT(valid_total, 0);
  EXPECT_GT(invalid_total, 0);
  std::printf("TOML 1.0 conformance: valid %d/%d, invalid %d/%d\n", valid_passed, valid_total, invalid_passed,
              invalid_total);
}
