// The owner of the Windows console, as a terminal's owner on POSIX: it takes standard input
// and output where they are the console's, keeps their modes and code pages as it found them,
// makes every change of them, and gives them back on every way out: the normal end, Ctrl-C and
// Ctrl-Break where they end the program, closing the window, logging off, and a fatal error.
// Its handlers, which Windows runs on a thread of their own, give back what was taken too.
//
// Only one exists in a process.
#pragma once

#include <windows.h>

namespace twaddle {

class windows_console {
public:
  // Takes standard input and standard output where they are the console's: UTF-8 for both
  // code pages, and on the screen the clearing sequence where the console understands it.
  windows_console();
  ~windows_console();
  windows_console(const windows_console &) = delete;
  windows_console &operator=(const windows_console &) = delete;

  // Whether standard input, and standard output, are the console's and were taken.
  bool has_keyboard() const { return in_ != INVALID_HANDLE_VALUE; }
  bool has_screen() const { return out_ != INVALID_HANDLE_VALUE; }
  // Whether the screen itself understands the clearing sequence.
  bool escapes_understood() const { return escapes_; }

  // Key mode: each key press an event, Ctrl-C a key; or the console's own line input, with
  // its echo and its Ctrl-C, for typed words.
  void key_input();
  void line_input();

  // Puts the modes and code pages back for good, once, whichever of the program and the
  // handlers' thread comes first.
  void give_back();

private:
  static BOOL WINAPI on_console_event(DWORD event);
  static LONG WINAPI on_fatal_error(EXCEPTION_POINTERS *);

  HANDLE in_ = INVALID_HANDLE_VALUE;
  HANDLE out_ = INVALID_HANDLE_VALUE;
  DWORD in_mode_ = 0;
  DWORD out_mode_ = 0;
  UINT input_code_page_ = 0;
  UINT output_code_page_ = 0;
  bool escapes_ = false;
  volatile LONG in_taken_ = 0;
  volatile LONG out_taken_ = 0;
  volatile LONG key_mode_ = 0; // Ctrl-C is a key, not the end of the program
};

} // namespace twaddle
