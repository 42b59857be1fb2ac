/*
 * Keeps the byte offset of the next record itself and passes it to the host with each transfer.
 * Opening or creating a file sets the record size and rewinds; reads, writes and seeks then share
 * that offset, after checking that the file is open. Failures other than create's go through one
 * function, which adds any earlier create failure to the note.
 */
#include "run/record_file.h"

#include <cassert>

#include "run/run.h"
#include "run/run_failure.h"

namespace datacore {

void RecordFile::openExisting(std::string_view name, std::uint16_t recordSize, Where where) {
  assert(!open_);
  name_ = name;
  // Clears what an earlier create on this object left, so that a later failure is not blamed on
  // it.
  createFailure_ = io::ok;
  const IoCode code = runHost().openForReadingAndWriting(name, file_);
  if (code != io::ok) fail(code, FileOperation::open, where);
  open_ = true;
  recordSize_ = recordSize;
  position_ = 0;
}

void RecordFile::create(std::string_view name, std::uint16_t recordSize) {
  assert(!open_);
  name_ = name;
  const IoCode code = runHost().createOrEmpty(name, file_);
  // Passed on for success too, not only for a failure.
  setPendingIoCode(code);
  createFailure_ = code;
  createMetALink_ = code == io::accessDenied && runHost().isSymbolicLink(name);
  open_ = code == io::ok;
  recordSize_ = recordSize;
  position_ = 0;
}

void RecordFile::readRecord(std::span<std::uint8_t> record, Where where) {
  requireOpen(FileOperation::read, where);
  assert(record.size() == recordSize_);
  const Transfer moved = runHost().readAt(file_, position_, record.data(), recordSize_);
  if (moved.code != io::ok) fail(moved.code, FileOperation::read, where);
  // With 10 bytes left of a 16-byte record the run ends here, before the position moves.
  if (moved.count < recordSize_) fail(io::shortRead, FileOperation::read, where);
  position_ += recordSize_;
}

void RecordFile::writeRecord(std::span<const std::uint8_t> record, Where where) {
  requireOpen(FileOperation::write, where);
  assert(record.size() == recordSize_);
  const Transfer moved = runHost().writeAt(file_, position_, record.data(), recordSize_);
  if (moved.code != io::ok) fail(moved.code, FileOperation::write, where);
  if (moved.count < recordSize_) fail(io::shortWrite, FileOperation::write, where);
  position_ += recordSize_;
}

// For 16-byte records, n = 3 gives offset 48 and n = -1 wraps to 4294967280.
void RecordFile::seekRecord(std::int32_t n, Where where) {
  requireOpen(FileOperation::write, where);
  // No call of the host: the position goes with the next transfer.
  position_ = static_cast<std::uint32_t>(n) * recordSize_;
}

void RecordFile::close(Where where) {
  requireOpen(FileOperation::close, where);
  // Must come before fail, which does not return.
  open_ = false;
  const IoCode code = runHost().close(file_);
  if (code != io::ok) fail(code, FileOperation::close, where);
}

void RecordFile::requireOpen(FileOperation operation, Where where) const {
  if (!open_) fail(io::fileNotOpen, operation, where);
}

void RecordFile::fail(IoCode number, FileOperation operation, Where where) const {
  IoFailure(number, where, {name_, operation, createFailure_, createMetALink_});
}

}  // namespace datacore
