#include "datarestore/exporter_run.h"

#include "datarestore/restore_steps.h"
#include "run/console_dialogue.h"

namespace datarestore {

void runExporterWith(datacore::Answer answer) {
  if (!datacore::askConfirmation(exporterBanner, answer)) return;
  restoreMapText();
  restoreGroupText();
  restoreCardText();
  datacore::reportCompletion();
}

void runExporter() { runExporterWith(datacore::Answer::typed); }

}  // namespace datarestore
