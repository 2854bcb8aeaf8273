// What the import fuzz targets share: loading the engine and the filter for
// the whole run, failing loudly, and the checks of what an import left in
// its lorebank.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/qrx_listing.h"
#include "host/api/host_api.h"

namespace lore::fuzz {

[[noreturn]] inline void Fail(const char* target, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", target, what.c_str());
  std::abort();
}

// The filter frees the engine library after every conversion (and an object
// handler after every picture). libFuzzer reads the coverage counters of
// every instrumented library it has seen after each input, so a library
// that was unmapped in between would be read after its end. One more
// reference that is never dropped keeps each mapped for the whole run.
inline void KeepMapped(const char* target, const char* name) {
  const std::string path = host::LibraryPath(name);
  if (!dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) Fail(target, std::string("cannot load ") + path);
}

inline void Load(const char* target, host::HostEngine& engine, host::FilterLibrary& filter, const char* name) {
  std::string error;
  if (!engine.Load("loreengine", &error)) Fail(target, "engine: " + error);
  if (!filter.Load(name, &error)) Fail(target, "filter: " + error);
  KeepMapped(target, "loreengine");
}

// Every record and resource closed; every record's text a well-formed
// stream: tokens whole, spans, links and note bodies balanced.
inline void BankCheck(const char* target, host::HostEngine& engine, const host::Session& session) {
  if (!engine.OpenHandles(session).empty()) Fail(target, "a record or resource was left open");
  for (const host::RecordView& r : engine.Records(session)) {
    const QrxListingResult l = QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
    if (!l.problems.empty()) Fail(target, "record \"" + r.name + "\": " + l.problems.front());
  }
}

}  // namespace lore::fuzz
