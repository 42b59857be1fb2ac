#include "datainit/server/language_server.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "datacore/digits.h"
#include "datacore/version.h"
#include "datainit/server/check_adapter.h"
#include "datainit/server/document_text.h"
#include "datainit/server/message_framing.h"
#include "run/messages.h"
#include "run/text_pattern.h"

namespace datainit::server {

using nlohmann::json;

namespace {

// The protocol's error codes.
constexpr int parseError = -32700;
constexpr int invalidRequest = -32600;
constexpr int methodNotFound = -32601;
constexpr int invalidParams = -32602;
constexpr int serverNotInitialized = -32002;
constexpr int requestCancelled = -32800;

// Where a finding's code is explained: the manual page lists every code.
constexpr std::string_view codesPage = "man:datainit(1)";
// The code of the server's own finding, a character the code page lacks,
// which only an editor's text can hold.
constexpr std::string_view unheldCode = "E101";

// The kinds of the code actions: a finding's own fix, and every safe fix of the file at once.
constexpr std::string_view quickFixKind = "quickfix";
constexpr std::string_view fixAllKind = "source.fixAll";

// Whether the kinds a client asks for (`only`, none: every kind) take `kind`:
// "source" takes "source.fixAll".
bool kindWanted(const json& only, std::string_view kind) {
  if (!only.is_array()) return true;
  for (const json& asked : only) {
    if (!asked.is_string()) continue;
    const std::string prefix = asked.get<std::string>();
    if (kind == prefix ||
        (kind.starts_with(prefix) && kind.size() > prefix.size() && kind[prefix.size()] == '.'))
      return true;
  }
  return false;
}

bool before(TextPosition a, TextPosition b) {
  return a.line < b.line || (a.line == b.line && a.character < b.character);
}

// The one edit that makes `bytes` into `mended`: the lines from the first that
// differs to the last, whole, so that it begins and ends where lines do.
ServedEdit wholeLinesEdit(const CheckedText& checked, std::string_view mended) {
  const std::string_view bytes = checked.bytes();
  std::size_t same = 0;
  while (same < bytes.size() && same < mended.size() && bytes[same] == mended[same]) ++same;
  const std::size_t from = checked.lineStart(checked.lineOf(same));
  std::size_t sameAtEnd = 0;
  while (sameAtEnd < bytes.size() - from && sameAtEnd < mended.size() - from &&
         bytes[bytes.size() - 1 - sameAtEnd] == mended[mended.size() - 1 - sameAtEnd])
    ++sameAtEnd;
  const std::size_t differsTo = bytes.size() - sameAtEnd;
  std::size_t to = checked.lineStart(checked.lineOf(differsTo));
  if (to < differsTo) to = checked.lineStart(checked.lineOf(differsTo) + 1);
  const std::size_t mendedTo = mended.size() - sameAtEnd + (to - differsTo);
  return {from, to - from, std::string(mended.substr(from, mendedTo - from))};
}

struct Document {
  std::optional<SourceKind> kind;
  EditorText editor;
  std::int64_t version = 0;
  bool saved = true;    // the editor's text is the saved file's
  bool changed = true;  // not checked since it changed
  // The editor holds the saved file's CR LF line ends as LF (as Emacs does) and
  // writes them back as CR LF: its text is encoded with them.
  bool linesEndInCrLf = false;
  CheckedText checked{{}, TextEncoding::shiftJis};
  // The findings of the last check, each beside the diagnostic told for it.
  std::vector<ServedFinding> findings;
  std::vector<json> diagnostics;
  // The bytes checked with every safe fix applied, once a fix-all was asked
  // since the last check.
  std::optional<std::string> mended;
};

std::string text(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The file a file URI names, or nothing for another URI.
std::optional<std::string> pathOfUri(std::string_view uri) {
  constexpr std::string_view scheme = "file://";
  if (!uri.starts_with(scheme)) return std::nullopt;
  uri.remove_prefix(scheme.size());
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  uri.remove_prefix(slash);  // a host name, "localhost" most often, names this machine
  std::string path;
  for (std::size_t at = 0; at < uri.size(); ++at) {
    if (uri[at] == '%' && at + 2 < uri.size()) {
      const std::string_view digits = uri.substr(at + 1, 2);
      const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      if (hex(digits[0]) >= 0 && hex(digits[1]) >= 0) {
        path += static_cast<char>(hex(digits[0]) * 16 + hex(digits[1]));
        at += 2;
        continue;
      }
    }
    path += uri[at];
  }
#ifdef _WIN32
  // "/C:/games/map.dtf" is "C:/games/map.dtf".
  if (path.size() >= 3 && path[0] == '/' && path[2] == ':') path.erase(0, 1);
#endif
  return path;
}

json positionJson(TextPosition position) {
  return {{"line", position.line}, {"character", position.character}};
}

TextPosition positionFrom(const json& position) {
  return {position.at("line").get<std::uint64_t>(), position.at("character").get<std::uint64_t>()};
}

std::string_view encodingName(PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::utf8:
      return "utf-8";
    case PositionEncoding::utf16:
      return "utf-16";
    case PositionEncoding::utf32:
      return "utf-32";
  }
  return "utf-16";
}

// "3042", "1F600": a character's number as Unicode writes it after "U+".
std::string codePointName(char32_t character) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string name;
  for (auto value = static_cast<std::uint32_t>(character); value != 0 || name.size() < 4; value >>= 4)
    name.insert(name.begin(), digits[value & 0xF]);
  return name;
}

}  // namespace

