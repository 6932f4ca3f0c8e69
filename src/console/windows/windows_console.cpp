#include "windows_console.h"

#include "console_output.h"
#include "input_modes.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace twaddle {
namespace {

// The console's owner, for the handlers, while it lives. The control handler runs on a thread
// of its own, so the owner is not gone while a handler holds it: a handler counts itself in
// before it looks, and the owner, once it has cleared this, waits until none is counted.
windows_console *volatile owner = nullptr;
volatile LONG handlers_running = 0;

} // namespace

windows_console::windows_console() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (is_console_handle(in) && GetConsoleMode(in, &mode) != 0) {
    in_ = in;
    in_mode_ = mode;
    input_code_page_ = GetConsoleCP();
    in_taken_ = 1;
  }
  if (is_console_handle(out) && GetConsoleMode(out, &mode) != 0) {
    out_ = out;
    out_mode_ = mode;
    output_code_page_ = GetConsoleOutputCP();
    out_taken_ = 1;
  }
  if (in_taken_ != 0 || out_taken_ != 0) {
    owner = this;
    SetConsoleCtrlHandler(on_console_event, TRUE);
    SetUnhandledExceptionFilter(on_fatal_error);
  }
  if (out_taken_ != 0) {
    // UTF-8 for what is written as bytes (messages on standard error), and the clearing
    // sequence where the console understands it.
    SetConsoleOutputCP(CP_UTF8);
    escapes_ = SetConsoleMode(out_, out_mode_ | ENABLE_PROCESSED_OUTPUT |
                                        ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }
  if (in_taken_ != 0) {
    SetConsoleCP(CP_UTF8);
  }
}

void windows_console::key_input() {
  if (has_keyboard()) {
    SetConsoleMode(in_, key_mode_of(in_mode_));
    key_mode_ = 1;
  }
}

void windows_console::line_input() {
  if (has_keyboard()) {
    key_mode_ = 0;
    SetConsoleMode(in_, line_mode_of(in_mode_));
  }
}

void windows_console::give_back() {
  if (InterlockedExchange(&in_taken_, 0) != 0) {
    SetConsoleMode(in_, in_mode_);
    SetConsoleCP(input_code_page_);
  }
  if (InterlockedExchange(&out_taken_, 0) != 0) {
    SetConsoleMode(out_, out_mode_);
    SetConsoleOutputCP(output_code_page_);
  }
  key_mode_ = 0;
}

windows_console::~windows_console() {
  give_back();
  if (owner == this) {
    InterlockedExchangePointer(reinterpret_cast<void *volatile *>(&owner), nullptr);
    while (handlers_running != 0) {
      Sleep(0);
    }
  }
}

BOOL WINAPI windows_console::on_console_event(DWORD event) {
  InterlockedIncrement(&handlers_running);
  windows_console *const o = owner;
  const bool key = event == CTRL_C_EVENT && o != nullptr && o->key_mode_ != 0;
  if (o != nullptr && !key) {
    o->give_back();
  }
  InterlockedDecrement(&handlers_running);
  // Ctrl-C on a console that still sends it while keys are read is a key there; otherwise
  // the default action: the program ends.
  return key ? TRUE : FALSE;
}

LONG WINAPI windows_console::on_fatal_error(EXCEPTION_POINTERS *) {
  if (windows_console *const o = owner; o != nullptr) {
    o->give_back(); // on the thread that faulted, while the owner lives
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace twaddle
