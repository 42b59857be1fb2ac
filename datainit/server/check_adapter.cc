#include "datainit/server/check_adapter.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "datacore/card_lines.h"
#include "datacore/digits.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "datainit/check/findings.h"
#include "datainit/check/mend_source.h"
#include "datainit/check/source_check.h"
#include "host/cp932_to_utf8.h"
#include "host/text_encoding.h"
#include "run/data_lines.h"
#include "run/location.h"
#include "run/messages.h"
#include "run/run.h"
#include "run/text_file.h"

namespace datainit::server {

using namespace datacore;

// The check of the editor's bytes reads memory, which never fails: these
// places are never shown, but every call that could stop a run names one.
constexpr Segment here{0x2030};

namespace {

// The name under which the bytes being checked are opened.
constexpr std::string_view servedName = "served.dtf";
constexpr FileHandle servedHandle{3};

// The run's host while the server runs: it serves the bytes being checked as
// the one file there is, and nothing else. The server speaks to standard input
// and output through the system's host itself, so no text of the run can reach
// them; reading memory never fails, and if the check ever stopped the run all
// the same, the check of those bytes ends, not the process.
class ServingHost final : public Host {
 public:
  struct Stopped {
    int exitCode;
  };

  std::string_view bytes;
  std::size_t position = 0;
  Language language = Language::english;

  IoCode openForReading(std::string_view name, FileHandle& file) override {
    if (name != servedName) return io::fileNotFound;
    position = 0;
    file = servedHandle;
    return io::ok;
  }
  IoCode openForReadingAndWriting(std::string_view, FileHandle&) override { return io::accessDenied; }
  IoCode createOrEmpty(std::string_view, FileHandle&) override { return io::accessDenied; }
  IoCode createBeside(std::string_view, std::string&, FileHandle&) override { return io::accessDenied; }
  IoCode replace(std::string_view, std::string_view) override { return io::accessDenied; }
  IoCode remove(std::string_view) override { return io::accessDenied; }
  Transfer read(FileHandle file, std::uint8_t* into, std::size_t size) override {
    if (file.value != servedHandle.value) return {io::invalidHandle, 0};
    const std::size_t count = std::min(size, bytes.size() - position);
    if (count != 0) std::memcpy(into, bytes.data() + position, count);
    position += count;
    return {io::ok, count};
  }
  Transfer write(FileHandle, const std::uint8_t*, std::size_t) override { return {io::accessDenied, 0}; }
  Transfer readAt(FileHandle, std::uint32_t, std::uint8_t*, std::size_t) override {
    return {io::accessDenied, 0};
  }
  Transfer writeAt(FileHandle, std::uint32_t, const std::uint8_t*, std::size_t) override {
    return {io::accessDenied, 0};
  }
  IoCode close(FileHandle) override { return io::ok; }
  FileHandle standardInput() override { return {}; }
  FileHandle standardOutput() override { return {}; }
  FileHandle standardError() override { return {}; }
  bool isCharacterDevice(FileHandle) override { return false; }
  bool isPipe(FileHandle) override { return false; }
  void watchInterrupt(InterruptHandler) override {}
  Language userLanguage() override { return language; }
  [[noreturn]] void exitProcess(int code) override { throw Stopped{code}; }
};

// Speaks the language of the run before it (the user's, as the tool started)
// until the editor names one.
ServingHost& servingHost() {
  static ServingHost host;
  static const bool languageTaken = [] {
    host.language = messageLanguage();
    return true;
  }();
  (void)languageTaken;
  return host;
}

// The run on the serving host, for as long as one call of the check or of the
// messages lasts: whatever run the process had before is over, since the
// server speaks to the system's host alone.
class Serving {
 public:
  explicit Serving(std::string_view bytes) {
    ServingHost& host = servingHost();
    host.bytes = bytes;
    host.position = 0;
    startRun(host, "datainit");
  }
  ~Serving() { dropRun(); }
  Serving(const Serving&) = delete;
  Serving& operator=(const Serving&) = delete;
};

Source sourceOf(SourceKind kind) {
  switch (kind) {
    case SourceKind::map:
      return Source::map;
    case SourceKind::group:
      return Source::group;
    case SourceKind::card:
      return Source::card;
  }
  return Source::map;
}

Encoding encodingOf(TextEncoding encoding) {
  return encoding == TextEncoding::utf8 ? Encoding::utf8 : Encoding::shiftJis;
}

// The check's messages are in code page 932, as the console's are; a byte of
// a stored text that begins no character is shown as \xNN.
std::string utf8Message(std::string_view cp932) {
  if (std::all_of(cp932.begin(), cp932.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; }))
    return std::string(cp932);
  static Cp932ToUtf8 converter;
  if (!converter.ready()) return utf8FromCp932(cp932).value_or(std::string(cp932));
  std::string text = converter.convert({reinterpret_cast<const std::uint8_t*>(cp932.data()), cp932.size()});
  text += converter.finish();
  return text;
}

class Collector final : public CheckListener {
 public:
  explicit Collector(std::vector<ServedFinding>& findings) : findings_(findings) {}

