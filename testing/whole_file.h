#pragma once
// The one way a test reads a file of the disk whole: a fixture, an example, a
// document, or what a tool left in a scratch folder.

#include <filesystem>
#include <string>

namespace datacore::testing {

// The file's bytes as they stand, none changed. A file that cannot be opened
// throws std::runtime_error naming it, so that a missing file is never read as
// an empty one.
std::string wholeFile(const std::filesystem::path& path);

}  // namespace datacore::testing
