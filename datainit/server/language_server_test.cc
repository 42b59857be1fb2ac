/*
 * Runs the whole server loop on scripted input and reads back the framed JSON it writes. Small
 * builders make the client's messages, serve() joins them into pieces, and ScriptChannel hands
 * over one piece at a time, so a test chooses which messages arrive together and which come after
 * a check. Served then holds the exit code and the parsed messages in the order written. Expected
 * places come from example files with a mistake planted in them: the check counts bytes of code
 * page 932, the client counts UTF-16, UTF-8 or UTF-32 units. The fix tests also make the offered
 * edits and compare the resulting bytes.
 */
#include "datainit/server/language_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>

#include "datainit/server/check_adapter.h"
#include "datainit/server/document_text.h"
#include "datainit/server/message_framing.h"
#include "testing/shift_jis.h"

namespace datainit::server {
namespace {

using nlohmann::json;

// Hands the server its input in the pieces given, one a read, and keeps what
// it writes.
class ScriptChannel final : public ByteChannel {
 public:
  // With `tellsPending` false the channel acts like one that cannot tell, so the server may check
  // after any read. With true, pending() holds until the last piece has been handed over, which
  // puts the check off.
  explicit ScriptChannel(std::vector<std::string> pieces, bool tellsPending = false)
      : pieces_(std::move(pieces)), tellsPending_(tellsPending) {}
  bool pending() override { return tellsPending_ && next_ < pieces_.size(); }
  // A piece longer than `size` goes out over several reads, and next_ moves on only when the piece
  // is used up, so one read never mixes two pieces. An empty piece would return 0, which means the
  // end of the input, so a piece needs at least one message.
  std::size_t read(char* bytes, std::size_t size) override {
    if (next_ == pieces_.size()) return 0;
    std::string& piece = pieces_[next_];
    const std::size_t count = std::min(size, piece.size());
    std::copy_n(piece.data(), count, bytes);
    piece.erase(0, count);
    if (piece.empty()) ++next_;
    return count;
  }
  bool write(std::string_view bytes) override {
    written += bytes;
    return true;
  }
  std::string written;

