#include "run/text_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "run/run.h"
#include "run/run_failure.h"

namespace datacore {
namespace {

bool isLineEndOrBlank(std::uint8_t b) {
  return b == ' ' || b == carriageReturn || b == lineFeed || b == endOfTextMark;
}

}  // namespace

void TextFile::reset(State state, FileHandle file, Peer peer) {
  state_ = state;
  file_ = file;
  peer_ = peer;
  used_ = 0;
  held_.reset();
  heldRead_ = 0;
  LineWatcher* const watcher = reading_.watcher;
  reading_ = Reading{};
  reading_.watcher = watcher;
  passing_ = Passing{};
}

void TextFile::openForReading(std::string_view name, Where where) {
  assert(state_ == State::notOpen);
  FileHandle file;
  name_ = name;
  createFailure_ = io::ok;
  const IoCode code = runHost().openForReading(name, file);
  if (code != io::ok) fail(code, FileOperation::open, where);
  reset(State::reading, file, Peer::file);
}

void TextFile::openHeld(std::string_view name, std::string_view bytes) {
  assert(state_ == State::notOpen);
  name_ = name;
  createFailure_ = io::ok;
  reset(State::reading, FileHandle{}, Peer::file);
  held_ = bytes;
}

void TextFile::create(std::string_view name) {
  assert(state_ == State::notOpen);
  FileHandle file;
  name_ = name;
  const IoCode code = runHost().createOrEmpty(name, file);
  setPendingIoCode(code);
  createFailure_ = code;
  createMetALink_ = code == io::accessDenied && runHost().isSymbolicLink(name);
  if (code == io::ok) reset(State::writing, file, Peer::file);
}

void TextFile::attachForReading(FileHandle file, Peer peer) {
  name_ = standardInputName;
  reset(State::reading, file, peer);
}

void TextFile::attachForWriting(FileHandle file, Peer peer) {
  name_ = standardOutputName;
  reset(State::writing, file, peer);
}

void TextFile::fail(IoCode number, FileOperation operation, Where where) const {
  IoFailure(number, where, {name_, operation, createFailure_, createMetALink_});
}

bool TextFile::fetchBlock(Where where) {
  Reading& r = reading_;
  if (r.lastBlock) return false;
  Transfer got;
  if (held_) {
    got.count = std::min(readBlock_, held_->size() - heldRead_);
    if (got.count > 0) std::memcpy(buffer_.data(), held_->data() + heldRead_, got.count);
    heldRead_ += got.count;
  } else {
    got = runHost().read(file_, buffer_.data(), readBlock_);
  }
  if (got.code != io::ok) fail(got.code, FileOperation::read, where);
  r.consumed += used_;
  r.next = 0;
  used_ = got.count;
  // Only a file opened by name tells its end by a short block.
  r.lastBlock = peer_ == Peer::file && used_ < readBlock_;
  return used_ > 0;
}

int TextFile::peekByte(Where where) {
  Reading& r = reading_;
  if (r.textEnded) return -1;
  if (r.next == used_ && !fetchBlock(where)) {
    r.textEnded = true;
    return -1;
  }
  if (buffer_[r.next] == endOfTextMark) {
    r.textEnded = r.endedAtMark = true;
    return -1;
  }
  return buffer_[r.next];
}

void TextFile::takeLineBytes(Text& line, LineShape& shape, Where where) {
  Reading& r = reading_;
  // The line's bytes are taken from the buffer a run at a time, up to its line
  // end, 0x1A or the end of the block; what does not fit in the line is the rest
  // of a longer line, skipped up to its line end.
  int b = peekByte(where);
  while (b >= 0 && b != carriageReturn && !(peer_ == Peer::device && b == lineFeed)) {
    const std::uint8_t* const run = buffer_.data() + r.next;
    const LineRun cut = lineRun(run, used_ - r.next, peer_ == Peer::device);
    line.append(std::string_view(reinterpret_cast<const char*>(run), cut.length));
    if (r.watcher != nullptr) noteLineFeeds(run, cut.length, shape);
    shape.length += cut.length;
    r.next += cut.length;
    b = peekByte(where);
  }
}

void TextFile::noteLineFeeds(const std::uint8_t* run, std::size_t length, LineShape& shape) {
  // An editor begins a new line at every lone LF.
  std::uint64_t after = shape.afterLastLineFeed + length;
  for (const std::uint8_t* at = run;
       const void* found = std::memchr(at, lineFeed, length - static_cast<std::size_t>(at - run));) {
    const auto* feed = static_cast<const std::uint8_t*>(found);
    const auto index = static_cast<std::uint64_t>(feed - run);
    reading_.watcher->lineFeedAt(shape.length + index);
    ++shape.lineFeeds;
    after = length - index - 1;
    at = feed + 1;
  }
  shape.afterLastLineFeed = after;
}

void TextFile::takeLineEnd(LineShape& shape, int stop, Where where) {
  Reading& r = reading_;
  if (stop == lineFeed) {
    ++r.next;
    shape.end = LineEnd::lf;
  } else if (stop == carriageReturn) {
    ++r.next;
    shape.end = LineEnd::cr;
    // On a terminal the byte after a CR is not waited for: it is dropped, if an LF,
    // when the next line is read.
    if (peer_ == Peer::device) {
      r.dropLineFeed = true;
    } else if (peekByte(where) == lineFeed) {
      ++r.next;
      shape.end = LineEnd::crLf;
    }
  } else {
    shape.end = r.endedAtMark ? LineEnd::endOfText : LineEnd::endOfFile;
  }
}

Text TextFile::readLine(Where where) {
  if (state_ != State::reading) fail(io::notOpenForReading, FileOperation::read, where);
  Reading& r = reading_;
  if (r.dropLineFeed && peekByte(where) == lineFeed) ++r.next;
  r.dropLineFeed = false;

  Text line;
  LineShape shape;
  shape.start = r.consumed + r.next;
  r.pastEnd = shape.pastEnd = peekByte(where) < 0;
  takeLineBytes(line, shape, where);
  takeLineEnd(shape, peekByte(where), where);
  if (r.watcher != nullptr) r.watcher->lineRead(line, shape);
  return line;
}

TextFile::Rest TextFile::readRest(Where where) {
  if (state_ != State::reading) fail(io::notOpenForReading, FileOperation::read, where);
  Reading& r = reading_;
  Rest rest;
  if (!r.endedAtMark) return rest;
  rest.marked = true;
  ++r.next;  // the 0x1A byte itself
  do {
    const auto from = buffer_.begin() + static_cast<std::ptrdiff_t>(r.next);
    const auto to = buffer_.begin() + static_cast<std::ptrdiff_t>(used_);
    rest.bytes += used_ - r.next;
    rest.onlyLineEnds = rest.onlyLineEnds && std::all_of(from, to, isLineEndOrBlank);
    r.next = used_;
  } while (fetchBlock(where));
  r.endedAtMark = false;
  return rest;
}

void TextFile::write(std::string_view bytes, Where where) {
  if (state_ != State::writing) fail(io::notOpenForWriting, FileOperation::write, where);
  append(bytes, where);
  if (peer_ == Peer::device) handOver(where);
  if (peer_ == Peer::stream) passOn();
}

void TextFile::writeLine(std::string_view bytes, Where where) {
  if (state_ != State::writing) fail(io::notOpenForWriting, FileOperation::write, where);
  if (bytes.size() + 2 <= bufferSize - used_) {
    // The whole line fits: one copy, and a full buffer is handed over as append would.
    if (!bytes.empty()) std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    buffer_[used_++] = carriageReturn;
    buffer_[used_++] = lineFeed;
    if (used_ == bufferSize) handOver(where);
  } else {
    append(bytes, where);
    append("\r\n", where);
  }
  if (peer_ == Peer::device) handOver(where);
  if (peer_ == Peer::stream) passOn();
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
  // A stream has had the block passed on write by write; what it made of them
  // counts here, as the one write of the block counts for a file.
  const bool stream = peer_ == Peer::stream;
  if (stream) passOn();
  const Transfer put =
      stream ? Transfer{passing_.failure, passing_.passed} : runHost().write(file_, buffer_.data(), used_);
  // A device that takes less is no failure: what it did not take is dropped.
  const bool takenShort = put.count < used_ && peer_ != Peer::device;
  if (put.code != io::ok || takenShort) {
    // What the system took is not handed over a second time on the way out.
    passing_.passed = std::min(put.count, used_);
    fail(put.code != io::ok ? put.code : io::shortWrite, FileOperation::write, where);
  }
  used_ = 0;
  passing_ = Passing{};
}

void TextFile::passOn() {
  Passing& p = passing_;
  if (p.stopped || p.passed == used_) return;
  const Transfer put = runHost().write(file_, buffer_.data() + p.passed, used_ - p.passed);
  if (put.code != io::ok) {
    p.failure = put.code;
    p.stopped = true;
    return;
  }
  p.passed += put.count;
  p.stopped = p.passed < used_;
}

void TextFile::flush(Where where) {
  if (state_ == State::writing) handOver(where);
}

void TextFile::handOverQuietly() {
  if (state_ != State::writing) return;
  const std::size_t from = passing_.passed;  // a stream has the bytes before it already
  const std::size_t pending = used_;
  used_ = passing_.passed = 0;
  if (pending > from) runHost().write(file_, buffer_.data() + from, pending - from);
}

void TextFile::close(Where where) {
  if (state_ == State::notOpen) fail(io::fileNotOpen, FileOperation::close, where);
  const bool writing = state_ == State::writing;
  state_ = State::notOpen;
  if (writing) handOver(where);
  if (held_) {
    held_.reset();
    return;
  }
  const IoCode code = runHost().close(file_);
  if (code != io::ok) fail(code, FileOperation::close, where);
}

}  // namespace datacore
