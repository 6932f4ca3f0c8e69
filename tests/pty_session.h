// The real program on a pseudo-terminal of 80 columns and 25 rows, driven as a user would.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>

namespace twaddle::test {

struct session_options {
  bool ignore_sighup = false;      // as nohup does
  bool stdout_closed_pipe = false; // standard output a pipe whose reader is gone
  bool stdout_pipe = false;        // standard output a pipe the test reads, as with `| tee`
  const char *term = nullptr;      // the environment's TERM, when set
  const char *locale = "C.UTF-8";  // the environment's LC_ALL: a UTF-8 terminal unless said
  // Starts the program under a small job-control parent, as a shell runs a job: the parent
  // leads the session, the program is its child in a process group of its own, the terminal's
  // foreground group. So a stop really stops (a group with no parent in its session is never
  // stopped); while the program is stopped, the parent holds the terminal.
  bool job_control = false;
  // Under job control: the program starts in the background, while the terminal has echo and
  // line input off, as a shell's line editor leaves it when it reads the next command. The
  // test then puts the user's modes back and calls foreground(), as a shell's `fg` does.
  bool background = false;
  // Typed before the program starts, and its echo: the test waits for the echo, so the keys
  // are in the terminal's input queue before the program sets its first mode.
  const char *typed_ahead = nullptr;
  const char *typed_ahead_echo = nullptr;
  // Changes the terminal's modes before the program starts; they are then initial_modes().
  void (*adjust_modes)(termios &) = nullptr;
  // Preloads the tests' stand-in for tcsetattr into the program, doing what this names (see
  // tcsetattr_shim.cpp).
  const char *shim = nullptr;
  // Under job control, with stdout_pipe: the program's output goes through a second process
  // of its job, `cat`, as in `twaddle | tee`; the test reads what cat writes.
  bool pipeline = false;
};

class pty_session {
public:
  explicit pty_session(session_options options = {});
  ~pty_session();
  pty_session(const pty_session &) = delete;
  pty_session &operator=(const pty_session &) = delete;

  void send(std::string_view keys);

  // Reads until the output after what earlier waits matched holds `text`; on success the next
  // wait starts after it. The output is compared with "\r\n" read as "\n".
  bool wait_for(std::string_view text, int timeout_ms = 5000);
  // What arrives within `ms`, added to the output.
  std::string read_for(int ms);
  // All output so far, "\r\n" read as "\n".
  std::string output() const;
  // The output after the last match of wait_for.
  std::string unmatched() const;

  // As wait_for, on what the program wrote to its standard output pipe (stdout_pipe).
  bool wait_for_piped(std::string_view text, int timeout_ms = 5000);

  // The terminal's modes, read from the side the program uses: now, and before it started.
  termios modes() const;
  const termios &initial_modes() const { return initial_; }

  // The wait status once the program has ended, or nothing within the timeout.
  std::optional<int> wait_exit(int timeout_ms = 5000);
  // The program's own process (under job control, not the parent's).
  pid_t pid() const { return program_; }
  // The second process of a pipeline.
  pid_t peer() const { return peer_; }
  // Whether the program's process is stopped now.
  bool stopped() const;
  // Waits until the program's process is stopped, or is running again.
  bool wait_stopped(bool stopped, int timeout_ms = 5000) const;
  // As a shell's `fg`: gives the terminal back to the stopped program and continues it.
  void foreground();
  // Waits until the job-control parent holds the terminal, as a shell does once a job stops.
  bool wait_terminal_with_parent(int timeout_ms = 5000) const;
  // As the user's Ctrl-Z under job control: sends it, and waits until the program is stopped
  // and the parent holds the terminal.
  bool stop_by_key();
  // Waits until the terminal's modes are `want` (the program switches modes just after it
  // writes a prompt).
  bool wait_modes(const termios &want, int timeout_ms = 5000) const;
  // Sets the terminal's modes from outside the program, as stty run by the user would.
  void set_modes(const termios &modes);
  // Waits until the program is blocked writing, as when the terminal takes no more output.
  bool wait_blocked_in_write(int timeout_ms = 5000) const;
  // Closes the terminal's controlling side: the program's terminal hangs up.
  void hang_up();

private:
  bool pump(int timeout_ms);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  pid_t program_ = -1;
  pid_t peer_ = -1;
  std::optional<int> status_;
  termios initial_{};
  std::string raw_;
  std::size_t matched_ = 0;
  int piped_ = -1;
  std::string piped_raw_;
  std::size_t piped_matched_ = 0;
};

// Whether a process is stopped now; waits until it is stopped, or is running again.
bool process_stopped(pid_t pid);
bool wait_process_stopped(pid_t pid, bool stopped, int timeout_ms = 5000);

// Two sets of terminal modes are the same in every field the program could change.
bool same_modes(const termios &a, const termios &b);

// Waits for the run to end by itself with status 0, and the terminal's modes to be `modes`
// (by default those before the run); a test failure otherwise.
void expect_clean_exit(pty_session &run, const termios &modes);
void expect_clean_exit(pty_session &run);

} // namespace twaddle::test
