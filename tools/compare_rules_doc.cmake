# cmake -DTOOL=<rules_doc> -DDOC=<docs/rules.md> -DOUT=<scratch file> -P compare_rules_doc.cmake
# Fails, naming the command that mends it, when the committed page differs
# from what the rule registry prints.
execute_process(COMMAND "${TOOL}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed: ${status}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${DOC}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${DOC} is not what the rule registry prints (${OUT}); run scripts/gen_rules_doc")
endif()
