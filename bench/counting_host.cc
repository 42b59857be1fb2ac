/*
 * Adds one to a per-file counter for each host call, then passes the call on unchanged to
 * MemoryConsole and returns its result. Opens are filed under the name given, the other calls
 * under what nameOf returns for the handle, so a file's counts share one entry only where the two
 * agree.
 */
#include "bench/counting_host.h"

namespace bench {

datacore::IoCode CountingHost::openForReading(std::string_view name, FileHandle& file) {
  // Counted before the attempt, so a failed open counts too; a name's first use creates its entry
  // with zeros.
  ++calls_[std::string(name)].opens;
  return MemoryConsole::openForReading(name, file);
}

datacore::IoCode CountingHost::openForReadingAndWriting(std::string_view name, FileHandle& file) {
  ++calls_[std::string(name)].opens;
  return MemoryConsole::openForReadingAndWriting(name, file);
}

datacore::IoCode CountingHost::createOrEmpty(std::string_view name, FileHandle& file) {
  ++calls_[std::string(name)].opens;
  return MemoryConsole::createOrEmpty(name, file);
}

datacore::Transfer CountingHost::read(FileHandle file, std::uint8_t* bytes, std::size_t size) {
  ++calls_[nameOf(file)].reads;
  return MemoryConsole::read(file, bytes, size);
}

datacore::Transfer CountingHost::write(FileHandle file, const std::uint8_t* bytes, std::size_t size) {
  ++calls_[nameOf(file)].writes;
  return MemoryConsole::write(file, bytes, size);
}

datacore::Transfer CountingHost::readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes,
                                        std::size_t size) {
  ++calls_[nameOf(file)].readsAt;
  return MemoryConsole::readAt(file, position, bytes, size);
}

datacore::Transfer CountingHost::writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                                         std::size_t size) {
  // One per call, whatever the size: wholeRun turns 200 positioned calls on card.dat for 100 cards
  // into a record/card of 2.
  ++calls_[nameOf(file)].writesAt;
  return MemoryConsole::writeAt(file, position, bytes, size);
}

datacore::IoCode CountingHost::close(FileHandle file) {
  // The name is looked up while the handle is still open, before the base closes it.
  ++calls_[nameOf(file)].closes;
  return MemoryConsole::close(file);
}

}  // namespace bench
