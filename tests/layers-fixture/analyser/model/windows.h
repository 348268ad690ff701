#pragma once
#include "analyser/model/state.h"
#include "analyser/views/first/first.h"
