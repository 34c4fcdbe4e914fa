# Precompiled headers: the standard library headers the engine includes most, compiled once per
# library (GCC can use a header only with the flags and macros it was compiled with, and the
# libraries' usage requirements differ), and once for all the test programs with GoogleTest
# added. A library of fewer than VORTA_PCH_MIN_SOURCES sources reads the headers itself: there
# the precompiling costs more than it saves. -DVORTA_PRECOMPILED_HEADERS=OFF leaves them out.
option(VORTA_PRECOMPILED_HEADERS "Precompile the standard library and GoogleTest headers" ON)
set(VORTA_PCH_MIN_SOURCES 4)
set(VORTA_LIBRARY_PCH_HEADERS
  <algorithm> <atomic> <cerrno> <climits> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <functional> <limits> <map> <memory> <mutex> <new> <set> <string> <string_view>
  <utility> <vector>)
set(VORTA_TEST_PCH_HEADERS ${VORTA_LIBRARY_PCH_HEADERS} <filesystem> <fstream> <random> <thread>
  <gtest/gtest.h>)

function(vorta_precompile_library_headers name)
  if(NOT VORTA_PRECOMPILED_HEADERS)
    return()
  endif()
  get_target_property(sources ${name} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(LENGTH sources count)
  if(count GREATER_EQUAL VORTA_PCH_MIN_SOURCES)
    # For the C++ sources only: a C source beside them reads its own headers.
    list(TRANSFORM VORTA_LIBRARY_PCH_HEADERS PREPEND "$<$<COMPILE_LANGUAGE:CXX>:" OUTPUT_VARIABLE headers)
    list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>>")
    target_precompile_headers(${name} PRIVATE ${headers})
  endif()
endfunction()

# The test and benchmark programs' own code is compiled without GCC's variable tracking: the
# pass that works out where each local variable lives through optimised code, a quarter of a
# test unit's compile time. It changes no generated code and no warning. The engine's libraries,
# which the tests run, keep it. -DVORTA_TEST_VARIABLE_TRACKING=ON keeps it for the programs too.
option(VORTA_TEST_VARIABLE_TRACKING "Track local variables in the test and benchmark programs' debug information" OFF)
# Their own code's debug information is also the functions and line tables only (-g1): enough for
# a backtrace, a sanitizer's report or a profile to name the function and line, not for a debugger
# to show its types and variables. Writing the full form took a fifth of a test unit's compile
# time. It changes no generated code and no warning; the engine's libraries keep the full form.
# -DVORTA_TEST_FULL_DEBUG_INFO=ON gives the programs the build type's debug information.
option(VORTA_TEST_FULL_DEBUG_INFO "Give the test and benchmark programs' own code the build type's debug information" OFF)

function(vorta_lighten_program_debug_info name)
  if(NOT VORTA_TEST_VARIABLE_TRACKING AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-var-tracking>)
  endif()
  if(NOT VORTA_TEST_FULL_DEBUG_INFO AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # After the build type's -g, which it replaces. A Debug build, made to be debugged, keeps -g.
    target_compile_options(${name} PRIVATE
      $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:RelWithDebInfo>>:-g1>)
  endif()
endfunction()

# The test programs' own code (the test sources, their support and the shared test headers) is
# compiled with -Og instead of the build type's -O2: code generation is most of a test unit's
# compile time, and with -Og a test unit compiles in about a third less time. The engine's
# libraries, which the tests run, and the benchmarks keep the build type's level. A test's results
# do not depend on it (neither level uses fast-math, and the baseline x86-64 target has no fused
# multiply-add), and the warnings stay those of the build without precompiled headers: the only
# flow-sensitive ones GCC gave at -O2 were its false -Warray-bounds reports on strings joined under
# a precompiled header. -DVORTA_TEST_FULL_OPTIMIZATION=ON compiles the tests at the build type's
# level too.
option(VORTA_TEST_FULL_OPTIMIZATION "Compile the test programs' own code at the build type's optimisation level" OFF)

function(vorta_optimize_test_code_for_compile_time name)
  if(NOT VORTA_TEST_FULL_OPTIMIZATION AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${name} PRIVATE
      $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:RelWithDebInfo,Release,MinSizeRel>>:-Og>)
  endif()
endfunction()

# One static library per source folder, built from every source file in it
# (sub-folders included), so that adding a file needs no build-file edit.
function(vorta_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  vorta_precompile_library_headers(${name})
  vorta_use_library_jumbo_units(${name})
endfunction()

# Runs a whole test program in one process. The per-case entries each get a process of their
# own, which hides state one test leaves behind for the next; this entry shows it.
function(vorta_add_whole_program_test name)
  add_test(NAME ${name}.WholeProgram COMMAND ${name})
  set_tests_properties(${name}.WholeProgram PROPERTIES
    ENVIRONMENT "VORTA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORTA_BINARY_DIR=${PROJECT_BINARY_DIR}")
  vorta_give_tests_homes()
endfunction()

# The folders and files of this build and checkout that a test or benchmark program reads (its
# data bundle, the content folder, a tool it runs) reach its code through functions declared in
# Tests/Support/BuildPaths.h, each defined by one small generated source of the program's own,
# never through definitions on the compile line: a compile line naming a folder of one checkout
# differs in every other, and the compiler cache, which sees the paths below its base folder as
# relative ones, could then not share the programs' objects between checkouts (a fresh clone in
# CI, a new worktree). Each NAME VALUE pair defines `const char* NAME()` returning VALUE, which
# may hold generator expressions ($<TARGET_FILE:...>). Calls for the same program, all in the
# folder that creates it, add to its source; a function it calls but was not given fails its link.
function(vorta_add_build_paths name)
  math(EXPR last "${ARGC} - 1")
  math(EXPR odd "${ARGC} % 2")
  if(ARGC LESS 3 OR odd EQUAL 0)
    message(FATAL_ERROR "vorta_add_build_paths(${name} ...) takes pairs of a function name and a path")
  endif()
  get_target_property(written ${name} VORTA_BUILD_PATHS_WRITTEN)
  if(written)
    message(FATAL_ERROR "vorta_add_build_paths(${name} ...) after the folder that creates ${name} was read: "
                        "call it in that folder")
  endif()
  get_target_property(entries ${name} VORTA_BUILD_PATHS)
  if(NOT entries)
    set(entries)
    get_target_property(binary_folder ${name} BINARY_DIR)
    set(source ${binary_folder}/${name}BuildPaths.cpp)
    set_property(TARGET ${name} PROPERTY VORTA_BUILD_PATHS_SOURCE ${source})
    target_sources(${name} PRIVATE ${source})
    # The unit reads no shared header: it needs neither the precompiled headers nor a jumbo unit.
    set_source_files_properties(${source} TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    # Written from the program's own folder: a source generated from another folder would be
    # taken for a product of the build, which a clean deletes and no step writes again.
    get_target_property(folder ${name} SOURCE_DIR)
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${folder}]] CALL vorta_write_build_paths [[${name}]])")
  endif()
  foreach(index RANGE 1 ${last} 2)
    math(EXPR value_index "${index} + 1")
    set(function ${ARGV${index}})
    set(value "${ARGV${value_index}}")
    if(NOT function MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "vorta_add_build_paths(${name} ...): \"${function}\" is not a function name")
    endif()
    if(function IN_LIST entries)
      message(FATAL_ERROR "vorta_add_build_paths(${name} ...): ${function} is given twice")
    endif()
    # As a C string: backslashes and quotes escaped (a generator expression's result is not).
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    list(APPEND entries ${function})
    set_property(TARGET ${name} APPEND PROPERTY VORTA_BUILD_PATH_VALUES "${value}")
  endforeach()
  set_property(TARGET ${name} PROPERTY VORTA_BUILD_PATHS ${entries})
endfunction()

# Writes a program's build-paths source once its folder has been read (so that later calls for it
# are in), at generation, where its generator expressions are evaluated.
function(vorta_write_build_paths name)
  set_property(TARGET ${name} PROPERTY VORTA_BUILD_PATHS_WRITTEN TRUE)
  get_target_property(functions ${name} VORTA_BUILD_PATHS)
  get_target_property(values ${name} VORTA_BUILD_PATH_VALUES)
  get_target_property(source ${name} VORTA_BUILD_PATHS_SOURCE)
  set(text "// Generated by cmake/VortaTargets.cmake: the folders and files ${name} reads.\n")
  string(APPEND text "#include \"Tests/Support/BuildPaths.h\"\n")
  foreach(function value IN ZIP_LISTS functions values)
    string(APPEND text "\nconst char* ${function}()\n{\n    return \"${value}\";\n}\n")
  endforeach()
  file(GENERATE OUTPUT ${source} CONTENT "${text}" TARGET ${name})
endfunction()

# Tests never touch the user's home: each runs with HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
# XDG_CONFIG_HOME and the sound library's runtime folder (see Tests/Support/TestHome.h) in a home
# of its own below the build folder (one per plain test; one per test program, which sets it
# itself, for the cases found in it), emptied by the TestHomes.Empty fixture before the tests of a
# run start, but for the homes that another run's tests are using (Tests/ClearTestHomes.cmake), and
# cleared the same way by TestHomes.Tidy after them. A test program removes its own home when it
# ends. A plain test that sets HOME itself keeps its own.
set(VORTA_TEST_HOMES ${PROJECT_BINARY_DIR}/Testing/Homes)

# Gives every test the current folder adds with add_test a home, once the folder is read to its
# end; any test folder calls it (the test-program functions do).
function(vorta_give_tests_homes)
  get_property(scheduled DIRECTORY PROPERTY VORTA_TESTS_GET_HOMES)
  if(NOT scheduled)
    set_property(DIRECTORY PROPERTY VORTA_TESTS_GET_HOMES TRUE)
    cmake_language(DEFER CALL vorta_give_folder_tests_homes_now)
  endif()
endfunction()

function(vorta_give_folder_tests_homes_now)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} ENVIRONMENT environment)
    if(NOT "${environment}" MATCHES "(^|;)HOME=")
      set(home ${VORTA_TEST_HOMES}/${test})
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
        "HOME=${home}/home" "XDG_DATA_HOME=${home}/data" "XDG_CACHE_HOME=${home}/cache" "XDG_CONFIG_HOME=${home}/config"
        "PULSE_RUNTIME_PATH=${home}/pulse")
    endif()
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED VortaTestHomes)
  endforeach()
