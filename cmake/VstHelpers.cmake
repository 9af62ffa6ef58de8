# Standard and Qt headers most sources include, precompiled once per target
# (no GL header: GLEW must come before any of them, in the sources' own
# order).
set(VST_PCH_HEADERS
  <algorithm> <cmath> <cstdint> <cstdio> <cstring> <functional> <map> <memory> <set>
  <string> <utility> <vector>
  <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QImage> <QObject> <QPixmap>
  <QSettings> <QString> <QStringList> <QWidget>)

# vst_precompile_headers(<target> [<extra header>...]): the common headers
# above (and any extra ones) precompiled for target.
function(vst_precompile_headers target)
  target_precompile_headers(${target} PRIVATE ${VST_PCH_HEADERS} ${ARGN})
endfunction()

# vst_test_executable(<target> <folder> <sources>...): a test executable of
# the folder, on the shared precompiled header of the test targets.
function(vst_test_executable target folder)
  add_executable(${target} ${ARGN} $<TARGET_OBJECTS:vst_resources>)
  target_link_options(${target} PRIVATE ${VST_CHECK_LINK_OPTIONS})
  # Paths relative to the executables' folder: the compile command is then the
  # same in every clone, and a fresh clone hits the build cache.
  file(RELATIVE_PATH _data "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data")
  file(RELATIVE_PATH _resources "${CMAKE_CURRENT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}/resources")
  target_compile_definitions(${target} PRIVATE
    VST_TEST_DATA_REL="${_data}" VST_RESOURCES_REL="${_resources}")
  # A test batch spends more on the headers and templates its files share
  # than on the files' own code: batches twice the library's size.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF
                        UNITY_BUILD ${VST_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 16)
  target_precompile_headers(${target} REUSE_FROM vst_test_pch)
endfunction()

# vst_add_test_process(<target> <label> <platform> [<launcher>...]): the
# CTest entry of one test executable, on the given Qt platform, started
# through the launcher command when one is given.
# With VST_TEST_SHARDS_<target> set to N above 1 the executable runs as N
# entries <target>_0 .. <target>_N-1, each GoogleTest's shard of its tests:
# a suite that alone would take most of a run (or its time limit) on two
# cores shares them with the others. With VST_TEST_SHARD_BY_SUITE_<target>
# on, a shard takes whole suites (see tests/support/TestMain.cpp).
function(vst_add_test_process target label platform)
  set(_shards 1)
  if(DEFINED VST_TEST_SHARDS_${target})
    set(_shards ${VST_TEST_SHARDS_${target}})
  endif()
  if(_shards GREATER 1)
    math(EXPR _last "${_shards} - 1")
    set(_names)
    foreach(_i RANGE ${_last})
      list(APPEND _names ${target}_${_i})
    endforeach()
  else()
    set(_names ${target})
  endif()
  set(_i 0)
  foreach(_n ${_names})
    add_test(NAME ${_n} COMMAND ${ARGN} $<TARGET_FILE:${target}>)
    if(_shards GREATER 1)
      set(_env "QT_QPA_PLATFORM=${platform};GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_i}")
      if(VST_TEST_SHARD_BY_SUITE_${target})
        list(APPEND _env "VST_SHARD_BY_SUITE=1")
      endif()
      set_tests_properties(${_n} PROPERTIES ENVIRONMENT "${_env}")
    else()
      set_tests_properties(${_n} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}")
    endif()
    if(label)
      set_tests_properties(${_n} PROPERTIES LABELS ${label})
    endif()
    math(EXPR _i "${_i} + 1")
  endforeach()
endfunction()

# vst_add_test_folder(<folder>): one GoogleTest executable per test folder,
# run by CTest as one process (one entry per executable: process start-up is
# paid once per folder, and GoogleTest's own output names a failing case).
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
  # Sanitizer defaults are compiled into the test main.
  if(_plain)
    vst_test_executable(${_name}_tests ${folder} ${_plain})
    target_link_libraries(${_name}_tests PRIVATE ${_libs})
    vst_add_test_process(${_name}_tests "" offscreen)
  endif()
  if(_gl)
    vst_test_executable(${_name}_gl_tests ${folder} ${_gl})
    target_link_libraries(${_name}_gl_tests PRIVATE ${_libs})
    # Each GL executable (each shard) on an X display of its own: the
    # suites' windows all open at the screen's corner, and one suite's
    # pointer moves and clicks would land in another's.
    find_program(VST_XVFB Xvfb REQUIRED)
    vst_add_test_process(${_name}_gl_tests gl xcb bash ${PROJECT_SOURCE_DIR}/scripts/own-display.sh)
  endif()
endfunction()
