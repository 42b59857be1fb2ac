#include "datacore/text_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "datacore/run.h"
#include "datacore/run_failure.h"

namespace datacore {
namespace {

constexpr std::uint8_t cr = 0x0D;
constexpr std::uint8_t lf = 0x0A;
constexpr std::uint8_t endOfText = 0x1A;

}  // namespace

void TextFile::reset(State state, FileHandle file, bool characterDevice) {
  state_ = state;
  file_ = file;
  characterDevice_ = characterDevice;
  used_ = next_ = 0;
  textEnded_ = readPastEnd_ = dropLineFeed_ = lastBlock_ = shortBlockEnds_ = false;
  pipe_ = passStopped_ = false;
  passed_ = 0;
  passFailure_ = io::ok;
}

void TextFile::openForReading(std::string_view name, Where where) {
  assert(state_ == State::notOpen);
  FileHandle file;
  const IoCode code = runHost().openExisting(name, OpenMode::readOnly, file);
  if (code != io::ok) IoFailure(code, where);
  reset(State::reading, file, false);
  shortBlockEnds_ = true;
}

void TextFile::create(std::string_view name) {
  assert(state_ == State::notOpen);
  FileHandle file;
  const IoCode code = runHost().create(name, file);
  setPendingIoCode(code);
  if (code == io::ok) reset(State::writing, file, false);
}

void TextFile::attach(FileHandle file, bool forWriting, bool characterDevice, bool pipe) {
  reset(forWriting ? State::writing : State::reading, file, characterDevice);
  pipe_ = pipe && !characterDevice;
}

int TextFile::peekByte(Where where) {
  if (textEnded_) return -1;
  if (next_ == used_) {
    // A file's block short of the buffer was its last: no read is made to learn
    // what that block already told.
    if (lastBlock_) {
      textEnded_ = true;
      return -1;
    }
    const Transfer got = runHost().read(file_, buffer_.data(), bufferSize);
    if (got.code != io::ok) IoFailure(got.code, where);
    next_ = 0;
    used_ = got.count;
    lastBlock_ = shortBlockEnds_ && used_ < bufferSize;
    if (used_ == 0) {
      textEnded_ = true;
      return -1;
    }
  }
  if (buffer_[next_] == endOfText) {
    textEnded_ = true;
    return -1;
  }
  return buffer_[next_];
}

std::size_t TextFile::lineRunEnd() const {
  const std::uint8_t* const start = buffer_.data() + next_;
  std::size_t length = used_ - next_;
  const auto shorten = [&](std::uint8_t stop) {
    if (const void* found = std::memchr(start, stop, length))
      length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - start);
  };
  shorten(cr);
  shorten(endOfText);
  if (characterDevice_) shorten(lf);
  return next_ + length;
}

Text TextFile::readLine(Where where) {
  if (state_ != State::reading) IoFailure(io::notOpenForReading, where);
  // A terminal hands over a typed line ending in LF, which ends the line there as
  // CR LF does on a DOS console; redirected input keeps the byte rules.
  const auto endsLine = [this](int b) { return b == cr || (characterDevice_ && b == lf); };

  if (dropLineFeed_ && peekByte(where) == lf) ++next_;
  dropLineFeed_ = false;

  // The line's bytes are taken from the buffer a run at a time, up to the next
  // line end, 0x1A or the end of the block; what does not fit in the line is the
  // rest of a longer line, skipped up to its line end.
  Text line;
  int b = peekByte(where);
  readPastEnd_ = b < 0;
  while (b >= 0 && !endsLine(b)) {
    const std::size_t end = lineRunEnd();
    line.append(std::string_view(reinterpret_cast<const char*>(buffer_.data() + next_), end - next_));
    next_ = end;
    b = peekByte(where);
  }
  if (b == lf) {
    ++next_;
  } else if (b == cr) {
    ++next_;
    // On a terminal the byte after a CR is not waited for: it is dropped, if an LF,
    // when the next line is read.
    if (characterDevice_)
      dropLineFeed_ = true;
    else if (peekByte(where) == lf)
      ++next_;
  }
  return line;
}

void TextFile::write(std::string_view bytes, Where where) {
  if (state_ != State::writing) IoFailure(io::notOpenForWriting, where);
  append(bytes, where);
  if (characterDevice_) handOver(where);
  if (pipe_) passOn();
}

void TextFile::writeLine(std::string_view bytes, Where where) {
  if (state_ != State::writing) IoFailure(io::notOpenForWriting, where);
  if (bytes.size() + 2 <= bufferSize - used_) {
    // The whole line fits: one copy, and a full buffer is handed over as append would.
    if (!bytes.empty()) std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    buffer_[used_++] = cr;
    buffer_[used_++] = lf;
    if (used_ == bufferSize) handOver(where);
  } else {
    append(bytes, where);
    append("\r\n", where);
  }
  if (characterDevice_) handOver(where);
  if (pipe_) passOn();
}

void TextFile::append(std::string_view bytes, Where where) {
  while (!bytes.empty()) {
    const std::size_t room = std::min(bytes.size(), bufferSize - used_);
    std::copy_n(bytes.data(), room, buffer_.data() + used_);
    used_ += room;
    bytes.remove_prefix(room);
    if (used_ == bufferSize) handOver(where);
  }
}

void TextFile::handOver(Where where) {
  if (used_ == 0) return;
  // A pipe has had the block passed on write by write; what it made of them
  // counts here, as the one write of the block counts for a file.
  if (pipe_) passOn();
  const Transfer put =
      pipe_ ? Transfer{passFailure_, passed_} : runHost().write(file_, buffer_.data(), used_);
  if (put.code != io::ok) IoFailure(put.code, where);
  // A device that takes less is no failure: what it did not take is dropped.
  if (put.count < used_ && !characterDevice_) IoFailure(io::shortWrite, where);
  used_ = passed_ = 0;
  passFailure_ = io::ok;
  passStopped_ = false;
}

void TextFile::passOn() {
  if (passStopped_ || passed_ == used_) return;
  const Transfer put = runHost().write(file_, buffer_.data() + passed_, used_ - passed_);
  if (put.code != io::ok) {
    passFailure_ = put.code;
    passStopped_ = true;
    return;
  }
  passed_ += put.count;
  passStopped_ = passed_ < used_;
}

void TextFile::handOverQuietly() {
  if (state_ != State::writing) return;
  const std::size_t from = passed_;  // a pipe has the bytes before it already
  const std::size_t pending = used_;
  used_ = passed_ = 0;
  if (pending > from) runHost().write(file_, buffer_.data() + from, pending - from);
}

void TextFile::close(Where where) {
  if (state_ == State::notOpen) IoFailure(io::fileNotOpen, where);
  const bool writing = state_ == State::writing;
  state_ = State::notOpen;
  if (writing) handOver(where);
  const IoCode code = runHost().close(file_);
  if (code != io::ok) IoFailure(code, where);
}

}  // namespace datacore
