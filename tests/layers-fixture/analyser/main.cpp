#include "analyser/shell/windows.h"
