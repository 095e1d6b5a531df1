#pragma once
// A monorepo written for a run: a root package `Mono` and members under
// `lib/`, the first three listed in the root's `[sources]`, the others
// found by their place. `lib/MonoBase` declares the trait function
// `traitof` in `src/utils.jl`; every other member `Mem01` .. takes it in
// with `import MonoBase: traitof`, gives it a method per source file,
// exports its own functions and re-exports `traitof`, `helper` (MonoBase's),
// `inner<i>` (its sub-module `Inner`'s, which uses its parent with
// `using ..Mem<i>`) and `SVector` of a package outside the workspace, which
// it and the two members before it, which it uses, load. Each member's
// `test/` holds three scripts (`runtests.jl` includes the two others) whose
// top-level code `using`s 3 to 5 members and calls their functions.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace quelm::bench::monorepo {

constexpr int FUNCTIONS_PER_MEMBER = 24;
constexpr int CALLS_PER_SCRIPT = 40;

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

inline std::string member_name(int i) { return i == 0 ? "MonoBase" : fmt::format("Mem{:02}", i); }
inline std::string uuid_of(int i) { return fmt::format("00000000-0000-4000-8000-{:012x}", 0xabc000 + i); }
// The k-th function of member i.
inline std::string function_name(int i, int k) { return fmt::format("m{}_f{}", i, k); }
// How many source files member i has besides its entry and `Inner.jl`: 1 to 4.
inline int part_count(int i) { return 1 + i % 4; }

inline void write_base(const std::filesystem::path& dir) {
  write_text(dir / "Project.toml", fmt::format("name = \"MonoBase\"\nuuid = \"{}\"\n", uuid_of(0)));
  write_text(dir / "src/MonoBase.jl",
             "module MonoBase\nexport traitof, helper, Shape, area\ninclude(\"utils.jl\")\ninclude(\"shapes.jl\")\n"
             "end\n");
  write_text(dir / "src/utils.jl",
             "\"The trait of a type.\"\nfunction traitof end\ntraitof(::Type) = :none\nhelper(x) = x + 1\n");
  write_text(dir / "src/shapes.jl", "abstract type Shape end\narea(s::Shape) = 0.0\n");
}

inline void write_member(const std::filesystem::path& dir, int i, int members) {
  std::string name = member_name(i);
  std::string sources = i % 2 == 1 ? "\n[sources]\nMonoBase = {path = \"../MonoBase\"}\n" : "";
  write_text(dir / "Project.toml", fmt::format("name = \"{}\"\nuuid = \"{}\"\n\n[deps]\nMonoBase = \"{}\"\n{}", name,
                                               uuid_of(i), uuid_of(0), sources));
  int parts = part_count(i);
  std::string exports = fmt::format("run{}, T{}, traitof, helper, inner{}, SVector", i, i, i);
  for (int k = 0; k < FUNCTIONS_PER_MEMBER; ++k) exports += ", " + function_name(i, k);
  std::string uses = "MonoBase, StaticArrays";
  for (int before = i - 1; before >= std::max(1, i - 2); --before) uses += ", " + member_name(before);
  std::string entry = fmt::format("module {}\nusing {}\nimport MonoBase: traitof\nexport {}\n", name, uses, exports);
  for (int p = 0; p < parts; ++p) entry += fmt::format("include(\"part{}.jl\")\n", p);
  write_text(dir / "src" / (name + ".jl"), entry + "include(\"Inner.jl\")\nusing .Inner\nend\n");
  for (int p = 0; p < parts; ++p) {
    std::string text = fmt::format(
        "struct T{0}_{1} <: Shape\n    x::Int\nend\ntraitof(::Type{{T{0}_{1}}}) = :t{1}\n"
        "g{0}_{1}(x) = helper(x) + area(T{0}_{1}(x))\n",
        i, p);
    for (int k = p; k < FUNCTIONS_PER_MEMBER; k += parts)
      text += fmt::format("{}(x) = g{}_{}(x) * {}\n", function_name(i, k), i, p, k + 1);
    if (p == 0)
      text += fmt::format("const T{0} = T{0}_0\nrun{0}(x) = {1}(x) + traitof(T{0})\n", i, function_name(i, 0));
    write_text(dir / "src" / fmt::format("part{}.jl", p), text);
  }
  write_text(dir / "src/Inner.jl",
             fmt::format("module Inner\nusing ..{0}\nexport inner{1}\ninner{1}(x) = run{1}(x) * 2\nend\n", name, i));
  // The member itself and 2 to 4 others, MonoBase among them for some.
  std::vector<int> used{i};
  for (int d = 1; d <= 2 + i % 3; ++d)
    if (std::find(used.begin(), used.end(), (i + d) % members) == used.end()) used.push_back((i + d) % members);
  const char* scripts[] = {"runtests.jl", "t1.jl", "t2.jl"};
  for (int t = 0; t < 3; ++t) {
    std::string text = "using Test\nusing ";
    for (size_t u = 0; u < used.size(); ++u) text += (u ? ", " : "") + member_name(used[u]);
    text += fmt::format("\n@test run{0}(1) > 0\n@test traitof(T{0}) == :t0\n@test helper(2) == 3\n", i);
    for (int c = 0; c < CALLS_PER_SCRIPT; ++c) {
      int j = used[(c + t) % used.size()];
      if (j == 0) {
        text += fmt::format("y{0} = helper({0}) * 2\n@test traitof(typeof(y{0})) == :none\n", c);
        continue;
      }
      int k = (c * 7 + t) % FUNCTIONS_PER_MEMBER;
      text += fmt::format("x{0} = {1}({0}) + inner{2}({0})\n@test {3}(x{0}) isa Number\nv{0} = SVector(x{0})\n", c,
                          function_name(j, k), j, function_name(j, (k + 1) % FUNCTIONS_PER_MEMBER));
    }
    if (t == 0) text += "include(\"t1.jl\")\ninclude(\"t2.jl\")\n";
    write_text(dir / "test" / scripts[t], text);
  }
}

// The whole monorepo below `root`; `members` counts MonoBase, at least 3.
inline void write_monorepo(const std::filesystem::path& root, int members) {
  std::string deps, sources;
  for (int i = 0; i < members; ++i) {
    deps += fmt::format("{} = \"{}\"\n", member_name(i), uuid_of(i));
    if (i < 3) sources += fmt::format("{0} = {{path = \"lib/{0}\"}}\n", member_name(i));
  }
  write_text(root / "Project.toml",
             fmt::format("name = \"Mono\"\nuuid = \"{}\"\n\n[deps]\n{}\n[sources]\n{}", uuid_of(999), deps, sources));
  write_text(root / "src/Mono.jl",
             "module Mono\nusing MonoBase, Mem01, Mem02\nexport everything\n"
             "everything() = run1(1) + run2(2) + traitof(Int)\nend\n");
  write_text(root / "test/runtests.jl",
             "using Test, Mono, MonoBase\n@test everything() > 0\n@test traitof(Int) == :none\n");
  write_base(root / "lib/MonoBase");
  for (int i = 1; i < members; ++i) write_member(root / "lib" / member_name(i), i, members);
}

}  // namespace quelm::bench::monorepo
