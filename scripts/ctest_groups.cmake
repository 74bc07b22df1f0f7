# Read by ctest before it runs (the build's TEST_INCLUDE_FILES): lists the
# tests of one GoogleTest executable and adds them as ctest tests. A test
# named in the slow list is a ctest test of its own, named Suite.Test, so the
# slow ones run side by side; the other tests of a suite run together in one
# process, as one ctest test named Suite.* (a suite left with one test keeps
# that test's name). Starting a sanitized test executable costs more than
# most of its tests take.
#
# Set before including: TOVARO_EXE (the executable), TOVARO_SLOW_LIST (a file
# of test names, one per line), TOVARO_WORKDIR.

execute_process(COMMAND "${TOVARO_EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${TOVARO_WORKDIR}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  # Left to fail visibly: the executable runs and reports what is wrong.
  add_test("${TOVARO_EXE}" "${TOVARO_EXE}")
  return()
endif()

set(slow "")
if(EXISTS "${TOVARO_SLOW_LIST}")
  file(STRINGS "${TOVARO_SLOW_LIST}" slow)
endif()

# GoogleTest names hold no pattern character of --gtest_filter, so a name is
# its own filter. One list item per line of the listing.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^  +(.+)$")
    if(suite STREQUAL "")
      continue()
    endif()
    string(STRIP "${CMAKE_MATCH_1}" name)
    if(name MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
      continue()
    endif()
    list(APPEND "tests_${suite}" "${name}")
  elseif(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
  endif()
endforeach()

set(skip_regex "\\[  SKIPPED \\]")
foreach(suite IN LISTS suites)
  set(rest "")
  set(apart "")
  foreach(name IN LISTS "tests_${suite}")
    list(FIND slow "${suite}.${name}" at)
    if(at GREATER -1)
      list(APPEND apart "${suite}.${name}")
    else()
      list(APPEND rest "${suite}.${name}")
    endif()
  endforeach()
  list(LENGTH rest n)
  if(n EQUAL 1)
    list(APPEND apart ${rest})
    set(rest "")
  endif()
  foreach(test IN LISTS apart)
    add_test("${test}" "${TOVARO_EXE}" "--gtest_filter=${test}")
    set_tests_properties("${test}" PROPERTIES WORKING_DIRECTORY "${TOVARO_WORKDIR}" TIMEOUT 300
      SKIP_REGULAR_EXPRESSION "${skip_regex}")
  endforeach()
  if(n GREATER 1)
    set(filter "${suite}.*")
    if(apart)
      string(REPLACE ";" ":" minus "${apart}")
      string(APPEND filter ":-${minus}")
    endif()
    # A skipped test of the group shows in its output; the group passes on
    # its other tests. Rough seconds, as the slow list's costs: a tenth of a
    # second a test (a group that takes longer is given its cost there).
    math(EXPR cost "(${n} + 9) / 10")
    add_test("${suite}.*" "${TOVARO_EXE}" "--gtest_filter=${filter}")
    set_tests_properties("${suite}.*" PROPERTIES WORKING_DIRECTORY "${TOVARO_WORKDIR}" TIMEOUT 300 COST ${cost})
  endif()
endforeach()
