/*
 * Turns an open lorebank into plain text, reading it through the HostEngine passed in. BankListing
 * fetches levels and definitions whatever the options say, because the records section needs them
 * to turn level and group numbers into names. It then appends the enabled sections in a fixed
 * order. Names and short texts go through Escaped so that each stays on one line, QRX streams
 * through Qrx and Indented, and other resource bytes through Hex.
 */
#include "host/api/bank_listing.h"

#include <cstdio>
#include <map>

#include "framework/qrx_listing.h"

namespace lore::host {
namespace {

// Resource classes whose data is a QRX stream (document information,
// headers and footers).
bool HoldsQrx(uint16_t resourceClass) { return resourceClass == 2 || resourceClass == 5; }

// An unlisted class below 0x8000 gives an empty string, so its heading is just the number, as in
// "class 6 ". All classes from 0x8000 up share one label.
const char* ClassName(uint16_t c) {
  switch (c) {
    case 2: return "document information";
    case 3: return "fonts";
    case 4: return "object classes";
    case 5: return "headers and footers";
    case 16: return "level styles";
    case 17: return "paragraph styles";
    case 18: return "character styles";
    case 19: return "link styles";
    case 20: return "field styles";
    case 21: return "highlighter styles";
    case 32: return "lorebank references";
    case 33: return "jump destinations";
    case 34: return "bookmarks";
    default: return c >= 0x8000 ? "objects" : "";
  }
}

// An unknown kind gives a text and not null, because the result goes straight to a %s in
// BankListing.
const char* KindName(int16_t kind) {
  switch (kind) {
    case kKindGroup: return "group";
    case kKindField: return "field";
    case kKindHighlighter: return "highlighter";
    case kKindNote: return "note";
    case kKindPopup: return "popup";
    case kKindJump: return "jump destination";
    case kKindBookmark: return "bookmark";
    default: return "kind?";
  }
}

// Ends each output line with a newline even when the text has no final one: "a\nb" and "a\nb\n"
// both give two lines. An empty line in the middle still gets the indent, and empty text adds
// nothing.
void Indented(std::string& out, const std::string& text, const char* indent) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out += indent;
    out.append(text, start, end - start);
    out += '\n';
    start = end + 1;
  }
}

// Prints at most `shown` bytes, then marks that more follow: with shown = 2 the bytes 01 AB FF
// give "01 ab ...". The size in the resource's heading line tells how many there are.
std::string Hex(const std::string& data, size_t shown) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < data.size() && i < shown; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(data[i]));
    if (i > 0) out += ' ';
    out += buf;
  }
  if (data.size() > shown) out += " ...";
  return out;
}

std::string Qrx(const std::string& bytes) {
  return QrxListing(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

// Works byte by byte, so a multi-byte character becomes one escape per byte and a newline becomes
// \x0A.
std::string Escaped(const std::string& text) {
  std::string out;
  char buf[8];
  for (char ch : text) {
    // Where char is signed, a byte such as 0xE9 would be negative: it would print sign-extended
    // and be cut off by the small buffer.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string BankListing(HostEngine& engine, const Session& session,
                        const ListingOptions& options) {
  std::string out;
  char line[128];
  // Level 0 is entered beforehand so that a record at that level finds a name even if the engine
  // lists no such level. An engine entry with id 0 would replace it.
  std::map<uint32_t, std::string> levelNames{{0, kNormalLevelName}};
  std::map<uint32_t, std::string> groupNames;
  std::vector<LevelView> levels = engine.Levels(session);
  for (const LevelView& l : levels) levelNames[l.id] = l.name;
  std::vector<DefinitionView> definitions = engine.Definitions(session);
  for (const DefinitionView& d : definitions) {
    // Only groups are kept, so a record that names an id of another kind is listed with "?".
    if (d.kind == kKindGroup) groupNames[d.id] = d.name;
  }

  // Names and texts are appended whole: escaped, a 127-character name may
  // take four times its length.
  if (options.properties) {
    out += "title \"" + Escaped(engine.Title(session)) + "\"\n";
    for (const CounterView& c : engine.Counters(session)) {
      std::snprintf(line, sizeof line, "counter %u = %u\n", c.number, c.value);
      out += line;
    }
  }
  if (options.levels) {
    out += "levels\n";
    out += "  0 \"Normal Level\"\n";
    for (const LevelView& l : levels) {
      std::snprintf(line, sizeof line, "  %u ", l.id);
      out += line;
      out += "\"" + Escaped(l.name) + "\"\n";
    }
  }
  if (options.definitions) {
    out += "definitions\n";
    for (const DefinitionView& d : definitions) {
      std::snprintf(line, sizeof line, "  %u %s ", d.id, KindName(d.kind));
      out += line;
      out += "\"" + Escaped(d.name) + "\"";
      std::snprintf(line, sizeof line, " %u %u ", d.attribute1, d.attribute2);
      out += line;
      out += "\"" + Escaped(d.text) + "\"\n";
    }
  }
  if (options.resources) {
    out += "resources\n";
    std::vector<ResourceView> resources = engine.Resources(session);
    // Holds pointers into `resources`, which must not change while this map is in use. The map
    // sorts by class number; within a class the engine's order stays.
    std::map<uint16_t, std::vector<const ResourceView*>> byClass;
    for (const ResourceView& r : resources) byClass[r.resourceClass].push_back(&r);
    for (const auto& entry : byClass) {
      std::snprintf(line, sizeof line, "  class %u %s\n", entry.first, ClassName(entry.first));
      out += line;
      for (const ResourceView* r : entry.second) {
        std::snprintf(line, sizeof line, "    %u ", r->id);
        out += line;
        out += "\"" + Escaped(r->name) + "\"";
        std::snprintf(line, sizeof line, " flag %u, %zu bytes\n", r->flag, r->data.size());
        out += line;
        if (r->data.empty()) continue;
        if (HoldsQrx(r->resourceClass)) {
          Indented(out, Qrx(r->data), "      ");
        } else {
          out += "      " + Hex(r->data, options.dataBytesShown) + "\n";
        }
      }
    }
  }
  if (options.access) {
    std::vector<AccessView> access;
    engine.api().Access(session.host, access);
    // The heading depends on there being entries, unlike levels, definitions, resources and
    // records, which print theirs even when empty.
    if (!access.empty()) out += "access\n";
    for (const AccessView& a : access) {
      out += a.group ? "  group " : "  user ";
      out += "\"" + Escaped(a.name) + "\"";
      std::snprintf(line, sizeof line, " rights 0x%08X%s", a.rights,
                    a.hasCredential ? " credential (hidden)" : "");
      out += line;
      for (const std::string& g : a.memberOf) out += " in \"" + Escaped(g) + "\"";
      out += "\n";
    }
  }
  if (options.records) {
    out += "records\n";
    for (const RecordView& r : engine.Records(session)) {
      // A level number without an entry does not drop the record: it is listed as, for example,
      // level 7 "?".
      auto level = levelNames.find(r.level);
      out += "  \"" + Escaped(r.name) + "\"";
      std::snprintf(line, sizeof line, " level %u ", r.level);
      out += line;
      out += "\"" + (level != levelNames.end() ? Escaped(level->second) : std::string("?")) +
             "\"";
      for (uint32_t g : r.groups) {
        auto name = groupNames.find(g);
        out += " group \"" + Escaped(name != groupNames.end() ? name->second : "?") + "\"";
      }
      out += "\n";
      // The text is the decoded QRX listing, indented two columns deeper than the record's own
      // line.
      if (!r.text.empty()) Indented(out, Qrx(r.text), "    ");
    }
  }
  return out;
}

}  // namespace lore::host
