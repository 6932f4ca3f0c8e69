#include "pty_session.h"

#include "proc_state.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace twaddle::test {
namespace {

std::string normalized(std::string_view raw) {
  std::string s;
  s.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      continue;
    }
    s += raw[i];
  }
  return s;
}

long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

pty_session::pty_session(session_options options) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    return;
  }
  if (options.adjust_modes != nullptr) {
    termios t{};
    tcgetattr(slave_, &t);
    options.adjust_modes(t);
    tcsetattr(slave_, TCSANOW, &t);
  }
  tcgetattr(slave_, &initial_);
  if (options.background) {
    termios editing = initial_;
    editing.c_lflag &= ~(ECHO | ICANON);
    tcsetattr(slave_, TCSANOW, &editing);
  }
  int out_pipe[2] = {-1, -1};
  const bool out_to_pipe = options.stdout_closed_pipe || options.stdout_pipe;
  if (out_to_pipe && pipe(out_pipe) != 0) {
    return;
  }
  int peer_pipe[2] = {-1, -1};
  if (options.pipeline && pipe(peer_pipe) != 0) {
    return;
  }
  if (options.typed_ahead != nullptr) {
    send(options.typed_ahead);
    if (!wait_for(options.typed_ahead_echo)) {
      return;
    }
  }
  int pid_pipe[2] = {-1, -1};
  if (pipe(pid_pipe) != 0) {
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(master_); // only the test holds the controlling side, so that it can hang up
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    for (int sig = 1; sig < NSIG; ++sig) {
      signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit no_core{0, 0}; // the signals that dump core leave no files behind
    setrlimit(RLIMIT_CORE, &no_core);
    pid_t program = 0;
    if (options.job_control) {
      signal(SIGTTOU, SIG_IGN); // the parent hands the terminal over, as a shell does
      sigset_t held;
      sigemptyset(&held);
      sigaddset(&held, SIGUSR1);
      sigaddset(&held, SIGCHLD);
      sigaddset(&held, SIGHUP);
      sigprocmask(SIG_BLOCK, &held, nullptr);
      program = fork();
      if (program > 0) {
        // A shell in miniature: the program's group gets the terminal; when the program
        // stops, the terminal comes back here; SIGUSR1 asks for `fg`; a hang-up is passed on.
        setpgid(program, program);
        pid_t peer = -1;
        if (options.pipeline) {
          peer = fork();
          if (peer == 0) {
            setpgid(0, program);
            signal(SIGTTOU, SIG_DFL);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            dup2(out_pipe[0], STDIN_FILENO);
            dup2(peer_pipe[1], STDOUT_FILENO);
            closefrom(3);
            execl("/bin/cat", "cat", static_cast<char *>(nullptr));
            _exit(127);
          }
          setpgid(peer, program);
        }
        for (int *fds : {out_pipe, peer_pipe}) {
          for (int i = 0; i < 2; ++i) {
            if (fds[i] >= 0) {
              close(fds[i]);
            }
          }
        }
        if (!options.background) {
          tcsetpgrp(slave_, program);
        }
        const pid_t pids[2] = {program, peer};
        (void)write(pid_pipe[1], pids, sizeof pids);
        // Both signals are held and taken by sigwait, so none is lost between two waits.
        sigset_t events;
        sigemptyset(&events);
        sigaddset(&events, SIGUSR1);
        sigaddset(&events, SIGCHLD);
        sigaddset(&events, SIGHUP);
        int status = 0;
        for (bool running = true; running;) {
          int sig = 0;
          sigwait(&events, &sig);
          if (sig == SIGHUP) {
            // The terminal hung up: as a shell does, pass it on to the job and wake it.
            kill(program, SIGHUP);
            kill(program, SIGCONT);
            continue;
          }
          if (sig == SIGUSR1) {
            tcsetpgrp(slave_, program);
            kill(-program, SIGCONT); // the whole job, as `fg` does
            continue;
          }
          pid_t r = 0;
          while ((r = waitpid(program, &status, WNOHANG | WUNTRACED)) == program) {
            if (WIFSTOPPED(status)) {
              tcsetpgrp(slave_, getpgrp());
            } else {
              running = false;
              break;
            }
          }
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
      }
      // As a shell's child does too, so that the program never starts before it has the
      // terminal when it should.
      setpgid(0, 0);
      if (!options.background) {
        tcsetpgrp(slave_, getpid());
      }
      signal(SIGTTOU, SIG_DFL);
      sigprocmask(SIG_SETMASK, &none, nullptr);
    } else {
      program = getpid();
      const pid_t pids[2] = {program, -1};
      (void)write(pid_pipe[1], pids, sizeof pids);
    }
    dup2(slave_, STDIN_FILENO);
    dup2(out_to_pipe ? out_pipe[1] : slave_, STDOUT_FILENO);
    if (options.term != nullptr) {
      setenv("TERM", options.term, 1);
    }
    setenv("LC_ALL", options.locale, 1);
    dup2(slave_, STDERR_FILENO);
    if (options.ignore_sighup) {
      signal(SIGHUP, SIG_IGN);
    }
    if (options.shim != nullptr) {
      setenv("LD_PRELOAD", TWADDLE_SHIM, 1);
      setenv("TWADDLE_SHIM", options.shim, 1);
      // The sanitizers' runtime is then not the first library loaded, which is harmless here.
      const char *asan = getenv("ASAN_OPTIONS");
      setenv("ASAN_OPTIONS",
             (std::string("verify_asan_link_order=0:") + (asan != nullptr ? asan : "")).c_str(), 1);
    }
    closefrom(3);
    execl(TWADDLE_PROGRAM, "twaddle", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(pid_pipe[1]);
  pid_t pids[2] = {-1, -1};
  if (read(pid_pipe[0], pids, sizeof pids) == sizeof pids) {
    program_ = pids[0];
    peer_ = pids[1];
  }
  close(pid_pipe[0]);
  if (options.pipeline) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    close(peer_pipe[1]);
    piped_ = peer_pipe[0];
  } else if (options.stdout_closed_pipe) {
    close(out_pipe[0]); // nobody reads: the first write raises SIGPIPE
    close(out_pipe[1]);
  } else if (options.stdout_pipe) {
    close(out_pipe[1]);
    piped_ = out_pipe[0];
  }
}

pty_session::~pty_session() {
  if (pid_ > 0 && !status_) {
    if (program_ > 0) {
      kill(program_, SIGKILL);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) {
    close(master_);
  }
  if (piped_ >= 0) {
    close(piped_);
  }
  if (slave_ >= 0) {
    close(slave_);
  }
}

void pty_session::send(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = write(master_, keys.data(), keys.size());
    if (n <= 0) {
      return;
    }
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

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

bool pty_session::wait_for(std::string_view text, int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    const std::string seen = normalized(raw_);
    const std::size_t at = seen.find(text, matched_);
    if (at != std::string::npos) {
      matched_ = at + text.size();
      return true;
    }
    const long long left = deadline - now_ms();
    if (left <= 0) {
      return false;
    }
    pump(static_cast<int>(left));
  }
}

bool pty_session::wait_for_piped(std::string_view text, int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    const std::size_t at = piped_raw_.find(text, piped_matched_);
    if (at != std::string::npos) {
      piped_matched_ = at + text.size();
      return true;
    }
    const long long left = deadline - now_ms();
    pollfd p{piped_, POLLIN, 0};
    if (left <= 0 || piped_ < 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
      return false;
    }
    char buf[4096];
    const ssize_t n = read(piped_, buf, sizeof buf);
    if (n <= 0) {
      return false;
    }
    piped_raw_.append(buf, static_cast<std::size_t>(n));
  }
}

std::string pty_session::read_for(int ms) {
  const std::size_t before = raw_.size();
  const long long deadline = now_ms() + ms;
  for (long long left = ms; left > 0; left = deadline - now_ms()) {
    pump(static_cast<int>(left));
  }
  return normalized(std::string_view(raw_).substr(before));
}

std::string pty_session::output() const {
  return normalized(raw_);
}

std::string pty_session::unmatched() const {
  return normalized(raw_).substr(matched_);
}

termios pty_session::modes() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

std::optional<int> pty_session::wait_exit(int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  while (!status_) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      status_ = status;
      break;
    }
    if (now_ms() >= deadline) {
      break;
    }
    if (!pump(10)) { // keep the terminal's output flowing
      usleep(2000);
    }
  }
  return status_;
}

