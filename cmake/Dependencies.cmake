# Every third-party library of the stack, found once here as imported targets.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets OpenGL Network Xml Test PrintSupport)
# Qt's test target defines the absolute build folder (for QFINDTESTDATA, which
# no test uses); left in, no test source of a fresh clone would hit the cache.
get_target_property(_qt_test_defs Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _qt_test_defs EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_qt_test_defs}")

set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(GLEW REQUIRED)
find_package(OpenMP REQUIRED COMPONENTS CXX)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FTGL REQUIRED IMPORTED_TARGET ftgl)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(COLLADA REQUIRED IMPORTED_TARGET collada-dom-141)
find_package(assimp REQUIRED)
find_package(Boost REQUIRED)

find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
add_library(vst::freeimage UNKNOWN IMPORTED)
set_target_properties(vst::freeimage PROPERTIES
  IMPORTED_LOCATION "${FREEIMAGE_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${FREEIMAGE_INCLUDE_DIR}")

find_path(OPENCV_INCLUDE_DIR opencv2/videoio.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(vst::opencv INTERFACE IMPORTED)
foreach(_cv opencv_videoio opencv_imgproc opencv_core)
  find_library(${_cv}_LIB ${_cv} REQUIRED)
  target_link_libraries(vst::opencv INTERFACE "${${_cv}_LIB}")
endforeach()
target_include_directories(vst::opencv INTERFACE "${OPENCV_INCLUDE_DIR}")

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

# CGAL is header-only; its exact predicates fall back on GMP and MPFR. Only
# the targets that include CGAL compile with -frounding-math (see src/).
# Its headers sit in the compiler's own search path.
find_path(CGAL_INCLUDE_DIR CGAL/Constrained_Delaunay_triangulation_2.h REQUIRED)
find_library(GMP_LIBRARY gmp REQUIRED)
find_library(MPFR_LIBRARY mpfr REQUIRED)
add_library(vst::cgal INTERFACE IMPORTED)
target_link_libraries(vst::cgal INTERFACE "${MPFR_LIBRARY}" "${GMP_LIBRARY}" Boost::boost)
