// The whole-run fuzzer's input, decoded: what run it stands for.
//
// The input: two bytes of seed (every seed can be reached); a byte of flags (bit 0: keys from a
// keyboard, apart from the typed words; bit 1: output that fails; bits 2-4: how many chunk
// sizes follow; bits 5-7: what standard output is, and with a keyboard whether a suspend key
// follows); when output fails, two bytes of the number of bytes it takes first, or with
// their top bit set, of the most a write takes (1 to 64, the low six bits and one), the output
// then taking every byte in short writes and never failing, as a pipe may; the suspend
// key, and a byte whose bit 0 says the kernel throws every suspend away; the chunk sizes, one
// byte each (1 to 256), which are the most the first reads of the input hand out, as a pipe
// hands out what has been written so far; then the script. With a keyboard the keys run up to
// the first 0xFF and the typed words follow it. The keys are key events, as the key fuzzer
// makes them, each with the PC's codes (UTF-8 unless the screen is an 8-bit one); the suspend
// key's byte among the typed words is the suspend key pressed while a word is read.
#pragma once

#include "doubles/script_console.h"
#include "reference_model.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct run_input {
  run_input() = default;
  run_input(const run_input &) = delete; // the script holds views into it
  run_input &operator=(const run_input &) = delete;

  reference::script s;
  std::size_t limit = std::string::npos;          // how many bytes the output takes before it fails
  std::size_t most_per_write = std::string::npos; // the most one write takes
  std::vector<std::size_t> chunks;
  std::vector<twaddle::key_press> presses; // with a keyboard, the key presses made
  std::string codes;                       // their codes, which s.keys shows
};

// Fills `out` from the bytes, which it keeps views into; false if they are too few for a run.
bool decode_run(std::string_view in, run_input &out);
