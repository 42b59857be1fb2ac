#pragma once
// Checks on what a run writes, for tests: a console that ends with a failure
// message, the place that message names, and the lines of a CR LF text.
//
// A run that fails ends its console with exactly one failure message,
//   "Runtime error NNN at SSSS:OOOO." CR LF
// where NNN is the failure number in three decimal digits (also the exit code)
// and SSSS:OOOO the location in upper-case hexadecimal: the segment of the source
// file that found the failure, and the line of the call that failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace datacore::testing {

// The failure message: the number is group 1, the location SSSS:OOOO group 2.
inline const std::regex& failureMessageForm() {
  static const std::regex form("Runtime error ([0-9]{3}) at ([0-9A-F]{4}:[0-9A-F]{4})\\.\r\n");
  return form;
}

// Whether `console` is exactly `before`, then one failure message with
// `number`, and nothing after it. For EXPECT_TRUE; a mismatch shows the console:
//   EXPECT_TRUE(stoppedWith(host.output, exporterConsoleUpTo(0), 2));
inline ::testing::AssertionResult stoppedWith(const std::string& console, const std::string& before,
                                              int number) {
  std::smatch found;
  const std::string rest = console.substr(std::min(before.size(), console.size()));
  if (console.compare(0, before.size(), before) == 0 && std::regex_match(rest, found, failureMessageForm()) &&
      std::stoi(found[1].str()) == number)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected " << ::testing::PrintToString(before) << " and Runtime error " << number
         << ", the console is " << ::testing::PrintToString(console);
}

// The location "SSSS:OOOO" of the failure message that ends `console`, or
// nothing when the console does not end with one. No two places in the tools
// that can stop a run share a location, so two runs stopped at the same place
// exactly when their locations are equal; the first four digits name the source
// file (run/location.h).
inline std::optional<std::string> failureLocation(const std::string& console) {
  std::smatch found;
  const std::string::size_type start = console.rfind("Runtime error ");
  if (start == std::string::npos) return std::nullopt;
  const std::string last = console.substr(start);
  if (!std::regex_match(last, found, failureMessageForm())) return std::nullopt;
  return found[2].str();
}

// The lines of a text with CR LF line ends, without their line ends. Bytes after
// the last CR LF make a last line of their own.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

// The text of these lines, each with CR LF.
inline std::string crlfText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace datacore::testing
