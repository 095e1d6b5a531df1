/*
 * Checks the parser through the trees and the errors it returns. Accepted texts go through
 * parse_ok, and the Document is then read by ids: find looks up a key in a table, and the entry's
 * value id leads to the kind, the content and the source span. Refused texts are checked by
 * message and by the place the error points at. Whole trees are compared as tagged JSON, and the
 * last test feeds deep, cut off and randomly changed input that must end in a tree or an error.
 */
#include "toml/parser.hpp"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "toml/tagged_json.hpp"

using namespace quelm::toml;

namespace {

// A refused text is recorded as a failure with its rendered error. As ASSERT cannot be used in a
// function that returns a value, the caller then gets the tree of the empty text, which has to be
// accepted for this to work.
Document parse_ok(std::string_view text) {
  auto document = parse_document(text);
  if (!document) {
    ADD_FAILURE() << "refused:\n" << text << "\n" << render_error(text, document.error());
    return std::move(*parse_document(""));
  }
  return std::move(*document);
}

// Spans are byte ranges into the parsed text, so this must be given the same text that was parsed.
std::string span_text(std::string_view text, Span span) { return std::string(text.substr(span.start, span.length())); }

}  // namespace

TEST(TomlParser, SectionInlineAndDottedFormsGiveTheSameTree) {
  const char* forms[] = {
      "[format]\nline-width = 100\nline-ending = { lf = {} }\n",
      "format = { line-width = 100, line-ending.lf = {} }\n",
      "format.line-width = 100\nformat.line-ending.lf = {}\n",
      "[format.line-ending]\nlf = {}\n[format]\nline-width = 100\n",
  };
  std::string first;
  for (const char* form : forms) {
    std::string json = to_tagged_json(parse_ok(form));
    // The first form sets the result that the others must equal. The check after the loop ties it
    // to a literal, so that four equal but wrong trees do not pass.
    if (first.empty()) first = json;
    EXPECT_EQ(json, first) << form;
  }
  EXPECT_EQ(first, R"({"format":{"line-ending":{"lf":{}},"line-width":{"type":"integer","value":"100"}}})");
}

TEST(TomlParser, TablesAreSortedByKeyBytes) {
  std::string text = "b = 1\nB = 2\n\"\xC3\xA9\" = 3\na = 4\n\"\" = 5\n";
  Document doc = parse_ok(text);
  std::vector<std::string> keys;
  for (const Entry& entry : doc.entries(doc.root())) keys.emplace_back(entry.key);
  // The order is that of the bytes, not of the alphabet: the empty key, B (0x42), a (0x61), b
  // (0x62), then 0xC3.
  EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "b", "\xC3\xA9"}));
  ASSERT_NE(doc.find(doc.root(), "a"), nullptr);
  EXPECT_EQ(doc.find(doc.root(), "c"), nullptr);
}

TEST(TomlParser, KeysAndTablesDefinedTwiceAreRefused) {
  struct Case {
    const char* text;
    const char* message;
    const char* at;  // the source text of the error's range
  };
  // A table may be defined once, and the way it was made decides what may extend it. In
  // "[a.b]\n[a]\n[a.b]\n" the [a] is allowed because a was only implied so far, while the second
  // [a.b] is refused. Messages name a header by its full path, but a dotted key from the table it
  // stands in: `b.c` below [a], not `a.b.c`. The range covers only the key part at fault, not the
  // whole dotted key.
  const Case cases[] = {
      {"a = 1\na = 2\n", "duplicate key `a`", "a"},
      {"a = 1\n\"a\" = 2\n", "duplicate key `a`", "\"a\""},
      {"x = {a = 1, a = 2}\n", "duplicate key `a`", "a"},
      {"a.b = 1\na.b = 2\n", "duplicate key `a.b`", "b"},
      {"[t]\n[t]\n", "table `t` is defined twice", "t"},
      {"[a.b]\n[a]\n[a.b]\n", "table `a.b` is defined twice", "b"},
      {"[t]\na.b = 1\n[t.a]\n", "table `t.a` is already defined by dotted keys", "a"},
      {"[a.b.c]\n[a]\nb.c.d = 1\n", "table `b.c` has a header of its own and cannot be extended with dotted keys", "c"},
      {"a = {b = 1}\n[a.c]\n", "inline table `a` cannot be extended", "a"},
      {"a = {b = {c = 1}, b.d = 2}\n", "inline table `b` cannot be extended", "b"},
      {"a = 1\n[a.b]\n", "key `a` already holds a value that is not a table", "a"},
      {"a = [1]\n[[a]]\n", "array `a` cannot be extended with `[[...]]` headers", "a"},
      {"[[a]]\n[a]\n", "key `a` is an array of tables, not a table", "a"},
      {"[a]\n[[a]]\n", "key `a` is a table, not an array of tables", "a"},
      {"[[a.b]]\n[a]\nb.c = 1\n", "key `b` already holds a value that is not a table", "b"},
  };
  for (const Case& c : cases) {
    auto document = parse_document(c.text);
    ASSERT_FALSE(document) << c.text;
    EXPECT_EQ(document.error().message, c.message) << c.text;
    ASSERT_TRUE(document.error().span) << c.text;
    EXPECT_EQ(span_text(c.text, *document.error().span), c.at) << c.text;
  }
}

