#include "datainit/player_master.h"

#include "datacore/record_bytes.h"
#include "run/console_dialogue.h"
#include "run/record_file.h"
#include "run/run_failure.h"

namespace datainit {

using namespace datacore;

constexpr Segment here{0x2003};

// The fields are packed without padding, so copying the struct would not give this layout. A
// ShortString<N> field spans N + 1 bytes: textA fills 1 to 9, and textB starts at 10. The last
// byte, at 74, completes the 75.
std::array<std::uint8_t, playerRecordSize> encodePlayerRecord(const PlayerRecord& record) {
  std::array<std::uint8_t, playerRecordSize> bytes{};
  std::uint8_t* at = bytes.data();
  putU8(at + 0, record.byteA);
  record.textA.encodeTo(at + 1);
  record.textB.encodeTo(at + 10);
  putU16(at + 25, record.numberA);
  putU16(at + 27, record.numberB);
  putU16(at + 29, record.numberC);
  putI32(at + 31, record.longNumberA);
  putU16(at + 35, record.numberD);
  putU8(at + 37, record.byteB);
  record.dateTimeText.encodeTo(at + 38);
  std::copy(record.byteRowA.begin(), record.byteRowA.end(), at + 56);
  std::copy(record.byteRowB.begin(), record.byteRowB.end(), at + 65);
  putU8(at + 74, record.byteC);
  return bytes;
}

// Three 18-byte texts from offset 2 end at 55, and longNumberA fills 61 to 64, the end of the
// record.
std::array<std::uint8_t, masterRecordSize> encodeMasterRecord(const MasterRecord& record) {
  std::array<std::uint8_t, masterRecordSize> bytes{};
  std::uint8_t* at = bytes.data();
  putU16(at + 0, record.numberA);
  record.dateTimeTextA.encodeTo(at + 2);
  record.dateTimeTextB.encodeTo(at + 20);
  record.dateTimeTextC.encodeTo(at + 38);
  putU16(at + 56, record.numberB);
  putU16(at + 58, record.numberC);
  putU8(at + 60, record.byteA);
  putI32(at + 61, record.longNumberA);
  return bytes;
}

void buildPlayerData() {
  announceStep("player data initializing.", here.at(0x002E));
  const auto record = encodePlayerRecord(PlayerRecord{});
  RecordFile playerDat;
  playerDat.create("player.dat", playerRecordSize);
  if (takeIoResult() == io::ok) {
    for (int i = 0; i < playerCount; ++i) playerDat.writeRecord(record, here.at(0x0033));
  } else {
    reportWriteError(here.at(0x0035));
  }
  // After a failed create the file is not open: this close stops the run with 103.
  playerDat.close(here.at(0x0038));
}

void buildMasterData() {
  announceStep("master data initializing", here.at(0x003C));
  const auto record = encodeMasterRecord(MasterRecord{});
  RecordFile masterDat;
  masterDat.create("master.dat", masterRecordSize);
  if (takeIoResult() == io::ok) {
    masterDat.writeRecord(record, here.at(0x0041));
  } else {
    reportWriteError(here.at(0x0043));
  }
  masterDat.close(here.at(0x0045));
}

}  // namespace datainit
