# The program and its tests for arm64, with Debian's cross compiler and the arm64 libraries of
# multiarch. The tests run under qemu-user where it is installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
find_program(TWADDLE_QEMU qemu-aarch64-static)
if(TWADDLE_QEMU)
  # The guest takes its loader from the cross sysroot; it must take its C library from there
  # too, not multiarch's, whose version may differ (a mismatch hangs every fork).
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TWADDLE_QEMU} -L /usr/aarch64-linux-gnu
      -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
endif()
