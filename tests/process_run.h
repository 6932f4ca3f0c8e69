// The real program run once with pipes, files, sockets or nothing at all on its standard
// streams, as a shell or a service manager might start it.
#pragma once

#include <string>
#include <vector>

namespace twaddle::test {

enum class input_kind {
  pipe,             // `input` written into a pipe, which is then closed
  file,             // `input` in a regular file
  directory,        // standard input is the directory /
  closed,           // no standard input at all
  non_blocking_pipe // a pipe left non-blocking; `input` comes only once the program waits
};

enum class output_kind {
  packets,             // a socket that keeps each write apart, so their sizes can be counted
  file,                // a regular file
  dev_full,            // /dev/full: every write fails with ENOSPC
  closed,              // no standard output at all
  closed_pipe,         // a pipe nobody reads, SIGPIPE at its default
  closed_pipe_ignored, // the same with SIGPIPE ignored, as some service managers leave it
  non_blocking_pipe    // a pipe left non-blocking, read only once the program waits for room
};

// An argument that stands for the path of a file holding process_options::file.
inline constexpr const char *file_argument = "@file@";

struct process_options {
  std::vector<std::string> arguments; // file_argument in them is a file holding `file`
  std::string file;
  input_kind in = input_kind::pipe;
  std::string input;
  output_kind out = output_kind::packets;
  // The environment's LC_ALL, whatever the caller's is: it decides how the menu box is drawn.
  // nullptr is no locale at all: LC_ALL, LC_CTYPE and LANG unset.
  const char *locale = "C.UTF-8";
  // The file is readable but not writable (mode 0444), and the program runs without the
  // power to override that (which root has), so that no opening for writing can pass.
  bool read_only_file = false;
  // The folder the program runs in; the test's own if null.
  const char *folder = nullptr;
  // Preloads the tests' stand-ins for system calls into the program, doing what this names
  // (see calls_shim.cpp).
  const char *shim = nullptr;
};

struct process_result {
  int status = -1;                     // as waitpid gives it
  std::string out;                     // everything written to standard output
  std::vector<std::size_t> writes;     // the size of each write, for output_kind::packets
  std::string err;                     // everything written to standard error, a socket that
  std::vector<std::size_t> err_writes; // keeps each write apart, as for output_kind::packets
  bool waited_for_room = false;        // non_blocking_pipe: the program waited in poll, not spun
};

process_result run_program(const process_options &options);

} // namespace twaddle::test
