// The real program on a pseudo-terminal of 80 columns and 25 rows, driven as a user would.
//
// Three roles. The test holds the terminal's controlling side: it types, and reads what the
// screen is sent. Under job control a shell in miniature leads the session and hands the
// terminal to the program's job and back, as a shell does. The program runs with its standard
// streams set up as the options say.
#pragma once

#include "eventually.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <vector>

namespace twaddle::test {

enum class output_to {
  terminal,         // the screen
  pipe,             // a pipe the test reads, as with `twaddle | tee`
  pipe_through_cat, // a pipe into `cat`, a second process of the program's job; the test
                    // reads what cat writes
  closed_pipe,      // a pipe whose reader is gone: the first write raises SIGPIPE
  full_disk,        // /dev/full: every write fails with ENOSPC
};

enum class job_control {
  none, // the program leads a session of its own, so a stop is discarded by the kernel
  // As `setsid twaddle` from a shell: a session of its own with no controlling terminal at
  // all, the terminal its standard streams alone.
  none_not_controlling,
  // The shell runs the program as a job: its own process group, the terminal's foreground
  // group; while it is stopped the shell holds the terminal.
  foreground,
  // The job starts in the background, while the terminal has echo and line input off as a
  // shell's line editor leaves it. The test then puts the user's modes back and calls
  // foreground(), as a shell's `fg` does.
  background,
};

// Under job control, what the job is.
enum class job_is {
  program,       // the program itself, the leader of its process group
  script,        // a script that runs the program as its child, as `sh -c 'twaddle; :'` does:
                 // the program is not its group's leader; the script ends when it does
  script_ending, // the same, but the script ends first, as `sh -c 'twaddle </dev/tty & sleep
                 // 1'` does (at end_script()): the shell takes the terminal back, and the
                 // program is left behind in an orphaned process group in the background
};

// Keys typed before the program starts, and the terminal's echo of them: the test waits for
// the echo, so the keys are in the terminal's input queue before the program sets a mode.
struct typed_ahead {
  std::string keys;
  std::string echo;
};

// What the shell's line editor writes when it reads a command line.
inline constexpr std::string_view shell_prompt = "$ ";

struct session_options {
  // The program as a foreground job of a shell, as most tests of stops want; with
  // `line_editor`, a shell that acts as bash does when the job stops.
  static session_options foreground(bool line_editor = false) {
    session_options o;
    o.job = job_control::foreground;
    o.line_editor = line_editor;
    return o;
  }

  job_control job = job_control::none;
  job_is job_kind = job_is::program;
  output_to out = output_to::terminal;
  bool ignore_sighup = false;  // as nohup does
  bool ignore_sigttou = false; // as `(trap '' TTOU; exec twaddle)` does
  bool ignore_sigttin = false;
  bool block_sigttou_sigttin = false; // both blocked, as a parent's signal mask may leave them
  bool ignore_sigpipe = false;        // as some service managers leave it
  // Under job control, the shell acts as bash does when a job stops: it takes the terminal
  // back, tells the test which signal stopped the job and what modes it found, turns echo and
  // line input off and writes its prompt (shell_prompt) to read a command line; it puts its own
  // modes (initial_modes()) back before it runs `fg` or `bg`.
  bool line_editor = false;
  const char *term = "xterm";     // the environment's TERM, whatever the caller's is; none if null
  unsigned short columns = 80;    // the terminal's width as it reports it; 0 for none
  const char *locale = "C.UTF-8"; // the environment's LC_ALL
  // Standard input is a pipe left non-blocking, whose writer the test keeps open: keys come
  // through send_through_pipe(), not from the terminal's keyboard.
  bool keys_through_pipe = false;
  std::optional<typed_ahead> ahead;
  // Changes the terminal's modes before the program starts; they are then initial_modes().
  void (*adjust_modes)(termios &) = nullptr;
  // Preloads the tests' stand-ins for system calls into the program, doing what this names
  // (see calls_shim.cpp).
  const char *shim = nullptr;
  // The program's arguments.
  std::vector<const char *> arguments;
};

class pty_session {
public:
  // Starts the program; a setup that fails is a test failure.
  explicit pty_session(const session_options &options = {});
  ~pty_session();
  pty_session(const pty_session &) = delete;
  pty_session &operator=(const pty_session &) = delete;

  // Types on the terminal's keyboard.
  void send(std::string_view keys);
  // Gives the terminal a new size, as a user who resizes the window: the foreground process
  // group gets SIGWINCH.
  void resize(unsigned short columns, unsigned short rows);
  // With keys_through_pipe: writes into the program's standard input.
  void send_through_pipe(std::string_view keys);