endfunction()

# The sanitizer builds' leak-check support, compiled into the program itself (a library's object
# would not be linked): the third-party libraries whose lasting allocations the checker leaves
# alone, and the dlclose that keeps the GL driver loaded, exported so that the libraries' calls
# reach it too.
function(vorta_add_leak_check_suppressions name)
  if(VORTA_SANITIZE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Platform/LeakCheckSuppressions.cpp)
    target_link_options(${name} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
  endif()
endfunction()

# Test programs and engine libraries compile their sources in jumbo units: a generated source
# includes a run of the target's sources, so that the headers they share are read, and their
# inline code compiled, once per run instead of once per source. A run is one translation unit:
# its sources must not define the same file-local names (in anonymous namespaces, statics,
# macros), and a source with a using-directive at file scope ends its run, so that the directive
# reaches no other source. A source that cannot join keeps a line "// VORTA_OWN_UNIT: why" at its
# top and is compiled on its own; cmake picks the line up when it runs (./test.sh runs it each
# time). C sources, generated sources and sources that read their headers themselves
# (SKIP_PRECOMPILE_HEADERS) are compiled on their own too.
#
# Runs are consecutive sources of the target, in its order, so the tests register and a whole
# program runs them in the order it did with one object per source. Where a run ends depends only
# on the sources themselves: after a source whose path hashes to a multiple of VORTA_JUMBO_SIZE
# (so runs are that long on average), after twice that many sources, after a using-directive,
# and around a source kept apart. Adding a source changes the run it joins (and, where that run
# is at its longest, the next ones up to a hash boundary), never the others.
#
# A source in a jumbo unit also sees the headers the sources before it include: a missing #include
# there breaks only the build without jumbo units. So each source after a run's first is checked
# on its own too, with its target's flags and precompiled headers (syntax only, no code, no
# warnings: a target <name>OwnIncludes). A standard header the precompiled headers hold is not
# checked this way. -DVORTA_CHECK_JUMBO_SOURCES=OFF leaves the check out.
option(VORTA_JUMBO_TESTS "Compile the test programs' sources in jumbo units" ON)
option(VORTA_JUMBO_LIBRARIES "Compile the engine libraries' sources in jumbo units" ON)
set(VORTA_JUMBO_SIZE 8 CACHE STRING "Average number of sources in a jumbo unit")
option(VORTA_CHECK_JUMBO_SOURCES "Check that each source in a jumbo unit compiles with its own includes" ON)

# Writes the jumbo unit of the run in the caller's `run`, appends it (or the run's one source)
# to the caller's `units`, and empties the run.
macro(vorta_end_jumbo_run name)
  list(LENGTH run size)
  if(size EQUAL 1)
    list(APPEND units ${PROJECT_SOURCE_DIR}/${run})
  elseif(size GREATER 1)
    # Included by paths below the source folder, so that the unit's text is the same in every
    # checkout and the compiler cache finds it from one to the other. Named after its first
    # source, so that a change elsewhere in the target leaves its name as it is.
    list(GET run 0 first)
    string(REPLACE "/" "." unit "${first}")
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}Jumbo/${unit})
    set(text "// Generated by cmake/VortaTargets.cmake: a jumbo unit of ${name}.\n")
    foreach(member ${run})
      string(APPEND text "#include \"${member}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${unit} CONTENT "${text}" @ONLY)
    # GCC warns of a class with a base or member of a file-local type when the class is defined
    # in an included file; the sources are included here only to be compiled together.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set_source_files_properties(${unit} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
    list(APPEND units ${unit})
    # The run's first source sees only its own includes in the unit too.
    list(SUBLIST run 1 -1 later_members)
    list(TRANSFORM later_members PREPEND ${PROJECT_SOURCE_DIR}/)
    list(APPEND joined ${later_members})
  endif()
  set(run)
endmacro()

# The own-includes check of the target's sources in `members`: an object library compiling each
# with the target's usage requirements and flags, through a launcher that only checks its syntax.
function(vorta_check_jumbo_sources_alone name members)
  if(NOT VORTA_CHECK_JUMBO_SOURCES OR NOT members OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  # A source in several targets (the tests' shared entry) is checked once.
  get_property(checked GLOBAL PROPERTY VORTA_SOURCES_CHECKED_ALONE)
  list(REMOVE_ITEM members ${checked})
  if(NOT members)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY VORTA_SOURCES_CHECKED_ALONE ${members})
  set(check ${name}OwnIncludes)
  add_library(${check} OBJECT ${members})
  foreach(property LINK_LIBRARIES COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES COMPILE_FEATURES
                   MANUALLY_ADDED_DEPENDENCIES)
    get_target_property(value ${name} ${property})
    if(value)
      if(property STREQUAL "LINK_LIBRARIES")
        target_link_libraries(${check} PRIVATE ${value})
      elseif(property STREQUAL "MANUALLY_ADDED_DEPENDENCIES")
        add_dependencies(${check} ${value})
      else()
        set_property(TARGET ${check} PROPERTY ${property} ${value})
      endif()
    endif()
  endforeach()
  # With the target's precompiled headers (they hold only standard and GoogleTest headers), which
  # GCC takes only with the code model they were made for: a program's position-independent
  # executable code.
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "EXECUTABLE" AND CMAKE_POSITION_INDEPENDENT_CODE)
    set_target_properties(${check} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${check} PRIVATE -fPIE)
  endif()
  get_target_property(reused ${name} PRECOMPILE_HEADERS_REUSE_FROM)
  get_target_property(own ${name} PRECOMPILE_HEADERS)
  if(reused)
    target_precompile_headers(${check} REUSE_FROM ${reused})
  elseif(own)
    target_precompile_headers(${check} REUSE_FROM ${name})
  endif()
  # Through the compiler cache when there is one: a check whose source, headers and flags are
  # unchanged is a hit (it keeps the check's result), so a fresh checkout with a warm cache does not
  # check every source again.
  set(launcher ${PROJECT_SOURCE_DIR}/cmake/syntax-only-launcher)
  if(CCACHE_PROGRAM)
    list(APPEND launcher ${CCACHE_PROGRAM})
  endif()
  set_target_properties(${check} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
endfunction()

# Replaces the target's sources below `root` by its jumbo units. Runs once the folder's build
# file has been read, so that sources added to the target after its creation join too.
function(vorta_make_jumbo_units name root)
  if(NOT VORTA_JUMBO_SIZE GREATER 0)
    message(FATAL_ERROR "VORTA_JUMBO_SIZE must be a positive number of sources")
  endif()
  math(EXPR longest "2 * ${VORTA_JUMBO_SIZE}")
  get_target_property(sources ${name} SOURCES)
  get_target_property(folder ${name} SOURCE_DIR)
  set(units)
  set(run)
  set(joined)
  foreach(source ${sources})
    set(path ${source})
    if(NOT IS_ABSOLUTE "${path}")
      set(path ${folder}/${path})
    endif()
    cmake_path(NORMAL_PATH path)
    cmake_path(IS_PREFIX root "${path}" NORMALIZE in_root)
    set(marker)
    if(in_root AND path MATCHES "\\.cpp$" AND EXISTS "${path}")
      file(STRINGS "${path}" marker REGEX "^// VORTA_OWN_UNIT" LIMIT_COUNT 1)
      get_source_file_property(own_headers "${path}" SKIP_PRECOMPILE_HEADERS)
      if(NOT marker AND NOT own_headers)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
        list(APPEND run "${relative}")
        string(MD5 hash "${relative}")
        string(SUBSTRING "${hash}" 0 7 hash)
        math(EXPR remainder "0x${hash} % ${VORTA_JUMBO_SIZE}")
        list(LENGTH run size)
        # A using-directive at file scope would reach the sources after it: its source ends the run.
        file(STRINGS "${path}" directive REGEX "^using namespace " LIMIT_COUNT 1)
        if(remainder EQUAL 0 OR size GREATER_EQUAL longest OR directive)
          vorta_end_jumbo_run(${name})
        endif()
        continue()
      endif()
    endif()
    vorta_end_jumbo_run(${name})
    list(APPEND units "${source}")
  endforeach()
  vorta_end_jumbo_run(${name})
  set_property(TARGET ${name} PROPERTY SOURCES ${units})
  vorta_check_jumbo_sources_alone(${name} "${joined}")
endfunction()

set(VORTA_TESTS_DIR ${PROJECT_SOURCE_DIR}/Tests)

# A deferred call reads its arguments when it runs: they go in as text.
function(vorta_defer_jumbo_units name root)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL vorta_make_jumbo_units [[${name}]] [[${root}]])")
endfunction()

