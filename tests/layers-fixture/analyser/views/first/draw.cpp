#include "analyser/views/first/first.h"
#include <QImage>
#include <cmath>