 private:
  std::vector<std::string> pieces_;
  bool tellsPending_;
  std::size_t next_ = 0;
};

std::string frame(const json& message) { return framedMessage(message.dump()); }

// The id is what asks for an answer, and Served::answerTo() finds the answer by it. notification()
// leaves it out.
json request(int id, std::string_view method, json params = json::object()) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}
json notification(std::string_view method, json params = json::object()) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// Without `encoding` the client names no position encodings, and the protocol then counts in
// UTF-16. With it, the encoding stands first, as the one the client prefers, and UTF-16 after it.
json initialize(int id, const char* encoding = nullptr, const char* locale = nullptr) {
  json params = {{"capabilities", json::object()}};
  if (encoding != nullptr) params["capabilities"]["general"]["positionEncodings"] = {encoding, "utf-16"};
  if (locale != nullptr) params["locale"] = locale;
  return request(id, "initialize", params);
}

// Nothing is opened at this path: the saved bytes come from the reader that serve() passes. The
// file name still matters, since sourceKindOfName() takes the kind of source from it.
constexpr const char* mapUri = "file:///set/map.dtf";

constexpr const char* cardUri = "file:///set/card.dtf";

json open(const std::string& text, int version = 1, const char* uri = mapUri) {
  return notification(
      "textDocument/didOpen",
      {{"textDocument", {{"uri", uri}, {"languageId", "dtf"}, {"version", version}, {"text", text}}}});
}
// The code actions for the lines `from` to `to` (from 0), of the kinds `only`
// (none: all), naming the diagnostics `named`.
json codeActions(int id, const char* uri, int from, int to, json only = nullptr, json named = json::array()) {
  json context = {{"diagnostics", std::move(named)}};
  if (!only.is_null()) context["only"] = std::move(only);
  return request(
      id, "textDocument/codeAction",
      {{"textDocument", {{"uri", uri}}},
       {"range", {{"start", {{"line", from}, {"character", 0}}}, {"end", {{"line", to}, {"character", 0}}}}},
       {"context", std::move(context)}});
}
// A content change without a range replaces the whole text, so no position or encoding plays a
// part here.
json changeAll(const std::string& text, int version) {
  return notification("textDocument/didChange", {{"textDocument", {{"uri", mapUri}, {"version", version}}},
                                                 {"contentChanges", {{{"text", text}}}}});
}
json hover(int id, int line, int character) {
  return request(
      id, "textDocument/hover",
      {{"textDocument", {{"uri", mapUri}}}, {"position", {{"line", line}, {"character", character}}}});
}

struct Served {
  int exitCode;
  std::vector<json> messages;
  // One entry for each time findings were told, in the order sent. The size thus counts the checks
  // a client saw, and an entry with an empty diagnostics list still counts.
  std::vector<json> published() const {
    std::vector<json> found;
    for (const json& message : messages)
      if (message.value("method", "") == "textDocument/publishDiagnostics")
        found.push_back(message["params"]);
    return found;
  }
  // Null when no message carries the id, which is how a test sees that a request was never
  // answered.
  json answerTo(int id) const {
    for (const json& message : messages)
      if (message.contains("id") && message["id"] == id) return message;
    return nullptr;
  }
};

// Serves the pieces, each piece the messages given, with `saved` as the bytes of
// every saved file (none: no file can be read).
Served serve(const std::vector<std::vector<json>>& pieces, std::optional<std::string> saved = std::nullopt,
             bool tellsPending = false) {
  // The messages of a piece are joined into one string, so that they arrive in one read and reach
  // the server as one batch.
  std::vector<std::string> bytes;
  for (const auto& piece : pieces) {
    std::string joined;
    for (const json& message : piece) joined += frame(message);
    bytes.push_back(joined);
  }
  ScriptChannel channel(bytes, tellsPending);
  Served served{serveLanguage(channel, [&](std::string_view) { return saved; }), {}};
  // The output is taken apart with the same framing the server uses for its input. Bytes left over
  // after the last whole message fail the test that called.
  MessageFraming framing;
  framing.take(channel.written);
  std::string body;
  while (framing.next(body) == MessageFraming::Next::message) served.messages.push_back(json::parse(body));
  EXPECT_FALSE(framing.partial());
  return served;
}

// examples/map.dtf as UTF-8 text, and with the initial value of place 1 (after
// the name 上野公園) pushed a column on: byte column 23.
std::string exampleMap() {
  std::ifstream file(EXAMPLES_DIR "/map.dtf", std::ios::binary);
  return datacore::testing::utf8FromShiftJis(std::string(std::istreambuf_iterator<char>(file), {}));
}
std::string plantedMap() {
  std::string text = exampleMap();
  std::size_t line = 0;
  for (int i = 0; i < 6; ++i) line = text.find("\r\n", line) + 2;
  const std::size_t name = text.find("\xE5\x9C\x92", line) + 3;  // after 園
  return text.insert(name, " ");
}

std::string exampleCard() {
  std::ifstream file(EXAMPLES_DIR "/card.dtf", std::ios::binary);
  return datacore::testing::utf8FromShiftJis(std::string(std::istreambuf_iterator<char>(file), {}));
}

// The text with line `index` (from 0) of it written as `edit` makes it.
std::string withLine(std::string text, std::size_t index, const std::function<void(std::string&)>& edit) {
  // `edit` gets the line without its CR LF, so it cannot disturb the line end. The text needs CR
  // LF ends, because the end of the line is found by its CR.
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  const std::size_t end = text.find('\r', start);
  std::string line = text.substr(start, end - start);
  edit(line);
  return text.replace(start, end - start, line);
}

// The editor's text with a workspace edit's changes of `uri` made, as a client makes them.
std::string applied(const std::string& text, const json& edit, const char* uri, PositionEncoding encoding) {
  // The edits come under documentChanges for a client that announced it can take them (the fix-all
  // test does), else under changes, by URI.
  const json& edits =
      edit.contains("documentChanges") ? edit["documentChanges"][0]["edits"] : edit["changes"][uri];
  EditorText editor(text);
  // The places of a workspace edit all refer to the text before any edit is made, so they become
  // offsets first, while `editor` still holds that text. Going backwards afterwards relies on the
  // edits being listed in rising order.
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (const json& change : edits)
    ranges.emplace_back(
        editor.offsetOf({change["range"]["start"]["line"], change["range"]["start"]["character"]}, encoding),
        editor.offsetOf({change["range"]["end"]["line"], change["range"]["end"]["character"]}, encoding));
  // From the last to the first, so that each change's place still stands.
  for (std::size_t i = edits.size(); i-- > 0;)
    editor.replace(ranges[i].first, ranges[i].second, edits[i]["newText"].get<std::string>());
  return editor.text();
}

// The bytes with the edits of a fix made: the bytes the check means the file to hold.
std::string fixedBytes(std::string bytes, const ServedFix& fix) {
  // The offsets count in the bytes that were checked. Making the last edit first keeps the earlier
  // offsets true even when a replacement differs in length from what it replaces.
  for (auto edit = fix.edits.rbegin(); edit != fix.edits.rend(); ++edit)
    bytes.replace(edit->offset, edit->length, edit->replacement);
  return bytes;
}

std::size_t findingsOf(SourceKind kind, const std::string& bytes, std::string_view code) {
  const CheckedSource checked = checkBytes(kind, bytes);
  return static_cast<std::size_t>(
      std::count_if(checked.findings.begin(), checked.findings.end(),
                    [&](const ServedFinding& found) { return found.code == code; }));
}

// Given as a piece of its own, so the documents opened or changed in the pieces before are checked
// and told first. The id 90 stays clear of the ids the tests ask about.
const std::vector<json> ending = {request(90, "shutdown"), notification("exit")};

TEST(LanguageServerTest, EndsAsTheProtocolSays) {
  EXPECT_EQ(serve({{initialize(1)}, ending}).exitCode, 0);
  EXPECT_EQ(serve({{initialize(1), notification("exit")}}).exitCode, 1);  // no shutdown before
  EXPECT_EQ(serve({{initialize(1)}}).exitCode, 1);                        // the input ends
  // What comes after exit is not read.
  EXPECT_EQ(serve({{initialize(1), notification("exit"), request(2, "shutdown")}}).answerTo(2), nullptr);
}

// Each case names the request and the error code that JSON-RPC or the language server protocol
// gives its failure. The cancelled hover depends on sharing a piece with its cancel: receive()
// gets both in one batch and can find the cancel before it answers.
TEST(LanguageServerTest, AnswersWhatItCannotServe) {
  const struct {
    std::vector<std::vector<json>> pieces;
    int id;
    int code;
  } cases[] = {
      {{{request(2, "textDocument/hover")}}, 2, -32002},                       // before initialize
      {{{initialize(1), request(2, "workspace/symbol")}}, 2, -32601},          // no such method
      {{{initialize(1), request(2, "textDocument/hover")}}, 2, -32602},        // no document, no position
      {{{initialize(1), initialize(2)}}, 2, -32600},                           // initialize twice
      {{{initialize(1), request(3, "shutdown"), hover(2, 0, 0)}}, 2, -32600},  // after shutdown
      {{{initialize(1), open(plantedMap()), hover(2, 6, 8), notification("$/cancelRequest", {{"id", 2}})}},
       2,
       -32800},  // cancelled before it was answered
  };
  for (const auto& c : cases) {
    const json answer = serve(c.pieces).answerTo(c.id);
    ASSERT_TRUE(answer.contains("error")) << answer;
    EXPECT_EQ(answer["error"]["code"], c.code) << answer;
  }
  // A cancel that comes before its request cancels nothing.
  const Served early = serve(
      {{initialize(1), open(plantedMap()), notification("$/cancelRequest", {{"id", 2}}), hover(2, 6, 7)}});
  // The batch is the same but for the order, so a result here shows that only a later cancel
  // counts. An id cancelled too early is not remembered against a request still to come.
  EXPECT_TRUE(early.answerTo(2).contains("result")) << early.answerTo(2);
}

TEST(LanguageServerTest, AnswersAMalformedMessageAndReadsOn) {
  // Three faults stand between good messages. The first body is JSON cut short (-32700), the
  // second is a header without Content-Length, which frames no message (-32700), and the third is
  // valid JSON but an array, not a request (-32600). The exit code 0 shows that the shutdown and
  // exit after them were still understood.
  const std::string piece = frame(initialize(1)) + framedMessage("{\"jsonrpc\": \"2.0\", \"id\": ") +
                            "Content-Type: x\r\n\r\n" + framedMessage("[1, 2]") +
                            frame(request(90, "shutdown")) + frame(notification("exit"));
  ScriptChannel channel({piece});
  EXPECT_EQ(serveLanguage(channel, [](std::string_view) { return std::nullopt; }), 0);
  MessageFraming framing;
  framing.take(channel.written);
  std::vector<int> codes;
  std::string body;
  while (framing.next(body) == MessageFraming::Next::message) {
    const json message = json::parse(body);
    if (message.contains("error")) codes.push_back(message["error"]["code"]);
  }
  EXPECT_EQ(codes, (std::vector<int>{-32700, -32700, -32600}));
}

TEST(LanguageServerTest, ReadsDeeplyNestedJsonWithoutRunningOutOfStack) {
  // Only ids of numbers and strings are ever written back or compared.
  const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
  // The deep value stands in three places: the id of a cancel, the id of a request, and the params
  // of a notification. Writing or comparing a json value recurses once a level, so a million
  // levels would use up the stack. Exit code 0 is reached only if the server reads on to the final
  // exit.
  const std::string piece =
      frame(initialize(1)) +
      framedMessage(R"({"jsonrpc": "2.0", "method": "$/cancelRequest", "params": {"id": )" + deep + "}}") +
      framedMessage(R"({"jsonrpc": "2.0", "id": )" + deep + R"(, "method": "shutdown"})") +
      framedMessage(R"({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": )" + deep + "}") +
      frame(request(90, "shutdown")) + frame(notification("exit"));
  ScriptChannel channel({piece});
  EXPECT_EQ(serveLanguage(channel, [](std::string_view) { return std::nullopt; }), 0);
}