# A test program's sources in Tests/ (the shared entry included) join runs.
function(vorta_use_jumbo_units name)
  if(VORTA_JUMBO_TESTS)
    vorta_defer_jumbo_units(${name} ${VORTA_TESTS_DIR})
  endif()
endfunction()

# An engine library's own sources (those below its folder) join runs.
function(vorta_use_library_jumbo_units name)
  if(VORTA_JUMBO_LIBRARIES)
    vorta_defer_jumbo_units(${name} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endfunction()

# The test programs' precompiled headers, made once by a program of their own (an empty one,
# with the test programs' flags and usage requirements) and used by all of them. GCC takes a
# precompiled header only with the macros it was made with, unless the header never names them:
# the programs' own definitions (data folders, exports) are not in it. Other compilers make one
# per program.
function(vorta_precompile_test_headers name)
  if(NOT VORTA_PRECOMPILED_HEADERS)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${name} PRIVATE ${VORTA_TEST_PCH_HEADERS})
    return()
  endif()
  if(NOT TARGET VortaTestHeaders)
    set(main ${PROJECT_BINARY_DIR}/VortaTestHeaders.cpp)
    file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
    add_executable(VortaTestHeaders ${main})
    target_link_libraries(VortaTestHeaders PRIVATE VortaModules VortaPlatformHost GTest::gtest GTest::gmock)
    target_precompile_headers(VortaTestHeaders PRIVATE ${VORTA_TEST_PCH_HEADERS})
    vorta_lighten_program_debug_info(VortaTestHeaders)
    vorta_optimize_test_code_for_compile_time(VortaTestHeaders)
    vorta_add_leak_check_suppressions(VortaTestHeaders)
  endif()
  target_precompile_headers(${name} REUSE_FROM VortaTestHeaders)
