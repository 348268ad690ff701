#pragma once
// Keeps the rules: the command line on the analyser's ground.
#include "analyser/model/log.h"