TEST(TomlParser, TablesThatTomlAllowsToReopen) {
  // A super-table after its sub-table, a header below dotted tables, array
  // elements that each get their own sub-tables.
  const char* text =
      "[a.b]\nx = 1\n[a]\ny = 2\n"
      "[fruit]\napple.color = \"red\"\n[fruit.apple.texture]\nsmooth = true\n"
      "[[arr]]\n[arr.sub]\nk = 1\n[[arr]]\n[arr.sub]\nk = 2\n";
  // The header [fruit.apple.texture] adds a new table below the dotted table apple, which is
  // allowed; a header for apple itself would be refused. [arr.sub] belongs to the latest [[arr]]
  // element, so writing it twice defines two tables.
  Document doc = parse_ok(text);
  EXPECT_EQ(to_tagged_json(doc),
            R"({"a":{"b":{"x":{"type":"integer","value":"1"}},"y":{"type":"integer","value":"2"}},)"
            R"("arr":[{"sub":{"k":{"type":"integer","value":"1"}}},{"sub":{"k":{"type":"integer","value":"2"}}}],)"
            R"("fruit":{"apple":{"color":{"type":"string","value":"red"},)"
            R"("texture":{"smooth":{"type":"bool","value":"true"}}}}})");
}

// An integer gets the first width that holds it, in the order I64, U64, I128, U128. So 2^63 is
// U64, 2^64 is already I128 although it is positive, and only from 2^127 on is U128 needed.
TEST(TomlParser, IntegersAreClassifiedUpToTheWidestRanges) {
  struct Case {
    const char* literal;
    IntegerWidth width;
    const char* decimal;
  };
  const Case cases[] = {
      {"9223372036854775807", IntegerWidth::I64, "9223372036854775807"},
      {"-9223372036854775808", IntegerWidth::I64, "-9223372036854775808"},
      {"9223372036854775808", IntegerWidth::U64, "9223372036854775808"},
      {"18446744073709551615", IntegerWidth::U64, "18446744073709551615"},
      {"18446744073709551616", IntegerWidth::I128, "18446744073709551616"},
      {"-9223372036854775809", IntegerWidth::I128, "-9223372036854775809"},
      {"170141183460469231731687303715884105727", IntegerWidth::I128, "170141183460469231731687303715884105727"},
      {"-170141183460469231731687303715884105728", IntegerWidth::I128, "-170141183460469231731687303715884105728"},
      {"170141183460469231731687303715884105728", IntegerWidth::U128, "170141183460469231731687303715884105728"},
      {"340282366920938463463374607431768211455", IntegerWidth::U128, "340282366920938463463374607431768211455"},
      {"0xffff_ffff_ffff_ffff_ffff_ffff_ffff_ffff", IntegerWidth::U128, "340282366920938463463374607431768211455"},
      {"0o777", IntegerWidth::I64, "511"},
      {"0b1010", IntegerWidth::I64, "10"},
      {"-0", IntegerWidth::I64, "0"},
      {"+1_000", IntegerWidth::I64, "1000"},
  };
  for (const Case& c : cases) {
    std::string text = std::string("n = ") + c.literal;
    Document doc = parse_ok(text);
    Integer value = doc.integer(doc.find(doc.root(), "n")->value);
    EXPECT_EQ(value.width(), c.width) << c.literal;
    // The decimal form is made from the value, so underscores, base prefixes, a plus sign and the
    // sign of -0 are gone.
    EXPECT_EQ(value.to_decimal(), c.decimal) << c.literal;
  }
  // Each literal is just past an end of the range: 2^128 in decimal, one below -2^127, and 2^128
  // again in hexadecimal, as a 1 with 32 zeros.
  for (const char* literal : {"340282366920938463463374607431768211456", "-170141183460469231731687303715884105729",
                              "0x1_0000_0000_0000_0000_0000_0000_0000_0000"}) {
    std::string text = std::string("n = ") + literal;
    auto document = parse_document(text);
    ASSERT_FALSE(document) << literal;
    EXPECT_TRUE(document.error().message.starts_with("integer `")) << document.error().message;
    EXPECT_TRUE(document.error().message.ends_with("` is out of range")) << document.error().message;
    // The range covers the literal as written, with its prefix and underscores.
    EXPECT_EQ(span_text(text, *document.error().span), literal);
  }
}

