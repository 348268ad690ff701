#include "platform/ui.h"
#include "analyser/model/state.h"
