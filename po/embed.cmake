# Writes the bytes of a compiled catalog (msgfmt's .mo file) as a C++ array, so
# that the programs carry their translations on every system without gettext's
# run-time library: cmake -DCATALOG=ja.mo -DOUTPUT=catalog_ja.cc -P embed.cmake
file(READ ${CATALOG} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
  "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.new "// Made by po/embed.cmake from po/ja.po compiled by msgfmt: do not edit.
#include \"run/catalog.h\"

namespace datacore {
namespace {

constexpr std::uint8_t catalog[] = {
${bytes}};

}  // namespace

std::span<const std::uint8_t> japaneseCatalogBytes() { return catalog; }

}  // namespace datacore
")
file(RENAME ${OUTPUT}.new ${OUTPUT})