TEST(TomlParser, FloatsBeyondADoubleAreRefusedAndTinyOnesRoundToZero) {
  // A double cannot hold 1e400, and the conversion would give infinity; this is refused. A value
  // too small for a double is accepted and becomes zero.
  auto huge = parse_document("f = 1e400");
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message, "float `1e400` is out of range");
  Document tiny = parse_ok("f = 1e-400\ng = 5e-324\n");
  EXPECT_EQ(tiny.floating(tiny.find(tiny.root(), "f")->value), 0.0);
  // 5e-324 is the smallest positive double, so it must not be rounded to zero along with 1e-400.
  EXPECT_EQ(tiny.floating(tiny.find(tiny.root(), "g")->value), 5e-324);
}

TEST(TomlParser, DateTimesKeepTheirKindAndText) {
  std::string text =
      "a = 1979-05-27T07:32:00Z\nb = 1979-05-27 07:32:00.999\nc = 1979-05-27\nd = 07:32:00\n"
      "e = 1979-05-27t07:32:00-07:00\n";
  Document doc = parse_ok(text);
  struct Case {
    const char* key;
    ValueKind kind;
    const char* text;
  };
  // The kind follows from the parts present: Z or an offset makes an OffsetDateTime, date and time
  // without one a LocalDateTime. The text is kept as written, including a space or a lower-case t
  // as the separator.
  const Case cases[] = {
      {"a", ValueKind::OffsetDateTime, "1979-05-27T07:32:00Z"},
      {"b", ValueKind::LocalDateTime, "1979-05-27 07:32:00.999"},
      {"c", ValueKind::LocalDate, "1979-05-27"},
      {"d", ValueKind::LocalTime, "07:32:00"},
      {"e", ValueKind::OffsetDateTime, "1979-05-27t07:32:00-07:00"},
  };
  for (const Case& c : cases) {
    ValueId id = doc.find(doc.root(), c.key)->value;
    EXPECT_EQ(doc.kind(id), c.kind) << c.key;
    EXPECT_EQ(doc.datetime_text(id), c.text) << c.key;
  }
  // 2023 is no leap year, so the check of the day has to know both month and year.
  auto bad = parse_document("d = 2023-02-29");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "invalid date-time `2023-02-29`: day 29 is out of range");
}

TEST(TomlParser, StringsAreDecoded) {
  std::string text =
      "a = \"tab\\there \\u00E9 \\U0001F600 \\\"q\\\"\"\n"
      "b = 'C:\\path'\n"
      "c = \"\"\"\nline one \\\n    continued\"\"\"\"\n"
      "d = '''\n'quoted'\nnext'''\n";
  Document doc = parse_ok(text);
  auto string_of = [&](const char* key) { return std::string(doc.string(doc.find(doc.root(), key)->value)); };
  EXPECT_EQ(string_of("a"), "tab\there \xC3\xA9 \xF0\x9F\x98\x80 \"q\"");
  EXPECT_EQ(string_of("b"), "C:\\path");
  EXPECT_EQ(string_of("c"), "line one continued\"");
  EXPECT_EQ(string_of("d"), "'quoted'\nnext");
}

