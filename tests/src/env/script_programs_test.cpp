/*
 * Checks how build_script_program follows `include` calls from an entry file and gathers the
 * names, uses and aliases of each module it meets. MemoryScripts stands in for the disk: a test
 * adds its files first, the walk then asks for them by path, and `describe` turns the resulting
 * program into lines that are compared as a whole. Further cases cover what makes a program
 * incomplete, such as missing files and include cycles. A last test runs a chain of 5000 files on
 * a small stack.
 */
#include "env/script_programs.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "semantic/script_file.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using semantic::HostPath;
using semantic::ScriptProgram;

// Files under /p with their models; a file given without text is known
// but could not be read.
class MemoryScripts final : public ScriptFileSource {
 public:
  // A null `text` stores a null model under the path. Adding the same name again replaces the
  // earlier file.
  void add(const std::string& name, const std::string* text) {
    fs::path path = fs::path("/p") / name;
    files_[path] =
        text ? std::make_shared<const semantic::ScriptFile>(semantic::script_file_from_text(path, *text)) : nullptr;
  }
  // Unknown and unreadable files both come back as null, so the walk can't tell them apart. The
  // lookup goes by the path as given, under `/p`.
  std::shared_ptr<const semantic::ScriptFile> script_file(const fs::path& path) const override {
    auto found = files_.find(path);
    return found == files_.end() ? nullptr : found->second;
  }

 private:
  std::map<fs::path, std::shared_ptr<const semantic::ScriptFile>> files_;
};

std::string dotted(const HostPath& path) {
  // The empty path is the top level, outside any module.
  if (path.empty()) return "-";
  std::string text;
  for (const std::string& name : path) text += (text.empty() ? "" : ".") + name;
  return text;
}

// The program as lines: the flag, each file at each module path, then each
// module's names and uses.
std::vector<std::string> describe(const ScriptProgram& program) {
  std::vector<std::string> lines{program.incomplete ? "incomplete" : "complete"};
  for (const auto& [path, module_paths] : program.file_module_paths) {
    for (const HostPath& module_path : module_paths) {
      lines.push_back("file " + path.lexically_relative("/p").string() + " in " + dotted(module_path));
    }
  }
  for (const auto& [path, module] : program.modules) {
    std::string line = "module " + dotted(path) + ":";
    for (const std::string& name : module.names) line += " " + name;
    for (const semantic::UsingSummary& use : module.usings) {
      // One dot per level: `using ..Y` has level 2 and path `Y`, and prints as it was written.
      line += " using " + std::string(use.relative_level, '.') + dotted(use.path);
    }
    for (const semantic::AliasSummary& alias : module.aliases)
      line += " alias " + alias.name + "=" + dotted(alias.path);
    lines.push_back(line);
  }
  return lines;
}

struct FileText {
  std::string name;
  std::optional<std::string> text;  // none: known but unreadable
};

// `files` must not be empty, since the test takes its front as the entry.
struct WalkCase {
  const char* what;
  std::vector<FileText> files;  // the first is the entry point
  std::vector<std::string> expected;
};

TEST(ScriptProgram, WalksIncludesPerModulePath) {
  // In the first case `a.jl` is included three times but listed twice, once for A and once for the
  // top level, and the program stays complete. Repeating an include is thus harmless; only meeting
  // a file again while it is still being walked, as in the cycle case, sets the flag, and `y`
  // after that include is still collected. In the last case the include path is computed, so
  // `b.jl` isn't followed or listed.
  const WalkCase cases[] = {
      {"one file under two module paths is walked once per path",
       {{"main.jl", "module A\ninclude(\"a.jl\")\nend\ninclude(\"a.jl\")\ninclude(\"a.jl\")\n"},
        {"a.jl", "using Dep\nf() = 1\n"}},
       {"complete", "file a.jl in -", "file a.jl in A", "file main.jl in -", "module -: A Dep f using Dep",
        "module A: Dep f using Dep"}},
      {"uses in the order the program runs them, nested modules joined",
       {{"main.jl", "using X\nmodule B\ninclude(\"b.jl\")\nend\nusing ..Y\n"},
        {"b.jl", "module C\nusing Z\nmacro m() end\nend\n"}},
       {"complete", "file b.jl in B", "file main.jl in -", "module -: B X Y using X using ..Y", "module B: C",
        "module B.C: @m Z using Z"}},
      {"module aliases join the module of the file that writes them",
       {{"main.jl", "const HT = WebPkg\ninclude(\"a.jl\")\nmodule B\ninclude(\"a.jl\")\nend\n"},
        {"a.jl", "const S = HT.Streams\nconst n = 1\n"}},
       {"complete", "file a.jl in -", "file a.jl in B", "file main.jl in -",
        "module -: B HT S n alias HT=WebPkg alias S=HT.Streams", "module B: S n alias S=HT.Streams"}},
      {"an include cycle is followed once and marks the program",
       {{"a.jl", "include(\"b.jl\")\nx = 1\n"}, {"b.jl", "include(\"a.jl\")\ny = 2\n"}},
       {"incomplete", "file a.jl in -", "file b.jl in -", "module -: x y"}},
      {"a missing file is listed and marks the program",
       {{"main.jl", "include(\"sub/../gone.jl\")\nz = 0\n"}},
       {"incomplete", "file gone.jl in -", "file main.jl in -", "module -: z"}},
      {"an entry point without text", {{"main.jl", std::nullopt}}, {"incomplete", "file main.jl in -"}},
      {"a file whose own model may miss names",
       {{"main.jl", "include(\"a.jl\")\n"}, {"a.jl", "include(joinpath(@__DIR__, \"b.jl\"))\n"}},
       {"incomplete", "file a.jl in -", "file main.jl in -"}},
  };
  for (const WalkCase& c : cases) {
    MemoryScripts scripts;
    // Points into `cases`, which outlives the call; a file without text becomes the null that
    // `add` expects.
    for (const FileText& file : c.files) scripts.add(file.name, file.text ? &*file.text : nullptr);
    ScriptProgram program = build_script_program(fs::path("/p") / c.files.front().name, scripts);
    EXPECT_EQ(describe(program), c.expected) << c.what;
    EXPECT_EQ(program.entry, fs::path("/p") / c.files.front().name) << c.what;
  }
}

// Each file includes the next: the walk keeps its own stack, so a long chain
// ends normally even on a small thread stack.
TEST(ScriptProgram, LongIncludeChain) {
  constexpr int LENGTH = 5000;
  // 256 * 1024 = 262144 bytes.
  constexpr size_t SMALL_STACK = size_t{256} << 10;
  MemoryScripts scripts;
  // The files are built apart from the small stack, so that only the walk has to fit into it.
  run_with_large_stack([&] {
    for (int i = 0; i < LENGTH; ++i) {
      // f0 includes f1 and so on up to f4999, which includes f5000, a file that is never added.
      std::string text = fmt::format("include(\"f{}.jl\")\n", i + 1);
      scripts.add(fmt::format("f{}.jl", i), &text);
    }
  });
  ScriptProgram program;
  // The second argument sets the stack size, which makes it a small one here in spite of the
  // function's name.
  run_with_large_stack([&] { program = build_script_program("/p/f0.jl", scripts); }, SMALL_STACK);
  // The 5000 files added and the missing f5000, which is listed as well.
  EXPECT_EQ(program.file_module_paths.size(), size_t{LENGTH + 1});
  EXPECT_TRUE(program.incomplete);  // the last include names no known file
}

}  // namespace
}  // namespace quelm::env
