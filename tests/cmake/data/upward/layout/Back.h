// Reaches the viewer by a relative path.
#pragma once
#include "../viewer/View.h"