TEST(TomlParser, SpansCoverKeysAndValuesExactly) {
  std::string text =
      "# comment\n"
      "name = \"Example\"\n"
      "\"quoted key\" = [ 1, 2.5, { x = true } ]\n"
      "[deps]\n"
      "Foo = 'literal'\n"
      "site.url = \"\"\"\nhttp://x\"\"\"\n"
      "[[list]]\n"
      "when = 1979-05-27 07:32:00\n";
  Document doc = parse_ok(text);
  auto entry = [&](ValueId table, const char* key) {
    const Entry* found = doc.find(table, key);
    EXPECT_NE(found, nullptr) << key;
    return *found;
  };
  ValueId root = doc.root();
  // The key's span and the value's span are separate; both include the quotes when the source has
  // them.
  EXPECT_EQ(span_text(text, entry(root, "name").key_span), "name");
  EXPECT_EQ(span_text(text, doc.span(entry(root, "name").value)), "\"Example\"");
  Entry quoted = entry(root, "quoted key");
  EXPECT_EQ(span_text(text, quoted.key_span), "\"quoted key\"");
  EXPECT_EQ(span_text(text, doc.span(quoted.value)), "[ 1, 2.5, { x = true } ]");
  EXPECT_EQ(span_text(text, doc.span(doc.items(quoted.value)[2])), "{ x = true }");
  ValueId deps = entry(root, "deps").value;
  EXPECT_EQ(doc.table_form(deps), TableForm::Header);
  // A table made by a header has no text of its own as a value, so its span is the header with the
  // brackets.
  EXPECT_EQ(span_text(text, doc.span(deps)), "[deps]");
  EXPECT_EQ(span_text(text, doc.span(entry(deps, "Foo").value)), "'literal'");
  Entry site = entry(deps, "site");
  EXPECT_EQ(doc.table_form(site.value), TableForm::Dotted);
  // A table made by a dotted key has the span of its own key part, here `site` without `.url`.
  EXPECT_EQ(span_text(text, doc.span(site.value)), "site");
  EXPECT_EQ(span_text(text, doc.span(entry(site.value, "url").value)), "\"\"\"\nhttp://x\"\"\"");
  ValueId list = entry(root, "list").value;
  EXPECT_EQ(doc.array_form(list), ArrayForm::Tables);
  // Each element of an array of tables has the span of the [[...]] header that opened it.
  EXPECT_EQ(span_text(text, doc.span(doc.items(list)[0])), "[[list]]");
  EXPECT_EQ(span_text(text, doc.span(entry(doc.items(list)[0], "when").value)), "1979-05-27 07:32:00");
}

TEST(TomlParser, SyntaxErrorsPointAtTheFault) {
  struct Case {
    const char* text;
    const char* message;
    uint32_t at;
  };
  // `at` is the byte offset where the error's range starts. In `a = {x = 1,}` the comma is at 10,
  // and the error is at 11, on the brace that stands where a key must follow. For a bad escape the
  // offset is that of the backslash, and for a malformed number that of its first digit.
  const Case cases[] = {
      {"a = \n", "expected a value, found a line break", 4},
      {"a = 1 b = 2\n", "expected a line break after the value, found `b`", 6},
      {"[t] x\n", "expected a line break after the table header, found `x`", 4},
      {"a == 1\n", "expected a value, found `=`", 3},
      {"a\n", "expected `=` after the key, found a line break", 1},
      {"a = [1 2]\n", "expected `,` or `]` in the array, found `2`", 7},
      {"a = {x = 1,}\n", "expected a key, found `}`", 11},
      {"a = {x = 1\n}\n", "expected `,` or `}` in the inline table, found a line break", 10},
      {"a = \"x\\qy\"\n", "invalid escape sequence `\\q`", 6},
      {"a = \"\\uD800\"\n", "invalid Unicode escape: `\\uD800` is not a Unicode scalar value", 5},
      {"a = abc\n", "invalid value `abc`; strings must be quoted", 4},
      {"a = 012\n", "leading zeros are not allowed in `012`", 4},
      {"a = 1__0\n", "invalid number `1__0`", 4},
      {"a = 1\r\n# \x01\n", "control character U+0001 is not allowed in a comment", 9},
      {"a = \"x\x7Fy\"\n", "control character U+007F is not allowed in a string; escape it", 6},
      {"a = 1\rb = 2\n", "a carriage return must be followed by a line feed", 5},
      {"\"\"\"k\"\"\" = 1\n", "a key cannot be a multi-line string", 0},
  };
  for (const Case& c : cases) {
    auto document = parse_document(c.text);
    ASSERT_FALSE(document) << c.text;
    EXPECT_EQ(document.error().message, c.message) << c.text;
    ASSERT_TRUE(document.error().span) << c.text;
    EXPECT_EQ(document.error().span->start, c.at) << c.text;
  }
}