  // As wait_for, and `text` must follow the last match at once, with nothing written between.
  testing::AssertionResult wait_for_next(std::string_view text);
  // Reads until the output after what earlier waits matched holds `text`; on success the next
  // wait starts after it. The output is compared with "\r\n" read as "\n". On failure it shows
  // the output still unmatched.
  testing::AssertionResult wait_for(std::string_view text,
                                    std::chrono::milliseconds within = patience);
  // All output so far, "\r\n" read as "\n". Bracketed paste mode going on and off is left out
  // of it, and of what wait_for sees: output_with_paste_modes() keeps it.
  std::string output() const;
  std::string output_with_paste_modes() const;
  // Waits until all output so far, paste modes kept, ends with `text`.
  testing::AssertionResult wait_until_output_ends_with(std::string_view text);
  // The output after the last match of wait_for.
  std::string unmatched() const;

  // Waits for the end of a story: the "ly!" of its last sentence, which follows "  So, ".
  testing::AssertionResult wait_for_story();

  // As wait_for, on what the program wrote to its standard output pipe.
  testing::AssertionResult wait_for_piped(std::string_view text);
  // What the program wrote to its standard output pipe, as far as waits have read it.
  const std::string &piped_output() const { return piped_raw_; }

  // How many bytes typed on the terminal are still unread: what a shell would read next.
  std::size_t pending_input() const;

  // The terminal's modes, read from the side the program uses: now, and before it started.
  termios modes() const;
  const termios &initial_modes() const { return initial_; }
  // Waits until the terminal's modes are `want`; on failure names a field that differs.
  testing::AssertionResult wait_modes(const termios &want) const;
  // Waits until echo and line editing are off, as in the program's key mode.
  testing::AssertionResult wait_key_mode() const;
  // Sets the terminal's modes from outside the program, as stty run by the user would.
  void set_modes(const termios &modes);

  // The wait status once the program has ended, or nothing within the test's patience.
  std::optional<int> wait_exit();
  // The program's own process (under job control, not the shell's), and the second process
  // of a pipeline through cat.
  pid_t pid() const { return program_; }
  pid_t peer() const { return peer_; }
  // Waits until the program's process is stopped, or is running again.
  testing::AssertionResult wait_stopped(bool stopped) const;

  // Job control: as `fg`, gives the terminal back to the stopped job and continues it.
  void foreground();
  // As `bg`: continues the stopped job and leaves the terminal with the shell.
  void background();
  // With a line editor: waits until the shell has seen the job stop and has read a command
  // line; the signal that stopped the job and the modes the shell found then.
  struct job_stop {
    int sig;
    termios found;
  };
  std::optional<job_stop> wait_job_stop();
  // Waits until the shell holds the terminal, as a shell takes it once a job stops.
  testing::AssertionResult wait_terminal_with_shell() const;
  // The user's Ctrl-Z: sends it, and waits until the program is stopped and the shell holds
  // the terminal.
  testing::AssertionResult stop_by_key();

  // Waits until the program is blocked writing, as when the terminal takes no more output.
  testing::AssertionResult wait_blocked_in_write() const;
  // Closes the terminal's controlling side: the program's terminal hangs up.
  void hang_up();
  // job_is::script_ending: the script ends, leaving the program behind.
  void end_script();
  // Closes the test's end of the program's output pipe, as a reader that goes away.
  void close_pipe();

private:
  bool open_terminal(const session_options &options);
  bool pump(int timeout_ms);

  int master_ = -1;
  int slave_ = -1;
  pid_t session_ = -1;       // the session's leader: the shell, or the program itself
  bool left_behind_ = false; // the test reaps the program itself (job_is::script_ending)
  pid_t program_ = -1;
  pid_t peer_ = -1;
  std::optional<int> status_;
  termios initial_{};
  std::string raw_;
  std::size_t matched_ = 0;
  int piped_ = -1;
  int keys_piped_ = -1;
  int stops_ = -1; // the line editor's reports
  std::string piped_raw_;
  std::size_t piped_matched_ = 0;
};

// Whether a process is stopped now; waits until it is stopped, or is running again.
bool process_stopped(pid_t pid);
testing::AssertionResult wait_process_stopped(pid_t pid, bool stopped);

// Two sets of terminal modes are the same in every field the program could change; if not,
// the result names the first field that differs.
testing::AssertionResult same_modes(const termios &a, const termios &b);

// Waits for the run to end by itself with status 0, and the terminal's modes to be `modes`
// (by default those before the run); a test failure otherwise.
void expect_clean_exit(pty_session &run, const termios &modes);
void expect_clean_exit(pty_session &run);

// Waits for the run to end by itself, and checks it exited with `code`.
testing::AssertionResult ends_with_status(pty_session &run, int code);

// Ends a run at its story wait as a user does: a key, the question, n; then a clean exit with
// the modes `modes` (by default those before the run).
void finish_run(pty_session &run, const termios &modes);
void finish_run(pty_session &run);

// Waits for the run to die of `sig`, and the terminal's modes to be those before the run.
void expect_death_by(pty_session &run, int sig);

// How many times `part` stands in `text`.
std::size_t count(const std::string &text, const std::string &part);

} // namespace twaddle::test
