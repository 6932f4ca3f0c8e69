# The Linux build's program, whose bytes and stories another platform's tests compare with:
# TWADDLE_LINUX_PROGRAM. Where it is the README's build/twaddle, the suite's first step builds
# it there (configuring build/ if it is not yet), so that a fresh checkout's suite compares
# rather than skips; that is a few seconds, or less than one when it is built already. Two
# suites that start it at once take turns. Sets TWADDLE_LINUX_FIXTURE to the fixture's test
# properties, for the tests that read the program.
set(TWADDLE_LINUX_PROGRAM "" CACHE FILEPATH "The Linux build's program, to compare with")
set(TWADDLE_LINUX_FIXTURE "")
set(linux_build ${PROJECT_SOURCE_DIR}/build)
if(TWADDLE_LINUX_PROGRAM STREQUAL "${linux_build}/twaddle")
  find_program(TWADDLE_FLOCK flock REQUIRED)
  add_test(NAME linux_program_is_built
           COMMAND sh -c "mkdir -p \"$2\" && exec \"$1\" \"$2/.twaddle-lock\" sh -c 'cmake -S \"$2\" -B \"$1\" >/dev/null && cmake --build \"$1\" --target twaddle' sh \"$2\" \"$3\""
                   sh ${TWADDLE_FLOCK} ${linux_build} ${PROJECT_SOURCE_DIR})
  set_tests_properties(linux_program_is_built PROPERTIES FIXTURES_SETUP linux_program
                       ENVIRONMENT_MODIFICATION "CC=unset:;CXX=unset:")
  set(TWADDLE_LINUX_FIXTURE FIXTURES_REQUIRED linux_program)
endif()