struct LanguageServer::State {
  SavedFileReader readSaved;
  bool initialized = false;
  bool shutdown = false;
  bool exited = false;
  PositionEncoding encoding = PositionEncoding::utf16;
  bool documentChanges = false;  // the client takes a workspace edit's versioned documentChanges
  std::map<std::string, Document> documents;
  std::string output;

  void send(const json& message) {
    output += framedMessage(message.dump(-1, ' ', false, json::error_handler_t::replace));
  }
  void answer(const json& id, json result) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
  }
  void refuse(const json& id, int code, std::string_view message) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
  }
  void notify(std::string_view method, json params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }

  void handle(const json& message, const std::set<std::string>& cancelled);
  void request(const json& id, const std::string& method, const json& params);
  void notification(const std::string& method, const json& params);
  json initialize(const json& params);
  void open(const json& params);
  void change(const json& params);
  json hover(const json& params);
  json codeActions(const json& params);
  std::optional<json> workspaceEdit(const std::string& uri, const Document& document,
                                    const std::vector<ServedEdit>& edits) const;
  void check(const std::string& uri, Document& document);
};

void LanguageServer::State::handle(const json& message, const std::set<std::string>& cancelled) {
  if (!message.is_object()) return refuse(nullptr, invalidRequest, "a message is a JSON object");
  const auto id = message.find("id");
  const auto method = message.find("method");
  const bool hasId = id != message.end() && (id->is_number_integer() || id->is_string());
  if (method == message.end() || !method->is_string()) {
    // An answer to a request of ours: the server makes none, so there is none to take.
    if (message.contains("result") || message.contains("error")) return;
    return refuse(hasId ? *id : json(nullptr), invalidRequest, "a request names its method");
  }
  static const json noParams = json::object();
  const auto found = message.find("params");
  const json& params = found != message.end() ? *found : noParams;
  if (!hasId) {
    if (id != message.end()) return refuse(nullptr, invalidRequest, "an id is a number or a string");
    try {
      notification(method->get<std::string>(), params);
    } catch (const json::exception&) {
      // A notification gets no answer: one whose parameters do not read is passed over.
    }
    return;
  }
  if (cancelled.count(id->dump()) != 0) return refuse(*id, requestCancelled, "cancelled");
  try {
    request(*id, method->get<std::string>(), params);
  } catch (const json::exception& error) {
    refuse(*id, invalidParams, error.what());
  }
}

