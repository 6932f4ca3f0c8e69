# A build for another Debian architecture, with Debian's cross compiler for `triplet` and the
# libraries of its cross sysroot. Its programs run under qemu-user where that is installed.
# Usage: set(triplet ...) and set(qemu_cpu ...), then include() this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})
find_program(TWADDLE_QEMU qemu-${qemu_cpu}-static)
if(TWADDLE_QEMU)
  # The guest takes its loader from the cross sysroot; it must take its C library from there
  # too, not multiarch's, whose version may differ (a mismatch hangs every fork).
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TWADDLE_QEMU} -L /usr/${triplet}
      -E LD_LIBRARY_PATH=/usr/${triplet}/lib)
endif()
