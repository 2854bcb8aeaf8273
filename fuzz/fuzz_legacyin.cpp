// Fuzzes the 2.x flat-file import through FILTERIMPORT of lib/legacyin.so.
#include "fuzz/fuzz_import.h"

LORE_IMPORT_FUZZ_TARGET("legacyin", ".2x")
