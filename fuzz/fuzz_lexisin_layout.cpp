// Fuzzes the Lexis/Nexis import, keep-layout build, through FILTERIMPORT of
// lib/lexisin_layout.so. Seed it with tests/lexis/downloads/.
#define LEXIS_FUZZ_FILTER "lexisin_layout"
#include "fuzz/fuzz_lexisin_target.h"
