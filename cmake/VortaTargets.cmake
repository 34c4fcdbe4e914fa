# One static library per source folder, built from every source file in it
# (sub-folders included), so that adding a file needs no build-file edit.
function(vorta_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# Runs a whole test program in one process. The per-case entries each get a process of their
# own, which hides state one test leaves behind for the next; this entry shows it.
function(vorta_add_whole_program_test name)
  add_test(NAME ${name}.WholeProgram COMMAND ${name})
  set_tests_properties(${name}.WholeProgram PROPERTIES
    ENVIRONMENT "VORTA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORTA_BINARY_DIR=${PROJECT_BINARY_DIR}")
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

# One GoogleTest program per test folder, from every test source in it.
function(vorta_add_test_program name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/Tests/TestMain.cpp)
  vorta_add_leak_check_suppressions(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # The shared entry installs the host's services and registers the modules.
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} VortaModules VortaPlatformHost GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VORTA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORTA_BINARY_DIR=${PROJECT_BINARY_DIR}")
  vorta_add_whole_program_test(${name})
endfunction()

# One benchmark program per source file in a bench folder.
function(vorta_add_benchmarks)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(source ${sources})
    get_filename_component(stem ${source} NAME_WE)
    add_executable(Bench${stem} ${source})
    vorta_add_leak_check_suppressions(Bench${stem})
    target_include_directories(Bench${stem} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(Bench${stem} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
  endforeach()
endfunction()

# One managed assembly compiled by mcs (4.x profile) from every C# source below the given
# folders. Other managed assemblies named in REFERENCES are depended on and referenced by path;
# plain names (System.Core) come from the system profile.
find_program(VORTA_MCS mcs REQUIRED)
function(vorta_add_managed_assembly target)
  cmake_parse_arguments(ARG "" "OUTPUT" "SOURCE_DIRS;REFERENCES;DEPENDS" ${ARGN})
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
  get_filename_component(outputDir ${ARG_OUTPUT} DIRECTORY)
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outputDir}
    COMMAND ${VORTA_MCS} -nologo -target:library -sdk:4.5 -debug -optimize+ -warnaserror+
            -out:${ARG_OUTPUT} ${references} ${sources}
    DEPENDS ${sources} ${ARG_DEPENDS}
    COMMENT "Compiling managed assembly ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${ARG_OUTPUT})
endfunction()
