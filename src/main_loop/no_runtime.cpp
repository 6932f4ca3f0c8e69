// What the C++ ABI asks of a program that links no C++ runtime. A call of a pure virtual
// function cannot happen in a correct program; should one, the program stops at once, as the
// runtime's own version does.
#include <cstdlib>

// The name is the ABI's, reserved for just this.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void __cxa_pure_virtual() {
  std::abort();
}
