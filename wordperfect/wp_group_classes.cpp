#include "wordperfect/wp_reader.h"

namespace lore {

// The format groups 0xD0 to 0xDF. A group without a body is passed over by
// its length; the table codes 0xDC and 0xDD are read inside suppressed text
// while a table is open.
const WpGroupClass kWpGroupClasses[16] = {
    {},                // 0xD0 line and paragraph format
    {},                // 0xD1 colour and font
    {},                // 0xD2 box options, column and table definition
    {},                // 0xD3
    {},                // 0xD4 embedded codes
    {},                // 0xD5 headers and footers
    {},                // 0xD6 footnotes and endnotes
    {},                // 0xD7 marked text
    {},                // 0xD8 dates
    {},                // 0xD9 comments
    {},                // 0xDA boxes and pictures
    {},                // 0xDB styles
    {nullptr, true},   // 0xDC table cells, rows and end
    {nullptr, true},   // 0xDD table rows and end
    {},                // 0xDE
    {},                // 0xDF
};

}  // namespace lore
