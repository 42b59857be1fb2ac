/*
 * Cuts a stream of bytes into message bodies by their Content-Length headers, and frames bodies
 * for sending. The caller gives bytes to take() as they come, then calls next() until it returns
 * none, since one read may hold several messages or a part of one. The state kept between calls is
 * the unread bytes, the length of a body whose header was read, and how much of an oversized body
 * is still to be dropped.
 */
#include "datainit/server/message_framing.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace datainit::server {

namespace {

constexpr std::string_view headerEnd = "\r\n\r\n";

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The Content-Length of a header (without its empty line), or nothing when it
// has none, or one that is no decimal number.
std::optional<std::size_t> contentLength(std::string_view header) {
  // When Content-Length is repeated the last one counts. A line without a colon spoils the whole
  // header.
  std::optional<std::size_t> length;
  while (!header.empty()) {
    const std::size_t end = std::min(header.find("\r\n"), header.size());
    const std::string_view line = header.substr(0, end);
    // The last line has no CR LF of its own, so the step is capped at what is left.
    header.remove_prefix(std::min(end + 2, header.size()));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    if (!sameLetters(trimmed(line.substr(0, colon)), "Content-Length")) continue;
    const std::string_view value = trimmed(line.substr(colon + 1));
    std::size_t number = 0;
    const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || rest != value.data() + value.size() || value.empty()) return std::nullopt;
    length = number;
  }
  return length;
}

}  // namespace

void MessageFraming::take(std::string_view bytes) {
  // The rest of an oversized body is dropped as it arrives and never held.
  if (skipping_ > 0) {
    const std::size_t skipped = std::min(skipping_, bytes.size());
    skipping_ -= skipped;
    bytes.remove_prefix(skipped);
  }
  held_.append(bytes);
}

MessageFraming::Next MessageFraming::next(std::string& body) {
  if (skipping_ > 0) return Next::none;
  if (!bodyLength_) {
    const std::size_t end = held_.find(headerEnd);
    if (end == std::string::npos) {
      if (held_.size() <= maxHeader) return Next::none;
      // No header ends within the bytes any header may take: they are no message.
      held_.clear();
      return Next::malformed;
    }
    const std::optional<std::size_t> length = contentLength(std::string_view(held_).substr(0, end));
    held_.erase(0, end + headerEnd.size());
    if (!length || end > maxHeader || *length > maxBody) {
      // The length is known, so exactly the body is passed over and reading resumes at the next
      // header.
      if (length && *length > maxBody) {
        const std::size_t held = std::min(*length, held_.size());
        held_.erase(0, held);
        skipping_ = *length - held;
      }
      return Next::malformed;
    }
    // Remembered across calls, because the header is already erased while the body may still be
    // arriving.
    bodyLength_ = *length;
  }
  if (held_.size() < *bodyLength_) return Next::none;
  body.assign(held_, 0, *bodyLength_);
  held_.erase(0, *bodyLength_);
  bodyLength_.reset();
  return Next::message;
}

std::string framedMessage(std::string_view body) {
  std::string bytes = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  bytes.append(body);
  return bytes;
}

}  // namespace datainit::server
