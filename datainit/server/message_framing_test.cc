/*
 * Feeds byte streams to MessageFraming in chosen pieces and compares the bodies and malformed
 * counts that come out. Most tests go through takeAll, which drains the framing after a take, so
 * what a later take yields shows which state was kept between the two.
 */
#include "datainit/server/message_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace datainit::server {
namespace {

struct Taken {
  std::vector<std::string> bodies;
  int malformed = 0;
};

// Stops at the first none, so an unfinished message stays in the framing and a second call after
// more bytes can complete it.
Taken takeAll(MessageFraming& framing) {
  Taken taken;
  std::string body;
  for (MessageFraming::Next next; (next = framing.next(body)) != MessageFraming::Next::none;) {
    if (next == MessageFraming::Next::message)
      taken.bodies.push_back(body);
    else
      ++taken.malformed;
  }
  return taken;
}

TEST(MessageFramingTest, GivesEachBodyWholeWhereverTheStreamCutsIt) {
  const std::string stream =
      "Content-Length: 7\r\n\r\n{\"a\":1}"
      "content-length:2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n[]"
      "Content-Length: 0\r\n\r\n";
  // Both ends are included: at cut 0 the first piece is empty, at stream.size() the second.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    MessageFraming framing;
    framing.take(stream.substr(0, cut));
    Taken taken = takeAll(framing);
    framing.take(stream.substr(cut));
    const Taken rest = takeAll(framing);
    taken.bodies.insert(taken.bodies.end(), rest.bodies.begin(), rest.bodies.end());
    EXPECT_EQ(taken.bodies, (std::vector<std::string>{"{\"a\":1}", "[]", ""})) << "cut at " << cut;
    EXPECT_EQ(taken.malformed + rest.malformed, 0);
    EXPECT_FALSE(framing.partial());
  }
}

TEST(MessageFramingTest, SkipsAHeaderThatDoesNotReadAndReadsOn) {
  const struct {
    const char* header;
  } cases[] = {
      {"Content-Type: text\r\n\r\n"},  // no length
      {"Content-Length: 1x\r\n\r\n"},  // no number
      {"Content-Length: -1\r\n\r\n"},  // no count
      {"no colon at all\r\n\r\n"},     // no header line
      {"Content-Length: \r\n\r\n"},    // empty
  };
  for (const auto& c : cases) {
    MessageFraming framing;
    // The good message behind each bad header shows that skipping stops at the empty line.
    framing.take(std::string(c.header) + "Content-Length: 2\r\n\r\n{}");
    const Taken taken = takeAll(framing);
    EXPECT_EQ(taken.malformed, 1) << c.header;
    EXPECT_EQ(taken.bodies, std::vector<std::string>{"{}"}) << c.header;
  }
}

TEST(MessageFramingTest, HoldsNoMoreThanItsLimits) {
  MessageFraming endless;
  // No line end ever comes, so length alone must make these 8193 bytes malformed.
  endless.take(std::string(MessageFraming::maxHeader + 1, 'x'));
  EXPECT_EQ(takeAll(endless).malformed, 1);
  EXPECT_FALSE(endless.partial());

  // A body too long to hold is skipped as it comes, and the next message read.
  MessageFraming huge;
  const std::size_t length = MessageFraming::maxBody + 10;
  huge.take("Content-Length: " + std::to_string(length) + "\r\n\r\n");
  EXPECT_EQ(takeAll(huge).malformed, 1);
  // Of the 67108874 announced bytes 67108870 come here, so four are still owed and partial()
  // holds; the next piece pays them with "yyyy" and its header starts right behind.
  huge.take(std::string(length - 4, 'y'));
  EXPECT_TRUE(huge.partial());
  huge.take("yyyyContent-Length: 2\r\n\r\n{}");
  EXPECT_EQ(takeAll(huge).bodies, std::vector<std::string>{"{}"});
}

TEST(MessageFramingTest, FramesABodyWithItsLength) {
  // The length counts bytes, not characters: the one character between the quotes takes three, and
  // the six ASCII bytes around it make 9.
  EXPECT_EQ(framedMessage("{\"\xE3\x81\x82\":1}"), "Content-Length: 9\r\n\r\n{\"\xE3\x81\x82\":1}");
}

}  // namespace
}  // namespace datainit::server
