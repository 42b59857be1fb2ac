/*
 * Keeps files as named byte strings and the console as plain strings, so that a run needs no real
 * file system. Opening or creating a file adds an entry to handles_; reads and writes look that
 * entry up and reach the bytes through its name. Calls that open, create, replace or remove are
 * logged before their outcome is known, so touched() also reports names whose call failed. Handles
 * 0, 1 and 2 are the console, and files start at 3.
 */
#include "testing/memory_host.h"

#include <algorithm>

namespace datacore::testing {

MemoryHost::MemoryHost() = default;

std::set<std::string> MemoryHost::touched() const {
  std::set<std::string> names;
  for (const std::string& entry : log) {
    const auto start = entry.find(' ') + 1;  // "verb NAME [mode]"
    // For "open map.dat r" start is 5 and the next blank is at 12, which gives 7 characters. With
    // no further blank, as in "remove map.dat", the length is huge and substr takes the rest. Of
    // two names only the first is taken.
    names.insert(entry.substr(start, entry.find(' ', start) - start));
  }
  return names;
}

std::size_t MemoryHost::openCount() const {
  // Closed entries stay in handles_, so its size alone would count too many.
  return static_cast<std::size_t>(
      std::count_if(handles_.begin(), handles_.end(), [](const Open& o) { return o.open; }));
}

IoCode MemoryHost::openForReading(std::string_view name, FileHandle& file) { return open(name, false, file); }

IoCode MemoryHost::openForReadingAndWriting(std::string_view name, FileHandle& file) {
  return open(name, true, file);
}

IoCode MemoryHost::open(std::string_view name, bool writable, FileHandle& file) {
  const std::string key(name);
  log.push_back("open " + key + (writable ? " rw" : " r"));
  auto found = files.find(key);
  if (found == files.end()) return io::fileNotFound;
  if (found->second.directory) return io::accessDenied;
  if (writable && found->second.readOnly) return io::accessDenied;
  handles_.push_back({key, 0, writable, true});
  // The handle is the entry's index plus 3: the first entry makes the size 1 and the handle 3.
  // find() undoes this sum, so both must change together.
  file.value = static_cast<int>(handles_.size() + 2);
  return io::ok;
}

IoCode MemoryHost::createOrEmpty(std::string_view name, FileHandle& file) {
  const std::string key(name);
  log.push_back("create " + key);
  auto found = files.find(key);
  if (found != files.end() && (found->second.directory || found->second.readOnly)) return io::accessDenied;
  // Makes a missing file, but empties only the bytes of an existing one, whose mode and other
  // marks stay.
  files[key].bytes.clear();
  handles_.push_back({key, 0, true, true});
  file.value = static_cast<int>(handles_.size() + 2);
  return io::ok;
}

IoCode MemoryHost::createBeside(std::string_view name, std::string& created, FileHandle& file) {
  const std::string key(name);
  created = key + ".new";
  // Tries "map.dat.new", then "map.dat.new1", "map.dat.new2" and so on, so a file already there is
  // never taken over.
  for (int n = 1; files.count(created) != 0; ++n) created = key + ".new" + std::to_string(n);
  log.push_back("beside " + key + " " + created);
  const auto found = files.find(key);
  // The new file takes the mode of the one it stands beside, so that a later replace() keeps that
  // mode under the old name.
  files[created].mode = found != files.end() ? found->second.mode : 0644;
  handles_.push_back({created, 0, true, true});
  file.value = static_cast<int>(handles_.size() + 2);
  return io::ok;
}

IoCode MemoryHost::replace(std::string_view from, std::string_view to) {
  const std::string source(from), target(to);
  log.push_back("replace " + source + " " + target);
  const auto found = files.find(source);
  if (found == files.end()) return io::fileNotFound;
  // Only a directory stops the replacement; a read-only target does not, unlike in
  // createOrEmpty().
  if (files.count(target) != 0 && files.at(target).directory) return io::accessDenied;
  files[target] = found->second;
  files.erase(source);
  return io::ok;
}

IoCode MemoryHost::remove(std::string_view name) {
  const std::string key(name);
  log.push_back("remove " + key);
  return files.erase(key) != 0 ? io::ok : io::fileNotFound;
}

bool MemoryHost::isSymbolicLink(std::string_view name) {
  const auto found = files.find(std::string(name));
  return found != files.end() && found->second.symbolicLink;
}

MemoryHost::Open* MemoryHost::find(FileHandle file) {
  const auto index = static_cast<std::size_t>(file.value - 3);
  // Console handles, values never given out and closed entries all end as nullptr, which the
  // callers turn into io::invalidHandle.
  if (file.value < 3 || index >= handles_.size() || !handles_[index].open) return nullptr;
  return &handles_[index];
}

Transfer MemoryHost::read(FileHandle file, std::uint8_t* bytes, std::size_t size) {
  if (file.value == 0) {
    ++inputReads;
    // A terminal delivers one typed line at a time.
    std::size_t n = std::min(size, input.size() - inputNext_);
    if (inputIsDevice) {
      // With "Y\nN\n" waiting and room for 80 bytes, a device gives "Y\n" and then "N\n";
      // otherwise one read gives all four bytes.
      const auto lineEnd = input.find('\n', inputNext_);
      if (lineEnd != Bytes::npos) n = std::min(n, lineEnd + 1 - inputNext_);
    }
    std::copy_n(input.data() + inputNext_, n, bytes);
    inputNext_ += n;
    return {io::ok, n};
  }
  Open* open = find(file);
  if (open == nullptr) return {io::invalidHandle, 0};
  const Transfer moved = readFrom(*open, open->position, bytes, size);
  // Moves by the bytes delivered, not by those asked for. readAt() and writeAt() leave this
  // position alone.
  open->position += moved.count;
  return moved;
}

Transfer MemoryHost::write(FileHandle file, const std::uint8_t* bytes, std::size_t size) {
  if (file.value == 1) {
    output.append(reinterpret_cast<const char*>(bytes), size);
    // Keeps each write apart, so that a test can see how the output was divided into calls, which
    // the joined text no longer shows.
    outputWrites.emplace_back(reinterpret_cast<const char*>(bytes), size);
    return {io::ok, size};
  }
  if (file.value == 2) {
    errors.append(reinterpret_cast<const char*>(bytes), size);
    return {io::ok, size};
  }
  Open* open = find(file);
  if (open == nullptr) return {io::invalidHandle, 0};
  const Transfer moved = writeTo(*open, open->position, bytes, size);
  open->position += moved.count;
  return moved;
}

Transfer MemoryHost::readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) {
  Open* open = find(file);
  if (open == nullptr) return {io::invalidHandle, 0};
  return readFrom(*open, position, bytes, size);
}

