# The program and its tests for i386, with Debian's cross compiler and the i386 libraries of
# multiarch; an amd64 machine runs them natively where its kernel can.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# A kernel without IA32 emulation runs no i386 program: then the tests run under qemu-user,
# which takes its loader and libraries from multiarch, as a native run would.
if(TWADDLE_I386_QEMU)
  find_program(TWADDLE_QEMU qemu-i386-static REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TWADDLE_QEMU})
endif()
