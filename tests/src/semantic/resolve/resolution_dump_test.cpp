/*
 * Checks the text form of name resolutions, first as a dump of a whole file's references and then
 * one resolution at a time. The first test gets its kinds by resolving real source, the second
 * builds by hand the four kinds which that source does not produce.
 */
#include "semantic/resolution_dump.hpp"

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "src/semantic/test_library.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

TEST(ResolutionDump, OneLinePerReferenceWithEachPayloadForm) {
  Library library;
  library.add("Base", "export sin");
  library.add("Dep", "export shared");
  ModuleSummary root = package("Pkg", "inside() = 1\nimport X: imp\nmodule Sub\nend");
  const std::string_view text = "using Dep\nf(x) = x + sin + shared + inside + imp + gone\n@time 1\n";
  SemanticModel model = build_semantic_model(syntax::parse_source(text).root);
  // The file stands in Pkg's module Sub, so `imp`, which the root imports, is as much out of reach
  // as `inside`.
  ResolveContext context{model, library, ModulePath{Name("Sub")}, &root, "Pkg", std::nullopt};
  // Definitions are bindings, not references; `inside` is the root's, not Sub's: the own form looks only in the file's
  // module.
  EXPECT_EQ(dump_reference_resolutions(context),
            "x 17 -> Binding 2\n"
            "sin 21 -> BuiltinExport Base sin\n"
            "shared 27 -> UsingExport Dep shared\n"
            "inside 36 -> Unresolved\n"
            "imp 45 -> Unresolved\n"
            "gone 51 -> Unresolved\n"
            "@time 57 -> Unresolved\n");
}

Resolution made(ResolutionKind kind, std::string name = {}, ModulePath path = {}) {
  Resolution resolution;
  resolution.kind = kind;
  resolution.name = std::move(name);
  resolution.module_path = std::move(path);
  return resolution;
}

TEST(ResolutionDump, TextsOfTheRemainingKinds) {
  EXPECT_EQ(resolution_text(made(ResolutionKind::ModuleGlobal, "g", {Name("A"), Name("B")})), "ModuleGlobal g in A.B");
  // An empty module path, the package's top, prints as `-`.
  EXPECT_EQ(resolution_text(made(ResolutionKind::ModuleGlobal, "g")), "ModuleGlobal g in -");
  EXPECT_EQ(resolution_text(made(ResolutionKind::ModuleImportedName, "i")), "ModuleImportedName i");
  EXPECT_EQ(resolution_text(made(ResolutionKind::HostModuleGlobal, "h")), "HostModuleGlobal h");
  EXPECT_EQ(resolution_text(made(ResolutionKind::Undetermined)), "Undetermined");
}

}  // namespace
}  // namespace quelm::semantic
