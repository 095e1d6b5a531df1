/*
 * Pins down the byte format of the package summary cache by running encode_cache_file and
 * decode_cache_file against bytes written out by hand. The small cases start from header() and 24
 * zero bytes, the empty summary, and empty_with() swaps a few zeros at a known offset. Whole
 * summaries, from rich_summary() or harvested from the corpus, are round-tripped, and the rich one
 * is also cut short and extended. The nesting tests compare hand-built chains with the encoder's
 * output at MAX_CACHE_NESTING and one level past it. A change in the order or width of the fields
 * moves the offsets that the cases rely on.
 */
#include "env/cache_encoding.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "env/package_harvest.hpp"
#include "support/corpus_files.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using namespace semantic;

// "05 0C 71" as bytes.
std::string bytes_of(std::string_view hex) {
  std::string out;
  // A pair of digits and its space take three characters. The condition lets the last pair go
  // without a space, and drops a lone digit at the end.
  for (size_t i = 0; i + 2 <= hex.size(); i += 3)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

std::string hex_of(std::string_view bytes) {
  std::string out;
  for (unsigned char byte : bytes) out += fmt::format("{}{:02X}", out.empty() ? "" : " ", byte);
  return out;
}

// Writes the format and the stamp's length as one byte each, which matches the encoding only while
// both are below 128; a larger integer takes a second byte.
std::string header() {
  std::string out = bytes_of(fmt::format("{:02X}", CACHE_FORMAT));
  out.push_back(static_cast<char>(cache_stamp().size()));
  out += cache_stamp();
  return out;
}

// After a failed encoding the failure is already recorded and the caller gets an empty string, so
// the test goes on to its own comparison.
std::string encoded(const PackageSummary& summary) {
  Result<std::string> bytes = encode_cache_file(summary);
  EXPECT_TRUE(bytes) << bytes.error();
  return bytes ? *bytes : std::string();
}

// The empty summary's bytes after the header: the package name, then the
// root module's name, bare flag, location (3), docstring, 9 lists, the
// computed-names and dynamic-code flags; then files, includes, issues, the
// files of computed includes, the dynamic modules and the extensions.
constexpr size_t EMPTY_BODY = 24;
// Where the root's location and its list of types start in those bytes.
constexpr size_t ROOT_LOCATION = 3;
// Counted from 0, the package is 0, the root's name 1, its flag 2, the location 3 to 5 and the
// docstring 6. The lists start at 7 with types third, hence 9, and end at 15. The two flags are 16
// and 17, and files to extensions are 18 to 23.
constexpr size_t ROOT_TYPES = 9;

// The empty summary's bytes with the `count` bytes at `offset` of the body
// replaced by `hex`.
std::string empty_with(size_t offset, size_t count, std::string_view hex) {
  // `count` need not match the length of `hex`, so the body may grow; the zeros behind the
  // replaced bytes still stand for the fields that follow.
  std::string body(EMPTY_BODY, '\0');
  body.replace(offset, count, bytes_of(hex));
  return header() + body;
}

TEST(CacheEncoding, EmptySummaryIsTheHeaderAndZeroBytes) {
  std::string bytes = encoded(PackageSummary{});
  // The 2 stands for the format byte and the stamp's length byte.
  EXPECT_EQ(bytes.size(), 2 + cache_stamp().size() + EMPTY_BODY);
  EXPECT_EQ(hex_of(bytes), hex_of(header() + std::string(EMPTY_BODY, '\0')));
}

TEST(CacheEncoding, ByteExamples) {
  PackageSummary long_name;
  long_name.package = std::string(300, 'a');
  // Integers are stored seven bits at a time, lowest first, with the top bit set on every byte but
  // the last. 300 is 2 * 128 + 44, so 44 + 128 gives AC, then comes 02; 61 is the first `a`.
  EXPECT_EQ(hex_of(encoded(long_name).substr(header().size(), 3)), "AC 02 61");

  PackageSummary located;
  located.root.location = {"a.jl", 3, 200};
  // 04 is the length of the path, 03 the first number, and C8 01 is 200: 72 + 128, then 1.
  EXPECT_EQ(hex_of(encoded(located)), hex_of(empty_with(ROOT_LOCATION, 3, "04 61 2E 6A 6C 03 C8 01")));

  // One abstract type whose supertype is the example; its name, kind, type
  // parameters, fields, docstring and location around it.
  auto with_supertype = [](TypeExpr supertype) {
    PackageSummary summary;
    summary.root.types.push_back({"", AbstractKind{}, {}, std::move(supertype), {}, std::nullopt, {}});
    return encoded(summary);
  };
  // Reads as one type, an empty name, kind 1, no type parameters, a supertype that is present, the
  // expression itself, then zeros for no fields, no docstring and a location of three bytes.
  auto around = [](std::string_view type_hex) {
    return empty_with(ROOT_TYPES, 1, fmt::format("01 00 01 00 01 {} 00 00 00 00 00", type_hex));
  };
  EXPECT_EQ(hex_of(with_supertype(TypeExpr{TypePath{{"Base", "Int"}}})),
            hex_of(around("00 02 04 42 61 73 65 03 49 6E 74")));
  // 04 marks a type variable named `T`; 00 is the absent bound, 01 the present one, which follows
  // as a path (00) of one part.
  EXPECT_EQ(hex_of(with_supertype(TypeExpr{TypeVar{"T", std::nullopt, TypeExpr{TypePath{{"Number"}}}}})),
            hex_of(around("04 01 54 00 01 00 01 06 4E 75 6D 62 65 72")));
}

// A summary with every variant and optional field in both states.
PackageSummary rich_summary() {
  TypeExpr name{TypePath{{"Base", "Int"}}};
  TypeExpr curly{TypeApplied{name, {name, TypeExpr{TypeRaw{"3"}}}}};
  // With `curly` inside it, this holds a path, an applied type, a raw text, a union, a tuple and a
  // variable.
  TypeExpr nested{TypeUnion{{curly, TypeExpr{TypeTuple{{name}}}, TypeExpr{TypeVar{"T", name, curly}}}}};
  SummaryDocstring doc{"doc ✓", {"src/a.jl", 1, 9}};
  ParamSummary param{"x", nested, "1", true};
  MethodSignature method{{param, ParamSummary{}}, {param}, {name}, {nested}, curly, true, doc, {"src/a.jl", 5, 6}};
  PackageSummary summary;
  summary.package = "Rich";
  ModuleSummary& root = summary.root;
  root.name = "Rich";
  root.is_bare = true;
  root.runs_dynamic_code = true;
  root.location = {"src/Rich.jl", 7, 11};
  root.doc = doc;
  root.names = {{"f", false, {"src/Rich.jl", 1, 2}}, {"g", true, {}}};
  root.functions = {{"f", std::nullopt, {method, MethodSignature{}}, doc},
                    {"show", std::vector<std::string>{"Base"}, {}, {}}};
  root.types = {{"S", StructKind{true}, {name}, nested, {{"a", name, "2", doc}, {"b", {}, {}, {}}}, doc, {"x", 1, 2}},
                {"A", AbstractKind{}, {}, {}, {}, {}, {}},
                {"P", PrimitiveKind{"32"}, {}, {}, {}, {}, {}},
                {"Q", PrimitiveKind{}, {}, {}, {}, {}, {}}};
  root.globals = {{"C", "1", doc, {"y", 3, 4}}, {"D", {}, {}, {}}, {"H", "Web.Sub", {}, {}, {"Web", "Sub"}}};
  root.macros = {{"@m", {param}, doc, {"z", 5, 6}}};
  ModuleSummary inner;
  inner.name = "Inner";
  inner.usings = {{2, {"A", "B"}}};
  inner.computed_names = true;
  root.submodules = {inner, ModuleSummary{}};
  root.usings = {{0, {"LinearAlgebra"}}};
  root.imported_names = {"x", "y"};
  root.imports = {{"y", "x", 2, {"A"}, {"src/Rich.jl", 3, 4}}, {"@m", "@m", 0, {}, {}}};
  // `ä` takes two bytes in UTF-8, so a length that counted characters would break the round trip
  // here.
  summary.files = {"src/Rich.jl", "src/ä.jl"};
  summary.includes = {{"src/Rich.jl", {}}, {"src/ä.jl", {"Inner", "Deeper"}}};
  // The parse error count of 2^40 does not fit in 32 bits, so it survives only if it is written
  // and read as a wider integer.
  summary.issues = {MissingEntry{"src/x.jl"}, ReadFailed{"src/y.jl", "Permission denied"},
                    AlreadyIncluded{"src/Rich.jl"}, UnresolvedInclude{"joinpath(a, b)", "src/Rich.jl"},
                    ParseErrors{"src/z.jl", uint64_t{1} << 40}};
  summary.computed_files = {"src/dyn/a.jl", "src/dyn/ä.jl"};
  summary.dynamic_modules = {{}, {"Inner", "Deeper"}};
  ModuleSummary extension;
  extension.name = "RichExt";
  extension.location = {"ext/RichExt.jl", 0, 3};
  extension.functions = {{"f", std::vector<std::string>{"Rich"}, {method}, {}}};
  extension.submodules = {inner};
  summary.extensions = {extension, ModuleSummary{}};
  return summary;
}

TEST(CacheEncoding, RoundTripsEveryVariant) {
  PackageSummary summary = rich_summary();
  std::string bytes = encoded(summary);
  std::optional<DecodedCacheFile> decoded = decode_cache_file(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->format, CACHE_FORMAT);
  EXPECT_EQ(decoded->stamp, cache_stamp());
  EXPECT_EQ(decoded->summary, summary);
  // Trailing bytes are not looked at.
  decoded = decode_cache_file(bytes + "junk\xff");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->summary, summary);
}

