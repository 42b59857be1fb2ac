#pragma once
// The framing of the protocol's messages on a byte stream: a header of
// "Name: value" lines, each ended by CR LF, an empty line, then a body of as
// many bytes as its Content-Length says. The bytes come as the stream hands
// them over, in pieces of any size; a message is given once it is whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace datainit::server {

class MessageFraming {
 public:
  // A header longer than this, or a body longer than maxBody, is malformed:
  // what it holds is skipped, so that no peer can make the server hold it.
  static constexpr std::size_t maxHeader = 8192;
  static constexpr std::size_t maxBody = 64u << 20;

  // Appends bytes the stream handed over.
  void take(std::string_view bytes);

  enum class Next {
    message,    // `body` holds the next message's body
    malformed,  // a header without a Content-Length that reads, or one too long: skipped
    none,       // no whole message more
  };
  Next next(std::string& body);

  // Whether bytes of a message that is not yet whole are held (or skipped).
  bool partial() const { return !held_.empty() || bodyLength_ || skipping_ > 0; }

 private:
  std::string held_;
  std::optional<std::size_t> bodyLength_;  // of the message whose header is read
  std::size_t skipping_ = 0;               // the rest of a body too long to hold, still to come
};

// The bytes that carry `body` as one message.
std::string framedMessage(std::string_view body);

}  // namespace datainit::server
