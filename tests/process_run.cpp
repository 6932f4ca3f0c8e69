#include "process_run.h"

#include "eventually.h"
#include "preload_shim.h"
#include "proc_state.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace twaddle::test {
namespace {

std::string read_all(int fd) {
  std::string all;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) {
      all.append(buf, static_cast<std::size_t>(n));
    }
  }
  return all;
}

// A file holding `text`, already unlinked, open for reading from its start.
int file_with(const std::string &text) {
  char name[] = "/tmp/twaddle-test-XXXXXX";
  const int fd = mkstemp(name);
  unlink(name);
  (void)!write(fd, text.data(), text.size());
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// A file holding `text` by a name of its own, for an argument; removed by its destructor.
class named_file {
public:
  explicit named_file(const std::string &text) {
    const int fd = mkstemp(name_);
    (void)!write(fd, text.data(), text.size());
    close(fd);
  }
  ~named_file() { unlink(name_); }
  named_file(const named_file &) = delete;
  named_file &operator=(const named_file &) = delete;
  const char *name() const { return name_; }

private:
  char name_[32] = "/tmp/twaddle-words-XXXXXX";
};

// Everything that comes through a SOCK_SEQPACKET socket until its other end closes, and the
// size of each write.
void read_packets(int fd, std::string &all, std::vector<std::size_t> &sizes) {
  char buf[1 << 16];
  ssize_t n = 0;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) {
      sizes.push_back(static_cast<std::size_t>(n));
      all.append(buf, static_cast<std::size_t>(n));
    }
  }
}

// The program's standard streams, each with the test's end of it: -1 where there is none.
struct streams {
  int in_pipe[2] = {-1, -1}; // for the pipes of input: [1] the test's end
  int in = -1;               // the program's standard input
  int out[2] = {-1, -1};     // [0] the test's end, [1] the program's
  int err[2] = {-1, -1};     // a socket, so that each write of a complaint can be counted
};

bool open_input(const process_options &o, streams &s) {
  switch (o.in) {
  case input_kind::pipe:
  case input_kind::non_blocking_pipe:
    if (pipe(s.in_pipe) != 0) {
      return false;
    }
    s.in = s.in_pipe[0];
    if (o.in == input_kind::non_blocking_pipe) {
      fcntl(s.in, F_SETFL, fcntl(s.in, F_GETFL) | O_NONBLOCK);
    }
    break;
  case input_kind::file:
    s.in = file_with(o.input);
    break;
  case input_kind::directory:
    s.in = open("/", O_RDONLY | O_DIRECTORY);
    break;
  case input_kind::closed:
    break;
  }
  return true;
}

bool open_output(const process_options &o, streams &s) {
  switch (o.out) {
  case output_kind::packets:
    return socketpair(AF_UNIX, SOCK_SEQPACKET, 0, s.out) == 0;
  case output_kind::file:
    s.out[0] = file_with("");
    s.out[1] = dup(s.out[0]);
    break;
  case output_kind::dev_full:
    s.out[1] = open("/dev/full", O_WRONLY);
    break;
  case output_kind::closed:
    break;
  case output_kind::non_blocking_pipe:
    if (pipe(s.out) != 0) {
      return false;
    }
    fcntl(s.out[1], F_SETFL, fcntl(s.out[1], F_GETFL) | O_NONBLOCK);
    break;
  case output_kind::closed_pipe:
  case output_kind::closed_pipe_ignored:
    if (pipe(s.out) != 0) {
      return false;
    }
    close(s.out[0]);
    s.out[0] = -1;
    break;
  }
  return true;
}

