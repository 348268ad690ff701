#pragma once
#include "analyser/views/second/second.h"
#include "analyser/model/log.h"
