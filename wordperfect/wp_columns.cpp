#include "wordperfect/wp_group_format_reader.h"
#include "wordperfect/wp_reader.h"

namespace lore {

// A line of a table cell ends: the table moves on to the next cell's line.
uint32_t WpColumnAdvance(WpReader& r, uint32_t pos) { return WpTableLineEnd(r, pos); }

}  // namespace lore
