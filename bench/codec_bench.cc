// The codec and the text file line by line: what the builder does for every
// card line (readLine, parseNumber, parseCardLine) and what the exporter does
// for every card (renderCardLine).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string_view>

#include "bench/content_set.h"
#include "datacore/card_lines.h"
#include "datacore/field_codec.h"
#include "run/text_file.h"
#include "testing/memory_host.h"
#include "testing/run_harness.h"
#include "testing/test_place.h"

namespace bench {
namespace {

using namespace datacore;
using testing::inTest;

// Fields as they stand in card lines: blanks before the digits, signs, the
// widths of type, p1 and p3, and a hexadecimal p3.
void ParseNumber(benchmark::State& state) {
  const std::array<std::string_view, 8> fields = {"01",     "-5",     " 100",   "-999",
                                                  "     0", "999999", "-99999", "$FFFFF"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(parseNumber(fields[i]));
    i = (i + 1) % fields.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseNumber);

// A typical card line: every number field used, a Shift_JIS message with
// blanks after it.
const Text cardLine(
    std::string_view("42 07 -120 9999 123456 \x83\x5c\x83\x74\x83\x67\x82\xcc\x90\xe0\x96\xbe "
                     "message text   "));

void ParseCardLine(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parseCardLine(cardLine));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseCardLine);

// As the exporter does it: into the line it keeps from card to card.
void RenderCardLine(benchmark::State& state) {
  const CardRecord record = parseCardLine(cardLine);
  LineBuilder line;
  int number = 1;
  for (auto _ : state) {
    renderCardLine(number, record, line);
    benchmark::DoNotOptimize(line.view().data());
    number = number % 32767 + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RenderCardLine);

// The line as a Text of its own, as the tests take it.
void RenderCardLineText(benchmark::State& state) {
  const CardRecord record = parseCardLine(cardLine);
  int number = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(renderCardLine(number, record));
    number = number % 32767 + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RenderCardLineText);

// Lines of a generated card.dtf of 32767 cards from an in-memory host, read
// again from the start whenever the text ends.
void ReadLine(benchmark::State& state) {
  testing::MemoryHost host;
  host.files["card.dtf"].bytes = cardText(32767);
  const testing::ScopedRun run(host);
  auto file = std::make_unique<TextFile>();
  file->openForReading("card.dtf", inTest);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Text line = file->readLine(inTest);
    bytes += line.size() + 2;
    if (file->readPastEnd()) {
      state.PauseTiming();
      file->close(inTest);
      file = std::make_unique<TextFile>();
      file->openForReading("card.dtf", inTest);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(ReadLine);

}  // namespace
}  // namespace bench
