#pragma once
#include "analyser/shell/commands.h"
