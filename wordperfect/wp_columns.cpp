#include "wordperfect/wp_reader.h"

namespace lore {

// A line of a table cell ends. Without a table definition read there are no
// columns to move between, and the pass goes on behind the code.
uint32_t WpColumnAdvance(WpReader&, uint32_t) { return 1; }

}  // namespace lore
