# Shared build rules: warnings, sanitizers, and the helpers every folder uses.

# A printf-style call whose format does not fit its values stops the build:
# the wrappers that pass a format on carry the format attribute.
add_compile_options(-Wall -Wextra -Werror=format)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_compile_options(-O2)
endif()

if(VC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VC_FUZZ)
  # Every library carries libFuzzer's coverage counters, so a fuzz run is
  # guided by all the code a harness reaches, not by the harness alone. Only
  # the harnesses link the fuzzer runtime (vc_fuzz_target); other programs
  # of this build find the counters' hooks in the sanitizer runtime.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The fuzz targets of the tree, one line each: name, program, seed corpus.
# scripts/fuzz.sh reads it, so a target added anywhere is run as well.
set(VC_FUZZ_TARGET_LIST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
file(WRITE ${VC_FUZZ_TARGET_LIST} "")

# vc_unity_build(<target> [FOLDER <dir>] [ALONE <sources...>])
# Compiles the target's sources in batches (VC_UNITY_BUILD, vc_tests). The
# ALONE sources, relative to FOLDER unless absolute, stay out of the batches;
# one that is not there is an error, so the list stays true when a file is
# renamed or removed.
function(vc_unity_build target)
  cmake_parse_arguments(ARG "" "FOLDER" "ALONE" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VC_UNITY_BATCH_SIZE})
  # A test file's fixture in an anonymous namespace is, in a batch, a type of
  # an included file, which GCC warns about as it would for one of a header.
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
  foreach(source IN LISTS ARG_ALONE)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${ARG_FOLDER}/${source})
    endif()
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${target}: ${source}, to be compiled alone, does not exist")
    endif()
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# vc_library(<name> [DEPS <libs...>] [SOURCES <sources...>] [UNITY_ALONE <sources...>])
# A static library from the .cpp files of the calling folder. Headers are
# included by their path from the repository root ("chess/ChessBoard.h").
# With VC_UNITY_BUILD on, its sources are compiled in batches as a test
# program's are (vc_tests); UNITY_ALONE (relative to the calling folder)
# names those compiled on their own.
function(vc_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;UNITY_ALONE" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  if(VC_UNITY_BUILD)
    vc_unity_build(${name} ALONE ${ARG_UNITY_ALONE} FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# vc_tests(<name> [DEPS <libs...>] [LABELS <labels...>] [SANITIZE] [SANITIZE_FILTER <gtest filter>] [SERIAL]
#          [UNITY_ALONE <sources...>])
# One GoogleTest program from the .cpp files of the calling folder's tests/
# folder; each test case becomes a ctest case. Tests run with the folder of
# their program as working directory; VC_SOURCE_DIR names the repository root
# for fixtures.
#
# With VC_UNITY_BUILD on (the default) the program's sources are compiled in
# batches of VC_UNITY_BATCH_SIZE, each batch one translation unit that
# includes them (CMake's unity build): GoogleTest's headers alone cost a test
# file about two thirds of its compile time, which a batch pays once. The
# files of a batch share one scope, so a name a test file keeps to itself
# (an anonymous namespace, a static function, a using-declaration) must not
# be one another file of the program keeps differently: give it a name of
# its own, or share one helper through a header. UNITY_ALONE names the files
# (relative to tests/, or absolute) that are still compiled on their own
# because of such a clash. A clash is a compile error in the batch, never a
# quiet change: `cmake -DVC_UNITY_BUILD=OFF` shows a file's own errors.
#
# SANITIZE puts the program under the label `sanitize`, which ./test.sh runs
# in the sanitizer build (after the plain suite); SANITIZE_FILTER does so for
# the cases a GoogleTest filter names ("App.*:Program.*"). In the sanitizer
# build such a program is also one ctest case, sanitize.<name>, that runs
# those cases in one process: a process there costs about half a second at
# start and exit (the leak check), which one process per case paid a
# thousand times over. The cases still run one by one in ./test.sh
# --sanitize, the whole suite. A labelled program is built by the target
# sanitize_tests (vc_sanitize_target), which builds nothing the label does
# not run.
function(vc_tests name)
  if(NOT VC_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "SANITIZE;SERIAL" "SANITIZE_FILTER" "DEPS;LABELS;SOURCES;UNITY_ALONE" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  add_executable(${name} ${srcs})
  if(VC_UNITY_BUILD)
    vc_unity_build(${name} ALONE ${ARG_UNITY_ALONE} FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  if(NOT VC_SANITIZE)
    # A crash prints its stack (the sanitizers report their own).
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/testing/CrashTrace.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE VC_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             VC_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(VC_SANITIZE)
    # The code under test is in the libraries, optimised as the build type
    # says; the tests' own files are compiled without optimisation, which
    # halves their compile time under the sanitizers (GoogleTest's macros
    # make large functions) and checks them just the same.
    target_compile_options(${name} PRIVATE -O0)
  elseif(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    # The same in the test build, at -O1: a test file of `views` takes 30%
    # less compiler time than at -O2, and the tests' own code stays quick.
    target_compile_options(${name} PRIVATE -O1)
  endif()
  set(labels ${ARG_LABELS})
  if(NOT labels)
    set(labels unit)
  endif()
  set(props LABELS "${labels}")
  if(ARG_SERIAL)
    # Cases that hold the program to a bound a person would notice run
    # alone, so that other tests never take the processor they are timed on.
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(VC_SANITIZE AND "gui" IN_LIST labels)
    # Window tests skip the leak check. Since the GL driver stays loaded
    # (vc_sanitizer_programs) its blocks are no longer reported from unmapped
    # code, but not every window test has been run with the check yet.
    list(APPEND props ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${props}
    DISCOVERY_TIMEOUT 60)
  set(filter ${ARG_SANITIZE_FILTER})
  if(ARG_SANITIZE)
    set(filter "*")
  endif()
  if(filter)
    set_property(GLOBAL APPEND PROPERTY VC_SANITIZE_TARGETS ${name})
    if(VC_SANITIZE)
      add_test(NAME sanitize.${name} COMMAND ${name} --gtest_filter=${filter} --gtest_brief=1
               WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      # A filter that names no case runs nothing, which GoogleTest calls a
      # pass; here it fails, as a label that selects no test fails the pass.
      set_tests_properties(sanitize.${name} PROPERTIES LABELS "sanitize;${labels}" TIMEOUT 900
                           FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran")
      if("gui" IN_LIST labels)
        set_tests_properties(sanitize.${name} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
      endif()
    endif()
  endif()
endfunction()

# vc_fuzz_target(<name> SOURCES <harness.cpp> DEPS <libs...> [CORPUS <dir>] [RUNS <n>])
# A fuzz harness defining LLVMFuzzerTestOneInput. With VC_FUZZ on (clang) it
# links libFuzzer; otherwise it links our standalone driver, which replays the
# corpus and a fixed number of deterministic mutations. Either way a short run
# is registered as a ctest case; longer runs are scripts/fuzz.sh's, which
# finds every target in fuzz_targets.txt of the build folder.
function(vc_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS;RUNS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 20000)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  file(APPEND ${VC_FUZZ_TARGET_LIST} "${name}\t${CMAKE_CURRENT_BINARY_DIR}/${name}\t${ARG_CORPUS}\n")
  if(VC_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # libFuzzer adds what it finds to its first corpus folder: one in the
    # build tree, so the seeds in the sources stay as they are.
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}_found)
    set(run_args -runs=${ARG_RUNS} -seed=1 ${CMAKE_CURRENT_BINARY_DIR}/${name}_found)
  else()
    target_link_libraries(${name} PRIVATE vc_fuzz_driver)
    set(run_args --runs=${ARG_RUNS})
  endif()
  if(VC_TESTS)
    if(ARG_CORPUS)
      list(APPEND run_args ${ARG_CORPUS})
    endif()
    add_test(NAME fuzz.${name} COMMAND ${name} ${run_args})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS "fuzz;sanitize" TIMEOUT 300)
    set_property(GLOBAL APPEND PROPERTY VC_SANITIZE_TARGETS ${name})
  endif()
endfunction()

# vc_sanitize_check(<test>... TARGETS <target>...)
# Puts checks made with add_test (in the calling folder) under the label
# `sanitize`, and the programs and data they need into sanitize_tests.
function(vc_sanitize_check)
  if(NOT VC_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "TARGETS" ${ARGN})
  set_property(TEST ${ARG_UNPARSED_ARGUMENTS} APPEND PROPERTY LABELS sanitize)
  set_property(GLOBAL APPEND PROPERTY VC_SANITIZE_TARGETS ${ARG_TARGETS})
endfunction()

# vc_sanitize_target()
# The target sanitize_tests (called once, after the last folder is added):
# every program the label `sanitize` runs, with the data the game and the
# engine read beside them, and nothing else. ./test.sh builds it in the
# sanitizer build; a labelled test whose program it left out fails there
# as not found.
function(vc_sanitize_target)
  if(NOT VC_TESTS)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY VC_SANITIZE_TARGETS)
  foreach(data vc_game_data vc_language_data vc_advice_debug_data vc_book_data openbk_book egtb_small)
    if(TARGET ${data})
      list(APPEND targets ${data})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES targets)
  add_custom_target(sanitize_tests)
  add_dependencies(sanitize_tests ${targets})
endfunction()

# vc_sanitizer_programs([<dir>])
# In the sanitizer build, links cmake/sanitize/KeepLoaded.c into every program
# of the tree (called once, after the last folder is added): libraries opened
# at run time stay loaded until exit, so the leak check still sees the GL
# driver's globals and names the driver in what it reports.
function(vc_sanitizer_programs)
  if(NOT VC_SANITIZE)
    return()
  endif()
  set(dir ${ARGV0})
  if(NOT dir)
    set(dir ${PROJECT_SOURCE_DIR})
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitize/KeepLoaded.c)
      # Exported, so libraries opened at run time find it too.
      target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=dlopen)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vc_sanitizer_programs(${subdir})
  endforeach()
endfunction()

# Rebuilds of several checkouts share compiled objects when ccache is there.
find_program(VC_CCACHE ccache)
if(VC_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${VC_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VC_CCACHE})
endif()
