include(GoogleTest)

# vst_add_test_folder(<folder>): one GoogleTest executable per test folder.
# Files ending in _gl_test.cpp need a real GL context: they form a second
# executable labelled "gl" that runs on the xcb platform (Xvfb in CI); the
# rest run headless on the offscreen platform.
function(vst_add_test_folder folder)
  set(options GUI)
  cmake_parse_arguments(ARG "${options}" "" "" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  set(_plain)
  set(_gl)
  foreach(_f ${_all})
    if(_f MATCHES "_gl_test\\.cpp$")
      list(APPEND _gl ${_f})
    else()
      list(APPEND _plain ${_f})
    endif()
  endforeach()
  string(REPLACE "/" "_" _name "${folder}")
  set(_libs sartorine vst_test_support GTest::gtest GTest::gmock)
  if(ARG_GUI)
    list(PREPEND _libs vestoria_gui)
  endif()
  # Each test property takes one value (a list would be split into further
  # property names), so the platform is the one environment entry; sanitizer
  # defaults are compiled into the test main.
  if(_plain)
    add_executable(${_name}_tests ${_plain} $<TARGET_OBJECTS:vst_resources>)
    target_link_libraries(${_name}_tests PRIVATE ${_libs})
    target_compile_definitions(${_name}_tests PRIVATE
      VST_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data")
    gtest_discover_tests(${_name}_tests DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(_gl)
    add_executable(${_name}_gl_tests ${_gl} $<TARGET_OBJECTS:vst_resources>)
    target_link_libraries(${_name}_gl_tests PRIVATE ${_libs})
    target_compile_definitions(${_name}_gl_tests PRIVATE
      VST_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data")
    gtest_discover_tests(${_name}_gl_tests DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS gl ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endif()
endfunction()
