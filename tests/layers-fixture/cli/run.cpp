// Breaks the command line's rule through a header: the views' shared file reaches the shell.
#include "analyser/views/shared.h"
#include "cli/tool.h"
#include "platform/ui.h"
