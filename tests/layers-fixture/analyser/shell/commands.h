#pragma once
#include "analyser/signal/reader.h"