// In the child: the streams in place, the signals at their defaults, the environment and the
// arguments as asked, then the program.
[[noreturn]] void start_program(const process_options &o, const streams &s, const char *file) {
  for (int sig = 1; sig < NSIG; ++sig) {
    (void)signal(sig, SIG_DFL);
  }
  if (o.out == output_kind::closed_pipe_ignored) {
    (void)signal(SIGPIPE, SIG_IGN);
  }
  // Move the program's ends well clear of 0-2 first, so that dup2 cannot clobber one.
  const int in = s.in >= 0 ? fcntl(s.in, F_DUPFD, 10) : -1;
  const int out = s.out[1] >= 0 ? fcntl(s.out[1], F_DUPFD, 10) : -1;
  const int err = fcntl(s.err[1], F_DUPFD, 10);
  in >= 0 ? dup2(in, STDIN_FILENO) : close(STDIN_FILENO);
  out >= 0 ? dup2(out, STDOUT_FILENO) : close(STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  if (o.locale != nullptr) {
    setenv("LC_ALL", o.locale, 1);
  } else {
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("LANG");
  }
  // Root may open any file for writing; without CAP_DAC_OVERRIDE, which the program can then
  // never hold (it leaves the bounding set), root is held to the file's mode like anyone.
  // This works for root, and for root of a user namespace, where no other user may exist.
  if (o.read_only_file && geteuid() == 0 && prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) != 0) {
    _exit(126);
  }
  if (o.shim != nullptr) {
    preload_shim(TWADDLE_SHIM, o.shim);
  }
  if (o.folder != nullptr && chdir(o.folder) != 0) {
    _exit(126);
  }
  closefrom(3);
  std::vector<const char *> argv{"twaddle"};
  std::vector<std::string> arguments = o.arguments;
  for (std::string &a : arguments) {
    if (const auto at = a.find(file_argument); at != std::string::npos) {
      a.replace(at, std::string_view(file_argument).size(), file);
    }
    argv.push_back(a.c_str());
  }
  argv.push_back(nullptr);
  execv(TWADDLE_PROGRAM, const_cast<char *const *>(argv.data()));
  _exit(127);
}

// Whether the program has ended (and is reaped) or waits in poll.
bool ended_or_polling(pid_t pid, process_result &r, bool &reaped) {
  reaped = reaped || waitpid(pid, &r.status, WNOHANG) == pid;
  return reaped || blocked_in(pid, poll_calls());
}

// The input written into its pipe, which is then closed; for a non-blocking pipe only once
// the program waits for it.
void feed_input(const process_options &o, const streams &s, pid_t pid, process_result &r,
                bool &reaped) {
  if (o.in == input_kind::non_blocking_pipe) {
    // Nothing is there yet: the program must wait for it, not take it for the end.
    if (!eventually([&] { return ended_or_polling(pid, r, reaped); })) {
      ADD_FAILURE() << "the program never waited for its non-blocking input";
    }
  }
  (void)signal(SIGPIPE, SIG_IGN); // a program that has ended reads no more
  (void)!write(s.in_pipe[1], o.input.data(), o.input.size());
  close(s.in_pipe[1]);
}

// Everything written to standard output, and the program reaped.
void collect(const process_options &o, const streams &s, pid_t pid, process_result &r,
             bool reaped) {
  if (o.out == output_kind::packets) {
    read_packets(s.out[0], r.out, r.writes);
  }
  if (o.out == output_kind::non_blocking_pipe) {
    // The pipe fills up and the program must wait for room in poll; a program that tried the
    // write again and again would never be found there.
    r.waited_for_room = eventually([&] { return ended_or_polling(pid, r, reaped); }) && !reaped;
    r.out = read_all(s.out[0]);
  }
  read_packets(s.err[0], r.err, r.err_writes);
  close(s.err[0]);
  if (!reaped) {
    waitpid(pid, &r.status, 0);
  }
  if (o.out == output_kind::file) {
    lseek(s.out[0], 0, SEEK_SET);
    r.out = read_all(s.out[0]);
  }
  if (s.out[0] >= 0) {
    close(s.out[0]);
  }
}

} // namespace

process_result run_program(const process_options &o) {
  const named_file file(o.file);
  if (o.read_only_file) {
    (void)chmod(file.name(), 0444);
  }
  process_result r;
  streams s;
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, s.err) != 0 || !open_input(o, s) ||
      !open_output(o, s)) {
    return r;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    start_program(o, s, file.name());
  }
  close(s.err[1]);
  if (s.in >= 0) {
    close(s.in);
  }
  if (s.out[1] >= 0) {
    close(s.out[1]);
  }
  bool reaped = false;
  if (s.in_pipe[1] >= 0) {
    feed_input(o, s, pid, r, reaped);
  }
  collect(o, s, pid, r, reaped);
  return r;
}

} // namespace twaddle::test