bool process_stopped(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::FILE *f = std::fopen(path, "r");
  if (f == nullptr) {
    return false;
  }
  char state = '?';
  // pid (comm) state ...; the names here hold no parenthesis.
  const int got = std::fscanf(f, "%*d (%*[^)]) %c", &state);
  std::fclose(f);
  return got == 1 && (state == 'T' || state == 't');
}

bool wait_process_stopped(pid_t pid, bool want, int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  while (process_stopped(pid) != want) {
    if (now_ms() >= deadline) {
      return false;
    }
    usleep(5000);
  }
  return true;
}

bool pty_session::stopped() const {
  return process_stopped(program_);
}

bool pty_session::wait_stopped(bool want, int timeout_ms) const {
  return wait_process_stopped(program_, want, timeout_ms);
}

bool pty_session::wait_blocked_in_write(int timeout_ms) const {
  const long long deadline = now_ms() + timeout_ms;
  while (!blocked_in(program_, {SYS_write})) {
    if (now_ms() >= deadline) {
      return false;
    }
    usleep(2000);
  }
  return true;
}

void pty_session::foreground() {
  kill(pid_, SIGUSR1);
}

bool pty_session::wait_terminal_with_parent(int timeout_ms) const {
  const long long deadline = now_ms() + timeout_ms;
  // The controlling side tells which group has the terminal; the parent leads its own.
  while (tcgetpgrp(master_) != pid_) {
    if (now_ms() >= deadline) {
      return false;
    }
    usleep(2000);
  }
  return true;
}

bool pty_session::wait_modes(const termios &want, int timeout_ms) const {
  const long long deadline = now_ms() + timeout_ms;
  while (!same_modes(modes(), want)) {
    if (now_ms() >= deadline) {
      return false;
    }
    usleep(2000);
  }
  return true;
}

bool pty_session::stop_by_key() {
  send("\x1a");
  return wait_stopped(true) && wait_terminal_with_parent();
}

void pty_session::set_modes(const termios &modes) {
  tcsetattr(slave_, TCSANOW, &modes);
}

void pty_session::hang_up() {
  close(master_);
  master_ = -1;
}

bool same_modes(const termios &a, const termios &b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

void expect_clean_exit(pty_session &run, const termios &modes) {
  const auto status = run.wait_exit();
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(same_modes(run.modes(), modes));
}

void expect_clean_exit(pty_session &run) {
  expect_clean_exit(run, run.initial_modes());
}

} // namespace twaddle::test