TEST(TomlParser, AnyBytesGiveAnErrorOrATree) {
  // Deep nesting is an error at the limit, not a stack overflow.
  const size_t ten_megabytes = 10 * 1024 * 1024;
  // The same brackets reach different parts of the parser: after "a = " they are nested arrays, at
  // the start of the text they begin a header, and in the third form they lie inside an array and
  // an inline table.
  for (std::string prefix : {"a = ", "", "a = [{b = "}) {
    std::string deep = prefix + std::string(ten_megabytes, '[');
    auto document = parse_document(deep);
    EXPECT_FALSE(document);
  }
  std::string inline_tables = "a = ";
  // Each "{b=" opens one more inline table and none is closed, so the limit has to stop the parser
  // long before the end of the text.
  for (int i = 0; i < 1'000'000; ++i) inline_tables += "{b=";
  EXPECT_EQ(parse_document(inline_tables).error().message, "nesting deeper than 256 levels");
  // Each part of a dotted key is one more level of tables without any bracket, so the limit must
  // hold for keys and headers too.
  std::string dotted = "k";
  for (int i = 0; i < 1'000'000; ++i) dotted += ".k";
  std::string dotted_key = dotted + " = 1", dotted_header = "[" + dotted + "]";
  EXPECT_EQ(parse_document(dotted_key).error().message, "nesting deeper than 256 levels");
  EXPECT_EQ(parse_document(dotted_header).error().message, "nesting deeper than 256 levels");

  // Unterminated constructs at the very end, invalid UTF-8 and NUL bytes.
  for (std::string_view text : {"a = \"", "a = \"\"\"", "a = '", "a = '''x''", "a = [", "a = {", "[a", "[[a]", "a",
                                "a =", "a = \"\\", "a = \"\\u12", "a = 1979-05-", "\xEF\xBB", "a = \"\xC3\""}) {
    std::string copy(text);
    auto document = parse_document(copy);
    EXPECT_FALSE(document) << text;
    if (!document) {
      EXPECT_FALSE(render_error(copy, document.error()).empty());
    }
  }
  // The length is given because a string_view made from the bare literal would stop before the
  // NUL.
  EXPECT_EQ(parse_document(std::string_view("a = 1\0", 6)).error().message,
            "expected a line break after the value, found U+0000");
  EXPECT_EQ(parse_document("a = \"\xFF\"").error().message, "invalid UTF-8");

  // Mangled copies of a real-looking file never crash the reader or the
  // rendering of its error.
  const std::string sample =
      "name = \"Pkg\"\nuuid = \"44cfe95a-1eb2-52ea-b672-e2afdf69b78f\"\n[deps]\nDates = \"ade2\"\n"
      "[compat]\njulia = \"1.6\"\nx = [1, 2.5e3, {a = 1979-05-27T00:00:00Z}]\n[[t]]\ns = '''\nx'''\n";
  // A fixed seed gives the same 3000 texts on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string text = sample;
    // One to four edits leave much of the sample intact, so that changes also reach the parser's
    // later stages.
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text[at] = static_cast<char>(random() % 256); break;
        // erase stops at the end of the text, so a count that runs past it is harmless.
        case 1: text.erase(at, 1 + random() % 8); break;
        // The modulus must match the 12 characters of the literal, which are ones with a meaning
        // in TOML syntax.
        default: text.insert(at, 1, "[]{}=\"'.,#\n\\"[random() % 12]); break;
      }
      // An erase can empty the text, and the next edit takes a remainder by its size, which must
      // not be zero.
      if (text.empty()) text.push_back('x');
    }
    auto document = parse_document(std::string_view(text));
    // Either result is fine. What counts is that the whole tree can be written out, or the error
    // rendered, whatever the bytes are.
    if (document)
      (void)to_tagged_json(*document);
    else
      (void)render_error(text, document.error());
  }
}
