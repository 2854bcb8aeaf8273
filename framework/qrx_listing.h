// A readable listing of a QRX stream, one item per line, for dumps and
// golden tests.
//
//   "text run"              text, quoted; \" \\ and \xHH for bytes >= 127
//   tab  para  line  page   control codes by name (code 11 ends a body
//   heading  index  ctrl 5  inside one: end-body; outside: page)
//   20/1 bold on            tokens: code/sub-code, name, decoded arguments
//   22/4 popup style 5 size 100x200 {
//     "body"                the lines of a note or popup body are indented
//   end-body
//   17/2 reserved [01 02]   reserved codes and undecodable data as hex
//   ! span 7 not ended      problems found, after the items
//
// The listing reads any byte string without reading out of bounds: tokens
// are consumed by their length, a token whose data does not fit the format
// is shown raw and counted as a problem, a truncated token ends the listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lore {

struct QrxListingResult {
  std::string text;                   // the listing, problem lines included
  std::vector<std::string> problems;  // the same problems, without "! "
  // Counts by kind.
  uint32_t unclosedBodies = 0;  // notes and popups without their code 11
  uint32_t unbalancedSpans = 0; // span ends without a begin, begins not ended
  uint32_t unbalancedLinks = 0; // link ends without a link, links not ended
  uint32_t malformedTokens = 0; // lengths that do not fit, truncated tokens
  bool ok() const { return problems.empty(); }
};

std::string QrxListing(const uint8_t* data, size_t size);
QrxListingResult QrxListingCheck(const uint8_t* data, size_t size);

}  // namespace lore
