#include "run/console_dialogue.h"

#include "datacore/short_string.h"
#include "run/console.h"

namespace datacore {

bool askConfirmation(const Banner& banner, Answer given) {
  TextFile& out = consoleOutput();
  TextFile& in = consoleInput();
  out.writeLine(banner.firstLine);
  out.writeLine(banner.secondLine);
  for (;;) {
    out.write(confirmationPrompt);
    const Text answer = given == Answer::givenYes ? Text(answerGivenYes) : in.readLine();
    out.writeLine(given == Answer::givenYes ? answerGivenYesEchoed : answerEcho);
    const std::uint8_t letter = answer.empty() ? 0 : upperCaseLetter(answer[0]);
    if (letter == 'Y') return true;
    if (letter == 'N') return false;
    if (in.readPastEnd()) return false;
  }
}

void announceStep(std::string_view progressLine, SourcePlace where) {
  consoleOutput().writeLine(progressLine, where);
}

void reportWriteError(SourcePlace where) { consoleOutput().writeLine(writeErrorLine, where); }

void reportCompletion(SourcePlace where) { consoleOutput().writeLine(closingLine, where); }

}  // namespace datacore
