// Stand-ins for tcsetattr, write, read and poll, preloaded into the program by the tests that
// need a change of the terminal's modes to take long or to be refused, a write to be cut short,
// a key read to fail, or a wait to begin late. It widens
// on purpose the moment between two steps of the program, so that a key or a signal sent then
// meets that moment every time instead of once in a hundred runs. TWADDLE_SHIM says what it
// does:
//   line-late    the first change that turns line input on waits, then is made
//   line-slow    the first change that turns line input on is made, then waits
//   keys-late    the first change that turns line input off waits, then is made
//   refuse-keys  every change that turns line input off fails with EIO
//   ignore-keys  every change that turns line input off says it worked and changes nothing
//   box-cut      the first write to the screen that switches to the line-drawing set
//                (ESC ( 0) is made up to one byte past the switch, then SIGTERM comes
//   read-eio     every key read of standard input fails with EIO, as on a line that hangs up
//   poll-late    the first wait for room to write on the screen after words were read
//                waits, then is made
//   line-poll-late  the first wait for room to write on the screen in line input waits,
//                then is made
//   key-poll-late  the first wait for a key on standard input waits, then is made
//   timed-poll-late  the first wait for more of a key press (one with a time limit) that
//                finds nothing is answered after a wait: inside Escape's 50 ms, or a paste's
//   write-eio    every write to the screen fails with EIO
// The screen is standard output, or the terminal it is, opened again by the program.
//   screen-calls  counts the writes to the screen and the waits for room on it, and at exit
//                writes "writes N waits M" into the file TWADDLE_SHIM_COUNTS names
//   optind-past-end  after an option whose value is missing at the end of the command line,
//                getopt_long leaves optind at argc + 1, as musl's does and POSIX allows
//   random-N     getrandom gives the 16-bit number N, for a seed of two bytes
//   random-fails getrandom fails with EAGAIN, as before the random source is ready
// A wait lasts 1.5 s, or until a signal handler has run.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <getopt.h>
#include <poll.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool asked(const char *what) {
  const char *mode = std::getenv("TWADDLE_SHIM");
  return mode != nullptr && std::strcmp(mode, what) == 0;
}

void wait_a_while() {
  const timespec pause{1, 500'000'000};
  nanosleep(&pause, nullptr); // cut short by a signal, on purpose
}

// Whether a descriptor is standard output, or the terminal that standard output is, opened
// again: the program writes its screen through a descriptor of its own.
bool is_screen(int fd) {
  if (fd == STDOUT_FILENO) {
    return true;
  }
  struct stat out {};
  struct stat other {};
  return fd > STDERR_FILENO && isatty(fd) != 0 && fstat(STDOUT_FILENO, &out) == 0 &&
         fstat(fd, &other) == 0 && S_ISCHR(out.st_mode) && out.st_rdev == other.st_rdev;
}

bool waited = false;
long screen_writes = 0;
long screen_waits = 0;

__attribute__((destructor)) void write_counts() {
  const char *path = std::getenv("TWADDLE_SHIM_COUNTS");
  if (path == nullptr || !asked("screen-calls")) {
    return;
  }
  if (std::FILE *f = std::fopen(path, "w"); f != nullptr) {
    (void)std::fprintf(f, "writes %ld waits %ld\n", screen_writes, screen_waits);
    (void)std::fclose(f);
  }
}
bool words_read = false; // a read of more than one byte: typed words, not a key

} // namespace

extern "C" int tcsetattr(int fd, int when, const termios *modes) {
  using real_t = int (*)(int, int, const termios *);
  static const auto real = reinterpret_cast<real_t>(dlsym(RTLD_NEXT, "tcsetattr"));
  const bool line_on = (modes->c_lflag & ICANON) != 0;
  if (!line_on && asked("refuse-keys")) {
    errno = EIO;
    return -1;
  }
  if (!line_on && asked("ignore-keys")) {
    return 0;
  }
  if (!line_on && !waited && asked("keys-late")) {
    waited = true;
    wait_a_while();
  }
  const bool first = line_on && !waited;
  if (first && asked("line-late")) {
    waited = true;
    wait_a_while();
  }
  const int result = real(fd, when, modes);
  const int saved_errno = errno;
  if (first && asked("line-slow")) {
    waited = true;
    wait_a_while();
  }
  errno = saved_errno;
  return result;
}

