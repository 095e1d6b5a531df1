# Fails when a source or header of the language server's features reaches a
# JSON header, directly or through another header: the compiler lists every
# header each file reads (-M), system headers included.
#   -DCXX=compiler -DFEATURES=src/ide -DINCLUDES=dir|dir|...
file(GLOB_RECURSE files "${FEATURES}/*.cpp" "${FEATURES}/*.hpp")
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
set(flags -std=c++23)
foreach(dir IN LISTS include_dirs)
  list(APPEND flags "-I${dir}")
endforeach()

set(offenders "")
foreach(file IN LISTS files)
  execute_process(COMMAND "${CXX}" ${flags} -M -x c++ "${file}"
    RESULT_VARIABLE status OUTPUT_VARIABLE headers ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot list the headers of ${file}:\n${errors}")
  endif()
  if(headers MATCHES "nlohmann")
    string(APPEND offenders "  ${file}\n")
  endif()
endforeach()
list(LENGTH files count)
if(offenders)
  message(FATAL_ERROR "features that reach a JSON header:\n${offenders}")
endif()
message(STATUS "${count} feature files, none reaches a JSON header")
