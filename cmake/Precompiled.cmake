# Precompiled headers: the headers nearly every unit includes are parsed once per build, not
# once per unit.
#
# A header set is precompiled once, in a small target of its own (vorlix_pch_<set>), and the
# targets that use it reuse it (REUSE_FROM). A precompiled header only serves units compiled
# with the same code-generation flags, so the shared platform libraries (-fPIC) and the static
# libraries and executables (PIE) have sets of their own. A set holds headers of its layer and
# the layers below only, so that a unit never sees a layer it may not use; and never app
# headers, which change often (a change to a header of a set rebuilds every unit using it).
# Third-party headers stay out of our headers; the tests' sets hold GoogleTest, which every
# test unit includes.
#
# -DVORLIX_PCH=OFF builds without them: that build shows a unit that compiles only because a
# set gave it a header it should include itself.

option(VORLIX_PCH "Precompile the headers nearly every unit includes" ON)

# A set holds what nearly every unit of its targets includes, and no more: loading a
# precompiled header costs time in every unit (about 0.15 s for the standard set, 0.4 s with
# the views), so a header that only some units include is cheaper parsed where it is included.
set(VORLIX_PCH_STD
  <algorithm> <array> <cstddef> <cstdint> <functional> <map> <memory> <mutex> <optional>
  <string> <string_view> <utility> <variant> <vector>
  [["platform/foundation/Data.hpp"]] [["platform/foundation/Object.hpp"]])
set(VORLIX_PCH_JSON [["platform/foundation/Json.hpp"]] [["platform/foundation/JsonMapping.hpp"]]
  [["platform/foundation/ConsoleLogger.hpp"]])
set(VORLIX_PCH_VIEWS [["platform/ui/core/UIView.hpp"]])
set(VORLIX_PCH_SCREENS ${VORLIX_PCH_VIEWS} [["platform/ui/core/UIWindow.hpp"]]
  [["platform/ui/controls/UIButton.hpp"]] [["platform/ui/controls/UILabel.hpp"]]
  [["platform/ui/controllers/UIViewController.hpp"]])
set(VORLIX_PCH_GTEST <gtest/gtest.h>)

if(VORLIX_PCH AND CMAKE_CXX_COMPILER_LAUNCHER)
  # ccache caches units compiled with a precompiled header only with this sloppiness (it cannot
  # see __TIME__ or #defines through the header). CMake's -include of the header lets ccache
  # find it. g++ needs -fpch-preprocess to keep the header in its preprocessed text; clang
  # writes a time stamp into the precompiled header unless told not to, and checks the headers'
  # times, which a fresh checkout changes.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CMAKE_CXX_COMPILER_LAUNCHER})
    add_compile_options(-Xclang -fno-pch-timestamp)
  else()
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros
        ${CMAKE_CXX_COMPILER_LAUNCHER})
    add_compile_options(-fpch-preprocess)
  endif()
endif()
if(VORLIX_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # clang instantiates the templates of a set once, when it precompiles it, not in every unit.
  set(CMAKE_PCH_INSTANTIATE_TEMPLATES ON)
endif()
if(VORLIX_PCH)
  # A precompiled header the compiler cannot use is a warning (an error with VORLIX_WERROR),
  # never a silent fall-back to parsing every header again.
  add_compile_options(-Winvalid-pch)
endif()

# vorlix_pch(<set> [PIC] [COVERAGE] HEADERS <header>... [LIBS <lib>...] [OPTIONS <option>...]):
# the target vorlix_pch_<set> that precompiles the headers, with the include folders and
# definitions of LIBS and the compile options its users share (-pthread defines a macro the
# headers test). With COVERAGE, the set and every target using it compile with
# VORLIX_COVERAGE_OPTIONS (the fuzzing coverage of a VORLIX_FUZZ build, else nothing): clang
# refuses a precompiled header made with other -fsanitize options, so a set is instrumented
# whole or not at all.
function(vorlix_pch set)
  cmake_parse_arguments(ARG "PIC;COVERAGE" "" "HEADERS;LIBS;OPTIONS" ${ARGN})
  set_property(GLOBAL PROPERTY VORLIX_PCH_COVERAGE_${set} ${ARG_COVERAGE})
  if(NOT VORLIX_PCH)
    return()
  endif()
  set(source "${CMAKE_BINARY_DIR}/pch/${set}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The unit that precompiles the ${set} headers.\n")
  add_library(vorlix_pch_${set} OBJECT "${source}")
  target_include_directories(vorlix_pch_${set} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(vorlix_pch_${set} PRIVATE ${ARG_LIBS})
  target_compile_options(vorlix_pch_${set} PRIVATE ${ARG_OPTIONS})
  if(ARG_COVERAGE)
    target_compile_options(vorlix_pch_${set} PRIVATE ${VORLIX_COVERAGE_OPTIONS})
  endif()
  set_target_properties(vorlix_pch_${set} PROPERTIES POSITION_INDEPENDENT_CODE ${ARG_PIC})
  target_precompile_headers(vorlix_pch_${set} PRIVATE ${ARG_HEADERS})
endfunction()

# vorlix_use_pch(<set> <target>...): the targets compile with the set's precompiled headers,
# and with the fuzzing coverage when the set has it.
function(vorlix_use_pch set)
  get_property(coverage GLOBAL PROPERTY VORLIX_PCH_COVERAGE_${set})
  foreach(target IN LISTS ARGN)
    if(coverage)
      target_compile_options(${target} PRIVATE ${VORLIX_COVERAGE_OPTIONS})
    endif()
    if(VORLIX_PCH)
      target_precompile_headers(${target} REUSE_FROM vorlix_pch_${set})
    endif()
  endforeach()
endfunction()
