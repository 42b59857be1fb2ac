/*
 * Cuts a stream of code page 932 bytes into characters of one or two bytes, converts each on its
 * own through iconv or the Windows code page functions, and gathers the UTF-8 in one reused
 * buffer. Beside the text it notes where each character ends in input and output, so that a short
 * write can be counted back in the caller's bytes. A lead byte that ends one call is carried into
 * the next, so the pieces must come in order, with finish after the last.
 */
#include "host/cp932_to_utf8.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cstdint>

#include "datacore/digits.h"

namespace datacore {
namespace {

#ifdef _WIN32
// The system converts by code page number; there is nothing to open.
void* const noConverter = nullptr;
// Any value but null will do: it is only compared with noConverter, never dereferenced.
void* openConverter() { return reinterpret_cast<void*>(1); }
void closeConverter(void*) {}
#else
// iconv_open reports failure as -1 cast to iconv_t, not as null.
void* const noConverter = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
void* openConverter() { return iconv_open("UTF-8", "CP932"); }
void closeConverter(void* converter) { iconv_close(static_cast<iconv_t>(converter)); }
#endif

// The first byte of a double-byte character in code page 932.
bool isLeadByte(std::uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

Cp932ToUtf8::Cp932ToUtf8() : converter_(openConverter()) {}

Cp932ToUtf8::~Cp932ToUtf8() {
  if (ready()) closeConverter(converter_);
}

bool Cp932ToUtf8::ready() const { return converter_ != noConverter; }

const std::string& Cp932ToUtf8::convert(std::span<const std::uint8_t> bytes) {
  text_.clear();
  marks_.clear();
  input_.clear();
  if (hasKeptLead_) input_.push_back(keptLead_);
  input_.insert(input_.end(), bytes.begin(), bytes.end());
  // Marks count the caller's bytes: a kept lead byte was taken by the last call.
  const std::size_t kept = hasKeptLead_ ? 1 : 0;
  hasKeptLead_ = false;
  inputSize_ = bytes.size();
  for (std::size_t at = 0; at < input_.size();) {
    const std::uint8_t byte = input_[at];
    if (!isLeadByte(byte)) {
      if (!convertCharacter(&input_[at], 1)) showByte(byte);
      at += 1;
    } else if (at + 1 == input_.size()) {
      keptLead_ = byte;
      hasKeptLead_ = true;
      at += 1;
    } else if (convertCharacter(&input_[at], 2)) {
      at += 2;
    } else if (input_[at + 1] < 0x80) {
      // A lead byte before an ASCII byte (a CR, say) stands alone: the ASCII
      // byte is read again as itself.
      showByte(byte);
      at += 1;
    } else {
      // A second byte of 0x80 or above is used up with its lead, not tried as a character of its
      // own.
      showByte(byte);
      showByte(input_[at + 1]);
      at += 2;
    }
    // After a kept 0x82, the bytes E6 44 give the marks {1, 3} and {2, 4}.
    marks_.push_back({at - kept, text_.size()});
  }
  return text_;
}

std::size_t Cp932ToUtf8::takenFor(std::size_t written) const {
  if (written >= text_.size()) return inputSize_;
  std::size_t taken = 0;
  for (const Mark& m : marks_) {
    // A character written in part is not taken: with the marks {1, 1}, {3, 4}, {4, 5}, 3 bytes
    // written give 1.
    if (m.outputEnd > written) break;
    taken = m.inputEnd;
  }
  return taken;
}

const std::string& Cp932ToUtf8::finish() {
  text_.clear();
  marks_.clear();
  inputSize_ = 0;
  if (hasKeptLead_) showByte(keptLead_);
  hasKeptLead_ = false;
  return text_;
}

bool Cp932ToUtf8::convertCharacter(const std::uint8_t* bytes, std::size_t size) {
  // Without a converter even ASCII fails here, and convert passes it to showByte.
  if (!ready()) return false;
  char in[2] = {};
  for (std::size_t i = 0; i < size; ++i) in[i] = static_cast<char>(bytes[i]);
#ifdef _WIN32
  wchar_t wide[2];
  const int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, static_cast<int>(size), wide, 2);
  if (units <= 0) return false;
  char out[8];
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, units, out, sizeof out, nullptr, nullptr);
  if (length <= 0) return false;
  text_.append(out, static_cast<std::size_t>(length));
  return true;
#else
  char out[8];
  char* from = in;
  char* to = out;
  std::size_t fromLeft = size;
  std::size_t toLeft = sizeof out;
  const std::size_t result = iconv(static_cast<iconv_t>(converter_), &from, &fromLeft, &to, &toLeft);
  // Nothing has been appended yet, so the caller can show the bytes instead.
  if (result == static_cast<std::size_t>(-1) || fromLeft != 0) return false;
  text_.append(out, sizeof out - toLeft);
  return true;
#endif
}

void Cp932ToUtf8::showByte(std::uint8_t byte) { text_ += escapedByte(byte); }

}  // namespace datacore