// The misplaced value begins at byte column 23, which is offset 22. The four characters of 上野公園
// before it take 8 bytes in code page 932, 4 units in UTF-16 and UTF-32, and 12 bytes in UTF-8. So
// the start is 22 - 4 = 18 in the first two and 18 + 8 = 26 in UTF-8.
TEST(LanguageServerTest, PlacesFindingsInTheUnitsTheClientAsked) {
  const struct {
    const char* encoding;
    int start, end;
  } cases[] = {{nullptr, 18, 20}, {"utf-8", 26, 28}, {"utf-32", 18, 20}};
  for (const auto& c : cases) {
    const Served served = serve({{initialize(1, c.encoding), open(plantedMap())}, ending});
    const std::string negotiated = served.answerTo(1)["result"]["capabilities"]["positionEncoding"];
    EXPECT_EQ(negotiated, c.encoding == nullptr ? "utf-16" : c.encoding);
    ASSERT_EQ(served.published().size(), 1u);
    const json diagnostics = served.published()[0]["diagnostics"];
    ASSERT_EQ(diagnostics.size(), 1u) << diagnostics;
    const json& found = diagnostics[0];
    EXPECT_EQ(found["code"], "C303");
    EXPECT_EQ(found["severity"], 1);
    EXPECT_EQ(found["range"],
              json::parse(R"({"start": {"line": 6, "character": )" + std::to_string(c.start) +
                          R"(}, "end": {"line": 6, "character": )" + std::to_string(c.end) + "}}"));
  }
}