TEST(CacheEncoding, RoundTripsTheCorpusPackages) {
  fs::path corpus = fs::path(QUELM_SHARED_DIR) / "corpus";
  if (!fs::exists(corpus)) GTEST_SKIP() << corpus_location();
  for (auto [dir, name] : {std::pair{"Flux.jl", "Flux"}, std::pair{"Pkg.jl", "Pkg"}}) {
    PackageSummary summary = harvest_package(corpus / dir, name);
    // An empty harvest would round-trip without testing much, so the test stops if no file was
    // recorded.
    ASSERT_FALSE(summary.files.empty()) << name;
    std::optional<DecodedCacheFile> decoded = decode_cache_file(encoded(summary));
    ASSERT_TRUE(decoded) << name;
    EXPECT_TRUE(decoded->summary == summary) << name;
  }
}

TEST(CacheEncoding, EveryProperPrefixIsRejected) {
  std::string bytes = encoded(rich_summary());
  // Runs from the empty input to one byte short of the full length. Even the last byte belongs to
  // a required field, so no cut may pass as a complete file.
  for (size_t size = 0; size < bytes.size(); ++size)
    EXPECT_FALSE(decode_cache_file(std::string_view(bytes).substr(0, size))) << size;
}

// A header of another format or stamp still decodes: the reader of the cache
// compares them.
TEST(CacheEncoding, HeaderIsDecodedAsGeneralValues) {
  std::string body(EMPTY_BODY, '\0');
  std::optional<DecodedCacheFile> decoded = decode_cache_file(bytes_of("07 03 61 62 63") + body);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->format, 7u);
  EXPECT_EQ(decoded->stamp, "abc");
}

