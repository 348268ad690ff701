#pragma once
#include "platform/ui.h"