// Versions 2 and 3 share a piece, so version 2 is never told. The empty list for version 3 must
// still be sent, since it is what clears the finding of version 1 in the editor.
TEST(LanguageServerTest, ChecksTheLastOfTheChangesThatCameTogether) {
  const std::string planted = plantedMap();
  const Served served = serve(
      {{initialize(1), open(planted)}, {changeAll(planted + "x", 2), changeAll(exampleMap(), 3)}, ending});
  const std::vector<json> published = served.published();
  ASSERT_EQ(published.size(), 2u);
  EXPECT_EQ(published[0]["version"], 1);
  EXPECT_EQ(published[0]["diagnostics"].size(), 1u);
  EXPECT_EQ(published[1]["version"], 3);
  EXPECT_EQ(published[1]["diagnostics"], json::array());
}

// Here each change is a read of its own, and only pending() tells the server that more is coming.
// After the third read nothing waits, so the one check runs on version 3 before the next read
// meets the end of the input.
TEST(LanguageServerTest, ChecksNothingWhileMoreInputWaits) {
  const std::string planted = plantedMap();
  // Three reads, the bytes of the next already waiting after each of the first two.
  const Served served =
      serve({{initialize(1), open(planted)}, {changeAll(planted + "x", 2)}, {changeAll(exampleMap(), 3)}},
            std::nullopt, true);
  const std::vector<json> published = served.published();
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0]["version"], 3);
}

