/*
 * Reads and writes the map, group and card dat files as records of fixed size, each at its number
 * times the record size. Every read or write goes through a RecordCalls: open or create, then the
 * transfers, then finish, which closes the file and hands back the first failure. Map and group
 * files have a fixed number of records and share two templates; a card file begins with a header
 * record that holds its count. A failed read gives back no partial data, and the overloads without
 * a FileSystem work on systemFiles().
 */
#include "datacore/dat_file.h"

#include <cstddef>
#include <span>

#include "dat_file_system.h"

namespace datacore {
namespace {

std::string_view callName(DatCall call) {
  switch (call) {
    case DatCall::open:
      return "open";
    case DatCall::create:
      return "create";
    case DatCall::read:
      return "read";
    case DatCall::write:
      return "write";
    case DatCall::close:
      return "close";
    case DatCall::count:
      return "card count";
  }
  return "call";
}

// One dat file of records of one size, open from open() or create() to
// finish(). The first failure is kept and every later call is passed over,
// so the error names what went wrong first; the file is closed in any case.
class RecordCalls {
 public:
  // error_ starts out as "no failure" and carries the file name from the beginning; open and
  // create take the name from there too.
  RecordCalls(FileSystem& files, std::string_view name, std::size_t recordSize)
      : files_(files), recordSize_(recordSize), error_{io::ok, DatCall::open, std::string(name), -1} {}

  bool open() { return opened(files_.openForReading(error_.file, file_), DatCall::open); }
  bool create() { return opened(files_.createOrEmpty(error_.file, file_), DatCall::create); }

  // The transfer length is recordSize_, not the size of the span, so bytes must hold at least one
  // record. The same goes for write.
  bool read(std::int32_t record, std::span<std::uint8_t> bytes) {
    if (error_) return false;
    const Transfer moved = files_.readAt(file_, positionOf(record), bytes.data(), recordSize_);
    return transferred(moved, io::shortRead, DatCall::read, record);
  }

  bool write(std::int32_t record, std::span<const std::uint8_t> bytes) {
    if (error_) return false;
    const Transfer moved = files_.writeAt(file_, positionOf(record), bytes.data(), recordSize_);
    return transferred(moved, io::shortWrite, DatCall::write, record);
  }

  // Closes the file if it is open and gives the first failure.
  DatError finish() {
    if (open_) {
      // Cleared before the close, so that a second finish gives the same error without closing
      // again.
      open_ = false;
      const IoCode code = files_.close(file_);
      // A failed close counts only when nothing failed earlier; -1 says that the failure belongs
      // to no single record.
      if (!error_ && code != io::ok) fail(code, DatCall::close, -1);
    }
    return error_;
  }

 private:
  // Multiplied in unsigned 32 bits, the width of a file position; card 32767 at 80 bytes a record
  // starts at 2621360.
  std::uint32_t positionOf(std::int32_t record) const {
    return static_cast<std::uint32_t>(record) * static_cast<std::uint32_t>(recordSize_);
  }

  // After a failed open open_ stays false, and finish has no handle to close.
  bool opened(IoCode code, DatCall call) {
    open_ = code == io::ok;
    if (!open_) fail(code, call, -1);
    return open_;
  }

  // A host call can succeed and still move too little, as at the end of the file: 40 of 80 bytes
  // with io::ok becomes shortCode. The host's own code comes first when there is one.
  bool transferred(const Transfer& moved, IoCode shortCode, DatCall call, std::int32_t record) {
    if (moved.code != io::ok) return fail(moved.code, call, record);
    if (moved.count < recordSize_) return fail(shortCode, call, record);
    return true;
  }

  // Overwrites whatever is in error_, so callers must make sure that no failure is kept there yet.
  // It returns false so that they can pass the result straight on.
  bool fail(IoCode code, DatCall call, std::int32_t record) {
    error_.code = code;
    error_.call = call;
    error_.record = record;
    return false;
  }