endfunction()

# Support sources that many test or benchmark programs add to themselves (the object model's test
# support, the scripting runtime's start-up) are compiled once for all the test programs and once
# for all the benchmarks, which differ in their flags, and each program links that object instead
# of compiling its own copy: the copies were the same compile with the same flags, each a second
# or two. A program's own definitions (its exports) are not read by these sources. Add a source
# here when several programs compile it.
set(VORTA_SHARED_PROGRAM_SOURCES
  ${PROJECT_SOURCE_DIR}/Tests/Runtime/Core/ObjectTestSupport.cpp
  ${PROJECT_SOURCE_DIR}/Tests/Support/ScriptingTestRuntime.cpp)

# The object library of `source` for the programs of `kind` (Test or Bench), made with their
# flags the first time a program asks; its name in the caller's `object`.
function(vorta_shared_program_object source kind object)
  get_filename_component(stem ${source} NAME_WE)
  set(name ${stem}${kind}Object)
  if(NOT TARGET ${name})
    add_library(${name} OBJECT ${source})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    # The programs' code model (position-independent executable code), which their precompiled
    # headers were made for.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    if(CMAKE_POSITION_INDEPENDENT_CODE)
      target_compile_options(${name} PRIVATE -fPIE)
    endif()
    vorta_lighten_program_debug_info(${name})
    if(kind STREQUAL "Test")
      target_link_libraries(${name} PRIVATE VortaModules VortaPlatformHost GTest::gtest GTest::gmock)
      vorta_precompile_test_headers(${name})
      vorta_optimize_test_code_for_compile_time(${name})
    else()
      target_link_libraries(${name} PRIVATE VortaModules VortaPlatformHost benchmark::benchmark)
    endif()
  endif()
  set(${object} ${name} PARENT_SCOPE)
