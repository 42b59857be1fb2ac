#pragma once
// TextFile: a file of lines of bytes, written with CR LF and read up to a CR,
// through a block buffer of 128 bytes.
//
// Every operation but create is fatal (see record_file.h for the rule). The
// console channels are TextFiles too (console.h): on a character device every
// write is handed over at once, so a prompt is on the screen before the tool
// waits, and a typed line ends at the LF the terminal delivers. On a pipe every
// write is passed on at once as well, while a failure of the pipe stops the run
// where it stops for a file: when a block is full, or not at all at the end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datacore/host.h"
#include "datacore/short_string.h"
#include "datacore/source_place.h"

namespace datacore {

class TextFile {
 public:
  using Where = SourcePlace;
  static constexpr std::size_t bufferSize = 128;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens an existing file for reading only, at its first byte. Fails with 2, 3, 4, 5.
  void openForReading(std::string_view name, Where where = Where::current());

  // Creates the file, or empties an existing one, open for writing. Guarded.
  void create(std::string_view name);

  // Puts the file on a handle the host keeps open (standard input or output).
  void attach(FileHandle file, bool forWriting, bool characterDevice, bool pipe);

  // The next line without its line end, at most 255 bytes (the rest of a longer
  // line is skipped). CR and CR LF end a line, a lone LF is an ordinary byte, and
  // 0x1A or the end of the file ends the readable text: from there every call
  // yields an empty line. Not open for reading: 104.
  Text readLine(Where where = Where::current());

  // Whether the last readLine met the end of the readable text before any byte of
  // a line, so that its empty line stands for nothing in the file.
  bool readPastEnd() const { return readPastEnd_; }

  // Append the bytes (and CR LF). Not open for writing: 105; taken short: 101.
  void write(std::string_view bytes, Where where = Where::current());
  void writeLine(std::string_view bytes, Where where = Where::current());

  // Hands the buffered bytes over, then closes. Not open: 103.
  void close(Where where = Where::current());

  // Hands the buffered bytes over at the end of a run, reporting nothing.
  void handOverQuietly();

 private:
  enum class State { notOpen, reading, writing };

  void append(std::string_view bytes, Where where);
  void handOver(Where where);
  // A pipe: writes the buffered bytes not yet passed on, keeping its outcome for
  // the handover of the block.
  void passOn();
  // The next unread byte, fetching a block when needed; -1 at the end of the text.
  int peekByte(Where where);
  // Where the run of line bytes from the next unread one ends in the buffer: at
  // a line end, a 0x1A byte or the end of the bytes read.
  std::size_t lineRunEnd() const;
  void reset(State state, FileHandle file, bool characterDevice);

  State state_ = State::notOpen;
  FileHandle file_;
  bool characterDevice_ = false;
  std::array<std::uint8_t, bufferSize> buffer_{};
  std::size_t used_ = 0;    // bytes in the buffer
  std::size_t next_ = 0;    // reading: the next byte to take
  bool textEnded_ = false;  // reading: the end of the file or a 0x1A byte was met
  // reading a file opened by name, whose block short of the buffer is its last
  // (host.h); the console may hand over less at any time.
  bool shortBlockEnds_ = false;
  bool lastBlock_ = false;  // reading: the buffer holds the file's last block
  bool readPastEnd_ = false;
  bool dropLineFeed_ = false;  // reading a device: an LF may still follow the last CR
  bool pipe_ = false;
  std::size_t passed_ = 0;       // a pipe: the buffered bytes already written
  IoCode passFailure_ = io::ok;  // a pipe: the first failure since the last block
  bool passStopped_ = false;     // a pipe: failed or taken short; the block is passed on no more
};

}  // namespace datacore
