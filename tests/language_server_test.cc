// datainit --language-server as an editor starts it: on raw standard input and
// output (no console conversion, no line ends added), reading the saved file a
// file URI names, ending with the exit code the protocol says. Under Wine the
// Windows program serves the same answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/shift_jis.h"
#include "testing/whole_file.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

using nlohmann::json;

std::string frame(const json& message) {
  const std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The messages of `output`, which must be nothing but framed messages.
std::vector<json> messagesOf(std::string output) {
  std::vector<json> messages;
  while (!output.empty()) {
    const std::size_t end = output.find("\r\n\r\n");
    EXPECT_TRUE(output.starts_with("Content-Length: ") && end != std::string::npos) << output;
    if (end == std::string::npos) break;
    const std::size_t length = std::stoul(output.substr(16, end - 16));
    messages.push_back(json::parse(output.substr(end + 4, length)));
    output.erase(0, end + 4 + length);
  }
  return messages;
}

RunOptions serving() {
  RunOptions options;
  options.arguments = {"--language-server"};
  options.killAfterMs = 60000;
  return options;
}

TEST(LanguageServer, ServesOnTheRawStandardStreamsAndChecksTheSavedFile) {
  ScratchDir dir;
  const std::string example = datacore::testing::wholeFile(EXAMPLES_DIR "/map.dtf");
  // The file holds place 1's initial value a column on; the editor's text is the example.
  std::string planted = example;
  std::size_t line = 0;
  for (int i = 0; i < 6; ++i) line = planted.find("\r\n", line) + 2;
  planted.insert(line + 21, " ");
  dir.put("map.dtf", planted);
  const std::string uri = (underWine() ? "file:///Z:" : "file://") + (dir.path() / "map.dtf").string();
  const std::string input =
      frame({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"locale", "ja"}}}}) +
      frame({{"jsonrpc", "2.0"},
             {"method", "textDocument/didOpen"},
             {"params",
              {{"textDocument",
                {{"uri", uri}, {"version", 1}, {"text", datacore::testing::utf8FromShiftJis(example)}}}}}}) +
      frame(
          {{"jsonrpc", "2.0"},
           {"id", 2},
           {"method", "textDocument/hover"},
           {"params", {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 6}, {"character", 18}}}}}}) +
      frame({{"jsonrpc", "2.0"}, {"id", 3}, {"method", "shutdown"}}) +
      frame({{"jsonrpc", "2.0"}, {"method", "exit"}});
  const ToolRun run = runTool(datainitPath(), dir, input, serving());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "");
  const std::vector<json> messages = messagesOf(run.output);
  ASSERT_EQ(messages.size(), 4u) << run.output;
  EXPECT_EQ(messages[0]["id"], 1);
  const json& published = messages[1]["params"];
  ASSERT_EQ(published["diagnostics"].size(), 1u) << published;
  EXPECT_EQ(published["diagnostics"][0]["code"], "C303");
  // In Japanese, as UTF-8 on the wire: "ビルドは初期値に 1 を格納します".
  EXPECT_NE(published["diagnostics"][0]["message"].get<std::string>().find(
                "\xE3\x83\x93\xE3\x83\xAB\xE3\x83\x89\xE3\x81\xAF\xE5\x88\x9D\xE6\x9C\x9F\xE5\x80\xA4\xE3\x81"
                "\xAB 1 "),
            std::string::npos)
      << published;
  // The hover reads the file's bytes too: the value a column on stores 1.
  EXPECT_NE(messages[2]["result"]["contents"]["value"].get<std::string>().find(" 1 "), std::string::npos)
      << messages[2];
  EXPECT_EQ(messages[3], json::parse(R"({"jsonrpc": "2.0", "id": 3, "result": null})"));
  EXPECT_EQ(dir.read("map.dtf"), planted);
}

TEST(LanguageServer, EndsWithOneWithoutShutdown) {
  ScratchDir dir;
  const std::string initialize =
      frame({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}});
  EXPECT_EQ(
      runTool(datainitPath(), dir, initialize + frame({{"jsonrpc", "2.0"}, {"method", "exit"}}), serving())
          .exitCode,
      1);
  EXPECT_EQ(runTool(datainitPath(), dir, initialize, serving()).exitCode, 1);  // the input ends
}

}  // namespace
}  // namespace wholetool
