#pragma once
// Start here: the datacore library for other programs. This header reads and
// writes whole map.dat, group.dat and card.dat files, into and from the
// records of map_data.h, group_data.h and card_data.h (whose encode and decode
// functions give a record's exact bytes). Beside them stand short_string.h,
// the records' strings, io_error.h, the failure numbers, and version.h, the
// library's version; nothing else is installed, and the tools' own machinery is
// no part of the library's promise.
//
// Every failure is handed back to the caller as a value. A failure carries the
// number the tools would stop with for the same fault (2 a missing file, 3 a
// missing folder, 5 access denied, a file another program has locked or what is
// no regular file, 100 a file that ends before a whole record, 101 a full disk
// or a file-size limit, 201 more cards than the card header can count, ...;
// io_error.h), the call that met it and the file. Files are locked as the tools
// lock them: shared while read, alone while written, and a file locked against
// the call is refused with 5.
//
// The calls leave the process as they found it: they end nothing, and they set
// no signal disposition, locale or console code page. They open regular files
// only (never a pipe or a device), so they never meet SIGPIPE, and a write
// that would begin at or past the process's file-size limit (RLIMIT_FSIZE) is
// not made but fails with 101, so they never raise SIGXFSZ.
//
// Threads: every function here may be called from several threads at once. The
// calls share no state; two calls on the same file at once meet each other's
// lock as another program's (a write beside a read or a write is refused with 5,
// two reads go together).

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
// it. A symbolic link in the file's place is refused with 5 (call create) and
// never followed, on POSIX; the read calls may be given one. card.dat gets its
// header with count 0 first and the true count after the last card, so a file
// left by a failure never counts a card it does not hold; more than
// maxCardCount cards (card_data.h) fail with 201 (call count) before the file
// is touched.
DatError writeMapDat(std::string_view file, const MapDat& places);
DatError writeGroupDat(std::string_view file, const GroupDat& groups);
DatError writeCardDat(std::string_view file, const CardDat& cards);

}  // namespace datacore
