/* The floor of the latency bench: a minimal program that, on a terminal in raw mode, makes the
 * writes twaddle makes for each key of a turn, and nothing else: the key c, the story given as
 * its argument in one write; a space, the question; y, the clearing of the screen and the
 * menu's seven lines. It ends at n. */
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
      (void)!write(1, story, size);
    } else if (key == ' ') {
      (void)!write(1, "\n\nDo another (y/n)?", 19);
    } else if (key == 'y') {
      static const char *const menu[] = {
          "\x1b[H\x1b[2J",
          "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90"
          "\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x97\n",
          "\xe2\x95\x91Type a letter:\xe2\x95\x91\n",
          "\xe2\x95\x91" "A- Center City\xe2\x95\x91\n",
          "\xe2\x95\x91  B- Vulgar   \xe2\x95\x91\n",
          "\xe2\x95\x91   C- Nerd    \xe2\x95\x91\n",
          "\xe2\x95\x91  D- Custom   \xe2\x95\x91\n",
          "\xe2\x95\x9a\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90"
          "\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x9d\n",
      };
      for (size_t i = 0; i < sizeof menu / sizeof menu[0]; ++i) {
        (void)!write(1, menu[i], strlen(menu[i]));
      }
    }
  }
  tcsetattr(0, TCSANOW, &user);
  return 0;
}
