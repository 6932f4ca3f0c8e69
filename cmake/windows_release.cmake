# The Windows release. `cmake --install` makes a folder to copy to a Windows machine, and
# `cpack -G ZIP` in the build folder makes twaddle-VERSION-win64.zip of it: one folder holding
# twaddle.exe (stripped), README.txt and LICENSE.txt with Windows's line ends, and the manual
# for Windows as HTML, which the usage names.
#
# The same ZIP from every build of a commit: the program links with no time stamp and is
# stripped with the release's time as its stamp (strip would put in its own), and every file
# and folder takes that time before CPack packs them (the
# top CMakeLists.txt says which time). A SHA-256 file beside the ZIP lets a user check what
# was downloaded.
target_link_options(twaddle PRIVATE -Wl,--no-insert-timestamp)
string(TIMESTAMP TWADDLE_RELEASE_TIME "%Y%m%d%H%M.%S" UTC)
string(TIMESTAMP TWADDLE_RELEASE_EPOCH "%s" UTC)
install(TARGETS twaddle RUNTIME DESTINATION .)
# The README for the person who runs the program, not the developers' README.md. It is ASCII,
# so Notepad before Windows 10 1903, which takes a file without a mark for ANSI, shows it.
configure_file(doc/README-windows.txt README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
# The manual for Windows, with cmd's and PowerShell's examples and the box in a <pre>, where
# the Linux manual page speaks of terminals, stty and shells.
configure_file(doc/twaddle-windows.html.in twaddle.html @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
              ${PROJECT_BINARY_DIR}/twaddle.html DESTINATION .)

find_program(TWADDLE_ZIP zip REQUIRED)
configure_file(cmake/release_times.cmake.in release_times.cmake @ONLY)
configure_file(cmake/release_zip.cmake.in release_zip.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/release_times.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/release_zip.cmake)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PACKAGE_NAME twaddle)
set(CPACK_PACKAGE_VENDOR "${TWADDLE_AUTHORS}")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
