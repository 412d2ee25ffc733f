# Read by CTest before any test runs: every test, and every process it starts (Qt, Wine, the
# browsers), sees the tests' own fonts (fonts.conf) rather than the machine's.  A test that sets
# FONTCONFIG_FILE itself keeps its own.
set(ENV{FONTCONFIG_FILE} "${CMAKE_CURRENT_LIST_DIR}/fonts.conf")