  void finding(const Finding& finding) override {
    static constexpr std::size_t shownBytes = 16;
    const FindingCode& code = findingCodeOf(finding.kind);
    ServedFinding served;
    served.line = finding.line;
    served.column = finding.column;
    served.length = finding.bytes.size();
    served.severity =
        severityOf(finding) == Severity::error ? ServedSeverity::error : ServedSeverity::warning;
    served.code = std::string(code.code);
    served.message = utf8Message(finding.message);
    served.description = utf8Message(tr(code.shortDescription));
    if (finding.fix) {
      ServedFix& fix = served.fix.emplace();
      fix.safe = finding.fix->safety == FixSafety::safe;
      for (const Edit& edit : finding.fix->edits)
        fix.edits.push_back({edit.offset, edit.length, edit.replacement});
    }
    if (!finding.bytes.empty()) {
      served.message += " [" + hexBytes(std::string_view(finding.bytes).substr(0, shownBytes));
      served.message += finding.bytes.size() > shownBytes ? " ...]" : "]";
    }
    findings_.push_back(std::move(served));
  }
  void stored(std::size_t, std::string_view) override {}
  Records records() const override { return Records::none; }

 private:
  std::vector<ServedFinding>& findings_;
};

// Keeps the shape of the last line a text file read.
class LastLine final : public LineWatcher {
 public:
  void lineFeedAt(std::uint64_t) override {}
  void lineRead(const Text&, const LineShape& shape) override { shape_ = shape; }
  const LineShape& shape() const { return shape_; }

 private:
  LineShape shape_;
};

const FieldLayout* fieldAt(std::span<const FieldLayout* const> fields, std::size_t column) {
  for (const FieldLayout* field : fields)
    if (column >= field->first && column <= field->last()) return field;
  return nullptr;
}

StoredField numberField(const FieldLayout& field, std::int64_t value) {
  StoredField stored{std::string(field.name), field.first, field.last(), false, value, {}, 0};
  return stored;
}

StoredField textField(const FieldLayout& field, std::string_view bytes) {
  StoredField stored{std::string(field.name), field.first, field.last(), true, 0, std::string(bytes), 0};
  return stored;
}

std::optional<StoredField> mapField(const Text& line, std::size_t column) {
  static constexpr const FieldLayout* fields[] = {&mapGroupField, &mapNameField, &mapValueField};
  const FieldLayout* field = fieldAt(fields, column);
  if (field == nullptr) return std::nullopt;
  const MapRecord record = parseMapLine(line);
  if (field == &mapNameField) return textField(*field, record.name.view());
  return numberField(*field, field == &mapGroupField ? record.groupNumber : record.initialValue);
}

std::optional<StoredField> groupField(const Text& line, std::size_t column) {
  static constexpr const FieldLayout* fields[] = {&groupNameField, &groupValueField};
  const FieldLayout* field = fieldAt(fields, column);
  if (field == nullptr) return std::nullopt;
  const GroupRecord record = parseGroupLine(line);
  if (field == &groupNameField) return textField(*field, record.name.view());
  return numberField(*field, record.value);
}

std::optional<StoredField> cardField(const Text& line, std::size_t column) {
  static constexpr const FieldLayout* fields[] = {&cardTypeField, &cardP1Field, &cardP2Field, &cardP3Field,
                                                  &cardMessageField};
  const FieldLayout* field = fieldAt(fields, column);
  if (field == nullptr) return std::nullopt;
  const CardRecord record = parseCardLine(line);
  if (field == &cardMessageField) return textField(*field, record.message.view());
  if (field == &cardTypeField) return numberField(*field, record.type);
  if (field == &cardP1Field) return numberField(*field, record.p1);
  if (field == &cardP2Field) return numberField(*field, record.p2);
  return numberField(*field, record.p3);
}

// The byte column of `offset` in the data line just read, or 0 when it is not in it.
std::size_t columnIn(const LineShape& shape, std::uint64_t offset) {
  if (offset < shape.start || offset >= shape.start + shape.length) return 0;
  return static_cast<std::size_t>(offset - shape.start + 1);
}

std::optional<StoredField> findField(SourceKind kind, std::uint64_t offset) {
  TextFile file(TextFile::largeBlock);
  LastLine last;
  file.watchLines(&last);
  file.openForReading(servedName, here.at(0x0001));
  std::optional<StoredField> found;
  auto take = [&](const Text& line, std::uint64_t record, auto fieldOf) {
    const std::size_t column = columnIn(last.shape(), offset);
    if (column == 0) return false;
    found = fieldOf(line, column);
    if (found) found->record = record;
    return true;
  };
  if (kind == SourceKind::card) {
    CardList cards(file);
    for (CardListLine line = cards.next(here.at(0x000B)); line.role == CardLineRole::card;
         line = cards.next(here.at(0x0002)))
      if (take(line.text, static_cast<std::uint64_t>(cards.cards()), cardField)) break;
  } else {
    const int count = kind == SourceKind::map ? mapRecordCount : groupRecordCount;
    for (int record = 1; record <= count; ++record) {
      const Text line = nextDataLine(file, here.at(0x0003));
      if (file.readPastEnd()) break;
      // Places count from 0, as the map's labels do; groups from 1.
      if (kind == SourceKind::map ? take(line, record - 1, mapField) : take(line, record, groupField)) break;
    }
  }
  file.close(here.at(0x0004));
  return found;
}

}  // namespace

