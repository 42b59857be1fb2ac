#pragma once
// The checks that every data set's line mapping gets, each written once: its
// tables of lines read and lines written, its records coming back unchanged
// through their own columns, and its fixed lines as the Shift_JIS of their
// readable forms. The tables themselves are each data set's own.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "datacore/field_codec.h"
#include "datacore/short_string.h"
#include "testing/shift_jis.h"

namespace datacore::testing {

// A line and the record the parser reads from it.
template <typename Record>
struct LineRead {
  std::string_view line;
  Record expected;
};

template <typename Record, std::size_t N, typename Parse>
void expectLinesRead(const Parse& parse, const LineRead<Record> (&cases)[N]) {
  for (const LineRead<Record>& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.line)));
    EXPECT_EQ(parse(Text(c.line)), c.expected);
  }
}

// A record, the number its line is labelled with, and the line the exporter writes.
template <typename Record>
struct LineWritten {
  int number;
  Record record;
  std::string_view line;
};

template <typename Record, std::size_t N, typename Render>
void expectLinesWritten(const Render& render, const LineWritten<Record> (&cases)[N]) {
  for (const LineWritten<Record>& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(render(c.number, c.record).view(), c.line);
  }
}

// 2000 records that `draw` makes within their columns, each with the number
// of its line, are written as lines of `lineSize(record)` bytes that read back
// to the same record.
template <typename Draw, typename Render, typename Parse, typename LineSize>
void expectRecordsComeBackUnchanged(std::uint32_t seed, const Draw& draw, const Render& render,
                                    const Parse& parse, const LineSize& lineSize) {
  std::mt19937 random(seed);
  for (int i = 0; i < 2000; ++i) {
    const auto [number, record] = draw(random, i);
    const Text line = render(number, record);
    SCOPED_TRACE(::testing::PrintToString(std::string(line.view())));
    EXPECT_EQ(line.size(), lineSize(record));
    EXPECT_EQ(parse(line), record);
  }
}

// A fixed line of a dtf file: its bytes, what they read as, their count, and
// whether the build passes it over as a comment line.
struct FixedLine {
  Text line;
  std::string_view readable;
  std::size_t size;
  bool commentLine = true;
};

template <std::size_t N>
void expectShiftJisOfTheirReadableForms(const FixedLine (&lines)[N]) {
  for (const FixedLine& fixed : lines) {
    SCOPED_TRACE(fixed.readable);
    EXPECT_EQ(fixed.line.size(), fixed.size);
    EXPECT_EQ(fixed.line.view(), shiftJisFromUtf8(fixed.readable));
    EXPECT_EQ(isCommentLine(fixed.line), fixed.commentLine);
  }
}

}  // namespace datacore::testing