extern "C" ssize_t write(int fd, const void *bytes, size_t size) {
  using real_t = ssize_t (*)(int, const void *, size_t);
  static const auto real = reinterpret_cast<real_t>(dlsym(RTLD_NEXT, "write"));
  static bool cut = false;
  if (is_screen(fd) && asked("write-eio")) {
    errno = EIO;
    return -1;
  }
  if (is_screen(fd)) {
    ++screen_writes;
  }
  const std::string_view text(static_cast<const char *>(bytes), size);
  const std::size_t at = text.find("\x1b(0");
  if (!is_screen(fd) || cut || at == std::string_view::npos || !asked("box-cut") || at + 4 > size) {
    return real(fd, bytes, size);
  }
  cut = true;
  const ssize_t written = real(fd, bytes, at + 4);
  (void)raise(SIGTERM);
  return written;
}

extern "C" ssize_t read(int fd, void *into, size_t size) {
  using real_t = ssize_t (*)(int, void *, size_t);
  static const auto real = reinterpret_cast<real_t>(dlsym(RTLD_NEXT, "read"));
  if (fd == STDIN_FILENO && size == 1 && asked("read-eio")) {
    errno = EIO;
    return -1;
  }
  const ssize_t got = real(fd, into, size);
  words_read = words_read || (fd == STDIN_FILENO && size > 1 && got > 0);
  return got;
}

extern "C" int poll(pollfd *fds, nfds_t count, int timeout) {
  using real_t = int (*)(pollfd *, nfds_t, int);
  static const auto real = reinterpret_cast<real_t>(dlsym(RTLD_NEXT, "poll"));
  static bool late = false;
  if (count > 0 && is_screen(fds[0].fd) && (fds[0].events & POLLOUT) != 0) {
    ++screen_waits;
  }
  termios now{};
  const bool line_input = tcgetattr(STDIN_FILENO, &now) == 0 && (now.c_lflag & ICANON) != 0;
  if (!late && count > 0 && is_screen(fds[0].fd) && (fds[0].events & POLLOUT) != 0 &&
      ((words_read && asked("poll-late")) || (line_input && asked("line-poll-late")))) {
    late = true;
    wait_a_while();
  }
  static bool key_late = false;
  const bool for_key =
      count > 0 && fds[0].fd == STDIN_FILENO && (fds[0].events & POLLIN) != 0 && !line_input;
  if (!key_late && for_key && timeout < 0 && asked("key-poll-late")) {
    key_late = true;
    wait_a_while();
  }
  static bool timed_late = false;
  if (!timed_late && for_key && timeout > 0 && asked("timed-poll-late")) {
    const int ready = real(fds, count, timeout);
    if (ready == 0) {
      timed_late = true;
      wait_a_while();
    }
    return ready;
  }
  return real(fds, count, timeout);
}

extern "C" int getopt_long(int argc, char *const argv[], const char *options,
                           const option *long_options, int *index) {
  using real_t = int (*)(int, char *const[], const char *, const option *, int *);
  static const auto real = reinterpret_cast<real_t>(dlsym(RTLD_NEXT, "getopt_long"));
  if (optind > argc && asked("optind-past-end")) {
    return -1; // as musl's does from there: the options have ended
  }
  const int got = real(argc, argv, options, long_options, index);
  if (got == ':' && optind == argc && asked("optind-past-end")) {
    optind = argc + 1;
  }
  return got;
}

extern "C" ssize_t getrandom(void *buffer, std::size_t size, unsigned flags) {
  using real_t = ssize_t (*)(void *, std::size_t, unsigned);
  static const auto real = reinterpret_cast<real_t>(dlsym(RTLD_NEXT, "getrandom"));
  const char *mode = std::getenv("TWADDLE_SHIM");
  if (mode != nullptr && std::strcmp(mode, "random-fails") == 0) {
    errno = EAGAIN;
    return -1;
  }
  if (mode != nullptr && std::strncmp(mode, "random-", 7) == 0 && size == 2) {
    const auto n = static_cast<std::uint16_t>(std::strtoul(mode + 7, nullptr, 10));
    std::memcpy(buffer, &n, sizeof n);
    return 2;
  }
  return real(buffer, size, flags);
}
