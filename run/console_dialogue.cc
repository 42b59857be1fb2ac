/*
 * Asks the Y/N question and prints the tools' fixed lines on the shared console channels, handing
 * each write a location so that a failure can be told apart by place.
 */
#include "run/console_dialogue.h"

#include "datacore/short_string.h"
#include "run/console.h"

namespace datacore {

constexpr Segment here{0x1001};

bool askConfirmation(const Banner& banner, Answer given) {
  TextFile& out = consoleOutput();
  TextFile& in = consoleInput();
  out.writeLine(banner.firstLine, here.at(0x000B));
  out.writeLine(banner.secondLine, here.at(0x000C));
  for (;;) {
    out.write(confirmationPrompt, here.at(0x000E));
    const Text answer = given == Answer::givenYes ? Text(answerGivenYes) : in.readLine(here.at(0x000F));
    out.writeLine(given == Answer::givenYes ? answerGivenYesEchoed : answerEcho, here.at(0x0010));
    // An empty answer has no first byte to read; 0 matches neither letter, so the question is
    // asked again.
    const std::uint8_t letter = answer.empty() ? 0 : upperCaseLetter(answer[0]);
    if (letter == 'Y') return true;
    if (letter == 'N') return false;
    // Tested after the letter, so a last line "y" without a line end still counts as yes.
    if (in.readPastEnd()) return false;
  }
}

void announceStep(std::string_view progressLine, Location where) {
  consoleOutput().writeLine(progressLine, where);
}

void reportWriteError(Location where) { consoleOutput().writeLine(writeErrorLine, where); }

void reportCompletion(Location where) { consoleOutput().writeLine(closingLine, where); }

}  // namespace datacore
