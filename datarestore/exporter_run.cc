/*
 * Runs the export: one confirmation, three restore steps, one closing line.
 */
#include "datarestore/exporter_run.h"

#include "datarestore/restore_steps.h"
#include "run/console_dialogue.h"

namespace datarestore {

constexpr datacore::Segment here{0x3002};

// Without a yes it returns before any step starts, so no closing line appears.
void runExporterWith(datacore::Answer answer) {
  if (!datacore::askConfirmation(exporterBanner, answer)) return;
  restoreMapText();
  restoreGroupText();
  restoreCardText();
  datacore::reportCompletion(here.at(0x000D));
}

void runExporter() { runExporterWith(datacore::Answer::typed); }

}  // namespace datarestore
