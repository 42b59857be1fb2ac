/*
 * Keeps one open file of fixed-size records and moves whole records through the run's host.
 * openExisting or create comes first and sets the record size; reading, writing, seeking and
 * closing go through requireOpen. A failure ends the run in IoFailure, which does not return, so
 * the lines after such a check can count on success. Only create reports differently, through the
 * pending I/O code.
 */
#include "datacore/record_file.h"

#include <cassert>

#include "datacore/run.h"
#include "datacore/run_failure.h"

namespace datacore {

void RecordFile::openExisting(std::string_view name, std::uint16_t recordSize, Where where) {
  assert(!open_);
  const IoCode code = runHost().openExisting(name, OpenMode::readWrite, file_);
  if (code != io::ok) IoFailure(code, where);
  open_ = true;
  recordSize_ = recordSize;
}

// A failure does not end the run here: the code is left pending for takeIoResult and the file
// stays closed, so a later readRecord ends with fileNotOpen.
void RecordFile::create(std::string_view name, std::uint16_t recordSize) {
  assert(!open_);
  const IoCode code = runHost().create(name, file_);
  setPendingIoCode(code);
  open_ = code == io::ok;
  recordSize_ = recordSize;
}

void RecordFile::readRecord(std::span<std::uint8_t> record, Where where) {
  requireOpen(where);
  assert(record.size() == recordSize_);
  const Transfer moved = runHost().read(file_, record.data(), recordSize_);
  if (moved.code != io::ok) IoFailure(moved.code, where);
  if (moved.count < recordSize_) IoFailure(io::shortRead, where);
}

void RecordFile::writeRecord(std::span<const std::uint8_t> record, Where where) {
  requireOpen(where);
  assert(record.size() == recordSize_);
  const Transfer moved = runHost().write(file_, record.data(), recordSize_);
  if (moved.code != io::ok) IoFailure(moved.code, where);
  if (moved.count < recordSize_) IoFailure(io::shortWrite, where);
}

void RecordFile::seekRecord(std::int32_t n, Where where) {
  requireOpen(where);
  // Records count from 0: with 24-byte records, record 3 begins at byte 72.
  const std::uint32_t offset = static_cast<std::uint32_t>(n) * recordSize_;
  const IoCode code = runHost().seek(file_, offset);
  if (code != io::ok) IoFailure(code, where);
}

void RecordFile::close(Where where) {
  requireOpen(where);
  // Marked closed before the host is asked, so the object counts as closed even when the close
  // fails.
  open_ = false;
  const IoCode code = runHost().close(file_);
  if (code != io::ok) IoFailure(code, where);
}

void RecordFile::requireOpen(Where where) const {
  if (!open_) IoFailure(io::fileNotOpen, where);
}

}  // namespace datacore
