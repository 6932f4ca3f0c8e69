#include "console/output_buffer.h"
#include "console/posix/fd_sink.h"

#include "transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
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
  // The write end is closed first, because read returns 0 only when no writer is left; otherwise
  // the loop would block for ever. Setting it to -1 keeps the destructor from closing it twice.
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
    // The 100 pieces come to 1657 bytes, three blocks and 121 over. There is no flush here, so the
    // tail has to leave when the buffer is destroyed, before the sink and before the drain.
    fd_sink sink(p.writer());
    output_buffer out(sink, false);
    for (int i = 0; i < 100; ++i) {
      const std::string piece(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
      out.write(piece);
      sent += piece;
    }
  }
  EXPECT_EQ(p.drain(), sent);
}

// Every length of text up to past the short copies' longest, each byte of it different, so that
// a byte copied from the wrong place or left out shows.
TEST(OutputBuffer, CopiesTextsOfEveryLengthByteForByte) {
  pipe_pair p;
  std::string sent;
  {
    fd_sink sink(p.writer());
    output_buffer out(sink, false);
    for (int round = 0; round < 3; ++round) {
      for (std::size_t n = 0; n <= 40; ++n) {
        std::string piece;
        for (std::size_t i = 0; i < n; ++i) {
          piece += static_cast<char>('!' + (sent.size() + i) % 90);
        }
        out.write(piece);
        sent += piece;
      }
    }
  }
  EXPECT_EQ(p.drain(), sent);
}

int pending_bytes(int fd) {
  // Starts at -1 so that a failed ioctl can't pass for an empty pipe. Asking takes nothing out, so
  // successive counts in a test add up.
  int n = -1;
  EXPECT_EQ(ioctl(fd, FIONREAD, &n), 0);
  return n;
}

TEST(OutputBuffer, WritesOnlyFullBlocksUntilFlushed) {
  pipe_pair p;
  fd_sink sink(p.writer());
  output_buffer out(sink, false);
  out.write(std::string(511, 'x'));
  EXPECT_EQ(pending_bytes(p.reader()), 0);
  // 511 + 2 is 513: one block goes and one byte stays. With the next 1100 that makes 1101, two
  // more blocks and 77 bytes left for the flush.
  out.write("yz");
  EXPECT_EQ(pending_bytes(p.reader()), 512);
  out.write(std::string(1100, 'w'));
  EXPECT_EQ(pending_bytes(p.reader()), 3 * 512);
  out.flush();
  EXPECT_EQ(pending_bytes(p.reader()), 511 + 2 + 1100);
}

// A write that fills the block exactly sends it at once, in pieces of every size.
TEST(OutputBuffer, AWriteThatFillsTheBlockExactlySendsIt) {
  // For 512 the first write is empty and the second is a whole block by itself.
  for (const std::size_t last : {1, 2, 100, 511, 512}) {
    pipe_pair p;
    fd_sink sink(p.writer());
    output_buffer out(sink, false);
    out.write(std::string(512 - last, 'x'));
    EXPECT_EQ(pending_bytes(p.reader()), 0) << last;
    out.write(std::string(last, 'y'));
    EXPECT_EQ(pending_bytes(p.reader()), 512) << "the block, after a piece of " << last;
  }
}

TEST(OutputBuffer, ImmediateWhenTheOutputIsAScreen) {
  pipe_pair p;
  fd_sink sink(p.writer());
  output_buffer out(sink, true);
  out.write("a");
  EXPECT_EQ(pending_bytes(p.reader()), 1);
  out.write("bc");
  EXPECT_EQ(pending_bytes(p.reader()), 3);
}

// A stand-in for write(2) that answers each call as it is told: take at most so many bytes,
// or fail with an errno. Once its answers are used up it takes everything.
class scripted_sink final : public byte_sink {
public:
  struct answer {
    int take; // bytes taken, when err is 0
    int err;  // the errno of a failure
  };
  explicit scripted_sink(std::vector<answer> answers) : answers_(std::move(answers)) {}
  ssize_t write_some(const char *bytes, std::size_t size) override {
    ++calls;
    if (next_ < answers_.size()) {
      const answer a = answers_[next_++];
      if (a.err != 0) {
        errno = a.err;
        return -1;
      }
      // An answer may allow more than is offered; the smaller amount counts.
      size = std::min(size, static_cast<std::size_t>(a.take));
    }
    taken.append(bytes, size);
    return static_cast<ssize_t>(size);
  }
  void wait_writable() override { ++waits; }

  std::string taken;
  int calls = 0;
  int waits = 0;

private:
  std::vector<answer> answers_;
  std::size_t next_ = 0;
};

struct sink_case {
  const char *name;
  friend void PrintTo(const sink_case &c, std::ostream *os) { *os << c.name; }
  std::vector<scripted_sink::answer> answers;
  // For example, 512 and then 30 bytes before ENOSPC make 542.
  std::size_t taken; // bytes that reach the sink of the 1100 written
  int error;         // the buffer's error afterwards
  int waits;         // waits for the descriptor to take bytes again
};

class Retries : public testing::TestWithParam<sink_case> {};

TEST_P(Retries, ShortWritesInterruptionsAndFailures) {
  const sink_case &c = GetParam();
  scripted_sink sink(c.answers);
  const std::string text(1100, 'q');
  {
    output_buffer out(sink, false);
    out.write(text.substr(0, 600));
    out.write(text.substr(600));
    out.flush();
    EXPECT_EQ(out.error(), c.error);
    // Taken after the first failure, if there was one, to show that the error sticks: later writes
    // and flushes must not reach the sink.
    const int calls = sink.calls;
    out.write(text);
    out.flush();
    if (c.error != 0) {
      EXPECT_EQ(sink.calls, calls) << "nothing is written after a failure";
    }
  }
  EXPECT_EQ(sink.taken, text.substr(0, c.taken) + (c.error == 0 ? text : ""));
  EXPECT_EQ(sink.waits, c.waits);
}

// EINTR is retried without a wait, while each EAGAIN costs one. A write that takes 0 bytes sets no
// errno, so EIO is expected for it.
INSTANTIATE_TEST_SUITE_P(
    Table, Retries,
    testing::Values(
        sink_case{"AllTaken", {}, 1100, 0, 0},
        sink_case{"ShortWrites", {{100, 0}, {1, 0}, {300, 0}}, 1100, 0, 0},
        sink_case{"Interrupted", {{0, EINTR}, {10, 0}, {0, EINTR}}, 1100, 0, 0},
        sink_case{"NonBlockingWaits", {{0, EAGAIN}, {200, 0}, {0, EAGAIN}}, 1100, 0, 2},
        sink_case{"DiskFullAtOnce", {{0, ENOSPC}}, 0, ENOSPC, 0},
        sink_case{"DiskFullAfterAShortWrite", {{512, 0}, {30, 0}, {0, ENOSPC}}, 542, ENOSPC, 0},
        sink_case{"BrokenPipe", {{0, EPIPE}}, 0, EPIPE, 0},
        sink_case{"NothingTakenIsAFailure", {{0, 0}}, 0, EIO, 0}),
    test::case_name);

} // namespace
} // namespace twaddle