TEST(LanguageServerTest, AppliesAnEditAtThePlaceItNamesInTheNegotiatedUnits) {
  // The space planted after 上野公園 on line 6: character 10 in UTF-16 and UTF-32, byte 18 in UTF-8.
  const struct {
    const char* encoding;
    int start;
  } cases[] = {{nullptr, 10}, {"utf-8", 18}, {"utf-32", 10}};
  for (const auto& c : cases) {
    // The edit removes the single planted space. A space is one unit in all three encodings, so
    // the end is `start` + 1 whichever was agreed. A place counted in the wrong units would leave
    // the space in, and the second check would still find the mistake.
    const json mend =
        notification("textDocument/didChange", {{"textDocument", {{"uri", mapUri}, {"version", 2}}},
                                                {"contentChanges",
                                                 {{{"range",
                                                    {{"start", {{"line", 6}, {"character", c.start}}},
                                                     {"end", {{"line", 6}, {"character", c.start + 1}}}}},
                                                   {"text", ""}}}}});
    const Served served = serve({{initialize(1, c.encoding), open(plantedMap())}, {mend}, ending});
    const std::vector<json> published = served.published();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0]["diagnostics"].size(), 1u);
    EXPECT_EQ(published[1]["diagnostics"], json::array()) << (c.encoding ? c.encoding : "utf-16");
  }
}

// Three checks of one document: on open the file's bytes give one finding, the change to an
// identical text switches to the editor's text and gives none, and the save goes back to the file
// and gives the finding again.
TEST(LanguageServerTest, ChecksTheSavedBytesUntilTheTextChanges) {
  // The file holds the mistake, the editor's text does not: the file is what a build reads.
  const std::string file = datacore::testing::shiftJisFromUtf8(plantedMap());
  const json save = notification("textDocument/didSave", {{"textDocument", {{"uri", mapUri}}}});
  const Served served =
      serve({{initialize(1), open(exampleMap())}, {changeAll(exampleMap(), 2)}, {save}, ending}, file);
  const std::vector<json> published = served.published();
  ASSERT_EQ(published.size(), 3u);
  EXPECT_EQ(published[0]["diagnostics"].size(), 1u);
  EXPECT_EQ(published[1]["diagnostics"], json::array());
  EXPECT_EQ(published[2]["diagnostics"].size(), 1u);
}

