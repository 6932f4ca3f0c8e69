// Sets up, in a child about to exec the program, the tests' stand-ins for system calls
// (calls_shim.cpp) doing what `mode` names.
#pragma once

#include <cstdlib>
#include <string>

namespace twaddle::test {

inline void preload_shim(const char *shim, const char *mode) {
  setenv("LD_PRELOAD", shim, 1);
  setenv("TWADDLE_SHIM", mode, 1);
  // The sanitizers' runtime is then not the first library loaded, which is harmless here.
  const char *asan = getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS",
         (std::string("verify_asan_link_order=0:") + (asan != nullptr ? asan : "")).c_str(), 1);
}

} // namespace twaddle::test
