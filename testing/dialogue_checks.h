#pragma once
// The rule of a tool's first question, for the tests of each tool's run: any
// answer but Y, and input that ends before an answer, end the run with 0 before
// it touches a file.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "testing/fixed_texts.h"
#include "testing/memory_host.h"
#include "testing/run_harness.h"

namespace datacore::testing {

// Runs `work` on hosts that `prepare` fills, answered otherwise than Y in each
// way: every run ends with 0, no call reaches a file, every file is as it was,
// and the console is `dialogue` (the banner and the answered prompt), with the
// prompt again after each answer that is neither Y nor N.
inline void expectWithoutAYesNoFileIsTouched(const std::function<void(MemoryHost&)>& prepare,
                                             const std::function<void()>& work, const std::string& dialogue) {
  struct Case {
    const char* answer;
    int prompts;
  };
  const Case cases[] = {{"n\r\n", 1}, {"nothing\r\nyes\r\n", 1}, {"x\r\nN\r\n", 2}, {"x\r\n", 2},
                        {"", 1},      {"\x1Ay\r\n", 1}};
  const auto bytesOf = [](const MemoryHost& host) {
    std::map<std::string, Bytes> files;
    for (const auto& [name, file] : host.files) files[name] = file.bytes;
    return files;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.answer)));
    MemoryHost host;
    prepare(host);
    host.input = c.answer;
    const auto before = bytesOf(host);
    EXPECT_EQ(runToEnd(host, work), 0);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(bytesOf(host), before);
    std::string console = dialogue;
    for (int i = 1; i < c.prompts; ++i) console += answeredPromptText();
    EXPECT_EQ(host.output, console);
  }
}

}  // namespace datacore::testing
