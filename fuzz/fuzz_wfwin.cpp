// Fuzzes the Word for Windows import through FILTERIMPORT of lib/wfwin.so.
#include "fuzz/fuzz_import.h"

LORE_IMPORT_FUZZ_TARGET("wfwin", ".doc")
