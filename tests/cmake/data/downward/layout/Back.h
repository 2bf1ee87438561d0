// Includes its own folder, a lower one by both spellings, and system headers.
#pragma once
#include <windows.h>
#include <vector>
#include "Paint.h"
#include "document/Item.h"
#include "../document/Item.h"