  FileSystem& files_;
  std::size_t recordSize_;
  FileHandle file_;
  bool open_ = false;
  DatError error_;
};

// A file of `Count` records decoded one by one.
template <typename Record, std::size_t Size, std::size_t Count>
DatRead<std::array<Record, Count>> readFixed(FileSystem& files, std::string_view file,
                                             Record (*decode)(const std::uint8_t*)) {
  DatRead<std::array<Record, Count>> result;
  RecordCalls calls(files, file, Size);
  std::array<std::uint8_t, Size> bytes;
  if (calls.open()) {
    // bytes is decoded only after a full read has filled it. Anything in the file after the last
    // of the Count records is not looked at.
    for (std::size_t k = 0; k < Count && calls.read(static_cast<std::int32_t>(k), bytes); ++k)
      result.records[k] = decode(bytes.data());
  }
  result.error = calls.finish();
  // The records decoded before the failure are dropped too, so a caller cannot take half a file
  // for a whole one.
  if (result.error) result.records = {};
  return result;
}

// create empties an existing file first, so a failure partway leaves just the records written
// until then. The array that encode returns lives until the write call is over, long enough for
// the span on it.
template <typename Record, std::size_t Size, std::size_t Count>
DatError writeFixed(FileSystem& files, std::string_view file, const std::array<Record, Count>& records,
                    std::array<std::uint8_t, Size> (*encode)(const Record&)) {
  RecordCalls calls(files, file, Size);
  if (calls.create()) {
    for (std::size_t k = 0; k < Count; ++k)
      if (!calls.write(static_cast<std::int32_t>(k), encode(records[k]))) break;
  }
  return calls.finish();
}

}  // namespace

// Gives, for example, "card.dat: read of record 3 failed with" and the code; a failure with record
// -1 leaves out "of record".
std::string describe(const DatError& error) {
  if (!error) return error.file + ": no failure";
  std::string text = error.file + ": " + std::string(callName(error.call));
  if (error.record >= 0) text += " of record " + std::to_string(error.record);
  return text + " failed with " + std::to_string(error.code);
}

DatRead<MapDat> readMapDat(FileSystem& files, std::string_view file) {
  return readFixed<MapRecord, mapRecordSize, mapRecordCount>(files, file, decodeMapRecord);
}

DatRead<GroupDat> readGroupDat(FileSystem& files, std::string_view file) {
  return readFixed<GroupRecord, groupRecordSize, groupRecordCount>(files, file, decodeGroupRecord);
}

DatRead<CardDat> readCardDat(FileSystem& files, std::string_view file) {
  DatRead<CardDat> result;
  RecordCalls calls(files, file, cardRecordSize);
  std::array<std::uint8_t, cardRecordSize> bytes;
  if (calls.open() && calls.read(0, bytes)) {
    // Record 0 is the header, and its type field is the number of cards that follow. A count of
    // zero or below reads as an empty list without failure.
    const std::int16_t count = decodeCardRecord(bytes.data()).type;
    // A header that counts 3 over a file with two cards fails with a short read of record 3, and
    // the result is emptied below. k has 32 bits so that it can pass a count of 32767 and end the
    // loop.
    for (std::int32_t k = 1; k <= count && calls.read(k, bytes); ++k)
      result.records.push_back(decodeCardRecord(bytes.data()));
  }
  result.error = calls.finish();
  if (result.error) result.records.clear();
  return result;
}

DatError writeMapDat(FileSystem& files, std::string_view file, const MapDat& places) {
  return writeFixed<MapRecord, mapRecordSize, mapRecordCount>(files, file, places, encodeMapRecord);
}

DatError writeGroupDat(FileSystem& files, std::string_view file, const GroupDat& groups) {
  return writeFixed<GroupRecord, groupRecordSize, groupRecordCount>(files, file, groups, encodeGroupRecord);
}

DatError writeCardDat(FileSystem& files, std::string_view file, const CardDat& cards) {
  // Checked before create, so a list that is too long leaves an existing file untouched. The
  // header's count has 16 signed bits.
  if (cards.size() > static_cast<std::size_t>(maxCardCount))
    return {io::rangeError, DatCall::count, std::string(file), -1};
  RecordCalls calls(files, file, cardRecordSize);
  // The header counts no card until the last one is written.
  if (calls.create() && calls.write(0, encodeCardRecord(cardHeader(0)))) {
    // Three cards are written as header 0, records 1 to 3, then header 3. A run broken off in
    // between leaves a file that reads as having no cards, not one whose count goes past its
    // records.
    std::int32_t k = 1;
    for (const CardRecord& card : cards)
      if (!calls.write(k++, encodeCardRecord(card))) break;
    // After a failed card write this call is passed over because error_ is set, and the header
    // keeps its zero.
    calls.write(0, encodeCardRecord(cardHeader(static_cast<std::int16_t>(cards.size()))));
  }
  return calls.finish();
}

DatRead<MapDat> readMapDat(std::string_view file) { return readMapDat(systemFiles(), file); }
DatRead<GroupDat> readGroupDat(std::string_view file) { return readGroupDat(systemFiles(), file); }
DatRead<CardDat> readCardDat(std::string_view file) { return readCardDat(systemFiles(), file); }

DatError writeMapDat(std::string_view file, const MapDat& places) {
  return writeMapDat(systemFiles(), file, places);
}
DatError writeGroupDat(std::string_view file, const GroupDat& groups) {
  return writeGroupDat(systemFiles(), file, groups);
}
DatError writeCardDat(std::string_view file, const CardDat& cards) {
  return writeCardDat(systemFiles(), file, cards);
}

}  // namespace datacore
