/*
 * Runs a program on a pseudo-terminal and lets a test play the user. The constructor opens the
 * terminal, forks a session leader that becomes either the program or a small job-control shell
 * around it, and learns the process ids through a pipe. The test then writes keys to the
 * controlling side and collects output in raw_, where the waiting methods search on from matched_,
 * so successive waits must follow the order of the output. Signals to the shell stand for its
 * commands, and a second pipe brings back its stop reports. The free functions at the end combine
 * these steps into common checks.
 */
#include "pty_session.h"

#include "eventually.h"
#include "exit_status.h"
#include "key_names.h"
#include "preload_shim.h"
#include "proc_state.h"
#include "transcript.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace twaddle::test {
namespace {

// Drops the carriage return of each "\r\n" pair, so "a\r\nb" becomes "a\nb" while a lone "\r"
// stays. Unless with_paste_modes is set, the two paste-mode sequences are dropped as well, so that
// tests can match the text around them as one piece.
std::string normalized(std::string_view raw, bool with_paste_modes = false) {
  std::string s;
  s.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      continue;
    }
    if (!with_paste_modes &&
        (raw.substr(i).starts_with(paste_on) || raw.substr(i).starts_with(paste_off))) {
      // The loop's own ++i takes the last character. The length of paste_on serves for both
      // sequences, so they must be equally long.
      i += paste_on.size() - 1;
      continue;
    }
    s += raw[i];
  }
  return s;
}

// Taken from the steady clock, so a change of the system time cannot shorten or stretch a
// deadline.
long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The descriptors of the program's standard streams that are pipes, and of the test's ends.
struct stream_pipes {
  int program[2] = {-1, -1}; // the program writes into [1]
  int peer[2] = {-1, -1};    // cat writes into [1], the test reads [0]
  int keys[2] = {-1, -1};    // the test writes into [1], the program reads [0]

  // A descriptor of -1 is closed already or has been handed to another owner. This lets the
  // constructor take out the ends it keeps and then close the rest, and makes a second call
  // harmless.
  void close_all() {
    for (int *fds : {program, peer, keys}) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i] >= 0) {
          close(fds[i]);
          fds[i] = -1;
        }
      }
    }
  }
};

sigset_t signals(std::initializer_list<int> sigs) {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : sigs) {
    sigaddset(&set, sig);
  }
  return set;
}

