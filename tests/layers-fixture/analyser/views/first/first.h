#pragma once
#include "analyser/model/log.h"
#include "analyser/views/second/second.h"
