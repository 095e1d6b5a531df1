# quelm_library(NAME FOLDER [PUBLIC_TREE] [FILE_BY_FILE] [DEPENDS targets...] [PRIVATE targets...])
#
# One static library from every .cpp under FOLDER. Its headers are included
# as "<leaf>/<file>.hpp", where <leaf> is the folder's last name
# ("syntax/kinds.hpp" for src/syntax). Two include roots are made in the
# build folder:
#   - public: links to the headers at the top of FOLDER only. Libraries that
#     depend on this one see these, so a header in a subfolder
#     (src/syntax/grammar/core.hpp) stays private to its library;
#   - private: a link to the whole folder, for the library's own sources and
#     for its test program (quelm_private_includes).
# With PUBLIC_TREE the public root links the whole folder: a library of
# separate features (src/ide) whose families keep their headers in
# subfolders, every one of them meant for its callers.
# A library that is not among DEPENDS has no include root here at all, so an
# include against the layering fails to compile. A FILE_BY_FILE library
# compiles each file on its own and without the precompiled header in every
# build, exactly as a developer's build does: batched, the parser and the
# formatter ran 3 to 5% slower (gcc inlines differently across the files of
# a batch), and over the precompiled header gcc 12 warned falsely about
# string copies in them.
function(quelm_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "PUBLIC_TREE;FILE_BY_FILE" "" "DEPENDS;PRIVATE")
  set(dir "${PROJECT_SOURCE_DIR}/${folder}")
  get_filename_component(leaf "${folder}" NAME)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${dir}/*.hpp" "${dir}/*.def")
  add_library(${name} STATIC ${sources})
  if(QUELM_UNITY_BUILD AND NOT ARG_FILE_BY_FILE)
    quelm_unity_groups(${name} ${sources})
  endif()
  if(QUELM_PRECOMPILED_HEADERS AND NOT ARG_FILE_BY_FILE)
    target_precompile_headers(${name} REUSE_FROM quelm_pch)
  endif()

  set(public "${CMAKE_BINARY_DIR}/include/public/${name}")
  file(REMOVE_RECURSE "${public}")
  if(ARG_PUBLIC_TREE)
    file(MAKE_DIRECTORY "${public}")
    file(CREATE_LINK "${dir}" "${public}/${leaf}" SYMBOLIC)
  else()
    file(MAKE_DIRECTORY "${public}/${leaf}")
    foreach(header ${headers})
      get_filename_component(file_name "${header}" NAME)
      file(CREATE_LINK "${header}" "${public}/${leaf}/${file_name}" SYMBOLIC)
    endforeach()
  endif()

  set(private "${CMAKE_BINARY_DIR}/include/private/${name}")
  file(MAKE_DIRECTORY "${private}")
  if(NOT EXISTS "${private}/${leaf}")
    file(CREATE_LINK "${dir}" "${private}/${leaf}" SYMBOLIC)
  endif()

  target_include_directories(${name} PUBLIC "${public}" PRIVATE "${private}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE})
endfunction()

# The private include roots of the given libraries, for their tests.
function(quelm_private_includes target)
  foreach(library ${ARGN})
    target_include_directories(${target} PRIVATE "${CMAKE_BINARY_DIR}/include/private/${library}")
  endforeach()
endfunction()

# quelm_unity_apart(FILES...): sources (absolute, or relative to the project)
# that a batched build still compiles on their own, because a file-local name
# of theirs is defined by another file of the same library too. Called before
# the libraries are made.
macro(quelm_unity_apart)
  foreach(apart_file ${ARGN})
    if(NOT IS_ABSOLUTE "${apart_file}")
      set(apart_file "${PROJECT_SOURCE_DIR}/${apart_file}")
    endif()
    list(APPEND QUELM_UNITY_APART "${apart_file}")
  endforeach()
endmacro()

# Puts the sources of a library, but those kept apart, into batches of eight
# in the order of their paths.
function(quelm_unity_groups name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(index 0)
  foreach(source ${ARGN})
    if(source IN_LIST QUELM_UNITY_APART)
      continue()
    endif()
    math(EXPR batch "${index} / 8")
    set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "${name}_${batch}")
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# The standard and fmt headers nearly every source reads, parsed once for all
# libraries: one precompiled header, built by a target of its own that has no
# compile definitions a library lacks (gcc uses a header only where every
# definition it was built with holds). A header of each library's own would
# cost more to build than it saves, and one with nlohmann's JSON for the
# libraries that speak it saved nothing measurable.
set(QUELM_PCH_HEADERS <algorithm> <array> <cstdint> <expected> <filesystem> <functional> <map>
  <memory> <optional> <span> <string> <string_view> <unordered_map> <utility> <variant> <vector>
  <fmt/format.h>)
function(quelm_precompiled_header_target)
  file(WRITE "${CMAKE_BINARY_DIR}/quelm_pch_empty.cpp" "")
  add_library(quelm_pch OBJECT "${CMAKE_BINARY_DIR}/quelm_pch_empty.cpp")
  target_link_libraries(quelm_pch PRIVATE fmt::fmt)
  target_precompile_headers(quelm_pch PRIVATE ${QUELM_PCH_HEADERS})
endfunction()
