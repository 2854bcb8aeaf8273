// The reader's group table with the group bodies registered: what the end-to-
// end tests of the group bodies import through, until the reader's own table
// names them.
#include "wordperfect/wp_group_format_reader.h"
#include "wordperfect/wp_reader.h"

namespace lore {

const WpGroupClass kWpGroupClasses[16] = {
    {WpGroupsBody}, {WpGroupsBody}, {WpGroupsBody}, {WpGroupsBody},
    {WpGroupsBody}, {WpGroupsBody}, {WpGroupsBody}, {WpGroupsBody},
    {WpGroupsBody}, {WpGroupsBody}, {WpGroupsBody}, {WpGroupsBody},
    {WpGroupsBody, true}, {WpGroupsBody, true}, {WpGroupsBody}, {WpGroupsBody},
};

uint32_t WpColumnAdvance(WpReader& r, uint32_t pos) { return WpTableLineEnd(r, pos); }

}  // namespace lore
