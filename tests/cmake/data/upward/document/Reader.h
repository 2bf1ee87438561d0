// Reads the background of the layer above.
#pragma once
#include <cstdint>
#include "document/Item.h"
#include "layout/Back.h"
