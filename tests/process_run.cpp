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

} // namespace

process_result run_program(const process_options &o) {
  const named_file file(o.file);
  if (o.read_only_file) {
    (void)chmod(file.name(), 0444);
  }
  process_result r;
  int in_pipe[2] = {-1, -1};
  int out_fd[2] = {-1, -1};   // [0] the test's end, [1] the program's
  int err_pipe[2] = {-1, -1}; // a socket, so that each write of a complaint can be counted
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, err_pipe) != 0) {
    return r;
  }
  int in_fd = -1;
  switch (o.in) {
  case input_kind::pipe:
  case input_kind::non_blocking_pipe:
    if (pipe(in_pipe) != 0) {
      return r;
    }
    in_fd = in_pipe[0];
    if (o.in == input_kind::non_blocking_pipe) {
      fcntl(in_fd, F_SETFL, fcntl(in_fd, F_GETFL) | O_NONBLOCK);
    }
    break;
  case input_kind::file:
    in_fd = file_with(o.input);
    break;
  case input_kind::directory:
    in_fd = open("/", O_RDONLY | O_DIRECTORY);
    break;
  case input_kind::closed:
    break;
  }
  switch (o.out) {
  case output_kind::packets:
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, out_fd) != 0) {
      return r;
    }
    break;
  case output_kind::file:
    out_fd[0] = file_with("");
    out_fd[1] = dup(out_fd[0]);
    break;
  case output_kind::dev_full:
    out_fd[1] = open("/dev/full", O_WRONLY);
    break;
  case output_kind::closed:
    break;
  case output_kind::non_blocking_pipe:
    if (pipe(out_fd) != 0) {
      return r;
    }
    fcntl(out_fd[1], F_SETFL, fcntl(out_fd[1], F_GETFL) | O_NONBLOCK);
    break;
  case output_kind::closed_pipe:
  case output_kind::closed_pipe_ignored:
    if (pipe(out_fd) != 0) {
      return r;
    }
    close(out_fd[0]);
    out_fd[0] = -1;
    break;
  }

  const pid_t pid = fork();
  if (pid == 0) {
    for (int sig = 1; sig < NSIG; ++sig) {
      (void)signal(sig, SIG_DFL);
    }
    if (o.out == output_kind::closed_pipe_ignored) {
      (void)signal(SIGPIPE, SIG_IGN);
    }
    // Move the program's ends well clear of 0-2 first, so that dup2 cannot clobber one.
    const int in = in_fd >= 0 ? fcntl(in_fd, F_DUPFD, 10) : -1;
    const int out = out_fd[1] >= 0 ? fcntl(out_fd[1], F_DUPFD, 10) : -1;
    const int err = fcntl(err_pipe[1], F_DUPFD, 10);
    in >= 0 ? dup2(in, STDIN_FILENO) : close(STDIN_FILENO);
    out >= 0 ? dup2(out, STDOUT_FILENO) : close(STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    setenv("LC_ALL", o.locale, 1);
    // Root may open any file for writing; without CAP_DAC_OVERRIDE, which the program can
    // then never hold (it leaves the bounding set), root is held to the file's mode like
    // anyone. This works for root, and for root of a user namespace, where no other user
    // may exist.
    if (o.read_only_file && geteuid() == 0 && prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) != 0) {
      _exit(126);
    }
    if (o.shim != nullptr) {
      preload_shim(TWADDLE_SHIM, o.shim);
    }
    closefrom(3);
    std::vector<const char *> argv{"twaddle"};
    std::vector<std::string> arguments = o.arguments;
    for (std::string &a : arguments) {
      if (const auto at = a.find(file_argument); at != std::string::npos) {
        a.replace(at, std::string_view(file_argument).size(), file.name());
      }
      argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);
    execv(TWADDLE_PROGRAM, const_cast<char *const *>(argv.data()));
    _exit(127);
  }
  close(err_pipe[1]);
  if (in_fd >= 0) {
    close(in_fd);
  }
  if (out_fd[1] >= 0) {
    close(out_fd[1]);
  }
  bool reaped = false;
  if (in_pipe[1] >= 0) {
    if (o.in == input_kind::non_blocking_pipe) {
      // Nothing is there yet: the program must wait for it, not take it for the end.
      const bool waits = eventually([&] {
        reaped = reaped || waitpid(pid, &r.status, WNOHANG) == pid;
        return reaped || blocked_in(pid, poll_calls());
      });
      if (!waits) {
        ADD_FAILURE() << "the program never waited for its non-blocking input";
      }
    }
    (void)signal(SIGPIPE, SIG_IGN); // a program that has ended reads no more
    (void)!write(in_pipe[1], o.input.data(), o.input.size());
    close(in_pipe[1]);
  }
  if (o.out == output_kind::packets) {
    read_packets(out_fd[0], r.out, r.writes);
  }
  if (o.out == output_kind::non_blocking_pipe) {
    // The pipe fills up and the program must wait for room in poll; a program that tried the
    // write again and again would never be found there.
    r.waited_for_room = eventually([&] {
                          reaped = reaped || waitpid(pid, &r.status, WNOHANG) == pid;
                          return reaped || blocked_in(pid, poll_calls());
                        }) &&
                        !reaped;
    r.out = read_all(out_fd[0]);
  }
  read_packets(err_pipe[0], r.err, r.err_writes);
  close(err_pipe[0]);
  if (!reaped) {
    waitpid(pid, &r.status, 0);
  }
  if (o.out == output_kind::file) {
    lseek(out_fd[0], 0, SEEK_SET);
    r.out = read_all(out_fd[0]);
  }
  if (out_fd[0] >= 0) {
    close(out_fd[0]);
  }
  return r;
}

} // namespace twaddle::test
