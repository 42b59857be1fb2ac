/*
 * Moves whole records of one fixed size between the caller and a host file, keeping its own byte
 * position. Opening or creating sets the record size and starts at byte 0, and each transfer then
 * advances by one record. Failures end the run through IoFailure, except in create, which leaves
 * its code pending.
 */
#include "datacore/run/record_file.h"

#include <cassert>

#include "datacore/run/run.h"
#include "datacore/run/run_failure.h"

namespace datacore {

void RecordFile::openExisting(std::string_view name, std::uint16_t recordSize, Where where) {
  assert(!open_);
  const IoCode code = runHost().openExisting(name, OpenMode::readWrite, file_);
  if (code != io::ok) IoFailure(code, where);
  open_ = true;
  recordSize_ = recordSize;
  position_ = 0;
}

void RecordFile::create(std::string_view name, std::uint16_t recordSize) {
  assert(!open_);
  const IoCode code = runHost().create(name, file_);
  // A failed create leaves open_ false, so a later transfer, seek or close ends the run with
  // fileNotOpen.
  setPendingIoCode(code);
  open_ = code == io::ok;
  recordSize_ = recordSize;
  position_ = 0;
}

void RecordFile::readRecord(std::span<std::uint8_t> record, Where where) {
  requireOpen(where);
  assert(record.size() == recordSize_);
  const Transfer moved = runHost().readAt(file_, position_, record.data(), recordSize_);
  if (moved.code != io::ok) IoFailure(moved.code, where);
  // A transfer can report ok and still stop inside a record, so the count is checked too.
  if (moved.count < recordSize_) IoFailure(io::shortRead, where);
  position_ += recordSize_;
}

void RecordFile::writeRecord(std::span<const std::uint8_t> record, Where where) {
  requireOpen(where);
  assert(record.size() == recordSize_);
  const Transfer moved = runHost().writeAt(file_, position_, record.data(), recordSize_);
  if (moved.code != io::ok) IoFailure(moved.code, where);
  if (moved.count < recordSize_) IoFailure(io::shortWrite, where);
  position_ += recordSize_;
}

// Records count from 0: with 128-byte records, n = 3 gives byte 384.
void RecordFile::seekRecord(std::int32_t n, Where where) {
  requireOpen(where);
  // No call of the host: the position goes with the next transfer.
  position_ = static_cast<std::uint32_t>(n) * recordSize_;
}

void RecordFile::close(Where where) {
  requireOpen(where);
  open_ = false;
  const IoCode code = runHost().close(file_);
  if (code != io::ok) IoFailure(code, where);
}

void RecordFile::requireOpen(Where where) const {
  if (!open_) IoFailure(io::fileNotOpen, where);
}

}  // namespace datacore
