# Small helpers that keep every target of the project built the same way.
#
# Sources are picked up by folder: a library or test executable is all the .cpp files of its
# folders (with RECURSE, of their sub-folders too), so adding a file pair needs no edit here.
# Every target includes from the repository root: "platform/foundation/RunLoop.hpp",
# "tmlutil/UUIDManager.hpp", "app/network/API.hpp".

# vorlix_sources(<out-var> [RECURSE] <folder>...): the .cpp files of the given folders.
function(vorlix_sources out)
  cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
  set(files)
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(ARG_RECURSE)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    else()
      file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    endif()
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# vorlix_library(<name> SHARED|STATIC [RECURSE] DIRS <folder>... [PUBLIC <lib>...] [PRIVATE <lib>...])
function(vorlix_library name kind)
  cmake_parse_arguments(ARG "RECURSE" "" "DIRS;PUBLIC;PRIVATE" ${ARGN})
  if(ARG_RECURSE)
    vorlix_sources(srcs RECURSE ${ARG_DIRS})
  else()
    vorlix_sources(srcs ${ARG_DIRS})
  endif()
  add_library(${name} ${kind} ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# vorlix_sanitizer_defaults(<target>): the program compiles the sanitizers' defaults
# (tests/sanitizers: the symbolizer found at configure time, suppressions of reports that are the
# system libraries', WebKitGTK's among them). Every test program does, and the app.
function(vorlix_sanitizer_defaults target)
  set(defaults "${CMAKE_SOURCE_DIR}/tests/sanitizers/SanitizerDefaults.cpp")
  set(definitions "VORLIX_UBSAN_SUPPRESSIONS=\"${CMAKE_SOURCE_DIR}/tests/sanitizers/ubsan.supp\"")
  if(VORLIX_SYMBOLIZER)
    list(APPEND definitions "VORLIX_SYMBOLIZER=\"${VORLIX_SYMBOLIZER}\"")
  endif()
  target_sources(${target} PRIVATE "${defaults}")
  set_source_files_properties("${defaults}" TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_DEFINITIONS "${definitions}" SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# vorlix_test(<name> DIRS <folder>... LABELS <label>... [LIBS <lib>...] [PCH <set>]) (folders
# recursively). One GoogleTest executable, registered with CTest as one test so that a failure
# points at a room and the whole suite runs from one build. It compiles with the precompiled
# header set PCH, by default the tests' own (tests/CMakeLists.txt).
function(vorlix_test name)
  cmake_parse_arguments(ARG "" "PCH" "DIRS;LABELS;LIBS" ${ARGN})
  if(NOT ARG_PCH)
    set(ARG_PCH tests)
  endif()
  vorlix_sources(srcs RECURSE ${ARG_DIRS})
  add_executable(${name} ${srcs})
  vorlix_sanitizer_defaults(${name})
  target_link_libraries(${name} PRIVATE vorlix_testsupport ${ARG_LIBS})
  vorlix_use_pch(${ARG_PCH} ${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # The limit stops a hung program; a sound one on a loaded machine (two busy cores) can take
  # several times its idle time.
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 1500)
endfunction()

# vorlix_hot(<target> <pattern>...): the target's sources that tests spend most of their time in
# (globs from the repository root) compile optimised in a Debug build too, sanitizers and all. A
# screen test lays out a view tree at every step and a journey renders a full screen after each,
# so the constraint solver and the renderer at -O0 were a third of the suite's time. These units
# compile alone: not in a unity batch, and without the precompiled header, which was made
# unoptimised (clang refuses it with another optimisation level).
function(vorlix_hot target)
  set(files)
  foreach(pattern IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${pattern}")
    if(NOT found)
      message(FATAL_ERROR "vorlix_hot: ${pattern} matches no file")
    endif()
    list(APPEND files ${found})
  endforeach()
  set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_OPTIONS "$<$<CONFIG:Debug>:-O2>" SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
