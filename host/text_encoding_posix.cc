/*
 * Converts a whole text in one iconv call, opening and closing a converter for each text, so no
 * conversion state carries over between calls.
 */
#include <iconv.h>

#include "host/text_encoding.h"

namespace datacore {
namespace {

std::optional<std::string> converted(const char* to, const char* from, std::string_view text) {
  const iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(text);
  // One byte can grow to three at most, as half-width katakana does in UTF-8; 2 bytes in give room
  // for 10.
  std::string out(in.size() * 3 + 4, '\0');
  char* inAt = in.data();
  char* outAt = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  // Invalid or cut-off input returns (size_t)-1, so the test against 0 catches it too.
  const std::size_t result = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  // A character the target has no bytes for would be counted as irreversible.
  if (result != 0 || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::optional<std::string> cp932FromUtf8(std::string_view text) { return converted("CP932", "UTF-8", text); }

std::optional<std::string> utf8FromCp932(std::string_view bytes) {
  return converted("UTF-8", "CP932", bytes);
}

bool cp932Converts() {
  // Probed on the first call only; later calls reuse the answer.
  static const bool converts = [] {
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(converter);
    return true;
  }();
  return converts;
}

}  // namespace datacore