// A signal mask is inherited through fork and exec, so without this the program would start with
// whatever its parent had blocked.
void unblock_all() {
  const sigset_t none = signals({});
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// --- The program's role: its streams, its environment, and exec. ---

[[noreturn]] void exec_program(const session_options &options, int terminal,
                               const stream_pipes &out) {
  if (out.keys[0] >= 0) {
    // The flag belongs to the open pipe and not to the descriptor number, so standard input,
    // duplicated from it on the next line, is non-blocking too.
    fcntl(out.keys[0], F_SETFL, fcntl(out.keys[0], F_GETFL) | O_NONBLOCK);
    dup2(out.keys[0], STDIN_FILENO);
  } else {
    dup2(terminal, STDIN_FILENO);
  }
  switch (options.out) {
  case output_to::terminal:
    dup2(terminal, STDOUT_FILENO);
    break;
  case output_to::pipe:
  case output_to::pipe_through_cat:
  case output_to::closed_pipe:
    dup2(out.program[1], STDOUT_FILENO);
    break;
  case output_to::full_disk:
    // Each write to this device fails with ENOSPC, as on a disk with no room left.
    dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
    break;
  }
  // Standard error stays on the terminal wherever standard output goes, so messages still reach
  // the test's screen.
  dup2(terminal, STDERR_FILENO);
  // Nothing of the caller's environment decides what the program sees.
  if (options.term != nullptr) {
    setenv("TERM", options.term, 1);
  } else {
    unsetenv("TERM");
  }
  // LC_ALL outranks the other locale variables. LANGUAGE can still choose message translations,
  // and COLUMNS and LINES can override the terminal's size, so they are removed below.
  setenv("LC_ALL", options.locale, 1);
  for (const char *other : {"LANG", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE", "COLUMNS", "LINES"}) {
    unsetenv(other);
  }
  // Ignored signals stay ignored across exec, unlike handlers, so the program starts with these
  // choices in force.
  if (options.ignore_sighup) {
    (void)signal(SIGHUP, SIG_IGN);
  }
  if (options.ignore_sigttou) {
    (void)signal(SIGTTOU, SIG_IGN);
  }
  if (options.ignore_sigttin) {
    (void)signal(SIGTTIN, SIG_IGN);
  }
  if (options.block_sigttou_sigttin) {
    // The mask also survives exec. Blocking differs from ignoring in that the program can find the
    // blocking in its mask while the action is still the default.
    const sigset_t stops = signals({SIGTTOU, SIGTTIN});
    sigprocmask(SIG_BLOCK, &stops, nullptr);
  }
  if (options.ignore_sigpipe) {
    (void)signal(SIGPIPE, SIG_IGN);
  }
  if (options.shim != nullptr) {
    preload_shim(TWADDLE_SHIM, options.shim);
  }
  // The streams are in place by now, so the original descriptors can go. A spare copy of a pipe's
  // write end would keep its reader from ever seeing the end of the data.
  closefrom(3);
  std::vector<const char *> argv{"twaddle"};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  argv.push_back(nullptr);
  execv(TWADDLE_PROGRAM, const_cast<char *const *>(argv.data()));
  // Reached when exec fails, with the status a shell gives for a command it cannot find. _exit
  // leaves alone the exit handlers and unflushed buffers copied from the test process.
  _exit(127);
}

// The second process of `twaddle | cat`, in the process group it is forked into.
pid_t start_cat(const stream_pipes &out) {
  const pid_t cat = fork();
  if (cat == 0) {
    dup2(out.program[0], STDIN_FILENO);
    dup2(out.peer[1], STDOUT_FILENO);
    // Cat must not keep its inherited copy of the write end of its own input, or it would wait for
    // more after the program has ended.
    closefrom(3);
    execl("/bin/cat", "cat", static_cast<char *>(nullptr));
    _exit(127);
  }
  return cat;
}

// Sends both ids in one small write, which a pipe delivers whole. The second is cat's, -1 when
// there is no cat, or the script's own when a script runs the program.
void tell_pids(int pid_pipe, pid_t program, pid_t peer) {
  const pid_t pids[2] = {program, peer};
  (void)!write(pid_pipe, pids, sizeof pids);
  close(pid_pipe);
}

// --- The shell's role, under job control. ---

// What the line editor does when the job stops: it reports the stop and the modes it finds,
// then reads a command line with echo and line input off, after its prompt.
void read_a_command(int terminal, int stop_pipe, int sig) {
  // The modes are recorded before they are changed, so the report shows what the job left behind.
  // The prompt follows the change: a test that has seen the prompt knows that echo is already off.
  pty_session::job_stop seen{sig, {}};
  tcgetattr(terminal, &seen.found);
  termios editing = seen.found;
  editing.c_lflag &= ~(ECHO | ICANON);
  tcsetattr(terminal, TCSANOW, &editing);
  (void)!write(terminal, shell_prompt.data(), shell_prompt.size());
  (void)!write(stop_pipe, &seen, sizeof seen);
}

// A script that runs the program as its child, in its own process group, and tells the test
// both their process ids: it ends with the program's status, or at SIGTERM (job_is::
// script_ending), leaving the program behind.
[[noreturn]] void run_script(const session_options &options, int terminal, stream_pipes &out,
                             int pid_pipe) {
  const pid_t program = fork();
  if (program == 0) {
    exec_program(options, terminal, out);
  }
  // Closed after the fork, so the program has its copies while the script holds no pipe open.
  out.close_all();
  tell_pids(pid_pipe, program, getpid());
  int status = 0;
  waitpid(program, &status, 0);
  // The shell convention for a death by signal: SIGTERM, number 15, becomes exit status 143.
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// Runs the program as a job and waits for it, handing the terminal over as a shell does:
// to the job when it starts in the foreground and at SIGUSR1 (the test's `fg`, which also
// continues the job), back to itself when the job stops; SIGUSR2 is the test's `bg`. A
// hang-up is passed on to the job.
[[noreturn]] void run_shell(const session_options &options, int terminal, stream_pipes &out,
                            int pid_pipe, int stop_pipe, const termios &own) {
  (void)signal(SIGTTOU, SIG_IGN); // it hands the terminal over from the background
  const sigset_t events = signals({SIGUSR1, SIGUSR2, SIGCHLD, SIGHUP});
  // Blocked before the fork, so that the SIGCHLD of a job that ends at once stays pending until
  // sigwait takes it.
  sigprocmask(SIG_BLOCK, &events, nullptr);
  const bool in_foreground = options.job == job_control::foreground;
  const pid_t program = fork();
  if (program == 0) {
    // As a shell's child does too, so that the program never starts before it has the
    // terminal when it should.
    setpgid(0, 0);
    if (in_foreground) {
      // SIGTTOU is still ignored here, as inherited from the shell. The new group is in the
      // background, and with the default action this call would stop it.
      tcsetpgrp(terminal, getpid());
    }
    (void)signal(SIGTTOU, SIG_DFL);
    unblock_all();
    if (options.job_kind == job_is::program) {
      exec_program(options, terminal, out);
    }
    run_script(options, terminal, out, pid_pipe);
  }
  // Parent and child both set the group, since either may run first. The parent needs it to exist
  // before it puts cat into it or hands it the terminal.
  setpgid(program, program);
  pid_t peer = -1;
  if (options.out == output_to::pipe_through_cat) {
    peer = start_cat(out);
    setpgid(peer, program);
  }
  // Cat and the job have their copies by now. If the shell kept the write end, the readers would
  // see no end of data while it runs.
  out.close_all();
  if (in_foreground) {
    tcsetpgrp(terminal, program);
  }
  if (options.job_kind == job_is::program) {
    tell_pids(pid_pipe, program, peer);
  } else {
    close(pid_pipe); // the script tells them
  }
  // The events are held and taken by sigwait, so none is lost between two waits.
  int status = 0;
  for (bool running = true; running;) {
    int sig = 0;
    sigwait(&events, &sig);
    if (sig == SIGHUP) {
      kill(-program, SIGHUP);
      // A stopped job cannot act on the hang-up until it is continued. The negative id addresses
      // the whole group.
      kill(-program, SIGCONT);
    } else if (sig == SIGUSR1 || sig == SIGUSR2) {
      if (options.line_editor) {
        // The shell's own modes go back before the job gets the terminal or runs again, so that it
        // does not inherit those of the line editor.
        tcsetattr(terminal, TCSANOW, &own);
      }
      if (sig == SIGUSR1) {
        tcsetpgrp(terminal, program);
      }
      kill(-program, SIGCONT); // the whole job, as `fg` and `bg` do
    } else {
      // Several changes can merge into one SIGCHLD, so states are collected until none is left.
      // The signal may also be cat's, and then there is nothing to collect here.
      while (waitpid(program, &status, WNOHANG | WUNTRACED) == program) {
        // Here the child that ended is the script. `running` stays true, so the shell lives on and
        // can still signal the group that holds the program.
        if (!WIFSTOPPED(status) && options.job_kind == job_is::script_ending) {
          tcsetpgrp(terminal, getpgrp()); // back at the shell's prompt, the program left behind
          break;
        }
        if (!WIFSTOPPED(status)) {
          running = false;
          break;
        }
        tcsetpgrp(terminal, getpgrp());
        if (options.line_editor) {
          read_a_command(terminal, stop_pipe, WSTOPSIG(status));
        }
      }
    }
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// --- The session: its leader takes the terminal, then is the shell or the program. ---

[[noreturn]] void run_session(const session_options &options, int terminal, stream_pipes &out,
                              int pid_pipe, int stop_pipe, const termios &own) {
  // A process without a controlling terminal that leads its session can take one. Setsid provides
  // both, and the ioctl below relies on it.
  setsid();
  if (options.job != job_control::none_not_controlling) {
    ioctl(terminal, TIOCSCTTY, 0);
  }
  // Ignored signals are inherited from whatever started the tests. SIGKILL and SIGSTOP refuse the
  // change, which does not matter as they cannot be ignored.
  for (int sig = 1; sig < NSIG; ++sig) {
    (void)signal(sig, SIG_DFL);
  }
  unblock_all();
  const rlimit no_core{0, 0}; // the signals that dump core leave no files behind
  setrlimit(RLIMIT_CORE, &no_core);
  if (options.job != job_control::none && options.job != job_control::none_not_controlling) {
    run_shell(options, terminal, out, pid_pipe, stop_pipe, own);
  }
  // Without job control cat is forked first, into the program's own group and session.
  const pid_t peer = options.out == output_to::pipe_through_cat ? start_cat(out) : -1;
  // No further fork happens on this path: the session leader itself becomes the program, so
  // session_ and program_ are the same process.
  tell_pids(pid_pipe, getpid(), peer);
  exec_program(options, terminal, out);
}

} // namespace

// --- The test's role: the terminal's controlling side. ---

bool pty_session::open_terminal(const session_options &options) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = options.columns;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return false;
  }
  // Adjusted before initial_ is taken, so the adjusted modes are the ones that the program is
  // expected to restore.
  if (options.adjust_modes != nullptr) {
    termios t = modes();
    options.adjust_modes(t);
    set_modes(t);
  }
  initial_ = modes();
  // A background job starts while the shell is editing a command line, so it finds echo and line
  // input off. initial_ keeps the modes from before, which the shell puts back on `fg` or `bg` if
  // it has a line editor.
  if (options.job == job_control::background) {
    termios editing = initial_;
    editing.c_lflag &= ~(ECHO | ICANON);
    set_modes(editing);
  }
  // Sent before the program exists. Waiting for the echo proves that the terminal has processed
  // the keys under the initial modes.
  if (options.ahead) {
    send(options.ahead->keys);
    if (!wait_for(options.ahead->echo)) {
      ADD_FAILURE() << "the keys typed ahead were not echoed";
      return false;
    }
  }
  return true;
}

// Sets up the terminal, the pipes and the session, and returns once the process ids have arrived.
// That may be before the program has reached exec, so tests still have to wait for its output or
// modes.
pty_session::pty_session(const session_options &options) {
  if (!open_terminal(options)) {
    return;
  }
  stream_pipes out;
  const bool piped = options.out != output_to::terminal;
  int pid_pipe[2] = {-1, -1};
  int stop_pipe[2] = {-1, -1};
  if ((piped && pipe(out.program) != 0) ||
      (options.out == output_to::pipe_through_cat && pipe(out.peer) != 0) ||
      (options.keys_through_pipe && pipe(out.keys) != 0) || pipe(pid_pipe) != 0 ||
      pipe(stop_pipe) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    out.close_all();
    return;
  }
  if (options.out == output_to::closed_pipe) {
    // Closed before the program starts, so that its very first write finds no reader.
    close(out.program[0]);
    out.program[0] = -1;
  }
  if (options.job_kind == job_is::script_ending) {
    // The program is left behind by its script: the test takes it in, to learn how it ends.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    left_behind_ = true;
  }
  session_ = fork();
  if (session_ < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return;
  }
  if (session_ == 0) {
    close(master_); // only the test holds the controlling side, so that it can hang up
    close(pid_pipe[0]);
    close(stop_pipe[0]);
    run_session(options, slave_, out, pid_pipe[1], stop_pipe[1], initial_);
  }
  // With the test's own write ends closed, a child that dies before reporting gives a short read
  // below instead of blocking it.
  close(pid_pipe[1]);
  close(stop_pipe[1]);
  stops_ = stop_pipe[0];
  pid_t pids[2] = {-1, -1};
  if (read(pid_pipe[0], pids, sizeof pids) != sizeof pids) {
    ADD_FAILURE() << "the program did not start";
  }
  close(pid_pipe[0]);
  program_ = pids[0];
  peer_ = pids[1];
  switch (options.out) {
  case output_to::terminal:
  case output_to::closed_pipe: // nobody reads
  case output_to::full_disk:
    break;
  case output_to::pipe:
    // The end now belongs to piped_. The -1 keeps close_all from closing it below.
    piped_ = out.program[0];
    out.program[0] = -1;
    break;
  case output_to::pipe_through_cat:
    piped_ = out.peer[0];
    out.peer[0] = -1;
    break;
  }
  keys_piped_ = out.keys[1];
  out.keys[1] = -1;
  // Among the rest is the write end of the program's output. If the test held it, a read from
  // piped_ would not end when the writers are gone.
  out.close_all();
}

pty_session::~pty_session() {
  // status_ is the program's here and says nothing of the shell, which keeps running after its
  // script ends and so is killed in either case.
  if (left_behind_) {
    if (!status_) {
      kill(program_, SIGKILL);
      waitpid(program_, nullptr, 0);
    }
    kill(session_, SIGKILL);
    waitpid(session_, nullptr, 0);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  } else if (session_ > 0 && !status_) {
    for (const pid_t p : {program_, peer_}) {
      // An id of -1 must not reach kill, which would take it as every process that the test may
      // signal.
      if (p > 0) {
        kill(p, SIGKILL);
      }
    }
    kill(session_, SIGKILL);
    waitpid(session_, nullptr, 0);
  }
  for (const int fd : {master_, piped_, keys_piped_, slave_, stops_}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

void pty_session::send_through_pipe(std::string_view keys) {
  (void)!write(keys_piped_, keys.data(), keys.size()); // far less than a pipe holds
}

// Goes on after partial writes and gives up silently on an error, such as after hang_up. A test
// notices through the output that does not come.
void pty_session::send(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = write(master_, keys.data(), keys.size());
    if (n <= 0) {
      return;
    }
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Set from the controlling side. The kernel sends SIGWINCH to the terminal's foreground group when
// the size changes.
void pty_session::resize(unsigned short columns, unsigned short rows) {
  winsize size{};
  size.ws_col = columns;
  size.ws_row = rows;
  (void)ioctl(master_, TIOCSWINSZ, &size);
}

// Moves at most one buffer of output into raw_. False means nothing came within the time or the
// terminal is closed; a timeout of 0 takes just what is there.
bool pty_session::pump(int timeout_ms) {
  if (master_ < 0) {
    return false;
  }
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) {
    return false;
  }
  char buf[4096];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) {
    return false;
  }
  raw_.append(buf, static_cast<std::size_t>(n));
  return true;
}

testing::AssertionResult pty_session::wait_for_next(std::string_view text) {
  const std::size_t from = matched_;
  if (auto found = wait_for(text); !found) {
    return found;
  }
  // With matched_ at 10, a three-character text found at once moves it to 13, and 13 - 3 is 10
  // again. Found two characters later it gives 12, and those two are reported. The position has
  // moved on in both cases.
  if (matched_ - text.size() != from) {
    return testing::AssertionFailure()
           << "before " << testing::PrintToString(std::string(text)) << " came "
           << testing::PrintToString(output().substr(from, matched_ - text.size() - from));
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult pty_session::wait_for(std::string_view text,
                                               std::chrono::milliseconds within) {
  const long long deadline = now_ms() + within.count();
  for (;;) {
    // Normalized afresh from all of raw_, since a "\r\n" or a paste sequence can be split between
    // two reads. matched_ counts in this normalized text, not in raw_.
    const std::string seen = normalized(raw_);
    const std::size_t at = seen.find(text, matched_);
    if (at != std::string::npos) {
      matched_ = at + text.size();
      return testing::AssertionSuccess();
    }
    const long long left = deadline - now_ms();
    if (left <= 0) {
      return testing::AssertionFailure()
             << "waited for " << testing::PrintToString(std::string(text)) << "\n  the screen had "
             << testing::PrintToString(seen.substr(matched_));
    }
    pump(static_cast<int>(left));
  }
}

// Looks at the whole output with the paste sequences kept, and neither uses nor moves matched_. It
// can succeed at once on output that an earlier wait has matched.
testing::AssertionResult pty_session::wait_until_output_ends_with(std::string_view text) {
  const long long deadline = now_ms() + patience.count();
  for (;;) {
    const std::string seen = normalized(raw_, true);
    if (seen.ends_with(text)) {
      return testing::AssertionSuccess();
    }
    const long long left = deadline - now_ms();
    if (left <= 0) {
      return testing::AssertionFailure()
             << "waited for the output to end with " << testing::PrintToString(std::string(text))
             << "\n  it was " << testing::PrintToString(seen);
    }
    pump(static_cast<int>(left));
  }
}

// Waits for the opening of the last sentence first, so that an earlier "ly!" in the story is not
// taken for its end.
testing::AssertionResult pty_session::wait_for_story() {
  if (auto so = wait_for("  So, "); !so) {
    return so;
  }
  return wait_for("ly!");
}

// Searches the piped bytes as they came, without normalizing, and keeps a position separate from
// the screen's. The end of the data fails at once, without waiting for the deadline.
testing::AssertionResult pty_session::wait_for_piped(std::string_view text) {
  const long long deadline = now_ms() + patience.count();
  for (;;) {
    const std::size_t at = piped_raw_.find(text, piped_matched_);
    if (at != std::string::npos) {
      piped_matched_ = at + text.size();
      return testing::AssertionSuccess();
    }
    const long long left = deadline - now_ms();
    pollfd p{piped_, POLLIN, 0};
    char buf[4096];
    ssize_t n = 0;
    // The time left is tested before poll, which would wait without limit on a negative timeout.
    if (left <= 0 || piped_ < 0 || poll(&p, 1, static_cast<int>(left)) <= 0 ||
        (n = read(piped_, buf, sizeof buf)) <= 0) {
      return testing::AssertionFailure()
             << "waited on the pipe for " << testing::PrintToString(std::string(text))
             << "\n  the pipe had " << testing::PrintToString(piped_raw_.substr(piped_matched_));
    }
    piped_raw_.append(buf, static_cast<std::size_t>(n));
  }
}

std::string pty_session::output() const {
  return normalized(raw_);
}

std::string pty_session::output_with_paste_modes() const {
  return normalized(raw_, true);
}

std::string pty_session::unmatched() const {
  return normalized(raw_).substr(matched_);
}

// Counts the input waiting on the program's side of the terminal. A failure gives the largest
// size_t, so it cannot be mistaken for an empty queue.
std::size_t pty_session::pending_input() const {
  int count = 0;
  if (ioctl(slave_, FIONREAD, &count) != 0) {
    return static_cast<std::size_t>(-1);
  }
  return static_cast<std::size_t>(count);
}

termios pty_session::modes() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

void pty_session::set_modes(const termios &modes) {
  // TCSANOW applies the modes at once and leaves unread input in place, so keys typed ahead
  // survive.
  tcsetattr(slave_, TCSANOW, &modes);
}

testing::AssertionResult pty_session::wait_modes(const termios &want) const {
  if (eventually([&] { return bool(same_modes(modes(), want)); })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the modes never came: " << same_modes(modes(), want);
}

testing::AssertionResult pty_session::wait_key_mode() const {
  if (eventually([&] { return (modes().c_lflag & (ECHO | ICANON)) == 0; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "echo and line editing never went off";
}

// Waits for the session leader, which is the program itself or the shell that passes its status
// on. A program left behind is waited for directly, having become the test's own child.
std::optional<int> pty_session::wait_exit() {
  // The screen's output is read meanwhile, so that the program is never blocked writing.
  const pid_t ends = left_behind_ ? program_ : session_;
  eventually([&] {
    int status = 0;
    if (waitpid(ends, &status, WNOHANG) == ends) {
      status_ = status;
    }
    // Drained after waitpid has looked, so once the status is known, raw_ also holds the last
    // output written before the end.
    while (pump(0)) {
    }
    return status_.has_value();
  });
  return status_;
}

// Reads the state letter from /proc: T is stopped by a signal, t by a tracer. A process that no
// longer exists counts as not stopped.
bool process_stopped(pid_t pid) {
  char path[64];
  (void)std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::FILE *f = std::fopen(path, "r");
  if (f == nullptr) {
    return false;
  }
  char state = '?';
  // pid (comm) state ...; the names here hold no parenthesis.
  const int got = std::fscanf(f, "%*d (%*[^)]) %c", &state);
  (void)std::fclose(f);
  return got == 1 && (state == 'T' || state == 't');
}

testing::AssertionResult wait_process_stopped(pid_t pid, bool want) {
  if (eventually([&] { return process_stopped(pid) == want; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "process " << pid << (want ? " never stopped" : " still stopped");
}

testing::AssertionResult pty_session::wait_stopped(bool want) const {
  return wait_process_stopped(program_, want);
}

// Needs a session with job control. Without one session_ is the program, which would get SIGUSR1
// itself.
void pty_session::foreground() {
  kill(session_, SIGUSR1);
}

void pty_session::background() {
  kill(session_, SIGUSR2);
}

// Takes one report per stop, in order. The shell writes them just when options.line_editor is set;
// otherwise this waits out its patience and fails.
std::optional<pty_session::job_stop> pty_session::wait_job_stop() {
  pollfd p{stops_, POLLIN, 0};
  job_stop seen{};
  if (poll(&p, 1, static_cast<int>(patience.count())) <= 0 ||
      read(stops_, &seen, sizeof seen) != sizeof seen) {
    ADD_FAILURE() << "the shell never saw the job stop";
    return std::nullopt;
  }
  return seen;
}

testing::AssertionResult pty_session::wait_terminal_with_shell() const {
  // The controlling side tells which group has the terminal; the shell leads its own.
  if (eventually([&] { return tcgetpgrp(master_) == session_; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the shell never got the terminal back";
}

// Needs a job in the foreground of a shell. The stop shows before the shell has reacted to it, so
// the second wait keeps the next step from overtaking the handover of the terminal.
testing::AssertionResult pty_session::stop_by_key() {
  send(keys("<c-z>"));
  if (auto stopped = wait_stopped(true); !stopped) {
    return stopped;
  }
  return wait_terminal_with_shell();
}

// Does not pump meanwhile, since reading the output would make the very room that the program is
// to lack.
testing::AssertionResult pty_session::wait_blocked_in_write() const {
  if (eventually([&] { return blocked_for_room_to_write(program_); })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the program never blocked for room to write";
}

// For a job run by a script, peer_ is the script and not cat. SIGTERM ends it by the default
// action, and the program stays behind.
void pty_session::end_script() {
  kill(peer_, SIGTERM);
}

// After this the program's next write to the pipe finds no reader, provided no cat stands between.
// The -1 keeps the destructor from closing the number again.
void pty_session::close_pipe() {
  close(piped_);
  piped_ = -1;
}

// The session closed its copy at the start, so this is the last one and the kernel hangs the
// terminal up. Later calls of pump return false, while modes can still ask the other side.
void pty_session::hang_up() {
  close(master_);
  master_ = -1;
}

// Compares field by field, so that a failure names the first difference and padding bytes play no
// part. The success carries a message too, for expectations that the modes differ.
testing::AssertionResult same_modes(const termios &a, const termios &b) {
  struct field {
    const char *name;
    unsigned long a, b;
  };
  const field fields[] = {
      {"c_iflag", a.c_iflag, b.c_iflag},
      {"c_oflag", a.c_oflag, b.c_oflag},
      {"c_cflag", a.c_cflag, b.c_cflag},
      {"c_lflag", a.c_lflag, b.c_lflag},
      {"input speed", cfgetispeed(&a), cfgetispeed(&b)},
      {"output speed", cfgetospeed(&a), cfgetospeed(&b)},
  };
  for (const field &f : fields) {
    if (f.a != f.b) {
      return testing::AssertionFailure()
             << f.name << " differs: " << std::hex << "0x" << f.a << " against 0x" << f.b;
    }
  }
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) {
      return testing::AssertionFailure()
             << "c_cc[" << i << "] differs: " << int(a.c_cc[i]) << " against " << int(b.c_cc[i]);
    }
  }
  return testing::AssertionSuccess() << "the modes are the same";
}

testing::AssertionResult ends_with_status(pty_session &run, int code) {
  const auto status = run.wait_exit();
  if (!status) {
    return testing::AssertionFailure() << "still running";
  }
  return exited_with(*status, code);
}

// The exit is awaited first, because the program may restore the modes as late as its last steps.
void expect_clean_exit(pty_session &run, const termios &modes) {
  EXPECT_TRUE(ends_with_status(run, 0));
  EXPECT_TRUE(same_modes(run.modes(), modes));
}

void expect_clean_exit(pty_session &run) {
  expect_clean_exit(run, run.initial_modes());
}

// Expects a program that has finished its text and waits for a key: the space brings the question,
// and "n" declines another round.
void finish_run(pty_session &run, const termios &modes) {
  run.send(" ");
  ASSERT_TRUE(run.wait_for("\n\nDo another (y/n)?"));
  run.send("n");
  expect_clean_exit(run, modes);
}

void finish_run(pty_session &run) {
  finish_run(run, run.initial_modes());
}

// Needs a session whose status is the program's own. A shell in between would turn the death into
// an ordinary exit with 128 plus the signal, and WIFSIGNALED would not hold.
void expect_death_by(pty_session &run, int sig) {
  const auto status = run.wait_exit();
  ASSERT_TRUE(status) << "still running";
  ASSERT_TRUE(WIFSIGNALED(*status)) << "status " << *status;
  EXPECT_EQ(WTERMSIG(*status), sig);
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes()));
}

// Overlapping matches count, as the search resumes one character after each start: "aa" is found 3
// times in "aaaa".
std::size_t count(const std::string &text, const std::string &part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

} // namespace twaddle::test
