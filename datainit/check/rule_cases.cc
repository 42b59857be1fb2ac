/*
 * Builds map, group and card sources in memory, sound ones and ones with a chosen mistake, and
 * holds the check's answers against a real build. The file builders make whole sources, and the
 * converters after them rewrite the line ends, blanks or encoding of a finished one. checked()
 * collects what a check reports, while build() runs the builders on a memory host. expectRows
 * brings the two together: the records the check says are stored must be the bytes the build
 * wrote.
 */
#include "datainit/check/rule_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "datainit/builder_steps.h"
#include "testing/check_in_memory.h"
#include "testing/line_pieces.h"
#include "testing/run_harness.h"
#include "testing/shift_jis.h"

namespace datainit::cases {

Bytes sj(std::string_view utf8) { return datacore::testing::shiftJisFromUtf8(utf8); }

// Counts bytes, not characters: 東京駅 takes 6 bytes in Shift_JIS and gets 8 blanks for a width of
// 14, but takes 9 in UTF-8 and gets 5. The text may not be longer than the width, or the
// subtraction wraps.
Bytes padded(const Bytes& text, std::size_t width) { return text + Bytes(width - text.size(), ' '); }

Bytes rightAligned(long n, std::size_t width) {
  return datacore::testing::rightAligned(std::to_string(n), width);
}

Bytes twoDigits(int n) { return datacore::testing::twoDigits(n); }

// The keys of `lines` count data lines from 0, as the labels do, and each value replaces a whole
// line without its CR LF; keys from `count` on are ignored. The last number runs from -9 to 10, so
// it fits its two columns.
Bytes mapFile(const std::map<int, Bytes>& lines, int count) {
  const Bytes names[] = {sj("東京駅"), sj("ｶﾅｻﾞﾜ"), "Harbor", sj("名古屋城前"), sj("札幌")};
  Bytes file = ";  map\r\n";
  for (int i = 0; i < count; ++i) {
    const auto line = lines.find(i);
    file += line != lines.end() ? line->second
                                : twoDigits(i) + " " + twoDigits(i % 13 + 1) + " " +
                                      padded(names[i % 5], 14) + " " + rightAligned(i % 20 - 9, 2) + " ";
    file += "\r\n";
  }
  return file;
}

// Keys count from 0 but labels from 1, so key 2 replaces the line labelled 03. The name gets two
// digits added before it is padded to 14, which leaves it at most 12 bytes.
Bytes groupFile(const std::map<int, Bytes>& lines, int count, const Bytes& name) {
  Bytes file = ";- groups\r\n;- -------------- --\r\n";
  for (int i = 0; i < count; ++i) {
    const auto line = lines.find(i);
    file += line != lines.end() ? line->second
                                : twoDigits(i + 1) + " " + padded(name + twoDigits(i), 14) + " " +
                                      rightAligned(i * 7, 2) + " ";
    file += "\r\n";
  }
  return file;
}

// The remainders keep each number within its columns; p2, for one, goes down to -998, four
// characters with its sign. Number 3 gives label 03, type 3, p1 3, p2 -3 and p3 93.
Bytes cardLine(int number, const Bytes& message) {
  return twoDigits(number % 100) + " " + rightAligned(number % 10, 2) + " " + rightAligned(number % 9999, 4) +
         " " + rightAligned(-(number % 999), 4) + " " + rightAligned(number * 31 % 999999, 6) + " " + message;
}

// Keys count from 0 and cards from 1, so a line given for key 2 stands in for cardLine(3).
Bytes cardFile(const std::map<int, Bytes>& lines, int count, bool endLine) {
  Bytes file = "; type p1   p2 p3(long) message data\r\n";
  for (int i = 0; i < count; ++i) {
    const auto line = lines.find(i);
    file += (line != lines.end() ? line->second : cardLine(i + 1, sj("３マス進む"))) + "\r\n";
  }
  if (endLine) file += "//\r\n";
  return file;
}

Bytes mapWith(const Bytes& line) {
  Bytes file = ";  map\r\n";
  for (int i = 0; i < 51; ++i) {
    const Bytes label = Bytes(i < 10 ? "0" : "") + std::to_string(i);
    file += (i == 5 ? line : label + " 01 Alpha          10 ") + "\r\n";
  }
  return file;
}

// The 15 columns are the name's 14 and the blank after it, so the number keeps its place for a
// name of up to 15 bytes.
Bytes groupWith(int count, const Bytes& name) {
  Bytes file = ";- groups\r\n";
  for (int i = 1; i <= count; ++i)
    file +=
        Bytes(i < 10 ? "0" : "") + std::to_string(i) + " " + name + Bytes(15 - name.size(), ' ') + "05 \r\n";
  return file;
}

// `lines` and `end` are added as they are: they bring their own line ends, and labels go on from
// 03. An empty `end` gives a file with no end line.
Bytes cardsWith(const Bytes& lines, const Bytes& end) {
  return "; cards\r\n01  1    2    3      4 first\r\n02  1    2    3      4 second\r\n" + lines + end;
}

Bytes lineFeedsFor(Bytes file) {
  for (std::size_t at; (at = file.find("\r\n")) != Bytes::npos;) file.replace(at, 2, "\n");
  return file;
}

Bytes doubledEnds(Bytes file) {
  // The step of 3 passes the CR CR LF just made. A shorter one would find the same CR LF again and
  // never finish.
  for (std::size_t at = 0; (at = file.find("\r\n", at)) != Bytes::npos; at += 3) file.insert(at, "\r");
  return file;
}

// Replaces the last two bytes without looking at them, so the file must end in CR LF.
Bytes lastLineFeed(Bytes file) { return file.replace(file.size() - 2, 2, "\n"); }

// Each run of two or more blanks becomes one tab whatever its width, so the columns cannot be
// worked out from tab stops as they can after retabbed. "03  1    2" becomes 03, tab, 1, tab, 2.
// Every line must end in CR LF.
Bytes tabsForBlanks(Bytes file) {
  Bytes tabbed;
  for (std::size_t at = 0; at < file.size(); ++at) {
    // `at` is at the start of a line on each pass, and the first line is kept as it is whatever it
    // begins with.
    const bool comment = at == 0 || (file[at - 1] == '\n' && file[at] == ';');
    const std::size_t end = file.find("\r\n", at) + 2;
    Bytes line = file.substr(at, end - at);
    if (!comment && !line.starts_with(";") && !line.starts_with("//"))
      for (std::size_t b; (b = line.find("  ")) != Bytes::npos;)
        line.replace(b, line.find_first_not_of(' ', b) - b, "\t");
    tabbed += line;
    at = end - 1;
  }
  return tabbed;
}

// The file as an editor with a tab stop every `stop` columns saves it: in each
// data line, every run of two or more blanks up to a stop a tab.
Bytes retabbed(const Bytes& file, std::size_t stop) {
  Bytes out;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    const std::string_view line(file.data() + at, end - at);
    at = end + 2;
    if (line.starts_with(";") || line.starts_with("//")) {
      out += Bytes(line) + "\r\n";
      continue;
    }
    // The editor counts columns as it shows them: a tab the line holds already reaches the next stop.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] != ' ') {
        shown = line[i] == '\t' ? (shown / stop + 1) * stop : shown + 1;
        out += line[i++];
        continue;
      }
      // The line is cut before its CR LF, so blanks at its end run to npos; the minimum brings
      // that back to the line's size.
      const std::size_t run = std::min(line.find_first_not_of(' ', i), line.size()) - i;
      const std::size_t runEnd = shown + run;
      // Each stop within the run takes a tab, unless it is one blank away, which stays a blank.
      // With a stop of 4, "03  1    2" has its first run from column 2 to 4, one tab; the second
      // goes from 5 to 9, a tab to 8 and then the one blank left over.
      for (std::size_t stopAt; (stopAt = (shown / stop + 1) * stop) <= runEnd; shown = stopAt)
        out += stopAt - shown >= 2 ? Bytes("\t") : Bytes(stopAt - shown, ' ');
      out += Bytes(runEnd - shown, ' ');
      shown = runEnd;
      i += run;
    }
    out += "\r\n";
  }
  return out;
}