endfunction()

# Replaces the program's shared support sources by their objects. Runs once the folder's build file
# has been read, so that sources added after the program's creation are found too.
function(vorta_share_program_sources name kind)
  get_target_property(sources ${name} SOURCES)
  get_target_property(folder ${name} SOURCE_DIR)
  set(kept)
  set(objects)
  foreach(source ${sources})
    set(path ${source})
    if(NOT IS_ABSOLUTE "${path}")
      set(path ${folder}/${path})
    endif()
    cmake_path(NORMAL_PATH path)
    if(path IN_LIST VORTA_SHARED_PROGRAM_SOURCES)
      vorta_shared_program_object(${path} ${kind} object)
      list(APPEND objects ${object})
    else()
      list(APPEND kept "${source}")
    endif()
  endforeach()
  if(objects)
    set_property(TARGET ${name} PROPERTY SOURCES ${kept})
    target_link_libraries(${name} PRIVATE ${objects})
  endif()
endfunction()

function(vorta_defer_sharing_program_sources name kind)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL vorta_share_program_sources [[${name}]] [[${kind}]])")
endfunction()

# One GoogleTest program per test folder, from every test source in it and its sub-folders.
function(vorta_add_test_program name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/Tests/TestMain.cpp)
  # Before the jumbo units are made, so that a shared source joins none.
  vorta_defer_sharing_program_sources(${name} Test)
  vorta_use_jumbo_units(${name})
  vorta_precompile_test_headers(${name})
  vorta_lighten_program_debug_info(${name})
  vorta_optimize_test_code_for_compile_time(${name})
  vorta_add_leak_check_suppressions(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # The shared entry installs the host's services and registers the modules.
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} VortaModules VortaPlatformHost GTest::gtest GTest::gmock)
  # The program gives itself its home (Tests/Support/TestHome.h): the discovered cases take
  # their properties as one flat list, in which an environment of several entries keeps only its
  # first (and takes the rest for property names), so the fixture comes first.
  vorta_add_build_paths(${name} TestHomesFolder "${VORTA_TEST_HOMES}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES FIXTURES_REQUIRED VortaTestHomes
               ENVIRONMENT "VORTA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORTA_BINARY_DIR=${PROJECT_BINARY_DIR}")
  vorta_add_whole_program_test(${name})
