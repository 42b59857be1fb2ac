#include "datainit/builder_run.h"

#include "datacore/run/console_dialogue.h"
#include "datainit/builder_steps.h"
#include "datainit/player_master.h"

namespace datainit {

void runBuilder() {
  if (!datacore::askConfirmation(datacore::builderBanner)) return;
  buildPlayerData();
  buildMapData();
  buildGroupData();
  buildMasterData();
  buildCardData();
  datacore::reportCompletion();
}

}  // namespace datainit
