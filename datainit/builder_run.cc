#include "datainit/builder_run.h"

#include "datacore/console_dialogue.h"
#include "datainit/player_master.h"

namespace datainit {

void runBuilder() {
  if (!datacore::askConfirmation(datacore::builderBanner)) return;
  buildPlayerData();
  buildMasterData();
  datacore::reportCompletion();
}

}  // namespace datainit
