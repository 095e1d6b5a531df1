# quelm_library(NAME FOLDER [DEPENDS targets...] [PRIVATE targets...])
#
# One static library from every .cpp under FOLDER. Its headers are included
# as "<leaf>/<file>.hpp", where <leaf> is the folder's last name
# ("syntax/kinds.hpp" for parser/syntax). Two include roots are made in the
# build folder:
#   - public: links to the headers at the top of FOLDER only. Libraries that
#     depend on this one see these, so a header in a subfolder
#     (parser/syntax/grammar/core.hpp) stays private to its library;
#   - private: a link to the whole folder, for the library's own sources and
#     for its test program (quelm_private_includes).
# A library that is not among DEPENDS has no include root here at all, so an
# include against the layering fails to compile.
function(quelm_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "DEPENDS;PRIVATE")
  set(dir "${PROJECT_SOURCE_DIR}/${folder}")
  get_filename_component(leaf "${folder}" NAME)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${dir}/*.hpp" "${dir}/*.def")
  add_library(${name} STATIC ${sources})

  set(public "${CMAKE_BINARY_DIR}/include/public/${name}")
  file(REMOVE_RECURSE "${public}")
  file(MAKE_DIRECTORY "${public}/${leaf}")
  foreach(header ${headers})
    get_filename_component(file_name "${header}" NAME)
    file(CREATE_LINK "${header}" "${public}/${leaf}/${file_name}" SYMBOLIC)
  endforeach()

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
