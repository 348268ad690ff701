#include <QImage>
#include <cmath>
#include "analyser/views/first/first.h"
