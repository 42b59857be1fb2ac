#pragma once
// The translations: po/ja.po as msgfmt compiles it (a GNU .mo file, which
// holds only the entries translated and not fuzzy), its bytes built into the
// programs (po/embed.cmake writes catalog_ja.cc), read here into a table.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace datacore {

struct CatalogEntry {
  std::string_view english;        // the msgid
  std::string_view englishPlural;  // the msgid_plural, or empty
  std::string_view translation;    // the msgstr; of a plural its first form (Japanese has one)
};

// The entries of a .mo file, the header entry left out; nothing when the bytes
// are no .mo file or a string of it lies outside them. The texts point into
// `bytes`.
std::vector<CatalogEntry> readCatalog(std::span<const std::uint8_t> bytes);

// The bytes of po/ja.po compiled.
std::span<const std::uint8_t> japaneseCatalogBytes();

}  // namespace datacore
