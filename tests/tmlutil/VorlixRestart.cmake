# The executable as a user meets it: it needs libTmlUtil.so to start, and the install identifier
# it prints on a fresh data folder is the one it prints again after a restart.
# Run with -DVORLIX=<the executable> -DHOME_DIR=<a folder this test may wipe>.

execute_process(COMMAND ldd "${VORLIX}" OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT libraries MATCHES "libTmlUtil\\.so => /")
  message(FATAL_ERROR "vorlix does not load libTmlUtil.so as a required library:\n${libraries}")
endif()

file(REMOVE_RECURSE "${HOME_DIR}")
set(identifiers "")
foreach(run first second)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env VORLIX_HOME=${HOME_DIR} "${VORLIX}"
    OUTPUT_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${run} run of vorlix exited with ${status}:\n${output}")
  endif()
  if(NOT output MATCHES "install identifier: ([0-9A-F]+_[0-9A-F]+_[0-9A-F]+_[0-9A-F]+_[0-9A-F]+)\n")
    message(FATAL_ERROR "the ${run} run printed no install identifier:\n${output}")
  endif()
  list(APPEND identifiers "${CMAKE_MATCH_1}")
endforeach()

list(GET identifiers 0 first)
list(GET identifiers 1 second)
# CMake's expressions have no counted repeats: spell the groups of 8, 4, 4, 4 and 12 digits out.
set(groups "")
foreach(digits 8 4 4 4 12)
  string(REPEAT "[0-9A-F]" ${digits} group)
  list(APPEND groups "${group}")
endforeach()
list(JOIN groups "_" form)
if(NOT first MATCHES "^${form}$")
  message(FATAL_ERROR "the install identifier ${first} is not of the expected form")
endif()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the install identifier changed across a restart: ${first} then ${second}")
endif()
