# The program and its tests for arm64, with the arm64 libraries of multiarch (GoogleTest among
# them). The tests run under qemu-user where it is installed.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triplet aarch64-linux-gnu)
set(qemu_cpu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
