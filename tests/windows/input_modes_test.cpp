// The console input modes the program asks for, from the user's own, flag by flag as the
// console documentation names them: what wine ignores (virtual-terminal input) is seen here.
#include "console/windows/input_modes.h"

#include <gtest/gtest.h>

namespace twaddle {
namespace {

constexpr DWORD vt_input = 0x0200; // ENABLE_VIRTUAL_TERMINAL_INPUT
// A console's usual modes: processed, line and echo input, the mouse, insert, quick edit, the
// extended flags and auto position.
constexpr DWORD usual = 0x01F7;
constexpr DWORD line_echo_processed = 0x0007;

TEST(InputModes, KeyModeTakesEveryKeyAsAnEventAndNoEscapes) {
  for (const DWORD user : {usual, usual | vt_input, DWORD{0}, vt_input}) {
    const DWORD keys = key_mode_of(user);
    EXPECT_EQ(keys & line_echo_processed, 0U) << user;
    EXPECT_EQ(keys & vt_input, 0U) << "virtual-terminal input left on, from " << user;
    // Everything else of the user's stays: the mouse, quick edit, insert.
    EXPECT_EQ(keys, user & ~(line_echo_processed | vt_input)) << user;
  }
}

TEST(InputModes, LineModeIsTheConsolesOwnLineInput) {
  for (const DWORD user : {usual, DWORD{0}, usual & ~line_echo_processed}) {
    EXPECT_EQ(line_mode_of(user), user | line_echo_processed) << user;
  }
}

} // namespace
} // namespace twaddle
