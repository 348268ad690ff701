#include "analyser/model/log.h"
