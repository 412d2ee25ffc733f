# The Windows installer: shulin.exe, made by CPack's NSIS generator with makensis on the build
# machine.  It installs for the current user alone, without administrator rights, under
# %LOCALAPPDATA%\Programs (NSIS.template.in beside this file, which CPack takes in place of its
# own).  `cpack -G NSIS` in the build tree makes shulin-<version>-win64-setup.exe there.
#
# Included from the directory that defines the target shulin.

# The program as it ships: one stripped executable (the toolchain links the runtimes in
# statically), without the code and data that nothing calls.
target_link_options(shulin PRIVATE -Wl,--gc-sections)

# The program alone, at the top of the install folder.
install(TARGETS shulin RUNTIME DESTINATION .)

find_program(SHULIN_MAKENSIS makensis)
if(NOT SHULIN_MAKENSIS)
    message(FATAL_ERROR "makensis not found: the Windows installer needs Debian's nsis (./dev installs it)")
endif()
set(CPACK_NSIS_EXECUTABLE ${SHULIN_MAKENSIS})

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME shulin)
set(CPACK_PACKAGE_VENDOR "小禾工作室")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "数林小径")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://xiaohe-studio.example/")
# Named by the 64-bit build, and as a release names it beside the program alone
# (shulin-<version>-win64.exe): shulin-<version>-win64-setup.exe.
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME shulin-${PROJECT_VERSION}-win64-setup)
# A release build links shulin.exe stripped, and the installer carries that very file, the one
# a teacher may copy as it is; other builds are stripped on the way in.
if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
    set(CPACK_STRIP_FILES ON)
endif()

# Names the installer shows and writes: the install folder, the Start-menu folder and the
# entry under Programs and Features; the key of that entry is plain ASCII.
set(CPACK_PACKAGE_INSTALL_DIRECTORY "数林小径")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY shulin)
set(CPACK_NSIS_PACKAGE_NAME "数林小径")
set(CPACK_NSIS_DISPLAY_NAME "数林小径")
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_INSTALLED_ICON_NAME shulin.exe)
set(CPACK_NSIS_URL_INFO_ABOUT "https://xiaohe-studio.example/")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/assets/icons/mainicon.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/assets/icons/mainicon.ico")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")

list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
include(CPack)
