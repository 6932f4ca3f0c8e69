#include "pty_session.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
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
  int out_pipe[2] = {-1, -1};
  if (options.stdout_closed_pipe && pipe(out_pipe) != 0) {
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(options.stdout_closed_pipe ? out_pipe[1] : slave_, STDOUT_FILENO);
    dup2(slave_, STDERR_FILENO);
    for (int sig = 1; sig < NSIG; ++sig) {
      signal(sig, SIG_DFL);
    }
    if (options.ignore_sighup) {
      signal(SIGHUP, SIG_IGN);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    closefrom(3);
    execl(TWADDLE_PROGRAM, "twaddle", static_cast<char *>(nullptr));
    _exit(127);
  }
  if (options.stdout_closed_pipe) {
    close(out_pipe[0]); // nobody reads: the first write raises SIGPIPE
    close(out_pipe[1]);
  }
}

pty_session::~pty_session() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) {
    close(master_);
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

std::string pty_session::read_for(int ms) {
  const std::size_t before = raw_.size();
  const long long deadline = now_ms() + ms;
  for (long long left = ms; left > 0; left = deadline - now_ms()) {
    pump(static_cast<int>(left));
  }
  return normalized(std::string_view(raw_).substr(before));
}

std::string pty_session::output() const { return normalized(raw_); }

std::string pty_session::unmatched() const { return normalized(raw_).substr(matched_); }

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
    pump(10); // keep the terminal's output flowing
  }
  return status_;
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

} // namespace twaddle::test
