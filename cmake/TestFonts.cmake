# The fonts that the tests see of the machine: the font sets of tests/fonts/ (fontconfig files),
# never the machine's own, so that a test passes alike on a machine that ./dev alone set up and
# on a desktop with many fonts.  Only the tests get them: the program itself is untouched.
# Every test runs on tests/fonts/fonts.conf, no machine font at all (tests/fonts/ctest.cmake
# puts it into CTest's environment); the tests of the face rule run on
# SHULIN_TEST_FONTS_WITH_FACES.
include_guard(GLOBAL)

# The tests' own faces under a layout face's and a metric twin's names (tests/fonts/README.md).
set(SHULIN_TEST_FACES "${CMAKE_CURRENT_LIST_DIR}/../tests/fonts/faces")
cmake_path(NORMAL_PATH SHULIN_TEST_FACES)
set(SHULIN_TEST_FONTS_WITH_FACES "${CMAKE_BINARY_DIR}/tests/fonts/with-faces.conf")
configure_file("${CMAKE_CURRENT_LIST_DIR}/../tests/fonts/with-faces.conf.in" "${SHULIN_TEST_FONTS_WITH_FACES}" @ONLY)

# Runs the given tests of the current directory on the tests' faces:
#   shulin_test_fonts_with_faces(test...)
# A test's own ENVIRONMENT stays as it is.
function(shulin_test_fonts_with_faces)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION
        "FONTCONFIG_FILE=set:${SHULIN_TEST_FONTS_WITH_FACES}")
endfunction()
