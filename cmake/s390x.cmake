# The program for s390x, big-endian. Multiarch has no GoogleTest for it that installs beside
# amd64's, so a build with tests takes GoogleTest's sources (-DTWADDLE_GTEST_SOURCES).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(triplet s390x-linux-gnu)
set(qemu_cpu s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