TEST(LanguageServerTest, WritesTheSavedFilesLineEndsWhereTheEditorHoldsLineFeeds) {
  // An editor that holds CR LF as LF (as Emacs does) saves them as CR LF again.
  const auto lineFeeds = [](std::string text) {
    // Only the CR of each pair is erased, and the loop ends when no pair is left.
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  };
  const std::string file = datacore::testing::shiftJisFromUtf8(exampleMap());
  const Served served =
      serve({{initialize(1), open(lineFeeds(exampleMap()))}, {changeAll(lineFeeds(plantedMap()), 2)}, ending},
            file);
  const std::vector<json> published = served.published();
  ASSERT_EQ(published.size(), 2u);
  EXPECT_EQ(published[0]["diagnostics"], json::array());
  // A lone LF is itself a finding (C101), so if the editor's text were checked with its bare line
  // feeds there would be more than this one. A single C303 shows that the CR LF ends were put back
  // before the check.
  ASSERT_EQ(published[1]["diagnostics"].size(), 1u) << published[1];
  EXPECT_EQ(published[1]["diagnostics"][0]["code"], "C303");
}

TEST(LanguageServerTest, TellsACharacterTheCodePageCannotHold) {
  std::string text = exampleMap();
  const std::size_t name = text.find("\xE5\x9C\x92") + 3;  // after 園, in a name
  text.insert(name, "\xE2\x82\xAC");                       // the euro sign
  // The open and the change share a piece, so the first findings told are already those of the
  // changed text. No file can be read here, and the text must be encoded in code page 932, which
  // has no euro sign.
  const Served served = serve({{initialize(1), open(exampleMap()), changeAll(text, 2)}, ending});
  const json diagnostics = served.published().at(0)["diagnostics"];
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_EQ(diagnostics[0]["code"], "E101");
  EXPECT_EQ(diagnostics[0]["range"]["start"], json::parse(R"({"line": 6, "character": 10})"));
  EXPECT_NE(diagnostics[0]["message"].get<std::string>().find("U+20AC"), std::string::npos);
}

TEST(LanguageServerTest, HoverTellsWhatABuildStoresFromTheField) {
  const struct {
    int line, character;
    const char* locale;
    const char* value;
  } cases[] = {
      {6, 7, nullptr,
       "name, columns 7-20, of place 1\nA build stores \"\xE4\xB8\x8A\xE9\x87\x8E\xE5\x85\xAC\xE5\x9C\x92\" "
       "(the bytes "
       "8F E3 96 EC 8C F6 89 80)."},
      {6, 18, nullptr, "initial value, columns 22-23, of place 1\nA build stores 1."},
      {6, 3, "ja",
       "\xE5\xA0\xB4\xE6\x89\x80 1 "
       "\xE3\x81\xAE\xE3\x82\xB0\xE3\x83\xAB\xE3\x83\xBC\xE3\x83\x97\xE7\x95\xAA\xE5\x8F\xB7 (4-5 "
       "\xE6\xA1\x81)\n\xE3\x83\x93\xE3\x83\xAB\xE3\x83\x89\xE3\x81\xAF 1 \xE3\x82\x92\xE6\xA0\xBC\xE7\xB4"
       "\x8D\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"},
  };
  for (const auto& c : cases) {
    const Served served = serve(
        {{initialize(1, nullptr, c.locale), open(plantedMap()), hover(2, c.line, c.character)}, ending});
    EXPECT_EQ(served.answerTo(2)["result"]["contents"]["value"], c.value);
  }
  // Between two fields, or in a comment, there is nothing a build stores.
  const Served between = serve({{initialize(1), open(plantedMap()), hover(2, 6, 2), hover(3, 0, 1)}, ending});
  // Character 2 is column 3, just before the field that begins at column 4. A null result is the
  // answer for no hover, not an error.
  EXPECT_EQ(between.answerTo(2)["result"], nullptr);
  EXPECT_EQ(between.answerTo(3)["result"], nullptr);
}

