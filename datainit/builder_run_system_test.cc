// The builder's whole run on the POSIX host with each of its system calls failing.

#include <gtest/gtest.h>

#include <string>

#include "datainit/builder_run.h"
#include "testing/dat_bytes.h"
#include "testing/system_call_faults.h"

namespace datainit {
namespace {

using datacore::testing::cardRecord;
using datacore::testing::SystemFault;

TEST(BuilderOnTheSystem, EveryFailingSystemCallEndsTheRunWithItsNumber) {
  const datacore::testing::FolderFiles sources = {
      {"map.dtf", ";\r\n01 01 Alpha          10 \r\n"},
      {"group.dtf", "01 North          05 \r\n"},
      {"card.dtf", "; cards\r\n01  1    2    3      4 first\r\n02  5    0    0      0 second\r\n//\r\n"},
  };
  const std::string cards[] = {
      cardRecord({.type = 1, .p1 = 2, .p2 = 3, .p3 = 4, .message = "first"}),
      cardRecord({.type = 5, .message = "second"}),
  };
  // card.dat counts only the cards it holds: a header counting k, then cards 1 to k.
  const auto countsOnlyTheCardsItHolds = [&](const SystemFault& fault) {
    const auto found = fault.run.files.find("card.dat");
    if (found == fault.run.files.end() || found->second.size() < 80) return;
    const std::string& file = found->second;
    const std::size_t count = static_cast<std::uint8_t>(file[0]) | static_cast<std::uint8_t>(file[1]) << 8;
    SCOPED_TRACE(fault.call);
    ASSERT_LE(count, 2u);
    ASSERT_GE(file.size(), (count + 1) * 80);
    for (std::size_t card = 1; card <= count; ++card) EXPECT_EQ(file.substr(card * 80, 80), cards[card - 1]);
  };
  EXPECT_TRUE(datacore::testing::everySystemCallFailing(sources, runBuilder, countsOnlyTheCardsItHolds));
}

}  // namespace
}  // namespace datainit
