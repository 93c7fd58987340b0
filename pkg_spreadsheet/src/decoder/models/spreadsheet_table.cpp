#include "spreadsheet_table.h"

// The table is a plain value type; its members are defined inline.
