// A readable listing of a whole lorebank: title, counters, levels,
// definitions, resources by class, users and groups (credentials masked),
// and the records in order with their level, groups and text as a QRX
// listing. lorehost dump prints it; golden tests compare against it.
#pragma once

#include <string>

#include "host/api/host_api.h"

namespace lore::host {

struct ListingOptions {
  bool records = true;
  bool levels = true;
  bool definitions = true;
  bool resources = true;
  bool access = true;
  bool properties = true;     // title and counters
  size_t dataBytesShown = 48; // of resource data that is not QRX text
};

std::string BankListing(HostEngine& engine, const Session& session,
                        const ListingOptions& options = ListingOptions());

// Text with every byte outside printable ASCII, the quote and the backslash
// written as an escape.
std::string Escaped(const std::string& text);

}  // namespace lore::host