TEST(CacheEncoding, MalformedInputs) {
  // Keeps the stamp's length byte and the stamp, so that a case can put its own encoding of the
  // format in front.
  std::string stamp = header().substr(1);
  std::string body(EMPTY_BODY, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    // True also for unusual but legal bytes, such as 85 00, which is 5 in a longer form.
    bool decodes;
  };
  // The fifth byte of a 32-bit integer supplies bits 28 to 31, so 0F is its largest value and 10
  // would be bit 32. The tenth byte of a 64-bit length supplies only bit 63, so 02 is too large.
  // Those cases use `body.substr(1)` because the long length takes the place of the package name's
  // single zero. In the count of functions, the final 20 is 32 shifted by 35 bits, which makes
  // 2^40, far more entries than the remaining bytes can hold.
  const Case cases[] = {
      {"empty input", "", false},
      {"format in a longer form", bytes_of("85 00") + stamp + body, true},
      {"32-bit fifth byte 0x0F", bytes_of("80 80 80 80 0F") + stamp + body, true},
      {"32-bit fifth byte 0x10", bytes_of("80 80 80 80 10") + stamp + body, false},
      {"32-bit of six bytes", bytes_of("80 80 80 80 80 00") + stamp + body, false},
      {"length of ten bytes, tenth 0x00", header() + bytes_of("80 80 80 80 80 80 80 80 80 00") + body.substr(1), true},
      {"length of ten bytes, tenth 0x02", header() + bytes_of("80 80 80 80 80 80 80 80 80 02") + body.substr(1), false},
      {"length of eleven bytes", header() + bytes_of("80 80 80 80 80 80 80 80 80 80 00") + body.substr(1), false},
      {"input ends inside an integer", header() + bytes_of("80"), false},
      {"text past the end", header() + bytes_of("05 61 62"), false},
      {"text not UTF-8", header() + bytes_of("01 FF") + body.substr(1), false},
      {"bool byte 02", empty_with(2, 1, "02"), false},
      {"option byte 02", empty_with(6, 1, "02"), false},
      {"type kind 3", empty_with(ROOT_TYPES, 1, "01 00 03"), false},
      {"type kind 2", empty_with(ROOT_TYPES, 1, "01 00 02 00 00 00 00 00 00 00 00"), true},
      {"type expression 6", empty_with(ROOT_TYPES, 1, "01 00 01 00 01 06 00 00 00 00 00 00"), false},
      {"harvest issue 5", empty_with(20, 1, "01 05 00"), false},
      {"harvest issue 4", empty_with(20, 1, "01 04 00 00"), true},
      {"dynamic code byte 02", empty_with(17, 1, "02"), false},
      {"export public 2", empty_with(7, 1, "01 00 02 00 00 00"), false},
      {"export public 1 in two bytes", empty_with(7, 1, "01 00 81 00 00 00 00"), true},
      {"2^40 functions in a short input", empty_with(8, 1, "80 80 80 80 80 20") + std::string(100, '\0'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_cache_file(c.bytes).has_value(), c.decodes) << c.what;
}

// Offsets 18 and 19 are the counts of files and includes, so the replacement supplies both. The
// later entry wins whole; the two module lists are not joined.
TEST(CacheEncoding, RepeatedIncludeKeyReplacesTheEarlier) {
  // files: none; includes: two entries for "a", the second with module M.
  std::string bytes = empty_with(18, 2, "00 02 01 61 00 01 61 01 01 4D");
  std::optional<DecodedCacheFile> decoded = decode_cache_file(bytes);
  ASSERT_TRUE(decoded);
  using Includes = std::map<fs::path, std::vector<std::string>>;
  EXPECT_EQ(decoded->summary.includes, (Includes{{"a", {"M"}}}));
}

// FF occurs in no UTF-8 text, and C3 announces a second byte that does not come. The decoder
// rejects such text as well, so writing it would leave a file that cannot be read back.
TEST(CacheEncoding, RefusesTextThatIsNotUtf8) {
  PackageSummary with_path;
  with_path.files = {fs::path("src/\xff.jl")};
  EXPECT_FALSE(encode_cache_file(with_path));
  PackageSummary with_location;
  with_location.root.location.path = "\xc3";
  EXPECT_FALSE(encode_cache_file(with_location));
  PackageSummary with_doc;
  with_doc.root.doc = SummaryDocstring{"\xff", {}};
  EXPECT_FALSE(encode_cache_file(with_doc));
}

// A chain of `depth` submodules below the root, as bytes: every module is
// its name, flag, location, docstring and five empty lists, then its
// submodules, then three empty lists and its dynamic code flag.
std::string nested_modules(size_t depth) {
  // Submodules lie in the middle of a module's fields, so the heads come first, from the outside
  // in, and the tails follow after the innermost module. Depth 0 gives 1 + 12 + 5 + 6 = 24 bytes,
  // the same as EMPTY_BODY.
  std::string module_head(11, '\0');
  std::string out = header() + std::string(1, '\0');
  for (size_t i = 0; i < depth; ++i) out += module_head + bytes_of("01");
  out += module_head + bytes_of("00");
  // Each module's usings, imported names, imports and its two flags.
  for (size_t i = 0; i <= depth; ++i) out += std::string(5, '\0');
  // The package's files, includes, issues, computed files, dynamic modules
  // and extensions.
  return out + std::string(6, '\0');
}

// `depth` levels of type expressions: Curly of Curly ... of a Name, each
// with no arguments, as a root type's supertype.
std::string nested_types(size_t depth) {
  // Each 01 opens an applied type whose target comes next, 00 00 is a path without parts, and the
  // closing zeros are the argument counts. Depth 3 gives 01 01 00 00 00 00.
  std::string chain;
  for (size_t i = 1; i < depth; ++i) chain += bytes_of("01");
  chain += bytes_of("00 00");
  for (size_t i = 1; i < depth; ++i) chain += bytes_of("00");
  std::string body(EMPTY_BODY, '\0');
  body.replace(ROOT_TYPES, 1, bytes_of("01 00 01 00 01") + chain + std::string(5, '\0'));
  return header() + body;
}

// The two depths count differently: the root module is depth 0, so the limit allows that many
// modules below it, while a lone type expression is already depth 1.
TEST(CacheEncoding, NestingBeyondTheLimitIsRefusedBothWays) {
  EXPECT_TRUE(decode_cache_file(nested_modules(MAX_CACHE_NESTING)));
  EXPECT_FALSE(decode_cache_file(nested_modules(MAX_CACHE_NESTING + 1)));
  EXPECT_TRUE(decode_cache_file(nested_types(MAX_CACHE_NESTING)));
  EXPECT_FALSE(decode_cache_file(nested_types(MAX_CACHE_NESTING + 1)));

  // The encoder writes what the decoder reads back, and refuses the rest.
  auto summary_of_depth = [](size_t depth) {
    PackageSummary summary;
    for (size_t i = 0; i < depth; ++i) {
      ModuleSummary outer;
      // Builds from the inside out: the root so far becomes the only child of a new root. Moving
      // it avoids copying the whole chain at each level.
      outer.submodules.push_back(std::move(summary.root));
      summary.root = std::move(outer);
    }
    return summary;
  };
  PackageSummary deepest = summary_of_depth(MAX_CACHE_NESTING);
  EXPECT_EQ(encoded(deepest), nested_modules(MAX_CACHE_NESTING));
  EXPECT_FALSE(encode_cache_file(summary_of_depth(MAX_CACHE_NESTING + 1)));

  auto type_of_depth = [](size_t depth) {
    TypeExpr type{TypePath{}};
    for (size_t i = 1; i < depth; ++i) type = TypeExpr{TypeApplied{std::move(type), {}}};
    PackageSummary summary;
    summary.root.types.push_back({"", AbstractKind{}, {}, std::move(type), {}, std::nullopt, {}});
    return summary;
  };
  // Equality with the hand-built bytes shows that the encoder accepts the deepest chain the
  // decoder accepts, with no level lost between them.
  EXPECT_EQ(encoded(type_of_depth(MAX_CACHE_NESTING)), nested_types(MAX_CACHE_NESTING));
  EXPECT_FALSE(encode_cache_file(type_of_depth(MAX_CACHE_NESTING + 1)));
}

}  // namespace
}  // namespace quelm::env
