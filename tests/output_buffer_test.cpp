#include "console/output_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace twaddle {
namespace {

class pipe_pair {
public:
  pipe_pair() { EXPECT_EQ(pipe(fd_), 0); }
  ~pipe_pair() {
    close(fd_[0]);
    if (fd_[1] >= 0) {
      close(fd_[1]);
    }
  }
  int reader() const { return fd_[0]; }
  int writer() const { return fd_[1]; }
  std::string drain() {
    close(fd_[1]);
    fd_[1] = -1;
    std::string all;
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(fd_[0], buf, sizeof buf)) > 0) {
      all.append(buf, static_cast<std::size_t>(n));
    }
    return all;
  }

private:
  int fd_[2] = {-1, -1};
};

TEST(OutputBuffer, CollectsWholeBlocksOf512) {
  pipe_pair p;
  std::string sent;
  {
    output_buffer out(p.writer(), false);
    for (int i = 0; i < 100; ++i) {
      const std::string piece(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
      out.write(piece);
      sent += piece;
    }
  }
  EXPECT_EQ(p.drain(), sent);
}

int pending_bytes(int fd) {
  int n = -1;
  EXPECT_EQ(ioctl(fd, FIONREAD, &n), 0);
  return n;
}

TEST(OutputBuffer, WritesOnlyFullBlocksUntilFlushed) {
  pipe_pair p;
  output_buffer out(p.writer(), false);
  out.write(std::string(511, 'x'));
  EXPECT_EQ(pending_bytes(p.reader()), 0);
  out.write("yz");
  EXPECT_EQ(pending_bytes(p.reader()), 512);
  out.write(std::string(1100, 'w'));
  EXPECT_EQ(pending_bytes(p.reader()), 3 * 512);
  out.flush();
  EXPECT_EQ(pending_bytes(p.reader()), 511 + 2 + 1100);
}

TEST(OutputBuffer, ImmediateWhenTheOutputIsAScreen) {
  pipe_pair p;
  output_buffer out(p.writer(), true);
  out.write("a");
  EXPECT_EQ(pending_bytes(p.reader()), 1);
  out.write("bc");
  EXPECT_EQ(pending_bytes(p.reader()), 3);
}

} // namespace
} // namespace twaddle
