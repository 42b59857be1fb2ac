/*
 * Reads a file through a binary stream into a string buffer.
 */
#include "testing/whole_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace datacore::testing {

std::string wholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  // An empty file only sets failbit on bytes, and str() still returns an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace datacore::testing
