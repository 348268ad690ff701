// Breaks the rule that nothing outside the command line includes it.
#include "cli/tool.h"
