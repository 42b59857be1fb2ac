#include "datarestore/exporter_run.h"

#include "datacore/run/console_dialogue.h"
#include "datarestore/restore_steps.h"

namespace datarestore {

void runExporter() {
  if (!datacore::askConfirmation(datacore::exporterBanner)) return;
  restoreMapText();
  restoreGroupText();
  restoreCardText();
  datacore::reportCompletion();
}

}  // namespace datarestore
