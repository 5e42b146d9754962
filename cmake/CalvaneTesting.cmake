# calvane_add_test(<name> LIBS <libs...> [GUI] [SOURCES <files...>] [TIMEOUT <seconds>]
#                  [COST <seconds>] [FAST_UNWIND])
# TIMEOUT fits the executable's normal run on a two-core machine (default
# 300 s). Beside other work (a CPU and disk load next to ctest -j) the same run
# takes up to three times as long, so ctest allows three times TIMEOUT, and
# six times in the sanitizer build: only a hang ends a test by its time.
# COST is the executable's usual CPU time: ctest starts the costly ones first,
# also in a new build folder that has no timings of its own yet.
# One test executable per folder: without SOURCES every *.cpp of the calling
# folder is compiled. GUI tests get a QApplication on the offscreen platform,
# the others a QCoreApplication.
# FAST_UNWIND: under the sanitizers, allocations are traced by frame pointers
# only, for an executable that allocates millions of times inside a library
# built without them (OpenSSL's key derivation: the password tests, and the
# tests that give users passwords through the screens and log them in) and
# keeps no memory of the libraries the leak suppressions name.
function(calvane_add_test name)
  cmake_parse_arguments(T "GUI;FAST_UNWIND" "TIMEOUT;COST" "LIBS;SOURCES" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE calvane_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE calvane_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_COST)
    set(T_COST 10)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Sanitized code runs several times slower. Allocations are traced through
  # the libraries built without frame pointers (Qt), so that suppressions can
  # name the library that keeps the memory.
  if(CALVANE_SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 6")
  else()
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
  endif()
  set(_env "QT_QPA_PLATFORM=offscreen;CALVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};CALVANE_BUILD_DIR=${PROJECT_BINARY_DIR}")
  if(CALVANE_SANITIZE)
    set(_supp "${PROJECT_SOURCE_DIR}/tests/sanitizers")
    # intercept_tls_get_addr=0: with it on, the leak checker's tracer follows
    # a dynamic TLS block recorded at a bogus address and dies with signal 11
    # at the end of some test executables, before it reports anything.
    set(_unwind 0)
    if(T_FAST_UNWIND)
      set(_unwind 1)
    endif()
    list(APPEND _env
      "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=${_unwind}:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:strict_string_checks=0:intercept_tls_get_addr=0"
      "LSAN_OPTIONS=suppressions=${_supp}/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=suppressions=${_supp}/ubsan.supp:print_stacktrace=1:halt_on_error=1")
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} COST ${T_COST} ENVIRONMENT "${_env}")
  # The test mains end with 77 when nothing failed and a test was skipped.
  # Set once the folder is read, so that the further runs of the executable
  # its CMakeLists adds (a suite or a walk each) tell their skips too.
  get_property(_deferred DIRECTORY PROPERTY CALVANE_SKIP_CODE_DEFERRED)
  if(NOT _deferred)
    set_property(DIRECTORY PROPERTY CALVANE_SKIP_CODE_DEFERRED TRUE)
    cmake_language(DEFER CALL calvane_mark_skip_code)
  endif()
endfunction()

set(CALVANE_SKIPPED_EXIT_CODE 77)

# Every test of the current folder reports a run with skipped tests as
# skipped (see calvane_add_test).
function(calvane_mark_skip_code)
  get_property(_tests DIRECTORY PROPERTY TESTS)
  if(_tests)
    set_tests_properties(${_tests} PROPERTIES SKIP_RETURN_CODE ${CALVANE_SKIPPED_EXIT_CODE})
  endif()
endfunction()

# calvane_compile_models(<target> <model folder> <output folder>): every model
# text (<name>.txt) with a groups text (<name>.groups) beside it is compiled
# into <output folder>/<name>.mdl before <target> is built. The names of the
# compiled files are set in <target>_MODELS in the caller.
function(calvane_compile_models target model_dir compiled_dir)
  file(GLOB _groups_files CONFIGURE_DEPENDS ${model_dir}/*.groups)
  set(_compiled)
  set(_names)
  foreach(_groups ${_groups_files})
    get_filename_component(_name ${_groups} NAME_WE)
    set(_out ${compiled_dir}/${_name}.mdl)
    list(APPEND _names ${_name}.mdl)
    add_custom_command(OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${compiled_dir}
      COMMAND modelc ${model_dir}/${_name}.txt ${_groups} ${_out}
      DEPENDS modelc ${model_dir}/${_name}.txt ${_groups}
      COMMENT "Compiling model ${_name}"
      VERBATIM)
    list(APPEND _compiled ${_out})
  endforeach()
  add_custom_target(${target}_models DEPENDS ${_compiled})
  add_dependencies(${target} ${target}_models)
  set(${target}_MODELS ${_names} PARENT_SCOPE)
endfunction()