std::optional<SourceKind> sourceKindOfName(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  std::string last(name.substr(slash == std::string_view::npos ? 0 : slash + 1));
  std::transform(last.begin(), last.end(), last.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (last == "map.dtf") return SourceKind::map;
  if (last == "group.dtf") return SourceKind::group;
  if (last == "card.dtf") return SourceKind::card;
  return std::nullopt;
}

CheckedSource checkBytes(SourceKind kind, std::string_view bytes) {
  const Serving serving(bytes);
  CheckedSource checked;
  Collector collector(checked.findings);
  const Source source = sourceOf(kind);
  try {
    TextFile file(TextFile::largeBlock);
    file.openForReading(servedName, here.at(0x0005));
    const SourceJudgement judgement = judgeSource(source, file, here.at(0x0006));
    file.close(here.at(0x0007));
    checked.encoding = judgement.encoding == Encoding::utf8 ? TextEncoding::utf8 : TextEncoding::shiftJis;
    file.openForReading(servedName, here.at(0x0008));
    checkSource(source, judgement, file, collector, here.at(0x0009));
    file.close(here.at(0x000A));
  } catch (const ServingHost::Stopped&) {
    // Memory never fails to be read: what was found before stands.
  }
  return checked;
}

std::string mendedBytes(SourceKind kind, std::string_view bytes) {
  const Serving serving(bytes);
  try {
    return mendSource(sourceOf(kind), bytes, FixesWanted::safe).bytes;
  } catch (const ServingHost::Stopped&) {
    return std::string(bytes);  // memory never fails to be read: nothing is mended rather than half
  }
}

std::size_t characterBytes(std::string_view bytes, std::size_t at, TextEncoding encoding) {
  const std::size_t length = characterLength(bytes, at, encodingOf(encoding));
  return length == 0 ? 1 : length;
}

std::optional<StoredField> storedFieldAt(SourceKind kind, std::string_view bytes, std::uint64_t offset) {
  const Serving serving(bytes);
  try {
    return findField(kind, offset);
  } catch (const ServingHost::Stopped&) {
    return std::nullopt;
  }
}

void useJapaneseMessages(bool japanese) {
  servingHost().language = japanese ? Language::japanese : Language::english;
}

std::string serverText(std::string_view english) {
  const Serving serving({});
  return utf8Message(tr(english));
}

std::string fieldNameText(std::string_view english) {
  const Serving serving({});
  return utf8Message(trContext("field", english));
}

std::string storedText(std::string_view bytes) { return utf8Message(bytes); }

}  // namespace datainit::server
