#pragma once
#include "analyser/views/first/first.h"
