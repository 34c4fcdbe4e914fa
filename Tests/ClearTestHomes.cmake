# Empties the tests' homes folder (-DHOMES=<build>/Testing/Homes) of every home no running test
# uses, so that a second ctest in the same build folder, or one started while another runs, leaves
# the other run's homes alone:
# - a test program's home (Tests/Support/TestHome.h) is in use while its process holds the lock on
#   <home>/lock;
# - a plain test's home (<test>, given by CMake) is in use while a process runs with a variable of
#   its environment pointing into it.
# A home is removed while this script holds its lock, so a program cannot take it up meanwhile.
if(NOT HOMES)
  message(FATAL_ERROR "ClearTestHomes.cmake needs -DHOMES=<the tests' homes folder>")
endif()

# The environments the running processes started with. A test program sets its home after it
# started, but holds its lock; a plain test and its children keep the home ctest gave them.
execute_process(
  COMMAND sh -c "cat /proc/[0-9]*/environ 2>/dev/null | tr '\\000' '\\n' | grep -F \"=$1/\""
          sh "${HOMES}"
  OUTPUT_VARIABLE environments)

function(vorta_clear_home home)
  file(LOCK "${home}/lock" GUARD FUNCTION TIMEOUT 0 RESULT_VARIABLE locked)
  if(NOT locked STREQUAL "0")
    return()
  endif()
  string(FIND "${environments}" "=${home}/" used)
  if(used EQUAL -1)
    file(REMOVE_RECURSE "${home}")
  endif()
endfunction()

file(GLOB homes LIST_DIRECTORIES true "${HOMES}/*")
foreach(home IN LISTS homes)
  if(IS_DIRECTORY "${home}")
    vorta_clear_home("${home}")
  else()
    file(REMOVE "${home}")
  endif()
endforeach()