void LanguageServer::State::request(const json& id, const std::string& method, const json& params) {
  if (method == "initialize") {
    if (initialized) return refuse(id, invalidRequest, "initialize comes once");
    return answer(id, initialize(params));
  }
  if (!initialized) return refuse(id, serverNotInitialized, "initialize comes first");
  if (shutdown) return refuse(id, invalidRequest, "the server is shut down");
  if (method == "shutdown") {
    shutdown = true;
    return answer(id, nullptr);
  }
  if (method == "textDocument/hover") return answer(id, hover(params));
  if (method == "textDocument/codeAction") return answer(id, codeActions(params));
  refuse(id, methodNotFound, "no such method: " + method);
}

void LanguageServer::State::notification(const std::string& method, const json& params) {
  if (method == "exit") {
    exited = true;
    return;
  }
  if (!initialized || shutdown) return;
  if (method == "textDocument/didOpen") return open(params);
  if (method == "textDocument/didChange") return change(params);
  const std::string uri = text(params.value("textDocument", json::object()), "uri");
  const auto document = documents.find(uri);
  if (document == documents.end()) return;
  if (method == "textDocument/didSave") {
    if (const auto saved = params.find("text"); saved != params.end() && saved->is_string())
      document->second.editor = EditorText(saved->get<std::string>());
    document->second.saved = true;
    document->second.changed = true;
  } else if (method == "textDocument/didClose") {
    documents.erase(document);
    notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
  }
}

