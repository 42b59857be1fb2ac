#pragma once
// Record bytes for tests, written out field by field here rather
// than with the tools' own encoders, so that a wrong offset or byte order in the
// tools cannot hide behind the same mistake in the test.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace datacore::testing {

inline std::string le16(int value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string le32(std::int64_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A text field of a record: the count byte, the content, and `rest` up to the
// capacity. `count` overrides the count byte, as in a damaged file.
inline std::string textField(std::size_t capacity, const std::string& content, char rest = '\0',
                             int count = -1) {
  std::string field(1, static_cast<char>(count >= 0 ? count : static_cast<int>(content.size())));
  field += content;
  field.append(capacity - content.size(), rest);
  return field;
}

// The dat file with every text field's bytes after its content set to zero:
// they carry nothing, so two files that differ only there hold the same records.
inline std::string significantBytes(std::string dat, std::size_t recordSize, std::size_t fieldAt,
                                    std::size_t capacity) {
  for (std::size_t record = 0; record + recordSize <= dat.size(); record += recordSize) {
    const std::size_t count = static_cast<std::uint8_t>(dat[record + fieldAt]);
    for (std::size_t i = count < capacity ? count : capacity; i < capacity; ++i)
      dat[record + fieldAt + 1 + i] = '\0';
  }
  return dat;
}

// A record of map.dat, 23 bytes: the group (1 byte), the name (count byte and
// 14 bytes), a byte that map.dtf does not carry, the initial value (4 bytes) and
// a word that map.dtf does not carry. The builder writes both extras as 0.
struct Place {
  int group = 0;
  std::string name = {};  // the stored bytes, Shift_JIS
  std::int64_t value = 0;
  char nameRest = '\0';  // the bytes after the name's content
  char extraByte = '\0';
  int extraWord = 0;
  int nameCount = -1;  // the count byte, when it is not the name's size
};

inline std::string mapRecord(const Place& p) {
  return std::string(1, static_cast<char>(p.group)) + textField(14, p.name, p.nameRest, p.nameCount) +
         std::string(1, p.extraByte) + le32(p.value) + le16(p.extraWord);
}

// The records back to back, as map.dat holds them.
inline std::string mapDat(const std::vector<Place>& places) {
  std::string file;
  for (const Place& p : places) file += mapRecord(p);
  return file;
}

// A record of group.dat, 19 bytes: the name (count byte and 14 bytes) and the
// value (4 bytes).
struct Group {
  std::string name = {};
  std::int64_t value = 0;
  int nameCount = -1;  // the count byte, when it is not the name's size
};

inline std::string groupRecord(const Group& g) {
  return textField(14, g.name, '\0', g.nameCount) + le32(g.value);
}

inline std::string groupDat(const std::vector<Group>& groups) {
  std::string file;
  for (const Group& g : groups) file += groupRecord(g);
  return file;
}

// A record of card.dat, 80 bytes: type, p1 and p2 (2 bytes each), p3 (4 bytes),
// the message (count byte and 64 bytes) and 5 bytes of filler, which the builder
// writes as blanks. In the header record (record 0) the type counts the cards.
struct Card {
  int type = 0, p1 = 0, p2 = 0;
  std::int64_t p3 = 0;
  std::string message = {};
  char messageRest = '\0';  // the bytes after the message's content
  std::string filler = "     ";
  int messageCount = -1;  // the count byte, when it is not the message's size
};

inline std::string cardRecord(const Card& c) {
  return le16(c.type) + le16(c.p1) + le16(c.p2) + le32(c.p3) +
         textField(64, c.message, c.messageRest, c.messageCount) + c.filler;
}

// card.dat: a header counting `count` cards, with every other field 0 or empty
// as the builder writes it, then `cards` (which need not be as many).
inline std::string cardDat(int count, const std::vector<Card>& cards) {
  std::string file = cardRecord({.type = count});
  for (const Card& c : cards) file += cardRecord(c);
  return file;
}

// card.dat as the builder writes it: the header counts the cards it holds.
inline std::string cardDat(const std::vector<Card>& cards) {
  return cardDat(static_cast<int>(cards.size()), cards);
}

// The date-time text of a fresh player or master record: count byte 17, then the text.
inline std::string initialDateTime() { return std::string(1, 17) + "99/99/99 00:00:00"; }

// A fresh player record, 75 bytes: zeros but for the date-time text at byte 38.
inline std::string initialPlayerRecord() {
  return std::string(38, '\0') + initialDateTime() + std::string(19, '\0');
}

// player.dat as the builder writes it: 25 fresh players.
inline std::string initialPlayerDat() {
  std::string file;
  for (int i = 0; i < 25; ++i) file += initialPlayerRecord();
  return file;
}

// master.dat as the builder writes it, one record of 65 bytes: a word, three
// date-time texts, two words and a byte of 0, then the 32-bit number 200.
inline std::string initialMasterDat() {
  return std::string(2, '\0') + initialDateTime() + initialDateTime() + initialDateTime() +
         std::string(5, '\0') + le32(200);
}

}  // namespace datacore::testing
