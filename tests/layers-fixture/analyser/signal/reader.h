#pragma once
#include "analyser/model/log.h"
