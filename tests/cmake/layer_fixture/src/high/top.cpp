#include "high/top.h"
#include <sqlite3.h>
#include "missing/nowhere.h"
