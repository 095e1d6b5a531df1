// Project and manifest files of a folder, environment file names, the
// readers, and the Julia versions a project declares, in temporary trees.

#include "env/environment_files.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "env/project_julia_version.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using julia_version::VersionRange;
using testing::TempTree;

// mkfifo does not create folders, so the parents are made first. A FIFO without a writer blocks
// whoever opens it for reading, which makes it a test for code that must look at the file type
// first. A failed ASSERT leaves only this helper, not the test that called it.
void make_fifo(const fs::path& path) {
  fs::create_directories(path.parent_path());
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

std::string name_of(const std::optional<fs::path>& path) { return path ? path->filename().string() : "none"; }

TEST(EnvironmentFiles, ProjectFileOfAFolder) {
  TempTree tree;
  tree.file("both/Project.toml");
  tree.file("both/JuliaProject.toml");
  tree.file("plain/Project.toml");
  // A folder that bears the preferred name has to be passed over in favour of the regular
  // Project.toml beside it.
  fs::create_directories(tree / "folder/JuliaProject.toml");
  tree.file("folder/Project.toml");
  // The link's target is relative to the folder of the link, so it leads from linked/ to plain/.
  tree.link("../plain/Project.toml", "linked/Project.toml");
  make_fifo(tree / "fifo/Project.toml");
  fs::create_directories(tree / "empty");

  EXPECT_EQ(name_of(find_project_file(tree / "both")), "JuliaProject.toml");
  EXPECT_EQ(name_of(find_project_file(tree / "plain")), "Project.toml");
  // Regular files only, links followed.
  EXPECT_EQ(name_of(find_project_file(tree / "folder")), "Project.toml");
  EXPECT_EQ(name_of(find_project_file(tree / "linked")), "Project.toml");
  EXPECT_EQ(name_of(find_project_file(tree / "fifo")), "none");
  EXPECT_EQ(name_of(find_project_file(tree / "empty")), "none");
  EXPECT_EQ(name_of(find_project_file(tree / "missing")), "none");
  // The checks above compare only file names; this one makes sure that the folder is part of the
  // result.
  EXPECT_EQ(find_project_file(tree / "both"), tree / "both/JuliaProject.toml");
}

TEST(EnvironmentFiles, ManifestFileOfAFolder) {
  struct Case {
    std::vector<const char*> files;
    const char* found;
  };
  // JuliaManifest.toml comes before Manifest.toml, and both come before versioned names, even a
  // newer one. Versions compare as numbers: 1.11 beats 1.9, though as text it would sort first,
  // and 2.0 beats 1.99 and 1.100.3. A versioned name needs at least a major and a minor number, so
  // `Manifest-v1.toml` does not count.
  const Case cases[] = {
      {{"Manifest.toml", "JuliaManifest.toml"}, "JuliaManifest.toml"},
      {{"Manifest.toml", "Manifest-v1.11.toml"}, "Manifest.toml"},
      {{"Manifest-v1.9.toml", "Manifest-v1.11.toml"}, "Manifest-v1.11.toml"},
      {{"Manifest-v2.0.toml", "Manifest-v1.99.toml", "Manifest-v+1.100.3.toml"}, "Manifest-v2.0.toml"},
      {{"Manifest-v1.toml", "Manifest-v.toml", "manifest.toml", "Manifest-v1.x.toml"}, "none"},
      {{}, "none"},
  };
  for (const Case& c : cases) {
    TempTree tree;
    fs::create_directories(tree.root());
    for (const char* file : c.files) tree.file(file);
    EXPECT_EQ(name_of(find_manifest_file(tree.root())), c.found) << c.files.size();
  }
  // Versioned names are not tested for being files; plain names are.
  TempTree tree;
  // Both names are folders here: the plain one is passed over and the versioned one is returned,
  // so a caller may get a path that cannot be read as a file.
  fs::create_directories(tree / "Manifest.toml");
  fs::create_directories(tree / "Manifest-v1.10.toml");
  EXPECT_EQ(name_of(find_manifest_file(tree.root())), "Manifest-v1.10.toml");
  // A folder that does not exist gives an empty result, not an exception.
  EXPECT_EQ(find_manifest_file(tree / "missing"), std::nullopt);
}

TEST(EnvironmentFiles, EnvironmentFileNames) {
  struct Case {
    const char* path;
    bool manifest;
    bool environment;
  };
  // clang-format off
  const Case cases[] = {
      {"Manifest.toml",              true,  true},
      {"a/b/JuliaManifest.toml",     true,  true},
      {"Manifest-v1.10.toml",        true,  true},
      {"Manifest-v+1.10.2.toml",     true,  true},
      {"Manifest-v1.toml",           false, false},
      {"Manifest-v.toml",            false, false},
      {"manifest.toml",              false, false},
      {"Manifest-v1.10.toml/..",     false, false},
      {"Manifest-v1.\xff.toml",      false, false},
      {"Project.toml",               false, true},
      {"dir/JuliaProject.toml",      false, true},
      {"project.toml",               false, false},
      {"Project.toml/",              false, false},
      {"",                           false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Only the last component of the path counts, and nothing is looked up on disk.
    // `Manifest-v1.10.toml/..` ends in `..`, and `Project.toml/` has an empty file name, so
    // neither matches.
    EXPECT_EQ(is_manifest_file_name(c.path), c.manifest) << c.path;
    EXPECT_EQ(is_environment_file_name(c.path), c.environment) << c.path;
  }
}

TEST(EnvironmentFiles, ReadersReportThePathAndRefuseWhatIsNoRegularFile) {
  TempTree tree;
  make_fifo(tree / "fifo.toml");
  // The FIFO has no writer, so this call returns only if the reader refuses it before a blocking
  // open.
  Expected<std::string, EnvironmentError> fifo = read_environment_text(tree / "fifo.toml");
  ASSERT_FALSE(fifo);
  EXPECT_EQ(fifo.error().kind, EnvironmentError::Kind::Unreadable);
  EXPECT_EQ(fifo.error().message, "not a regular file");
  EXPECT_EQ(fifo.error().path, tree / "fifo.toml");

  // The first line is valid TOML, but the unclosed `[[deps.A` makes the whole file an error, and
  // that error carries a span.
  fs::path broken = tree.file("Manifest.toml", "julia_version = \"1.10\"\n[[deps.A\n");
  Expected<TomlFile, EnvironmentError> manifest = read_environment_toml(broken);
  ASSERT_FALSE(manifest);
  EXPECT_EQ(manifest.error().kind, EnvironmentError::Kind::InvalidToml);
  EXPECT_EQ(manifest.error().path, broken);
  EXPECT_TRUE(manifest.error().span);

  fs::path good = tree.file("Good.toml", "a = \"b\"\n");
  Expected<TomlFile, EnvironmentError> file = read_environment_toml(good);
  ASSERT_TRUE(file);
  // Lookups have to work in the moved object as well. The text is only 8 bytes long, and a
  // std::string commonly keeps such a short text inside itself, where views into it would not
  // survive the move.
  TomlFile moved = std::move(*file);
  const toml::Entry* entry = moved.document.find(moved.document.root(), "a");
  ASSERT_TRUE(entry);
  EXPECT_EQ(moved.document.string(entry->value), "b");

  // The text is passed in directly, so the path serves only to label the error and need not exist.
  Expected<ProjectToml, EnvironmentError> project = parse_project_toml("dir/Project.toml", "deps = 1\n");
  ASSERT_FALSE(project);
  EXPECT_EQ(project.error().kind, EnvironmentError::Kind::InvalidToml);
  EXPECT_EQ(project.error().path, "dir/Project.toml");
  EXPECT_EQ(project.error().message, "invalid type: integer `1`, expected a map");
  // In `deps = 1` the digit is byte 7, and the end of the span is exclusive.
  EXPECT_EQ(project.error().span, (toml::Span{7, 8}));
}

// Writes a range as `1.6.0..2.0.0`, with the upper bound exclusive. A range without an upper bound
// ends in `none`, and no range at all is just `none`.
std::string range_text(const std::optional<VersionRange>& range) {
  if (!range) return "none";
  auto show = [](const julia_version::JuliaVersion& v) { return fmt::format("{}.{}.{}", v.major, v.minor, v.patch); };
  return show(range->lower) + ".." + (range->upper ? show(*range->upper) : "none");
}

TEST(ProjectJuliaVersion, CompatEntryThenManifest) {
  struct File {
    const char* path;
    const char* text;
  };
  struct Case {
    const char* name;
    // Paths inside the tree; each case gets a tree of its own, so no file carries over to the
    // next.
    std::vector<File> files;
    // Where the search starts, inside the tree.
    const char* start;
    const char* range;
  };
  const char* compat_16 = "[compat]\njulia = \"1.6\"\n";
  const char* manifest_1104 = "julia_version = \"1.10.4\"\n";
  // A compat entry of `1.6` means 1.6.0 up to but not including 2.0.0, and `~1.8` stops at 1.9.0.
  // A manifest's version gives only a lower bound. The search stops at the nearest folder with a
  // project file, even if that file is broken, and only that folder's manifest can then help. An
  // empty JuliaProject.toml therefore hides the compat entry of the Project.toml next to it. In
  // the broken manifest the version line is intact, yet the parse error further down discards it.
  const Case cases[] = {
      {"compat entry", {{"Project.toml", compat_16}, {"Manifest.toml", manifest_1104}}, "", "1.6.0..2.0.0"},
      {"several clauses", {{"Project.toml", "[compat]\njulia = \"1.6, 1.10\"\n"}}, "", "1.6.0..2.0.0"},
      {"from a file", {{"p/Project.toml", compat_16}, {"p/src/Foo.jl", ""}}, "p/src/Foo.jl", "1.6.0..2.0.0"},
      {"nearest ancestor",
       {{"Project.toml", compat_16}, {"a/Project.toml", "[compat]\njulia = \"1.9\"\n"}},
       "a/b/c",
       "1.9.0..2.0.0"},
      {"from a file's own folder",
       {{"Project.toml", compat_16}, {"src/Project.toml", "[compat]\njulia = \"~1.8\"\n"}, {"src/Foo.jl", ""}},
       "src/Foo.jl",
       "1.8.0..1.9.0"},
      {"manifest version", {{"Project.toml", "name = \"A\"\n"}, {"Manifest.toml", manifest_1104}}, "", "1.10.4..none"},
      {"JuliaProject shadows Project",
       {{"JuliaProject.toml", ""}, {"Project.toml", compat_16}, {"Manifest.toml", manifest_1104}},
       "",
       "1.10.4..none"},
      {"invalid entry falls back",
       {{"Project.toml", "[compat]\njulia = \"latest\"\n"}, {"Manifest.toml", manifest_1104}},
       "",
       "1.10.4..none"},
      {"broken project falls back",
       {{"Project.toml", "[compat\n"}, {"Manifest.toml", manifest_1104}},
       "",
       "1.10.4..none"},
      {"mistyped project falls back",
       {{"Project.toml", "compat = 3\n"}, {"JuliaManifest.toml", manifest_1104}},
       "",
       "1.10.4..none"},
      {"versioned manifest",
       {{"Project.toml", ""},
        {"Manifest-v1.11.toml", "julia_version = \"1.11.2\"\n"},
        {"Manifest-v1.9.toml", "julia_version = \"1.9.0\"\n"}},
       "",
       "1.11.2..none"},
      {"manifest version not a string",
       {{"Project.toml", ""}, {"Manifest.toml", "julia_version = 1.10\n"}},
       "",
       "none"},
      {"manifest version 1.x", {{"Project.toml", ""}, {"Manifest.toml", "julia_version = \"1.x\"\n"}}, "", "none"},
      {"broken manifest", {{"Project.toml", ""}, {"Manifest.toml", "julia_version = \"1.10.4\"\n[x\n"}}, "", "none"},
      // The nearest project decides, even when it declares nothing.
      {"nearest project declares nothing", {{"Project.toml", compat_16}, {"a/Project.toml", ""}}, "a", "none"},
      {"no project", {{"a/Manifest.toml", manifest_1104}}, "a", "none"},
  };
  for (const Case& c : cases) {
    TempTree tree;
    for (const File& file : c.files) tree.file(file.path, file.text);
    fs::path start = tree / c.start;
    // A start with an extension, such as src/Foo.jl, is a file, so only its folder is made. A
    // start such as a/b/c is made as a folder, and the search has to climb from there.
    fs::create_directories(fs::path(c.start).has_extension() ? start.parent_path() : start);
    EXPECT_EQ(range_text(project_julia_version(start)), c.range) << c.name;
  }
}

TEST(ProjectJuliaVersion, FifosAreSkippedOrRefusedWithoutBlocking) {
  TempTree tree;
  tree.file("Project.toml", "[compat]\njulia = \"1.6\"\n");
  make_fifo(tree / "a/Project.toml");
  // A FIFO named like a project is no project file: the search goes upward.
  EXPECT_EQ(range_text(project_julia_version(tree / "a")), "1.6.0..2.0.0");

  tree.file("b/Project.toml");
  // A versioned manifest name is accepted without a look at the file type, so the FIFO is found
  // and then refused by the reader. The regular Project.toml in b/ ends the search there, so the
  // 1.6 entry one level up is not used.
  make_fifo(tree / "b/Manifest-v1.11.toml");
  EXPECT_EQ(range_text(project_julia_version(tree / "b")), "none");
}

TEST(ProjectJuliaVersion, RelativePathsStartFromTheWorkingDirectory) {
  TempTree tree;
  tree.file("Project.toml", "[compat]\njulia = \"1.7\"\n");
  fs::create_directories(tree / "a/b");
  // Declared after `tree`, so it is destroyed before it.
  testing::ScopedWorkingDirectory cwd(tree / "a");
  // The parent of the relative path `b` is empty, so climbing works only once the path has been
  // joined to the working directory: from a/b through a to the tree's root.
  EXPECT_EQ(range_text(project_julia_version("b")), "1.7.0..2.0.0");
  EXPECT_EQ(range_text(project_julia_version(".")), "1.7.0..2.0.0");
}

}  // namespace
}  // namespace quelm::env
