// The bytes at a key's or a value's range are exactly its source text:
// reading them again gives the same key or value. Checked over every valid
// file of the conformance suite.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "toml/parser.hpp"

namespace fs = std::filesystem;
using namespace quelm::toml;

namespace {

// The suite is looked up under the directory that the QUELM_SHARED_DIR macro names.
const fs::path SUITE = fs::path(QUELM_SHARED_DIR) / "toml-test";

// Binary mode keeps line endings as they are in the file, so that the parser's offsets and the
// test's slices count the same bytes.
std::string read_bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each id is read only through its own document, since the two values come from separate parses.
// Arrays and tables recurse and compare by position, so the same keys in another order count as
// different.
bool same_value(const Document& a, ValueId x, const Document& b, ValueId y) {
  if (a.kind(x) != b.kind(y)) return false;
  switch (a.kind(x)) {
    case ValueKind::String: return a.string(x) == b.string(y);
    case ValueKind::Integer: return a.integer(x) == b.integer(y);
    case ValueKind::Float: {
      double p = a.floating(x), q = b.floating(y);
      // Comparing bytes tells 0.0 from -0.0, which == would call equal. Two NaNs match whatever
      // their bits, since a NaN never equals itself.
      return std::memcmp(&p, &q, sizeof p) == 0 || (std::isnan(p) && std::isnan(q));
    }
    case ValueKind::Boolean: return a.boolean(x) == b.boolean(y);
    case ValueKind::Array: {
      auto xs = a.items(x), ys = b.items(y);
      if (xs.size() != ys.size()) return false;
      for (size_t i = 0; i < xs.size(); ++i)
        if (!same_value(a, xs[i], b, ys[i])) return false;
      return true;
    }
    case ValueKind::Table: {
      auto xs = a.entries(x), ys = b.entries(y);
      if (xs.size() != ys.size()) return false;
      for (size_t i = 0; i < xs.size(); ++i)
        if (xs[i].key != ys[i].key || !same_value(a, xs[i].value, b, ys[i].value)) return false;
      return true;
    }
    default: return a.datetime_text(x) == b.datetime_text(y);
  }
}

// Walks a document from a table downwards and checks each range it meets against the source. It
// keeps references to the source and the document, so both must outlive it; only the name, used in
// failure messages, is its own copy.
class SpanChecker {
 public:
  SpanChecker(const std::string& source, const Document& doc, std::string name)
      : source_(source), doc_(doc), name_(std::move(name)) {}

  void check_table(ValueId table) {
    for (const Entry& entry : doc_.entries(table)) {
      check_key(entry.key, entry.key_span);
      check_value(entry.value, entry.key);
    }
  }

 private:
  // substr throws if the start is past the end of the source, but quietly shortens a length that
  // runs over it.
  std::string slice(Span span) const { return source_.substr(span.start, span.length()); }

  // A key's range holds the key itself, or its quoted form.
  void check_key(std::string_view key, Span span) {
    std::string text = slice(span);
    // A bare key needs no decoding and is compared as it stands. The empty key is written as two
    // quotes, so it takes the path below.
    if (text.empty() || (text[0] != '"' && text[0] != '\'')) {
      EXPECT_EQ(text, key) << name_;
      return;
    }
    // Parsing undoes the quotes and escapes: the key text "a b" with its quotes becomes the
    // document "a b" = 1, whose single entry must have the key a b.
    std::string source = text + " = 1";
    auto reread = parse_document(source);
    ASSERT_TRUE(reread) << name_ << ": key text " << text;
    ASSERT_EQ(reread->entries(reread->root()).size(), 1u) << name_;
    EXPECT_EQ(reread->entries(reread->root())[0].key, key) << name_ << ": key text " << text;
  }

  void check_value(ValueId id, std::string_view key) {
    std::string text = slice(doc_.span(id));
    ValueKind kind = doc_.kind(id);
    // A table that is not inline has no single stretch of text that could stand after "v = ". Only
    // its header or key is checked, then its entries one by one.
    if (kind == ValueKind::Table && doc_.table_form(id) != TableForm::Inline) {
      TableForm form = doc_.table_form(id);
      if (form == TableForm::Header || form == TableForm::ArrayElement) {
        EXPECT_TRUE(text.starts_with("[") && text.ends_with("]")) << name_ << ": header " << text;
      } else {
        // In the remaining forms the table's range must read as its own key.
        check_key(key, doc_.span(id));
      }
      check_table(id);
      return;
    }
    // The range of such an array is a [[name]] header, which cannot be read again as a value, so
    // the check goes on inside each element.
    if (kind == ValueKind::Array && doc_.array_form(id) == ArrayForm::Tables) {
      EXPECT_TRUE(text.starts_with("[[") && text.ends_with("]]")) << name_ << ": header " << text;
      for (ValueId item : doc_.items(id)) check_table(item);
      return;
    }
    // The slice is made the value of a small document: [1, 2] is read again as v = [1, 2].
    std::string source = "v = " + text;
    auto reread = parse_document(source);
    ASSERT_TRUE(reread) << name_ << ": value text " << text << "\n" << render_error(source, reread.error());
    const Entry* v = reread->find(reread->root(), "v");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(same_value(doc_, id, *reread, v->value)) << name_ << ": value text " << text;
    // The whole has matched by now, but each part has a range of its own, so items and inline
    // entries are sliced and read again too.
    if (kind == ValueKind::Array) {
      // Items have no key. The key matters only for tables that are not inline, so an empty one
      // will do.
      for (ValueId item : doc_.items(id)) check_value(item, "");
    } else if (kind == ValueKind::Table) {
      check_table(id);
    }
  }

  const std::string& source_;
  const Document& doc_;
  std::string name_;
};

}  // namespace

TEST(TomlSpans, BytesAtEveryRangeAreTheKeyOrValueText) {
  fs::path listing = SUITE / "tests" / "files-toml-1.0.0";
  if (!fs::exists(listing)) GTEST_SKIP() << "conformance suite not found at " << SUITE;
  std::ifstream lines(listing);
  int files = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("valid/") || !line.ends_with(".toml")) continue;
    std::string text = read_bytes(SUITE / "tests" / line);
    auto document = parse_document(text);
    if (!document) continue;  // the conformance test reports it
    SpanChecker(text, *document, line).check_table(document->root());
    ++files;
  }
  // Without this bound a listing that matched nothing would pass with no range checked.
  EXPECT_GT(files, 100);
}
