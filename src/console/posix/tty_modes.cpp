#include "tty_modes.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace twaddle::tty_modes {

bool in_foreground() {
  const pid_t group = tcgetpgrp(tty);
  return group == -1 || group == getpgrp();
}

termios key_modes_from(const termios &user) {
  termios keys = user;
  keys.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  keys.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  return keys;
}

bool same_modes(const termios &a, const termios &b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

bool in_key_mode() {
  termios now{};
  return tcgetattr(tty, &now) == 0 && (now.c_lflag & (ECHO | ICANON | ISIG)) == 0 &&
         now.c_cc[VMIN] == 1 && now.c_cc[VTIME] == 0;
}

std::optional<unsigned char> suspend_key(const termios &modes) {
  const cc_t key = modes.c_cc[VSUSP];
  if (key == _POSIX_VDISABLE || (modes.c_lflag & ISIG) == 0) {
    return std::nullopt;
  }
  return static_cast<unsigned char>(key);
}

// TCSANOW, here and at every change: keys and words typed ahead are never thrown away. Should
// the shell take the terminal between the test for the foreground and the change, the change
// raises SIGTTOU, which stops the program (it has its default action while the program has
// the terminal): the change is then made once the program is continued in the foreground, and
// not at all if it is continued in the background. A signal that cuts the change short is
// acted on at the next wait, which its wake-up ends at once.
bool set_now(const termios &modes) {
  for (;;) {
    if (!in_foreground()) {
      return false;
    }
    if (tcsetattr(tty, TCSANOW, &modes) == 0) {
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

} // namespace twaddle::tty_modes