Transfer MemoryHost::writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                             std::size_t size) {
  Open* open = find(file);
  if (open == nullptr) return {io::invalidHandle, 0};
  return writeTo(*open, position, bytes, size);
}

Transfer MemoryHost::readFrom(Open& open, std::uint64_t position, std::uint8_t* bytes, std::size_t size) {
  const Bytes& data = files[open.name].bytes;
  // Stays 0 at or past the end, which is reported as io::ok with no bytes. Of 10 bytes, a read of
  // 4 at position 8 gives 2.
  std::size_t n = 0;
  if (position < data.size())
    n = std::min<std::size_t>(size, data.size() - static_cast<std::size_t>(position));
  std::copy_n(data.data() + position, n, bytes);
  return {io::ok, n};
}

Transfer MemoryHost::writeTo(Open& open, std::uint64_t position, const std::uint8_t* bytes,
                             std::size_t size) {
  if (!open.writable) return {io::invalidHandle, 0};
  Bytes& data = files[open.name].bytes;
  const auto end = static_cast<std::size_t>(position) + size;
  // A write past the end fills the gap with zero bytes: 4 bytes at position 10 of a 6-byte file
  // make it 14 long, with 6 to 9 zero. A write inside the file never shortens it.
  if (data.size() < end) data.resize(end, '\0');
  std::copy_n(reinterpret_cast<const char*>(bytes), size,
              data.begin() + static_cast<std::ptrdiff_t>(position));
  return {io::ok, size};
}

IoCode MemoryHost::close(FileHandle file) {
  Open* open = find(file);
  if (open == nullptr) return io::invalidHandle;
  log.push_back("close " + open->name);
  // The entry is marked, not erased, since erasing it would shift the index behind every later
  // handle.
  open->open = false;
  return io::ok;
}

bool MemoryHost::isCharacterDevice(FileHandle file) {
  if (file.value == 0) return inputIsDevice;
  if (file.value == 1) return outputIsDevice;
  return false;
}

// Unwinds to the caller of the run, which finds the exit code in RunEnded and can still look at
// this host's files and log.
void MemoryHost::exitProcess(int code) { throw RunEnded{code}; }

}  // namespace datacore::testing
