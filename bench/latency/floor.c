/* The floor of the latency bench: a minimal program that, on a terminal in raw mode, answers
 * the key c with the story given as its argument in 65 plain writes, a space with the question
 * mark, and y with the menu's last line, as twaddle answers them, and ends at n. */
#include <string.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char *argv[]) {
  if (argc < 2) {
    return 2;
  }
  const char *story = argv[1];
  const size_t size = strlen(story);
  struct termios user, raw;
  tcgetattr(0, &user);
  raw = user;
  cfmakeraw(&raw);
  raw.c_oflag = user.c_oflag; /* output as the user's, as twaddle leaves it */
  tcsetattr(0, TCSANOW, &raw);
  (void)!write(1, "ready\n", 6);
  char key = 0;
  while (read(0, &key, 1) == 1 && key != 'n') {
    if (key == 'c') {
      for (size_t i = 0; i < 65; ++i) {
        const size_t from = size * i / 65, to = size * (i + 1) / 65;
        (void)!write(1, story + from, to - from);
      }
    } else if (key == ' ') {
      (void)!write(1, "\n\nDo another (y/n)?", 19);
    } else if (key == 'y') {
      (void)!write(1, "\xe2\x95\x9a\xe2\x95\x9d\n", 7);
    }
  }
  tcsetattr(0, TCSANOW, &user);
  return 0;
}
