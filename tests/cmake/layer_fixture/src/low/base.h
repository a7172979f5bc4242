#pragma once
#include <vector>
#include <sqlite3.h>
#include "high/top.h"