// Takes ASCII only, since each byte becomes a unit of its own with a zero byte beside it; a
// two-byte Shift_JIS character would come out as two units. No byte order mark is written.
Bytes utf16(const Bytes& ascii, bool littleEndian) {
  Bytes wide;
  for (char c : ascii) wide += littleEndian ? Bytes{c, '\0'} : Bytes{'\0', c};
  return wide;
}

// Low byte first: 場, U+5834, becomes 34 58. A caller that wants a byte order mark puts it in
// front.
Bytes utf16le(const std::u16string& text) {
  Bytes bytes;
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// Lets a failed comparison of places print codes and positions.
std::ostream& operator<<(std::ostream& out, const Expected& e) {
  out << "{" << findingCode(e.kind) << ", " << e.line << ":" << e.column;
  if (e.stored) out << ", stores " << e.stored->value << " for the " << e.stored->field;
  return out << "}";
}

namespace {

// Copies what the check tells, so that it can be read after the run. Records are kept by position,
// and a later one for the same position replaces the earlier.
class Collected final : public CheckListener {
 public:
  void finding(const Finding& finding) override { checked.findings.push_back(finding); }
  void stored(std::size_t position, std::string_view record) override { checked.stored[position] = record; }
  Checked checked;
};

}  // namespace

Checked checked(Source source, const Bytes& bytes) {
  Collected collected;
  // Findings are no failure here; a value handed back by checkInMemory is.
  EXPECT_FALSE(datacore::testing::checkInMemory(source, bytes, collected).has_value());
  return collected.checked;
}

std::vector<Finding> checkBytes(Source source, const Bytes& bytes) { return checked(source, bytes).findings; }

std::string shown(Source source, const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings) text += findingLine(sourceFileName(source), f) + "\n";
  return text;
}