endfunction()

# A benchmark program links without debug sections: each would otherwise carry the whole engine's
# (about 120 MB a program, 84 programs), which a benchmark run never reads. The symbols stay, so a
# profile still names each function. A Debug build, made to be debugged, keeps them;
# -DVORTA_BENCH_DEBUG_INFO=ON keeps them in every build.
option(VORTA_BENCH_DEBUG_INFO "Keep the debug sections in the benchmark programs" OFF)
function(vorta_strip_benchmark_debug_info name)
  if(NOT VORTA_BENCH_DEBUG_INFO AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wl,--strip-debug>)
  endif()
endfunction()

# One benchmark program per source file in a bench folder.
function(vorta_add_benchmarks)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(source ${sources})
    get_filename_component(stem ${source} NAME_WE)
    add_executable(Bench${stem} ${source})
    vorta_defer_sharing_program_sources(Bench${stem} Bench)
    vorta_lighten_program_debug_info(Bench${stem})
    vorta_strip_benchmark_debug_info(Bench${stem})
    vorta_add_leak_check_suppressions(Bench${stem})
    target_include_directories(Bench${stem} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(Bench${stem} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
  endforeach()
endfunction()

# One managed assembly compiled by mcs (4.x profile) from every C# source below the given
# folders. Other managed assemblies named in REFERENCES are depended on and referenced by path;
# plain names (System.Core) come from the system profile.
# Source paths in the debug files are written relative to the source root (-pathmap), so two
# checkouts of one tree give the same bytes. UNSAFE allows pointer code in the assembly.
find_program(VORTA_MCS mcs REQUIRED)
set(VORTA_MCS_OPTIONS -nologo -target:library -sdk:4.5 -debug -optimize+ -warnaserror+)
# The runtime's assemblies every compilation of the game's scripts (Game/) references: SQLite through
# the runtime's data provider, POSIX descriptors, and XML.
set(VORTA_GAME_SCRIPT_REFERENCES Mono.Data.Sqlite.dll System.Data.dll Mono.Posix.dll System.Xml.dll)
function(vorta_add_managed_assembly target)
  cmake_parse_arguments(ARG "UNSAFE" "OUTPUT" "SOURCE_DIRS;REFERENCES;DEPENDS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_SOURCE_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cs)
    list(APPEND sources ${found})
  endforeach()
  list(SORT sources)
  set(references)
  foreach(reference ${ARG_REFERENCES})
    list(APPEND references -r:${reference})
  endforeach()
  set(unsafeOption)
  if(ARG_UNSAFE)
    set(unsafeOption -unsafe)
  endif()
  get_filename_component(outputDir ${ARG_OUTPUT} DIRECTORY)
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outputDir}
    COMMAND ${VORTA_MCS} ${VORTA_MCS_OPTIONS} ${unsafeOption} -pathmap:${PROJECT_SOURCE_DIR}=.
            -out:${ARG_OUTPUT} ${references} ${sources}
    DEPENDS ${sources} ${ARG_DEPENDS}
    COMMENT "Compiling managed assembly ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${ARG_OUTPUT})
endfunction()
