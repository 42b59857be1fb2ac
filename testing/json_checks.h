/*
 * A recursive-descent reader that answers yes or no and builds no values. The first character of a
 * value chooses its rule, and objects and arrays call back into value() for what they hold. The
 * rules share the position at_, which moves only forward; after a failure it stays where reading
 * stopped, so a reader serves for one document.
 */
#pragma once
// Whether bytes are one whole JSON document (RFC 8259), for tests of the
// documents the check writes: objects, arrays, strings with their escapes,
// numbers and the three words, blanks between them, nothing after the value.

#include <cstddef>
#include <string_view>

namespace datacore::testing {

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  bool wholeDocument() {
    if (!value()) return false;
    blanks();
    // Text left after the value fails the document: "1 2" leaves at_ at 2 of 3.
    return at_ == text_.size();
  }

 private:
  bool value() {
    blanks();
    if (at_ == text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        return sequence('}', true);
      case '[':
        return sequence(']', false);
      case '"':
        return string();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

  // The members of an object or the items of an array, after its opening.
  bool sequence(char close, bool members) {
    ++at_;
    blanks();
    // Only an empty object or array may close here. After a comma the loop demands another item,
    // so "[1,]" fails in value().
    if (take(close)) return true;
    do {
      blanks();
      if (members && !(string() && (blanks(), take(':')))) return false;
      if (!value()) return false;
      blanks();
    } while (take(','));
    return take(close);
  }

  bool string() {
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      // Unsigned, so that bytes from 0x80 up do not count as negative and fall under the control
      // character test below.
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (at_ == text_.size()) return false;
      const char escape = text_[at_++];
      if (escape == 'u') {
        for (int i = 0; i < 4; ++i)
          if (at_ == text_.size() || !isHex(text_[at_++])) return false;
      } else if (std::string_view("\"\\/bfnrt").find(escape) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  bool number() {
    take('-');
    // A leading zero stands alone: "012" ends as a number after the 0, and the caller then fails
    // on the 1.
    if (take('0')) {
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }

  bool digits() {
    const std::size_t from = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > from;
  }

  bool word(std::string_view expected) {
    // substr stops at the end of the text, so a cut-off "tru" compares unequal instead of being
    // read past its end.
    if (text_.substr(at_, expected.size()) != expected) return false;
    at_ += expected.size();
    return true;
  }

  void blanks() {
    while (at_ < text_.size() && std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
      ++at_;
  }

  // Moves on only when it matches, so callers can try one character after another and use it for
  // optional parts.
  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  static bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

inline bool isWholeJsonDocument(std::string_view text) { return JsonReader(text).wholeDocument(); }

}  // namespace datacore::testing
