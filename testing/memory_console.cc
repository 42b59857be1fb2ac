/*
 * Serves the three console handles from strings in memory and passes every other handle to the
 * wrapped host. Reading works on standard input alone and writing on the two outputs alone; the
 * wrong direction gives io::invalidHandle.
 */
#include "testing/memory_console.h"

#include <algorithm>

#include "testing/memory_host.h"

namespace datacore::testing {

Transfer MemoryConsole::read(FileHandle file, std::uint8_t* bytes, std::size_t size) {
  if (!isConsole(file)) return HostWrapper::read(file, bytes, size);
  if (file.value != consoleIn) return {io::invalidHandle, 0};
  // Once the input is used up, n is 0 and the read still succeeds, which is the end of input.
  const std::size_t n = std::min(size, input_.size() - inputNext_);
  std::copy_n(input_.data() + inputNext_, n, bytes);
  inputNext_ += n;
  return {io::ok, n};
}

Transfer MemoryConsole::write(FileHandle file, const std::uint8_t* bytes, std::size_t size) {
  if (!isConsole(file)) return HostWrapper::write(file, bytes, size);
  if (file.value == consoleIn) return {io::invalidHandle, 0};
  (file.value == consoleOut ? output_ : errors_).append(reinterpret_cast<const char*>(bytes), size);
  return {io::ok, size};
}

// The console in memory is a plain file to the run: its output goes in blocks.
bool MemoryConsole::isCharacterDevice(FileHandle file) {
  return !isConsole(file) && HostWrapper::isCharacterDevice(file);
}

bool MemoryConsole::isPipe(FileHandle file) { return !isConsole(file) && HostWrapper::isPipe(file); }

// Throwing keeps the promise not to return.
void MemoryConsole::exitProcess(int code) { throw RunEnded{code}; }

}  // namespace datacore::testing
