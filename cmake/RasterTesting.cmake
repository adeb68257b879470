# GoogleTest and GoogleMock from Debian: the packaged libraries for 64-bit trees,
# the packaged sources (googletest) built with this tree's flags for 32-bit ones.
if(RASTER_WIDTH STREQUAL "32")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# raster_test(<name> SOURCES ... LIBS ... [TEST_PREFIX <prefix>])
# The one way a test program is wired: a GoogleTest program whose tests CTest
# discovers, run with the staged installation tree of this width.
function(raster_test name)
    cmake_parse_arguments(T "" "TEST_PREFIX" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main raster_warnings)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${T_TEST_PREFIX}"
        PROPERTIES ENVIRONMENT "RASTER_STAGE_ROOT=${RASTER_STAGE_ROOT}"
                   SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
