// Compiled with only what datatools::datacore gives its users, this must fail:
// the tools' run machinery is no header of the library.
#include "run/run.h"
