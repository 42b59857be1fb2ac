#include "bench/counting_host.h"

#include <algorithm>

#include "datacore/testing/memory_host.h"

namespace bench {

CallCounts& CountingHost::countsOf(FileHandle file) {
  if (file.value == consoleIn) return calls_["<stdin>"];
  if (file.value == consoleOut) return calls_["<stdout>"];
  return calls_[names_[file.value]];
}

datacore::IoCode CountingHost::openExisting(std::string_view name, datacore::OpenMode mode,
                                            FileHandle& file) {
  ++calls_[std::string(name)].opens;
  const IoCode code = files_.openExisting(name, mode, file);
  if (code == datacore::io::ok) names_[file.value] = std::string(name);
  return code;
}

datacore::IoCode CountingHost::create(std::string_view name, FileHandle& file) {
  ++calls_[std::string(name)].opens;
  const IoCode code = files_.create(name, file);
  if (code == datacore::io::ok) names_[file.value] = std::string(name);
  return code;
}

datacore::Transfer CountingHost::read(FileHandle file, std::uint8_t* bytes, std::size_t size) {
  ++countsOf(file).reads;
  if (file.value != consoleIn) return files_.read(file, bytes, size);
  const std::size_t n = std::min(size, input_.size() - inputNext_);
  std::copy_n(input_.data() + inputNext_, n, bytes);
  inputNext_ += n;
  return {datacore::io::ok, n};
}

datacore::Transfer CountingHost::write(FileHandle file, const std::uint8_t* bytes, std::size_t size) {
  ++countsOf(file).writes;
  if (file.value != consoleOut) return files_.write(file, bytes, size);
  output_.append(reinterpret_cast<const char*>(bytes), size);
  return {datacore::io::ok, size};
}

datacore::Transfer CountingHost::readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes,
                                        std::size_t size) {
  ++countsOf(file).readsAt;
  return files_.readAt(file, position, bytes, size);
}

datacore::Transfer CountingHost::writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                                         std::size_t size) {
  ++countsOf(file).writesAt;
  return files_.writeAt(file, position, bytes, size);
}

datacore::IoCode CountingHost::close(FileHandle file) {
  ++countsOf(file).closes;
  return files_.close(file);
}

void CountingHost::exitProcess(int code) { throw datacore::testing::RunEnded{code}; }

}  // namespace bench
