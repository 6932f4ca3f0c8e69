// Waiting for a state instead of a time: the one polling loop of the tests.
#pragma once

#include <chrono>
#include <thread>

namespace twaddle::test {

// How long a test waits for a state before it says the state never came: long enough for a
// loaded machine, and only ever spent when something is wrong.
inline constexpr std::chrono::milliseconds patience{5000};

// Checks `holds` every 2 ms until it is true or `deadline` has passed; whether it became true.
template <typename Predicate>
bool eventually(Predicate holds, std::chrono::milliseconds deadline = patience) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (holds()) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= until) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

} // namespace twaddle::test
