#pragma once
// Script programs: a script whose top level is Main, with every file its
// includes reach, merged into the names and whole-module `using`s of each
// module. The walk reads file models through `ScriptFileSource`, so that the
// same walk serves the files read from disk and, later, the database's own
// file models.
//
//   main.jl: module A; include("a.jl"); end; include("a.jl")
//   -> file a.jl at module paths {[], [A]}; its names reach both modules

#include <filesystem>
#include <memory>
#include <span>

#include "semantic/resolution.hpp"
#include "semantic/script_file.hpp"

namespace quelm::env {

// Where the walk finds the model of each file it reaches.
class ScriptFileSource {
 public:
  virtual ~ScriptFileSource() = default;
  // The model of the file at a normalised path; null when the file is
  // unknown or its text could not be read.
  virtual std::shared_ptr<const semantic::ScriptFile> script_file(const std::filesystem::path& path) const = 0;
  // The files that a runner's computed includes bring in, run where the
  // runner runs once its own top level is done; none by default.
  virtual std::span<const std::filesystem::path> adopted_files(const std::filesystem::path& runner) const {
    (void)runner;
    return {};
  }
};

// The program that starts at `entry`. A file is walked once per module path
// it is included at; an include back into a file that is still being walked
// is a cycle and is not followed. Never fails: what cannot be followed
// marks the program incomplete.
semantic::ScriptProgram build_script_program(const std::filesystem::path& entry, const ScriptFileSource& files);

}  // namespace quelm::env
