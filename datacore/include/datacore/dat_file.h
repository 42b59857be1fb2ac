#pragma once
// Whole dat files for other programs: map.dat, group.dat and card.dat read into
// their records and written from them, with every failure handed back to the
// caller as a value. No call here ends the process or needs a run of the tools.
//
// A failure carries the number the tools would stop with for the same fault (2 a
// missing file, 3 a missing folder, 5 access denied or a file another program has
// locked, 100 a file that ends before a whole record, 101 a full disk, 201 more
// cards than the card header can count, ...; io_error.h), the call that met it
// and the file. Files are locked as the tools lock them: shared while read,
// alone while written, and a file locked against the call is refused with 5.
//
// On POSIX the first call sets SIGPIPE and SIGXFSZ to be ignored for the whole
// process, as the tools run: a file-size limit then comes back as 101 instead of
// ending the process. On Windows, when standard output is a console, the first
// call sets its output code page to 932, the tools' own.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/card_data.h"
#include "datacore/group_data.h"
#include "datacore/io_error.h"
#include "datacore/map_data.h"

namespace datacore {

// The call of a file operation that failed.
enum class DatCall { open, create, read, write, close, count };

// What failed: nothing when code is 0.
struct DatError {
  IoCode code = io::ok;
  DatCall call = DatCall::open;
  std::string file;          // the name as the caller gave it
  std::int32_t record = -1;  // the record read or written (0 = the first), -1 for the others

  explicit operator bool() const { return code != io::ok; }
};

// "card.dat: read of record 3 failed with 100", "map.dat: open failed with 2".
std::string describe(const DatError& error);

// The records of a file, or the failure that stopped the reading; the records
// are then all default ones (blank places and groups, no cards).
template <typename Records>
struct DatRead {
  Records records{};
  DatError error;
};

using MapDat = std::array<MapRecord, mapRecordCount>;
using GroupDat = std::array<GroupRecord, groupRecordCount>;

// card.dat's cards, without the header that counts them.
using CardDat = std::vector<CardRecord>;

// Read the records the tools read: 51 places, 13 groups, or the card header and
// as many cards as it counts (none for a count of 0 or less). Bytes after them
// are ignored; a file that ends before them fails with 100. The file is opened
// for reading only.
DatRead<MapDat> readMapDat(std::string_view file);
DatRead<GroupDat> readGroupDat(std::string_view file);
DatRead<CardDat> readCardDat(std::string_view file);

// Create the file (or empty an existing one) and write the records, then close
// it. card.dat gets its header with count 0 first and the true count after the
// last card, so a file left by a failure never counts a card it does not hold;
// more than maxCardCount cards (card_data.h) fail with 201 (call count) before the file is
// touched.
DatError writeMapDat(std::string_view file, const MapDat& places);
DatError writeGroupDat(std::string_view file, const GroupDat& groups);
DatError writeCardDat(std::string_view file, const CardDat& cards);

}  // namespace datacore
