# Runs velmora-level solve on a level and checks its answer. For a solved level it then plays
# the solution with velmora-level play --json and requires at least one win message.
# -DTOOL=velmora-level -DLEVEL=file.lvl -DEXPECT=solved, or -DTEXT=file.txt -DWORK=file.lvl
# -DEXPECT=no-solution|limit (the text is packed into WORK first).
if(DEFINED TEXT)
  execute_process(COMMAND ${TOOL} pack ${TEXT} ${WORK} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pack ${TEXT} failed (${status}): ${err}")
  endif()
  set(LEVEL ${WORK})
endif()

set(options)
if(EXPECT STREQUAL "limit")
  set(options --max-states 500)
endif()
execute_process(COMMAND ${TOOL} solve ${LEVEL} ${options}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "solve ${LEVEL}: exit ${status}\n${out}${err}")

if(EXPECT STREQUAL "no-solution")
  if(NOT status EQUAL 1 OR NOT out MATCHES "^no solution: [0-9]+ states explored\n$")
    message(FATAL_ERROR "expected 'no solution' and exit 1")
  endif()
  return()
endif()
if(EXPECT STREQUAL "limit")
  if(NOT status EQUAL 3 OR NOT out MATCHES "^limit reached: " OR out MATCHES "no solution:")
    message(FATAL_ERROR "expected 'limit reached' and exit 3, never 'no solution'")
  endif()
  return()
endif()

if(NOT status EQUAL 0 OR NOT out MATCHES "solution: ([UDLRudlr]+)\nlength: ([0-9]+)\nstates: [0-9]+\n")
  message(FATAL_ERROR "expected a solution and exit 0")
endif()
set(moves ${CMAKE_MATCH_1})
set(length ${CMAKE_MATCH_2})
string(LENGTH "${moves}" letters)
if(NOT letters EQUAL length)
  message(FATAL_ERROR "length ${length} does not match the ${letters} moves")
endif()

# The JSON answer must be the same solution.
execute_process(COMMAND ${TOOL} solve ${LEVEL} --json RESULT_VARIABLE status OUTPUT_VARIABLE json)
string(JSON outcome GET "${json}" outcome)
string(JSON solution GET "${json}" solution)
string(JSON json_length GET "${json}" length)
if(NOT status EQUAL 0 OR NOT outcome STREQUAL "solved" OR NOT solution STREQUAL "${moves}"
   OR NOT json_length EQUAL ${length})
  message(FATAL_ERROR "solve --json disagrees with the text answer: ${json}")
endif()

execute_process(COMMAND ${TOOL} play ${LEVEL} ${moves} --json
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "play failed (${status}): ${err}")
endif()
string(JSON wins GET "${out}" wins)
message(STATUS "play ${moves}: ${wins} win message(s)")
if(wins LESS 1)
  message(FATAL_ERROR "playing the solution shows no win message")
endif()
