// Fuzzes the Lexis/Nexis import, standard build, through FILTERIMPORT of
// lib/lexisin.so. Seed it with tests/lexis/downloads/.
#define LEXIS_FUZZ_FILTER "lexisin"
#include "fuzz/fuzz_lexisin_target.h"
