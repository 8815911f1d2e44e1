# cmake -DPROGRAM=vexhold -DOUT=file -P WriteHelp.cmake: the program's --help text into a file.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE text RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${code})")
endif()
file(WRITE ${OUT} "${text}")
