// Runs the fuzz target once on each file named on the command line, so that the
// corpus is a regression test in every build, without a fuzzing compiler.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "testing/whole_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "no corpus inputs given\n");
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    std::string input;
    try {
      input = datacore::testing::wholeFile(argv[i]);
    } catch (const std::runtime_error& failure) {
      std::fprintf(stderr, "%s\n", failure.what());
      return 1;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
  std::printf("%d inputs passed\n", argc - 1);
  return 0;
}
