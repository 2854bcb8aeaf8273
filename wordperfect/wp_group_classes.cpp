#include "wordperfect/wp_group_format_reader.h"
#include "wordperfect/wp_reader.h"

namespace lore {

// The format groups 0xD0 to 0xDF all go to the group bodies, which pass over
// the subfunctions they do not know. The table codes 0xDC and 0xDD are read
// inside suppressed text while a table is open.
const WpGroupClass kWpGroupClasses[16] = {
    {WpGroupsBody},        // 0xD0 line and paragraph format
    {WpGroupsBody},        // 0xD1 colour and font
    {WpGroupsBody},        // 0xD2 box options, column and table definition
    {WpGroupsBody},        // 0xD3
    {WpGroupsBody},        // 0xD4 embedded codes
    {WpGroupsBody},        // 0xD5 headers and footers
    {WpGroupsBody},        // 0xD6 footnotes and endnotes
    {WpGroupsBody},        // 0xD7 marked text
    {WpGroupsBody},        // 0xD8 dates
    {WpGroupsBody},        // 0xD9 comments
    {WpGroupsBody},        // 0xDA boxes and pictures
    {WpGroupsBody},        // 0xDB styles
    {WpGroupsBody, true},  // 0xDC table cells, rows and end
    {WpGroupsBody, true},  // 0xDD table rows and end
    {WpGroupsBody},        // 0xDE
    {WpGroupsBody},        // 0xDF
};

}  // namespace lore
