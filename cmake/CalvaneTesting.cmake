# calvane_add_test(<name> LIBS <libs...> [GUI] [SOURCES <files...>])
# One test executable per folder: without SOURCES every *.cpp of the calling
# folder is compiled. GUI tests get a QApplication on the offscreen platform,
# the others a QCoreApplication.
function(calvane_add_test name)
  cmake_parse_arguments(T "GUI" "TIMEOUT" "LIBS;SOURCES" ${ARGN})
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
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CALVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};CALVANE_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()