TEST(LanguageServerTest, OffersEachFixAsAQuickFixInTheEditorsUnits) {
  using datacore::testing::shiftJisFromUtf8;
  const std::string card = exampleCard();
  const std::string fullWidth = withLine(exampleMap(), 6, [](std::string& line) {
    line.replace(line.find("17"), 2,
                 "\xEF\xBC\x91");  // a full-width １ in the value's columns, after 上野公園
  });
  // The edit as the server should write it, in the client's units. With `from` equal to `to` it
  // only inserts, as for the CR missing before a lone LF.
  const auto edit = [](int line, int from, int to, const char* text) {
    return json{
        {"range",
         {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", line}, {"character", to}}}}},
        {"newText", text}};
  };
  const struct {
    const char* what;
    const char* uri;
    std::string text;
    const char* encoding;
    int line;  // of the finding, from 0
    const char* code;
    bool preferred;
    json firstEdit;
  } cases[] = {
      {"a lone LF", cardUri, std::string(card).erase(card.find("\r\n02 01"), 1), nullptr, 2, "C101", true,
       edit(2, 30, 30, "\r")},
      {"0x1F", cardUri, withLine(card, 3, [](std::string& line) { line.replace(6, 4, "0x1F"); }), nullptr, 3,
       "C302", true, edit(3, 6, 10, " $1F")},
      {"a shifted line", cardUri, withLine(card, 4, [](std::string& line) { line.insert(5, " "); }), nullptr,
       4, "C308", true, edit(4, 5, 6, "")},
      {"labels to renumber", cardUri, withLine(card, 3, [](std::string& line) { line = ";"; }), nullptr, 4,
       "C306", true, edit(4, 0, 2, "02")},
      {"after Japanese, UTF-16", mapUri, fullWidth, nullptr, 6, "C302", true, edit(6, 17, 18, " 1")},
      {"after Japanese, UTF-8", mapUri, fullWidth, "utf-8", 6, "C302", true, edit(6, 25, 28, " 1")},
      {"a suggested fix", cardUri, withLine(card, 2, [](std::string& line) { line += "\xE3\x80\x80"; }),
       nullptr, 2, "C209", false, edit(2, 30, 31, "  ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The range runs to the start of the next line, so that it also takes in a finding at the
    // line's end, such as the lone LF.
    const Served served =
        serve({{initialize(1, c.encoding), open(c.text, 1, c.uri), codeActions(2, c.uri, c.line, c.line + 1)},
               ending});
    const json answer = served.answerTo(2)["result"];
    const auto action = std::find_if(answer.begin(), answer.end(), [&](const json& found) {
      return found["kind"] == "quickfix" && found["diagnostics"][0]["code"] == c.code;
    });
    ASSERT_NE(action, answer.end()) << answer;
    EXPECT_EQ((*action)["isPreferred"], c.preferred);
    // Only the first edit is compared here, since one fix may hold several. The comparison of
    // bytes below covers the rest.
    EXPECT_EQ((*action)["edit"]["changes"][c.uri][0], c.firstEdit);
    // The edits made in the editor and saved in code page 932 are the bytes the fix makes,
    // and those check clean of the finding the fix mends.
    const PositionEncoding encoding =
        c.encoding == nullptr ? PositionEncoding::utf16 : PositionEncoding::utf8;
    const std::string saved = shiftJisFromUtf8(applied(c.text, (*action)["edit"], c.uri, encoding));
    const std::string bytes = shiftJisFromUtf8(c.text);
    const SourceKind kind = *sourceKindOfName(c.uri);
    const CheckedSource checked = checkBytes(kind, bytes);
    const auto fixed =
        std::find_if(checked.findings.begin(), checked.findings.end(),
                     [&](const ServedFinding& found) { return found.code == c.code && found.fix; });
    ASSERT_NE(fixed, checked.findings.end());
    EXPECT_EQ(saved, fixedBytes(bytes, *fixed->fix));
    // Fewer, not none: a fix mends one finding, and others with the same code may remain.
    EXPECT_LT(findingsOf(kind, saved, c.code), findingsOf(kind, bytes, c.code));
  }
}

TEST(LanguageServerTest, OffersTheFilesSafeFixesAsOneFixAll) {
  using datacore::testing::shiftJisFromUtf8;
  const std::string card = exampleCard();
  std::string text = withLine(withLine(card, 3, [](std::string& line) { line.replace(6, 4, "0x1F"); }), 4,
                              [](std::string& line) { line.insert(5, " "); });
  text.erase(text.find("\r\n02 01"), 1);  // and a lone LF
  json init = initialize(1);
  init["params"]["capabilities"]["workspace"]["workspaceEdit"]["documentChanges"] = true;
  const Served served =
      serve({{init, open(text, 7, cardUri), codeActions(2, cardUri, 3, 3, json::array({"source"})),
              codeActions(3, cardUri, 2, 3, json::array({"quickfix"})), codeActions(4, cardUri, 2, 3)},
             ending});
  EXPECT_EQ(served.answerTo(1)["result"]["capabilities"]["codeActionProvider"]["codeActionKinds"],
            json::array({"quickfix", "source.fixAll"}));
  const json fixAll = served.answerTo(2)["result"];
  ASSERT_EQ(fixAll.size(), 1u) << fixAll;
  EXPECT_EQ(fixAll[0]["kind"], "source.fixAll");
  // The version is the one given on open. It lets the client refuse the edit if its text has
  // changed since.
  EXPECT_EQ(fixAll[0]["edit"]["documentChanges"][0]["textDocument"],
            json::parse(R"({"uri": "file:///set/card.dtf", "version": 7})"));
  // Made in the editor and saved, it gives what --fix writes, in its rounds: nothing safe is left to fix.
  const std::string saved =
      shiftJisFromUtf8(applied(text, fixAll[0]["edit"], cardUri, PositionEncoding::utf16));
  EXPECT_EQ(saved, mendedBytes(SourceKind::card, shiftJisFromUtf8(text)));
  for (const ServedFinding& left : checkBytes(SourceKind::card, saved).findings)
    EXPECT_FALSE(left.fix && left.fix->safe) << left.code;
  // Asked for quick fixes only, the fix-all is not among them; asked for all kinds, it is.
  const auto kinds = [](const json& actions) {
    std::vector<std::string> found;
    for (const json& action : actions) found.push_back(action["kind"]);
    return found;
  };
  EXPECT_EQ(kinds(served.answerTo(3)["result"]), (std::vector<std::string>{"quickfix"}));
  EXPECT_EQ(kinds(served.answerTo(4)["result"]), (std::vector<std::string>{"quickfix", "source.fixAll"}));
  // The LF stands at the line's end: asked at the line's start, only a client
  // that names its diagnostic gets its fix.
  const json lineFeed = served.published().at(0)["diagnostics"].at(0);
  ASSERT_EQ(lineFeed["code"], "C101");
  const Served atStart =
      serve({{initialize(1), open(text, 7, cardUri), codeActions(2, cardUri, 2, 2, json::array({"quickfix"})),
              codeActions(3, cardUri, 2, 2, json::array({"quickfix"}), json::array({lineFeed}))},
             ending});
  EXPECT_EQ(atStart.answerTo(2)["result"], json::array());
  EXPECT_EQ(kinds(atStart.answerTo(3)["result"]), (std::vector<std::string>{"quickfix"}));
  // A file with nothing to fix is offered nothing.
  const Served clean =
      serve({{initialize(1), open(card, 1, cardUri), codeActions(2, cardUri, 0, 99)}, ending});
  EXPECT_EQ(clean.answerTo(2)["result"], json::array());
}

TEST(LanguageServerTest, OffersNoFixTheEditorsTextCannotCarry) {
  // The saved file begins with a byte order mark that the editor does not show:
  // the fix that removes its bytes has no characters to remove in the editor.
  const std::string file = "\xEF\xBB\xBF" + datacore::testing::shiftJisFromUtf8(exampleMap());
  const Served served =
      serve({{initialize(1), open(exampleMap()), codeActions(2, mapUri, 0, 1)}, ending}, file);
  ASSERT_EQ(served.published().at(0)["diagnostics"].at(0)["code"], "C117");
  // No kinds were named in the request, so the empty list means that neither a quick fix nor a
  // fix-all is offered, though the finding itself is still told.
  EXPECT_EQ(served.answerTo(2)["result"], json::array());
}

}  // namespace
}  // namespace datainit::server
