#include "run/messages.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "datacore/digits.h"
#include "host/text_encoding.h"
#include "run/catalog.h"

namespace datacore {
namespace {

Language currentLanguage = Language::english;

// The translations in code page 932, made once: a text the code page cannot
// hold has none, and its English stands.
const std::map<std::string_view, std::string>& japaneseTexts() {
  static const std::map<std::string_view, std::string> texts = [] {
    std::map<std::string_view, std::string> made;
    for (const CatalogEntry& entry : readCatalog(japaneseCatalogBytes()))
      if (const std::optional<std::string> bytes = cp932FromUtf8(entry.translation))
        made.emplace(entry.english, *bytes);
    return made;
  }();
  return texts;
}

}  // namespace

void setMessageLanguage(Language language) { currentLanguage = language; }

Language messageLanguage() { return currentLanguage; }

std::string_view tr(std::string_view english) {
  if (currentLanguage == Language::english) return english;
  const auto& texts = japaneseTexts();
  const auto found = texts.find(english);
  return found != texts.end() ? std::string_view(found->second) : english;
}

std::string_view trContext(std::string_view context, std::string_view english) {
  if (currentLanguage == Language::english) return english;
  // A compiled catalog keys an entry with a context as the context, 0x04, and
  // the message.
  const std::string key = std::string(context) + '\x04' + std::string(english);
  const auto& texts = japaneseTexts();
  const auto found = texts.find(key);
  return found != texts.end() ? std::string_view(found->second) : english;
}

std::string_view trPlural(std::string_view singular, std::string_view plural, std::uint64_t count) {
  if (currentLanguage == Language::english) return count == 1 ? singular : plural;
  const auto& texts = japaneseTexts();
  const auto found = texts.find(singular);
  if (found != texts.end()) return found->second;
  return count == 1 ? singular : plural;
}

#ifndef _WIN32
namespace {

// The length of the UTF-8 character text begins with, or 0 where it begins none.
std::size_t utf8Length(std::string_view text) {
  const auto byte = static_cast<std::uint8_t>(text[0]);
  std::size_t length = 0;
  if (byte < 0x80)
    length = 1;
  else if (byte >= 0xC2 && byte <= 0xDF)
    length = 2;
  else if (byte >= 0xE0 && byte <= 0xEF)
    length = 3;
  else if (byte >= 0xF0 && byte <= 0xF4)
    length = 4;
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<std::uint8_t>(text[i]) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace
#endif

std::string consoleName(std::string_view typed) {
#ifdef _WIN32
  return std::string(typed);
#else
  const bool plain = std::all_of(typed.begin(), typed.end(), [](char c) { return c >= 0; });
  if (plain) return std::string(typed);
  if (auto whole = cp932FromUtf8(typed)) return *std::move(whole);
  // A name that is no UTF-8 was typed in code page 932 already. A UTF-8 name
  // with a character the code page lacks keeps the others as characters and
  // shows that one's bytes as \xNN: left as UTF-8, a UTF-8 terminal would
  // show it converted a second time, as code page 932.
  std::string shown;
  for (std::size_t at = 0; at < typed.size();) {
    const std::size_t length = utf8Length(typed.substr(at));
    if (length == 0) return std::string(typed);
    const std::string_view character = typed.substr(at, length);
    shown +=
        length == 1 ? std::string(character) : cp932FromUtf8(character).value_or(escapedBytes(character));
    at += length;
  }
  return shown;
#endif
}

std::vector<CatalogEntry> readCatalog(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 20) return {};
  const auto word = [&](std::size_t at, bool big) -> std::uint32_t {
    const std::uint8_t* b = bytes.data() + at;
    return big ? (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3]
               : (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[1]} << 8) |
                     b[0];
  };
  // The magic number tells the byte order of the file's words.
  const bool big = word(0, true) == 0x950412DE;
  if (!big && word(0, false) != 0x950412DE) return {};
  const std::uint64_t count = word(8, big), originals = word(12, big), translations = word(16, big);
  // The string that a table's entry k points to, if it lies within the bytes.
  const auto text = [&](std::uint64_t table, std::uint64_t k) -> std::optional<std::string_view> {
    const std::uint64_t at = table + k * 8;
    if (at + 8 > bytes.size()) return std::nullopt;
    const std::uint64_t length = word(at, big), offset = word(at + 4, big);
    if (offset + length >= bytes.size()) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes.data()) + offset, length);
  };
  std::vector<CatalogEntry> entries;
  for (std::uint64_t k = 0; k < count; ++k) {
    const auto english = text(originals, k);
    const auto translation = text(translations, k);
    if (!english || !translation) return {};
    if (english->empty()) continue;  // the header
    // A plural's msgid is its two forms, its msgstr its forms, each ended by NUL.
    const std::size_t split = english->find('\0');
    CatalogEntry entry{english->substr(0, split), {}, translation->substr(0, translation->find('\0'))};
    if (split != std::string_view::npos) entry.englishPlural = english->substr(split + 1);
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace datacore
