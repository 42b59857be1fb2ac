#pragma once
// Cp932ToUtf8: the console's code page 932 (Shift_JIS) text as UTF-8, for a
// terminal whose installed locale speaks UTF-8, a console asked for in UTF-8, and the
// texts of the check's JSON and SARIF documents. The characters come from the
// C library's converter (iconv) on POSIX and from the system's code page
// functions on Windows; only the cutting of the bytes into characters is ours, so
// that a character split across two writes is converted whole and each output
// byte can be traced to the input it came from.
//
// A byte that is no code page 932 character (0x80, 0xA0, 0xFD to 0xFF, an
// unassigned pair, a lead byte without its trail) is shown as \xNN, as a
// refused argument shows its control bytes, and the rest is converted on.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace datacore {

class Cp932ToUtf8 {
 public:
  // Opens the C library's converter; ready() says whether it has one.
  Cp932ToUtf8();
  ~Cp932ToUtf8();
  Cp932ToUtf8(const Cp932ToUtf8&) = delete;
  Cp932ToUtf8& operator=(const Cp932ToUtf8&) = delete;

  bool ready() const;

  // The UTF-8 text of the bytes, after the lead byte the last call kept, if any.
  // A lead byte that ends `bytes` is kept for the next call. The text stays valid
  // until the next call.
  const std::string& convert(std::span<const std::uint8_t> bytes);

  // How many bytes of the last convert's input have their text wholly within the
  // first `written` bytes of its output (a kept lead byte counts as taken once
  // the text before it is).
  std::size_t takenFor(std::size_t written) const;

  // The text of a kept lead byte that nothing followed, at the end of the run.
  const std::string& finish();

 private:
  // Appends the text of one whole character; false if it has none.
  bool convertCharacter(const std::uint8_t* bytes, std::size_t size);
  void showByte(std::uint8_t byte);

  void* converter_;  // the C library's iconv_t
  std::string text_;
  // For each character of the last input: the input bytes it ends after, and
  // the output bytes its text ends after.
  struct Mark {
    std::size_t inputEnd, outputEnd;
  };
  std::vector<Mark> marks_;
  std::vector<std::uint8_t> input_;  // the kept lead byte, then the caller's bytes
  std::size_t inputSize_ = 0;        // the caller's bytes in the last convert
  std::uint8_t keptLead_ = 0;
  bool hasKeptLead_ = false;
};

}  // namespace datacore
