/*
 * Checks the exact text render_diagnostics gives in its JSON, concise and pretty forms. Each test
 * builds diagnostics by hand and supplies file contents through an in-memory loader, so no file is
 * read from disk. Since the loader can also refuse a path, the tests cover the shortened output
 * for a diagnostic whose text cannot be had. The colour test compares styled output, stripped of
 * its escapes, with the plain one.
 */
#include "linter/render.hpp"

#include <gtest/gtest.h>

namespace quelm::linter {
namespace {

// Severity stays as Diagnostic::make sets it, so a test that needs another assigns it afterwards.
// A nullopt path stands for a diagnostic without a file.
Diagnostic diagnostic_at(std::string_view rule, uint32_t start, uint32_t end, std::string body,
                         std::optional<std::filesystem::path> path) {
  Diagnostic diagnostic = Diagnostic::make(rule, start, end, std::move(body));
  diagnostic.path = std::move(path);
  return diagnostic;
}

// Every file reads as the text given for it; other paths cannot be read.
SourceLoader sources(std::map<std::string, std::string> texts) {
  // The map is moved into the closure, so the loader owns its texts and stays usable after this
  // function returns.
  return [texts = std::move(texts)](const std::optional<std::filesystem::path>& path) -> std::optional<std::string> {
    if (!path) return std::nullopt;
    auto it = texts.find(path->native());
    if (it == texts.end()) return std::nullopt;
    return it->second;
  };
}

// The text with its colour sequences (ESC "[" digits and ";" "m") taken out.
std::string without_colours(std::string_view styled) {
  std::string plain;
  for (size_t i = 0; i < styled.size(); ++i) {
    // compare clamps at the end of the text, so an ESC in last place simply fails to match instead
    // of reading past it.
    if (styled.compare(i, 2, "\x1b[") == 0) {
      size_t end = styled.find_first_not_of("0123456789;", i + 2);
      if (end != std::string_view::npos && styled[end] == 'm') {
        // Lands on the "m"; the loop's ++i then steps past it. For ESC "[1;31mx", i goes from 0 to
        // 6 and the next byte looked at is the "x" at 7.
        i = end;
        continue;
      }
    }
    // An unfinished sequence is copied like other text, so it would show up as a difference in the
    // comparison.
    plain += styled[i];
  }
  return plain;
}

std::string render(std::span<const Diagnostic> diagnostics, RenderFormat format, const SourceLoader& loader,
                   bool links = false) {
  // Colour is off for every call made through this helper.
  return render_diagnostics(diagnostics, RenderOptions{format, false, links}, loader);
}

TEST(LintRender, NoDiagnostics) {
  EXPECT_EQ(render({}, RenderFormat::Json, sources({})), "[]");
  EXPECT_EQ(render({}, RenderFormat::Concise, sources({})), "");
  EXPECT_EQ(render({}, RenderFormat::Pretty, sources({})), "");
}

TEST(LintRender, JsonByteForByte) {
  std::vector<Diagnostic> list;
  list.push_back(diagnostic_at("unused-binding", 4, 5, "`x` is \"unused\"", "a.jl"));
  // The reference points into the vector, and a later push_back may reallocate it, so every use of
  // it comes before the next diagnostic is added.
  Diagnostic& fixed = list.emplace_back(diagnostic_at("parse-error", 0, 2, "bad", std::nullopt));
  fixed.severity = Severity::Error;
  fixed.message.suggestion = "do this";
  fixed.fixes.push_back(Fix{"Replace `==`", "===", 0, 2, Applicability::Unsafe});
  // A path that is not valid UTF-8 keeps its valid bytes.
  list.push_back(diagnostic_at("unused-binding", 0, 0, "b", std::filesystem::path("d\xff/b.jl")));
  // The loader knows no file at all: JSON reports byte offsets, which need no source text. The
  // invalid path byte comes out as the replacement character.
  EXPECT_EQ(render(list, RenderFormat::Json, sources({})), R"([
  {
    "rule": "unused-binding",
    "severity": "warning",
    "path": "a.jl",
    "range": {
      "start": 4,
      "end": 5
    },
    "message": {
      "name": "unused-binding",
      "body": "`x` is \"unused\"",
      "suggestion": null
    },
    "fixes": []
  },
  {
    "rule": "parse-error",
    "severity": "error",
    "path": null,
    "range": {
      "start": 0,
      "end": 2
    },
    "message": {
      "name": "parse-error",
      "body": "bad",
      "suggestion": "do this"
    },
    "fixes": [
      {
        "description": "Replace `==`",
        "content": "===",
        "start": 0,
        "end": 2,
        "applicability": "unsafe"
      }
    ]
  },
  {
    "rule": "unused-binding",
    "severity": "warning",
    "path": "d�/b.jl",
    "range": {
      "start": 0,
      "end": 0
    },
    "message": {
      "name": "unused-binding",
      "body": "b",
      "suggestion": null
    },
    "fixes": []
  }
])");
}

TEST(LintRender, ConciseKeepsInputOrderAndDegradesWithoutText) {
  std::vector<Diagnostic> list;
  // Columns count characters, not bytes. Byte 11 is the x on the second line, which starts at byte
  // 6; the ä before it takes two bytes but one column, so the position is 2:5 and not 2:6.
  list.push_back(diagnostic_at("unused-binding", 11, 12, "in b", "b.jl"));
  list.push_back(diagnostic_at("unused-binding", 0, 1, "in a", "a.jl"));
  // Neither this file nor the missing path below yields a text, so no line can be worked out and
  // the position falls back to 0:0.
  list.push_back(diagnostic_at("unused-binding", 3, 4, "unreadable", "gone.jl"));
  list.push_back(diagnostic_at("unused-binding", 0, 1, "no path", std::nullopt));
  list[1].severity = Severity::Hint;
  EXPECT_EQ(render(list, RenderFormat::Concise, sources({{"a.jl", "x = 1\n"}, {"b.jl", "y = 1\nä = x\n"}})),
            "b.jl:2:5: warning[unused-binding] in b\n"
            "a.jl:1:1: hint[unused-binding] in a\n"
            "gone.jl:0:0: warning[unused-binding] unreadable\n"
            "<stdin>:0:0: warning[unused-binding] no path\n");
}

TEST(LintRender, PrettyGroupsByPathWithHelpLines) {
  std::vector<Diagnostic> list;
  list.push_back(diagnostic_at("unused-binding", 0, 1, "in b", "b.jl"));
  list.push_back(diagnostic_at("unused-binding", 4, 5, "second in a", "a.jl"));
  list.push_back(diagnostic_at("unused-binding", 0, 1, "first in a", "a.jl"));
  list.push_back(diagnostic_at("parse-error", 0, 1, "unreadable", "gone.jl"));
  list[1].message.suggestion = "remove it";
  list[1].fixes.push_back(Fix{"Remove `y`", "", 4, 5, Applicability::Safe});
  list[1].fixes.push_back(Fix{"Rename `y`", "_y", 4, 5, Applicability::Unsafe});
  // Input order is b.jl, a.jl at 4, a.jl at 0; output goes by path and then by start. Help lines
  // run suggestion, fixes in their given order, link. The unreadable file shrinks to one line with
  // no position and no link, although links are on.
  std::string out = render(list, RenderFormat::Pretty, sources({{"a.jl", "x = y\n"}, {"b.jl", "z\n"}}), true);
  std::string link = rule_documentation_link("unused-binding");
  EXPECT_EQ(out,
            "warning: unused-binding\n"
            " --> a.jl:1:1\n"
            "  |\n"
            "1 | x = y\n"
            "  | ^ first in a\n"
            "  |\n"
            "\n"
            "  = help: for further information visit " +
                link +
                "\n"
                "warning: unused-binding\n"
                " --> a.jl:1:5\n"
                "  |\n"
                "1 | x = y\n"
                "  |     ^ second in a\n"
                "  |\n"
                "\n"
                "  = help: remove it\n"
                "  = help: Remove `y` (safe fix)\n"
                "  = help: Rename `y` (unsafe fix, requires `--unsafe-fixes`)\n"
                "  = help: for further information visit " +
                link +
                "\n"
                "warning: unused-binding\n"
                " --> b.jl:1:1\n"
                "  |\n"
                "1 | z\n"
                "  | ^ in b\n"
                "  |\n"
                "\n"
                "  = help: for further information visit " +
                link +
                "\n"
                "gone.jl: warning[parse-error] unreadable\n");
  EXPECT_TRUE(link.ends_with("#unused-binding")) << link;
}

TEST(LintRender, StyledPrettyIsPlainWithColours) {
  std::vector<Diagnostic> list;
  // Bytes 4 to 9 cover "[1,", the newline and "2", so the range crosses a line break.
  list.push_back(diagnostic_at("unused-binding", 4, 9, "over lines", "a.jl"));
  SourceLoader loader = sources({{"a.jl", "x = [1,\n2]\n"}});
  std::string plain = render_diagnostics(list, RenderOptions{RenderFormat::Pretty, false, false}, loader);
  std::string styled = render_diagnostics(list, RenderOptions{RenderFormat::Pretty, true, false}, loader);
  // Without this check, a renderer that ignored the colour option would pass the comparison below.
  EXPECT_NE(plain, styled);
  EXPECT_EQ(without_colours(styled), plain);
}

}  // namespace
}  // namespace quelm::linter
