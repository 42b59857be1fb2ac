// The language server on any input, two ways. As the bytes of its standard
// input, cut into reads of a length the first byte chooses: the framing and
// the messages. As the text of a document the editor opens and changes, with
// hovers at places the bytes choose: the encoding for a build, the places of
// the findings and the hover. Whatever the bytes, the server ends with 0 or 1,
// every answer is a framed JSON message, and every diagnostic's range lies in
// the editor's text, its start before its end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "datainit/server/document_text.h"
#include "datainit/server/language_server.h"
#include "datainit/server/message_framing.h"
#include "fuzz/require.h"

namespace {

using datainit::server::MessageFraming;
using nlohmann::json;

class Pieces final : public datainit::server::ByteChannel {
 public:
  Pieces(std::string_view input, std::size_t piece) : input_(input), piece_(piece) {}
  std::size_t read(char* bytes, std::size_t size) override {
    const std::size_t count = std::min({size, piece_, input_.size()});
    std::copy_n(input_.data(), count, bytes);
    input_.remove_prefix(count);
    return count;
  }
  bool write(std::string_view bytes) override {
    written += bytes;
    return true;
  }
  std::string written;

 private:
  std::string_view input_;
  std::size_t piece_;
};

std::string frame(const json& message) {
  return datainit::server::framedMessage(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Serves the input and holds the answers to the properties; `text` is the
// editor's text of the one document when there is one, as the JSON carried it.
void serve(std::string_view input, std::size_t piece, const std::string* text) {
  Pieces channel(input, piece);
  const int code = datainit::server::serveLanguage(channel, [](std::string_view) { return std::nullopt; });
  require(code == 0 || code == 1, "the server ends with 0 or 1");
  MessageFraming framing;
  framing.take(channel.written);
  std::string body;
  for (MessageFraming::Next next; (next = framing.next(body)) != MessageFraming::Next::none;) {
    require(next == MessageFraming::Next::message, "every answer is framed");
    const json message = json::parse(body, nullptr, false);
    require(!message.is_discarded(), "every answer is JSON");
    if (text == nullptr || message.value("method", "") != "textDocument/publishDiagnostics") continue;
    const datainit::server::EditorText editor(*text);
    for (const json& diagnostic : message["params"]["diagnostics"]) {
      const json& range = diagnostic["range"];
      const std::uint64_t line = range["start"]["line"], endLine = range["end"]["line"];
      const std::uint64_t start = range["start"]["character"], end = range["end"]["character"];
      require(line == endLine && start <= end, "a range runs forward within its line");
      require(line < editor.lineCount(), "a range's line is the editor's");
      require(end <= editor.line(line).size(), "a range lies within its line's units");
    }
  }
  require(!framing.partial(), "no answer is cut");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 0x80) == 0) {
    serve(input, std::size_t{1} + data[0], nullptr);
    return 0;
  }
  static constexpr const char* uris[] = {"file:///map.dtf", "file:///group.dtf", "file:///card.dtf"};
  const char* uri = uris[data[0] % 3];
  const std::string text(input);
  const std::string replaced = json(text).dump(-1, ' ', false, json::error_handler_t::replace);
  std::string session =
      frame({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}});
  session += frame(
      {{"jsonrpc", "2.0"},
       {"method", "textDocument/didOpen"},
       {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", json::parse(replaced)}}}}}});
  for (std::size_t at = 0; at + 1 < std::min<std::size_t>(input.size(), 16); at += 2)
    session += frame({{"jsonrpc", "2.0"},
                      {"id", 10 + at},
                      {"method", "textDocument/hover"},
                      {"params",
                       {{"textDocument", {{"uri", uri}}},
                        {"position",
                         {{"line", static_cast<std::uint8_t>(input[at]) % 64},
                          {"character", static_cast<std::uint8_t>(input[at + 1])}}}}}});
  session += frame({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
  session += frame({{"jsonrpc", "2.0"}, {"method", "exit"}});
  const std::string shown = json::parse(replaced).get<std::string>();
  serve(session, session.size(), &shown);
  return 0;
}
