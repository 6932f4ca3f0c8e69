// twaddle: writes short nonsense stories from a menu of word styles.
#include "console/system_console.h"
#include "main_loop.h"
#include "story/random.h"

int main() {
  twaddle::randomize();
  twaddle::system_console con;
  twaddle::run(con);
  return 0;
}
