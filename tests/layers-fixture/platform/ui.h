#pragma once
#include "core/dsp/good.h"
#include <QWidget>
#include <SDL.h>