std::vector<Expected> placesOf(const std::vector<Finding>& findings) {
  std::vector<Expected> places;
  for (const Finding& f : findings) places.push_back({f.kind, f.line, f.column});
  return places;
}

// Runs the three builders in one run, the card builder last, so a card list that stops the run
// comes after the map and group data are built.
std::map<Source, Bytes> build(const Bytes& map, const Bytes& group, const Bytes& card) {
  datacore::testing::MemoryHost host;
  host.files["map.dtf"].bytes = map;
  host.files["group.dtf"].bytes = group;
  host.files["card.dtf"].bytes = card;
  const auto ended = datacore::testing::runOn(host, [] {
    buildMapData();
    buildGroupData();
    buildCardData();
  });
  // A list longer than the card header counts stops the build, its cards kept.
  EXPECT_TRUE(!ended.has_value() || *ended == 201);
  return {{Source::map, host.bytesOf("map.dat")},
          {Source::group, host.bytesOf("group.dat")},
          {Source::card, host.bytesOf("card.dat")}};
}

Bytes builtFrom(Source source, const Bytes& bytes) {
  // Must stand in the order of the Source values, which index it; the two sources not under test
  // keep their default files.
  Bytes files[] = {mapFile(), groupFile(), cardFile()};
  files[static_cast<int>(source)] = bytes;
  return build(files[0], files[1], files[2]).at(source);
}

void expectRows(const std::vector<RuleCase>& rows) {
  for (const RuleCase& c : rows) {
    SCOPED_TRACE(c.what);
    const Checked check = checked(c.source, c.bytes);
    const std::vector<Finding>& findings = check.findings;
    // The stored values a row names are compared; a row that names none leaves them out.
    std::vector<Expected> found = placesOf(findings);
    // Stops at the shorter list, so that a wrong number of findings is left for the comparison
    // below to report.
    for (std::size_t i = 0; i < found.size() && i < c.findings.size(); ++i)
      if (c.findings[i].stored) found[i].stored = findings[i].storedNumber;
    EXPECT_EQ(found, c.findings) << shown(c.source, findings);
    // What the check says a build stores is what a build of the file stores,
    // record by record and for every finding's line.
    const Bytes built = builtFrom(c.source, c.bytes);
    Bytes said;
    for (const auto& [position, record] : check.stored) said += record;
    EXPECT_EQ(said, built);
    for (const Finding& f : findings) {
      if (f.record) {
        const auto stored = check.stored.find(f.record->position);
        // Guards the dereference that follows; it also leaves the function, so later rows are not
        // run.
        ASSERT_NE(stored, check.stored.end()) << findingLine("x", f);
        EXPECT_EQ(stored->second, f.record->bytes);
      }
      if (!c.inNone.empty()) {
        // Must be absent from every message, while `inMessage` need be in only one.
        EXPECT_EQ(f.message.find(c.inNone), std::string::npos) << f.message;
      }
    }
    if (!c.inMessage.empty()) {
      EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
        return f.message.find(c.inMessage) != std::string::npos;
      })) << shown(c.source, findings);
    }
  }
}

// A positive source must show its code and may show others with it, while a negative one must show
// none at all. The codes given must equal the codes listed, so a listed code without a case fails,
// and so does a case for a code not listed.
void expectCodeCases(const std::vector<std::string_view>& codes, const std::vector<CodeCase>& cases) {
  std::set<std::string_view> given;
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(std::string(c.code));
    given.insert(c.code);
    std::set<std::string_view> shows, near;
    for (const Finding& f : checkBytes(c.source, c.positive)) shows.insert(findingCode(f.kind));
    for (const Finding& f : checkBytes(c.source, c.negative)) near.insert(findingCode(f.kind));
    EXPECT_TRUE(shows.count(c.code));
    EXPECT_EQ(near, std::set<std::string_view>{});
  }
  EXPECT_EQ(given, std::set<std::string_view>(codes.begin(), codes.end()));
}

}  // namespace datainit::cases
