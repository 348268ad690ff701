#pragma once
#include <QWidget>
#include <SDL.h>
#include "core/dsp/good.h"
