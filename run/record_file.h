#pragma once
// RecordFile: a data file of fixed-size records back to back, record k at byte
// k * size, with no header and no buffer of its own. The file keeps its own
// position and hands it to the host with every record it reads or writes, so a
// record is one positioned transfer and a seek only sets the position that the
// next transfer takes along.
//
// Every operation but create is fatal: a failure ends the run through IoFailure
// at the place that called it. create is guarded: its failure is left for
// takeIoResult, and the file stays not open, so the next operation on it fails
// with 103.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/host.h"
#include "run/location.h"
#include "run/run_failure.h"

namespace datacore {

class RecordFile {
 public:
  using Where = Location;

  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens an existing file for reading and writing at record 0. Fails with 2, 3, 4,
  // 5 (a file that may not be written, too).
  void openExisting(std::string_view name, std::uint16_t recordSize, Where where);

  // Creates the file, or empties an existing one, open at record 0. Guarded.
  void create(std::string_view name, std::uint16_t recordSize);

  // Reads one record at the position and moves on. Fewer bytes left: 100.
  void readRecord(std::span<std::uint8_t> record, Where where);

  // Writes one record at the position and moves on. Taken short: 101.
  void writeRecord(std::span<const std::uint8_t> record, Where where);

  // Positions at record n; the byte offset n * size is worked out modulo 2^32,
  // and so is each move on by a record. Not open: 103.
  void seekRecord(std::int32_t n, Where where);

  // Closes the file; it is not open afterwards, whatever the system says.
  void close(Where where);

 private:
  void requireOpen(FileOperation operation, Where where) const;
  // Ends the run with the number, naming this file and the operation.
  [[noreturn]] void fail(IoCode number, FileOperation operation, Where where) const;

  bool open_ = false;
  std::string name_;               // for a failure's note
  IoCode createFailure_ = io::ok;  // what the last create failed with
  bool createMetALink_ = false;    // and whether a symbolic link stood in its way
  FileHandle file_;
  std::uint16_t recordSize_ = 0;
  std::uint32_t position_ = 0;  // the byte offset of the next record
};

}  // namespace datacore
