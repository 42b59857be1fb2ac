// The language server's re-check of card.dtf after a change, as an editor
// sends it while a person types: one character of a message replaced, the text
// encoded for a build, checked, and its findings placed and sent. The set is
// the benchmarks' 32767 cards (content_set.h), held by the server as UTF-8.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bench/content_set.h"
#include "datainit/server/language_server.h"
#include "datainit/server/message_framing.h"
#include "host/text_encoding.h"

namespace bench {
namespace {

using nlohmann::json;

std::string message(const json& body) { return body.dump(); }

// The set as an editor holds it, decoded from code page 932: a card whose
// message holds a pair the code page leaves unassigned (which an editor could
// not show, nor save back) keeps its numbers with an ASCII message instead, so
// that the text checks clean as the set does.
std::optional<std::string> editorText(const std::string& bytes) {
  constexpr std::size_t messageColumn = 23;
  std::string text;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(bytes.find("\r\n", at), bytes.size());
    const std::string line = bytes.substr(at, end - at);
    std::optional<std::string> shown = datacore::utf8FromCp932(line);
    if (!shown && line.size() > messageColumn) shown = line.substr(0, messageColumn) + "message";
    if (!shown) return std::nullopt;
    text += *shown;
    if (end < bytes.size()) text += "\r\n";
    at = end + 2;
  }
  return text;
}

void ServerRecheck(benchmark::State& state) {
  const std::optional<std::string> text = editorText(cardText(static_cast<int>(state.range(0))));
  if (!text) {
    state.SkipWithError("the content set has a line that is no card");
    return;
  }
  datainit::server::LanguageServer server([](std::string_view) { return std::nullopt; });
  const char* uri = "file:///bench/card.dtf";
  server.receive(
      {message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}}),
       message({{"jsonrpc", "2.0"},
                {"method", "textDocument/didOpen"},
                {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", *text}}}}}})});
  server.checkChanged();
  std::size_t sent = server.takeOutput().size();
  int version = 1;
  for (auto _ : state) {
    // Card 1000's line, column 30 of its message: a letter typed, then another in its place.
    const json change = {
        {"jsonrpc", "2.0"},
        {"method", "textDocument/didChange"},
        {"params",
         {{"textDocument", {{"uri", uri}, {"version", ++version}}},
          {"contentChanges",
           {{{"range",
              {{"start", {{"line", 1052}, {"character", 30}}}, {"end", {{"line", 1052}, {"character", 31}}}}},
             {"text", version % 2 ? "a" : "b"}}}}}}};
    server.receive({message(change)});
    server.checkChanged();
    const std::string output = server.takeOutput();
    if (output.find("\"diagnostics\":[]") == std::string::npos) state.SkipWithError("the set has findings");
    sent += output.size();
  }
  benchmark::DoNotOptimize(sent);
  state.SetLabel(std::to_string(state.range(0)) + " cards");
}
BENCHMARK(ServerRecheck)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
