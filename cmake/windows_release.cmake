# The Windows release. `cmake --install` makes a folder to copy to a Windows machine, and
# `cpack -G ZIP` in the build folder makes twaddle-VERSION-win64.zip of it: one folder holding
# twaddle.exe (stripped), README.txt and LICENSE.txt with Windows's line ends, and the manual
# page as HTML, which the usage names.
install(TARGETS twaddle RUNTIME DESTINATION .)
configure_file(README.md README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
find_program(TWADDLE_GROFF groff REQUIRED)
add_custom_command(OUTPUT twaddle.html
                   COMMAND ${TWADDLE_GROFF} -man -Thtml -ww ${PROJECT_BINARY_DIR}/twaddle.6
                           > twaddle.html
                   DEPENDS ${PROJECT_BINARY_DIR}/twaddle.6)
add_custom_target(manual_page_html ALL DEPENDS twaddle.html)
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
              ${PROJECT_BINARY_DIR}/twaddle.html DESTINATION .)

set(CPACK_PACKAGE_NAME twaddle)
set(CPACK_PACKAGE_VENDOR "${TWADDLE_AUTHORS}")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
