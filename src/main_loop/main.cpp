// twaddle: writes short nonsense stories from a menu of word styles.
#include "command_line.h"
#include "console/system_console.h"
#include "main_loop.h"
#include "story/random.h"

int main(int argc, char *argv[]) {
  const twaddle::command asked = twaddle::read_command_line(argc, argv);
  if (asked.what != twaddle::command::action::play) {
    return twaddle::answer(asked);
  }
  twaddle::randomize();
  twaddle::system_console system;
  twaddle::run(system.con());
  return system.finish();
}