json LanguageServer::State::initialize(const json& params) {
  initialized = true;
  const json general = params.value("capabilities", json::object()).value("general", json::object());
  const json offered = general.value("positionEncodings", json::array());
  if (offered.is_array()) {
    for (const json& name : offered) {
      if (!name.is_string()) continue;
      const std::string encodingWanted = name.get<std::string>();
      if (encodingWanted == "utf-8" || encodingWanted == "utf-32" || encodingWanted == "utf-16") {
        encoding = encodingWanted == "utf-8"    ? PositionEncoding::utf8
                   : encodingWanted == "utf-32" ? PositionEncoding::utf32
                                                : PositionEncoding::utf16;
        break;
      }
    }
  }
  documentChanges = params.value("capabilities", json::object())
                        .value("workspace", json::object())
                        .value("workspaceEdit", json::object())
                        .value("documentChanges", false);
  if (const auto locale = params.find("locale"); locale != params.end() && locale->is_string())
    useJapaneseMessages(locale->get<std::string>().starts_with("ja"));
  return {{"capabilities",
           {{"positionEncoding", encodingName(encoding)},
            {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
            {"hoverProvider", true},
            {"codeActionProvider", {{"codeActionKinds", {quickFixKind, fixAllKind}}}}}},
          {"serverInfo", {{"name", "datainit"}, {"version", datacore::version}}}};
}

void LanguageServer::State::open(const json& params) {
  const json& item = params.at("textDocument");
  const std::string uri = item.at("uri").get<std::string>();
  Document document;
  document.kind = sourceKindOfName(uri);
  document.editor = EditorText(item.at("text").get<std::string>());
  document.version = item.value("version", 0);
  documents.insert_or_assign(uri, std::move(document));
}

void LanguageServer::State::change(const json& params) {
  const json& item = params.at("textDocument");
  const auto found = documents.find(item.at("uri").get<std::string>());
  if (found == documents.end()) return;
  Document& document = found->second;
  for (const json& edit : params.at("contentChanges")) {
    const std::string replacement = edit.at("text").get<std::string>();
    if (const auto range = edit.find("range"); range != edit.end()) {
      const std::size_t from = document.editor.offsetOf(positionFrom(range->at("start")), encoding);
      const std::size_t to = document.editor.offsetOf(positionFrom(range->at("end")), encoding);
      document.editor.replace(from, to, replacement);
    } else {
      document.editor = EditorText(replacement);
    }
  }
  document.version = item.value("version", document.version);
  document.saved = false;
  document.changed = true;
}

void LanguageServer::State::check(const std::string& uri, Document& document) {
  document.changed = false;
  if (!document.kind) return;
  std::optional<std::string> bytes;
  if (document.saved)
    if (const std::optional<std::string> path = pathOfUri(uri)) bytes = readSaved(*path);
  if (bytes)
    document.linesEndInCrLf =
        bytes->find("\r\n") != std::string::npos && document.editor.text().find('\r') == std::string::npos;
  EncodedText encoded;
  if (!bytes) {
    encoded =
        encodeForBuild(document.linesEndInCrLf ? withCrLf(document.editor.text()) : document.editor.text());
    bytes = std::move(encoded.bytes);
  }
  CheckedSource checked = checkBytes(*document.kind, *bytes);
  document.checked = CheckedText(std::move(*bytes), checked.encoding);
  document.mended.reset();
  document.diagnostics.clear();
  json diagnostics = json::array();
  const auto place = [&](std::uint64_t line, std::uint64_t column, std::uint64_t length,
                         ServedSeverity severity, std::string_view code, const std::string& message) {
    const TextPosition start = document.checked.positionOf(line, column, document.editor, encoding);
    const TextPosition end = document.checked.positionOf(line, column + std::max<std::uint64_t>(length, 1),
                                                         document.editor, encoding);
    diagnostics.push_back({{"range", {{"start", positionJson(start)}, {"end", positionJson(end)}}},
                           {"severity", severity == ServedSeverity::error ? 1 : 2},
                           {"code", code},
                           {"codeDescription", {{"href", std::string(codesPage)}}},
                           {"source", "datainit"},
                           {"message", message}});
  };
  for (const UnheldCharacter& unheld : encoded.unheld)
    place(
        unheld.line, unheld.column, 1, ServedSeverity::error, unheldCode,
        // TRANSLATORS: %1 is the character's code point in hexadecimal ("20AC").
        datacore::fillPattern(serverText(N_("U+%1 is no character of code page 932: a file saved for a build "
                                            "holds '?' for it")),
                              {codePointName(unheld.character)}));
  for (const ServedFinding& finding : checked.findings) {
    place(finding.line, finding.column, finding.length, finding.severity, finding.code, finding.message);
    document.diagnostics.push_back(diagnostics.back());
  }
  document.findings = std::move(checked.findings);
  notify("textDocument/publishDiagnostics",
         {{"uri", uri}, {"version", document.version}, {"diagnostics", std::move(diagnostics)}});
}

json LanguageServer::State::hover(const json& params) {
  const auto found = documents.find(params.at("textDocument").at("uri").get<std::string>());
  if (found == documents.end() || !found->second.kind) return nullptr;
  Document& document = found->second;
  // A hover reads the text as it stands: a change still waiting is checked first.
  if (document.changed) check(found->first, document);
  const TextPosition position = positionFrom(params.at("position"));
  const std::uint64_t offset = document.checked.offsetOf(position, document.editor, encoding);
  const std::optional<StoredField> field = storedFieldAt(*document.kind, document.checked.bytes(), offset);
  if (!field) return nullptr;
  // TRANSLATORS: a hover's first line: %1 is the field's name ("p1"), %2-%3
  // its first and last columns, %4 the number of the place, group or card.
  static constexpr std::string_view ofRecord[] = {N_("%1, columns %2-%3, of place %4"),
                                                  N_("%1, columns %2-%3, of group %4"),
                                                  N_("%1, columns %2-%3, of card %4")};
  std::string value = datacore::fillPattern(serverText(ofRecord[static_cast<std::size_t>(*document.kind)]),
                                            {fieldNameText(field->name), std::to_string(field->first),
                                             std::to_string(field->last), std::to_string(field->record)});
  value += "\n";
  if (!field->text)
    // TRANSLATORS: %1 is the number a build stores from the field.
    value += datacore::fillPattern(serverText(N_("A build stores %1.")), {std::to_string(field->value)});
  else if (field->stored.empty())
    value += serverText(N_("A build stores no bytes: the text is empty."));
  else
    // TRANSLATORS: %1 is the text a build stores from the field, %2 its bytes
    // in hexadecimal.
    value += datacore::fillPattern(serverText(N_("A build stores \"%1\" (the bytes %2).")),
                                   {storedText(field->stored), datacore::hexBytes(field->stored)});
  return {{"contents", {{"kind", "plaintext"}, {"value", value}}}};
}

std::optional<json> LanguageServer::State::workspaceEdit(const std::string& uri, const Document& document,
                                                         const std::vector<ServedEdit>& edits) const {
  const std::optional<std::vector<TextChange>> changes =
      editorChanges(document.checked, document.editor, edits, document.linesEndInCrLf);
  // An edit the editor's text cannot carry is offered not at all rather than wrong.
  if (!changes || changes->empty()) return std::nullopt;
  json textEdits = json::array();
  for (const TextChange& change : *changes)
    textEdits.push_back({{"range",
                          {{"start", positionJson(document.editor.positionOf(change.from, encoding))},
                           {"end", positionJson(document.editor.positionOf(change.to, encoding))}}},
                         {"newText", change.text}});
  if (documentChanges)
    return json{{"documentChanges",
                 {{{"textDocument", {{"uri", uri}, {"version", document.version}}}, {"edits", textEdits}}}}};
  return json{{"changes", {{uri, textEdits}}}};
}

namespace {

// A diagnostic in the range asked, or one the client names (as some name those
// of the cursor's line, asking for the cursor's place alone).
bool isAskedFor(const json& diagnostic, const TextPosition& from, const TextPosition& to, const json& asked) {
  const bool inRange = !before(to, positionFrom(diagnostic["range"]["start"])) &&
                       !before(positionFrom(diagnostic["range"]["end"]), from);
  return inRange || std::any_of(asked.begin(), asked.end(), [&](const json& given) {
           return given.is_object() && given.value("code", json()) == diagnostic["code"] &&
                  given.value("range", json()) == diagnostic["range"];
         });
}

}  // namespace

json LanguageServer::State::codeActions(const json& params) {
  const auto found = documents.find(params.at("textDocument").at("uri").get<std::string>());
  json actions = json::array();
  if (found == documents.end() || !found->second.kind) return actions;
  Document& document = found->second;
  // The fixes are those of the text as it stands: a change still waiting is checked first.
  if (document.changed) check(found->first, document);
  const TextPosition from = positionFrom(params.at("range").at("start"));
  const TextPosition to = positionFrom(params.at("range").at("end"));
  const json context = params.value("context", json::object());
  const json only = context.value("only", json());
  const json asked = context.value("diagnostics", json::array());
  bool anySafe = false;
  for (std::size_t at = 0; at < document.findings.size(); ++at) {
    const ServedFinding& finding = document.findings[at];
    if (!finding.fix) continue;
    anySafe = anySafe || finding.fix->safe;
    const json& diagnostic = document.diagnostics[at];
    if (!kindWanted(only, quickFixKind)) continue;
    if (!isAskedFor(diagnostic, from, to, asked)) continue;
    std::optional<json> edit = workspaceEdit(found->first, document, finding.fix->edits);
    if (!edit) continue;
    // TRANSLATORS: a quick fix's title: %1 is the finding's code ("C101"), %2
    // the short description of the code.
    const std::string_view title = finding.fix->safe ? N_("Fix %1: %2") : N_("Suggested fix for %1: %2");
    actions.push_back(
        {{"title", datacore::fillPattern(serverText(title), {finding.code, finding.description})},
         {"kind", quickFixKind},
         {"diagnostics", json::array({diagnostic})},
         {"isPreferred", finding.fix->safe},
         {"edit", std::move(*edit)}});
  }
  if (!anySafe || !kindWanted(only, fixAllKind)) return actions;
  if (!document.mended) document.mended = mendedBytes(*document.kind, document.checked.bytes());
  if (*document.mended == document.checked.bytes()) return actions;
  std::optional<json> edit =
      workspaceEdit(found->first, document, {wholeLinesEdit(document.checked, *document.mended)});
  if (!edit) return actions;
  json mends = json::array();
  for (std::size_t at = 0; at < document.findings.size(); ++at)
    if (document.findings[at].fix && document.findings[at].fix->safe)
      mends.push_back(document.diagnostics[at]);
  actions.push_back({{"title", serverText(N_("Fix all: every safe fix of the file, as datainit --check --fix "
                                             "applies them"))},
                     {"kind", fixAllKind},
                     {"diagnostics", std::move(mends)},
                     {"edit", std::move(*edit)}});
  return actions;
}

LanguageServer::LanguageServer(SavedFileReader readSaved) : state_(std::make_unique<State>()) {
  state_->readSaved = std::move(readSaved);
}

LanguageServer::~LanguageServer() = default;

namespace {

// The id of a request, as its JSON text, where it is one the protocol allows:
// a number or a string.
std::optional<std::string> idOf(const json& holder) {
  if (!holder.is_object()) return std::nullopt;
  const auto id = holder.find("id");
  if (id == holder.end() || !(id->is_number_integer() || id->is_string())) return std::nullopt;
  return id->dump();
}

// The id that a $/cancelRequest cancels.
std::optional<std::string> cancelledIdOf(const json& message) {
  if (!message.is_object() || message.value("method", json()) != "$/cancelRequest") return std::nullopt;
  const auto params = message.find("params");
  if (params == message.end()) return std::nullopt;
  return idOf(*params);
}

}  // namespace

void LanguageServer::receive(const std::vector<Incoming>& messages) {
  std::vector<json> parsed;
  // The ids the batch cancels, each with the place of its last cancel.
  std::map<std::string, std::size_t> cancels;
  for (const Incoming& body : messages) {
    parsed.push_back(body ? json::parse(*body, nullptr, false) : json(json::value_t::discarded));
    if (const std::optional<std::string> id = cancelledIdOf(parsed.back())) cancels[*id] = parsed.size() - 1;
  }
  std::set<std::string> cancelled;
  for (std::size_t at = 0; at < parsed.size(); ++at) {
    const json& message = parsed[at];
    if (state_->exited) return;
    if (message.is_discarded()) {
      state_->refuse(nullptr, parseError, "the message is no JSON");
      continue;
    }
    cancelled.clear();
    // A request that a later message of the batch cancels is answered as cancelled.
    if (const std::optional<std::string> id = idOf(message))
      if (const auto cancel = cancels.find(*id); cancel != cancels.end() && cancel->second > at)
        cancelled.insert(cancel->first);
    state_->handle(message, cancelled);
  }
}

void LanguageServer::checkChanged() {
  if (state_->exited) return;
  for (auto& [uri, document] : state_->documents)
    if (document.changed) state_->check(uri, document);
}

std::string LanguageServer::takeOutput() { return std::exchange(state_->output, {}); }

bool LanguageServer::ended() const { return state_->exited; }

int LanguageServer::exitCode() const { return state_->shutdown ? 0 : 1; }

int serveLanguage(ByteChannel& channel, const SavedFileReader& readSaved) {
  LanguageServer server(readSaved);
  MessageFraming framing;
  std::vector<char> block(64 * 1024);
  std::vector<LanguageServer::Incoming> messages;
  for (;;) {
    const std::size_t count = channel.read(block.data(), block.size());
    if (count == 0) return 1;
    framing.take(std::string_view(block.data(), count));
    messages.clear();
    std::string body;
    for (MessageFraming::Next next; (next = framing.next(body)) != MessageFraming::Next::none;)
      messages.emplace_back(next == MessageFraming::Next::message ? LanguageServer::Incoming(std::move(body))
                                                                  : std::nullopt);
    server.receive(messages);
    // The findings wait while a message is still coming or more bytes wait:
    // only the last of several changes in a row is checked.
    if (!framing.partial() && !channel.pending()) server.checkChanged();
    if (!channel.write(server.takeOutput())) return 1;
    if (server.ended()) return server.exitCode();
  }
}

}  // namespace datainit::server
