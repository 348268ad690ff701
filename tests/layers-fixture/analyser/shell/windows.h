#pragma once
#include "analyser/model/state.h"
