#pragma once
// TextFile: a file of lines of bytes, written with CR LF and read up to a CR,
// through a block buffer of 128 bytes.
//
// Every operation but create is fatal (see record_file.h for the rule). The
// console channels are TextFiles too (console.h): on a character device every
// write is handed over at once, so a prompt is on the screen before the tool
// waits, and a typed line ends at the LF the terminal delivers. On a pipe every
// write is passed on at once as well, while a failure of the pipe stops the run
// where it stops for a file: when a block is full, or at the run's last block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datacore/short_string.h"
#include "host/host.h"
#include "run/line_cutting.h"
#include "run/location.h"
#include "run/run_failure.h"

namespace datacore {

// How a line read lies in its file, for a reader that points into the file.
enum class LineEnd { crLf, cr, lf, endOfText, endOfFile };

struct LineShape {
  std::uint64_t start = 0;              // the offset of the line's first byte
  std::uint64_t length = 0;             // its bytes before the line end, those past the 255 kept included
  std::uint64_t lineFeeds = 0;          // lone LFs among them, each of which an editor shows as a line end
  std::uint64_t afterLastLineFeed = 0;  // the bytes after the last of them (all of them without one)
  LineEnd end = LineEnd::endOfFile;
  bool pastEnd = false;  // read past the end of the text: the empty line stands for nothing
};

// Told of every line a TextFile reads, with its shape.
class LineWatcher {
 public:
  // A lone LF at byte `index` of the line being read (from 0), as it is met.
  virtual void lineFeedAt(std::uint64_t index) = 0;
  // The line is read.
  virtual void lineRead(const Text& line, const LineShape& shape) = 0;

 protected:
  ~LineWatcher() = default;
};

class TextFile {
 public:
  using Where = Location;
  static constexpr std::size_t bufferSize = 128;
  // The block a reader that is no tool's step may read in instead (the check,
  // which reads each source twice, a whole file for itself): the same lines,
  // fewer calls of the system.
  static constexpr std::size_t largeBlock = 4096;

  // What takes or gives the bytes of a handle the host keeps open.
  enum class Peer {
    file,    // a file: written in whole blocks
    device,  // a terminal or the null device: every write handed over at once, typed lines end in LF
    stream,  // a pipe or a socket: every write passed on as it comes, a short take is a failure
  };

  // Reads in blocks of `readBlock` bytes (bufferSize or largeBlock); writes
  // always in blocks of bufferSize.
  explicit TextFile(std::size_t readBlock = bufferSize) : readBlock_(readBlock) {}
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens an existing file for reading only, at its first byte. Fails with 2, 3, 4, 5.
  void openForReading(std::string_view name, Where where);

  // Reads `bytes`, held in memory for as long as the file is open, as the lines
  // of the file `name` (a mended source before it is written): the same lines
  // as openForReading gives of a file of these bytes, with no call of the host.
  void openHeld(std::string_view name, std::string_view bytes);

  // Creates the file, or empties an existing one, open for writing. Guarded.
  void create(std::string_view name);

  // Puts the file on a handle the host keeps open (standard input or output),
  // which a failure's note names "standard input" or "standard output".
  void attachForReading(FileHandle file, Peer peer);
  void attachForWriting(FileHandle file, Peer peer);

  // The next line without its line end, at most 255 bytes (the rest of a longer
  // line is skipped). CR and CR LF end a line, a lone LF is an ordinary byte, and
  // 0x1A or the end of the file ends the readable text: from there every call
  // yields an empty line. Not open for reading: 104.
  Text readLine(Where where);

  // Whether the last readLine met the end of the readable text before any byte of
  // a line, so that its empty line stands for nothing in the file.
  bool readPastEnd() const { return reading_.pastEnd; }

  // From now on `watcher` is told of every line read, with its shape (nullptr: no one).
  void watchLines(LineWatcher* watcher) { reading_.watcher = watcher; }

  // What the file holds from the end of its readable text on, which no line
  // reading ever gives: the bytes after a 0x1A byte (none when the text ended
  // with the file), and whether they are only blanks, line ends and 0x1A bytes.
  // Reads them all, a block at a time; readLine gives empty lines after it.
  struct Rest {
    bool marked = false;  // the text ended at a 0x1A byte
    std::uint64_t bytes = 0;
    bool onlyLineEnds = true;
  };
  Rest readRest(Where where);

  // Append the bytes (and CR LF). Not open for writing: 105; taken short: 101.
  void write(std::string_view bytes, Where where);
  void writeLine(std::string_view bytes, Where where);

  // Hands the buffered bytes over, then closes. Not open: 103.
  void close(Where where);

  // Hands the buffered bytes over now, as a full block is: a failure ends the
  // run with its number, a transfer taken short (but by a device) with 101.
  void flush(Where where);

  // Hands the buffered bytes over on the way out of a run that is already
  // ending (a failure, an interrupt), reporting nothing.
  void handOverQuietly();

 private:
  enum class State { notOpen, reading, writing };

  void reset(State state, FileHandle file, Peer peer);
  // Ends the run with the number, naming this file and the operation.
  [[noreturn]] void fail(IoCode number, FileOperation operation, Where where) const;

  // Reading.
  // Reads the next block into the buffer; false at the end of the file.
  bool fetchBlock(Where where);
  // The next unread byte, fetching a block when needed; -1 at the end of the text.
  int peekByte(Where where);
  // Takes the line's bytes up to its line end into `line`, noting its shape.
  void takeLineBytes(Text& line, LineShape& shape, Where where);
  void takeLineEnd(LineShape& shape, int stop, Where where);
  // Tells the watcher of the lone LFs among `length` bytes of the line at `run`.
  void noteLineFeeds(const std::uint8_t* run, std::size_t length, LineShape& shape);

  // Writing.
  void append(std::string_view bytes, Where where);
  void handOver(Where where);
  // A stream: writes the buffered bytes not yet passed on, keeping its outcome for
  // the handover of the block.
  void passOn();

  State state_ = State::notOpen;
  std::string name_;               // for a failure's note
  IoCode createFailure_ = io::ok;  // what the last create failed with
  bool createMetALink_ = false;    // and whether a symbolic link stood in its way
  Peer peer_ = Peer::file;
  FileHandle file_;
  std::size_t readBlock_ = bufferSize;
  std::array<std::uint8_t, largeBlock> buffer_{};
  std::size_t used_ = 0;  // bytes in the buffer
  // The bytes of a file held in memory (openHeld), and how many are read.
  std::optional<std::string_view> held_;
  std::size_t heldRead_ = 0;

  struct Reading {
    std::size_t next = 0;        // the next byte of the buffer to take
    std::uint64_t consumed = 0;  // the file's bytes before the buffer
    // A file's block short of the buffer is its last (host.h): no read is made to
    // learn what that block already told. The console may hand over less at any time.
    bool lastBlock = false;
    bool textEnded = false;     // the end of the file or a 0x1A byte was met
    bool endedAtMark = false;   // it was a 0x1A byte
    bool pastEnd = false;       // the last line stood for nothing
    bool dropLineFeed = false;  // a device: an LF may still follow the last CR
    LineWatcher* watcher = nullptr;
  } reading_;

  struct Passing {
    std::size_t passed = 0;   // the buffered bytes already written
    IoCode failure = io::ok;  // the first failure since the last block
    bool stopped = false;     // failed or taken short: the block is passed on no more
  } passing_;
};

}  // namespace datacore
