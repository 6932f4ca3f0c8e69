// Typed text with bracketed paste markers in it, read in pieces cut at every place: what is
// left is the text without its markers, whatever the cuts.
#include "console/paste_markers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace twaddle {
namespace {

// The text without its markers, taken out from left to right: the plain model of it.
std::string without_markers(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 6, "\x1b[200~") == 0 || text.compare(i, 6, "\x1b[201~") == 0) {
      i += 6;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The text read as reads of these sizes hand it out, then the end of input.
std::string read_in_pieces(const std::string &text, const std::vector<std::size_t> &cuts) {
  paste_markers markers;
  std::string out;
  std::vector<char> buffer(64);
  std::size_t at = 0;
  for (std::size_t piece = 0; at < text.size(); ++piece) {
    const std::size_t held = markers.take_held(buffer);
    const std::size_t size = std::min(piece < cuts.size() ? cuts[piece] : text.size(),
                                      std::min(text.size() - at, buffer.size() - held));
    text.copy(buffer.data() + held, size, at);
    at += size;
    const std::size_t left = markers.strip(buffer, held + size);
    out.append(buffer.data(), left);
  }
  // At the end of input what is held back is text after all.
  const std::size_t held = markers.take_held(buffer);
  out.append(buffer.data(), held);
  return out;
}

TEST(PasteMarkers, AreTakenOutWhereverTheReadsAreCut) {
  const std::vector<std::string> texts{
      "\x1b[200~configuration\x1b[201~ cat\n",
      "cat\x1b[201~\n",
      "\x1b[200~\x1b[200~\x1b[201~\x1b[201~",
      "\x1b[20\x1b[200~0~", // a marker inside what is nearly one
      "\x1b[202~ \x1b[20 \x1b[2 \x1b[ \x1b \x1b[200 \n",
      "word\x1b[20",
      "\x1b\x1b[201~x",
      "",
  };
  for (const std::string &text : texts) {
    for (std::size_t first = 1; first <= text.size(); ++first) {
      for (std::size_t second = 1; second <= 7; ++second) {
        EXPECT_EQ(read_in_pieces(text, {first, second, 1, 2}), without_markers(text))
            << testing::PrintToString(text) << " cut at " << first << ", then " << second;
      }
    }
  }
}

TEST(PasteMarkers, HoldBackOnlyWhatCouldBeginAMarker) {
  paste_markers markers;
  std::string buffer = "cat\x1b[20";
  ASSERT_EQ(markers.strip(buffer, buffer.size()), 3U);
  std::string next(16, '\0');
  EXPECT_EQ(markers.take_held(next), 4U);
  EXPECT_EQ(next.substr(0, 4), "\x1b[20");
  buffer = "cat\x1b[2x";
  EXPECT_EQ(markers.strip(buffer, buffer.size()), buffer.size());
  EXPECT_EQ(markers.take_held(next), 0U);
}

} // namespace
} // namespace twaddle
