/*
 * Asks first, so a refusal returns before a build step has begun, then runs the five steps in a
 * fixed order that decides which outputs a stopped run leaves complete.
 */
#include "datainit/builder_run.h"

#include "datainit/builder_steps.h"
#include "datainit/player_master.h"
#include "run/console_dialogue.h"

namespace datainit {

constexpr datacore::Segment here{0x2002};

void runBuilderWith(datacore::Answer answer) {
  if (!datacore::askConfirmation(builderBanner, answer)) return;
  buildPlayerData();
  buildMapData();
  buildGroupData();
  buildMasterData();
  buildCardData();
  datacore::reportCompletion(here.at(0x0010));
}

void runBuilder() { runBuilderWith(datacore::Answer::typed); }

}  // namespace datainit
