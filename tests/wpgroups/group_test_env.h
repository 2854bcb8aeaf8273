// A small stand-in for the WordPerfect reader around the group bodies: it
// reads a document area from memory, dispatches the few codes the tests use,
// collects each record's stream (and each header or footer resource), and
// answers lorebank requests from a recorder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/filter_context.h"
#include "framework/qrx_listing.h"
#include "wordperfect/wp_group_dispatch.h"
#include "wordperfect/wp_group_format.h"
#include "wordperfect/wp_group_tables.h"

namespace lore::test {

using Bytes = std::vector<uint8_t>;

// Builds document bytes and runs them through the group bodies against an in-memory reader and
// resource bank. Run walks the bytes by calling Dispatch, which writes text itself and hands
// groups to WpGroupBodyRun; the bodies reach the shared state through the references TestEnv
// returns. Output gathers in one sink until Flush moves it to the current record or, in object
// mode, to the open resource. The bank answers from tables that a test can change before Run, and
// keeps a log. Results are read after Run, whose last step flushes the rest.
inline void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
inline Bytes Zeros(size_t n) { return Bytes(n, 0); }
// Bytes with little-endian words at given offsets.
inline Bytes Data(size_t size, std::initializer_list<std::pair<size_t, uint16_t>> words = {}) {
  Bytes b(size, 0);
  for (const auto& [at, v] : words) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  return b;
}

// A group: code, subfunction, length, data, length, subfunction, code.
inline Bytes Group(uint8_t code, uint8_t sub, const Bytes& data) {
  Bytes b = {code, sub};
  // The length counts the data and the 4 closing bytes but not the 4 opening ones, so a reader
  // adds 4 + length to the start. With 21 data bytes it is 25, and the whole group takes 29.
  const auto length = static_cast<uint16_t>(data.size() + 4);
  Put16(b, length);
  b.insert(b.end(), data.begin(), data.end());
  Put16(b, length);
  b.push_back(sub);
  b.push_back(code);
  return b;
}

// Lorebank answers and a log of what was asked.
class TestBank : public WpGroupBank {
 public:
  // Created resources start open and stay so until ResourceClose; those put in with Add are closed
  // from the start.
  struct Resource {
    uint16_t cls;
    std::string name;
    uint32_t id;
    bool open;
  };
  std::vector<Resource> resources;
  std::vector<std::string> log;
  // Keyed by kind, a colon and the name, just as FieldFind builds its key. A test erases an entry
  // to make that lookup fail.
  std::map<std::string, uint32_t> fields = {
      {"5:", 900}, {"6:", 901}, {"2:Comment", 902}, {"3:Redline", 903}};
  std::map<std::string, uint32_t> levels = {
      {"Heading 1", 101}, {"Heading 2", 102}, {"Heading 3", 103},
      {"Heading 4", 104}, {"Heading 5", 105}};
  std::map<std::string, uint32_t> charStyles;
  bool lockFails = false;
  // Goes up with each lock and down with each unlock, so a run that gives back what it took ends
  // at 0.
  int locks = 0;
  // Picture handling: the profile's answer and the handler's, per class.
  std::map<std::string, std::pair<std::string, std::string>> handlers;
  // Result per class name; a class without an entry loads with 0.
  std::map<std::string, int16_t> loadResult;
  std::vector<std::pair<std::string, Bytes>> loadedFiles;  // class, file bytes
  uint32_t nextId = 1;

  // The pointer leads into the vector, so it must not be used after Add or ResourceDelete, which
  // may move the elements.
  Resource* Find(uint16_t cls, const std::string& name) {
    for (Resource& r : resources)
      if (r.cls == cls && r.name == name) return &r;
    return nullptr;
  }
  Resource* ById(uint32_t id) {
    for (Resource& r : resources)
      if (r.id == id) return &r;
    return nullptr;
  }
  void Add(uint16_t cls, const std::string& name) {
    resources.push_back({cls, name, nextId++, false});
  }
  size_t OpenCount() const {
    size_t n = 0;
    for (const Resource& r : resources) n += r.open;
    return n;
  }

  // On a miss the caller's id is left as it was and only the -12 tells.
  int16_t ResourceFind(const char* name, uint16_t cls, uint32_t& id) override {
    Resource* r = Find(cls, name);
    if (!r) return -12;
    id = r->id;
    return 0;
  }
  // The request is logged even when it is refused. A name already taken in the same class gives
  // -126 and leaves both outputs alone.
  int16_t ResourceCreate(const char* name, uint16_t cls, uint16_t flag, uint32_t& id,
                         uint32_t& handle) override {
    log.push_back("create " + std::to_string(cls) + " " + name + " flag " +
                  std::to_string(flag));
    if (Find(cls, name)) return -126;
    Add(cls, name);
    resources.back().open = true;
    // Id and handle are the same number, which lets ResourceClose and Flush look a handle up with
    // ById.
    id = handle = resources.back().id;
    return 0;
  }
  // Closing twice fails with -12, as the second call finds the resource no longer open.
  int16_t ResourceClose(uint32_t handle) override {
    Resource* r = ById(handle);
    if (!r || !r->open) return -12;
    r->open = false;
    return 0;
  }
  int16_t ResourceDelete(uint32_t id) override {
    log.push_back("delete " + std::to_string(id));
    for (size_t i = 0; i < resources.size(); ++i)
      if (resources[i].id == id) {
        resources.erase(resources.begin() + static_cast<long>(i));
        return 0;
      }
    return -12;
  }
  int16_t FieldFind(const char* name, int16_t kind, uint32_t& id) override {
    auto it = fields.find(std::to_string(kind) + ":" + name);
    if (it == fields.end()) return -12;
    id = it->second;
    return 0;
  }
  int16_t LevelFind(const char* name, uint32_t& id) override {
    auto it = levels.find(name);
    if (it == levels.end()) return -12;
    id = it->second;
    return 0;
  }
  int16_t RecordLevelSet(const char* recordName, uint32_t levelId) override {
    log.push_back(std::string("level ") + recordName + " " + std::to_string(levelId));
    return 0;
  }
  bool WorkBufferLock() override {
    if (lockFails) return false;
    ++locks;
    return true;
  }
  void WorkBufferUnlock() override { --locks; }
  // A font is added under class 3 the first time it is asked for, so asking again for the same
  // name gives the same id.
  uint32_t FontId(const char* name) override {
    uint32_t id = 0;
    if (ResourceFind(name, 3, id) == 0) return id;
    Add(3, name);
    return resources.back().id;
  }
  uint32_t CharStyleId(const char* name) override {
    auto it = charStyles.find(name);
    return it == charStyles.end() ? 0 : it->second;
  }
  int16_t ObjectClassEnsure(const char* className, uint32_t& classResourceId,
                            uint16_t& number) override {
    Resource* r = Find(4, className);
    if (!r) {
      Add(4, className);
      // Fetched again after Add, because the new element may have moved the vector's storage.
      r = &resources.back();
    }
    classResourceId = r->id;
    // Derived from the id, so each class keeps one number: id 3 gives 0x8003.
    number = static_cast<uint16_t>(0x8000 + r->id);
    return 0;
  }
  void PictureHandlerGet(const char* className, bool bitmapFile, char* handler,
                         char* conversion, size_t size) override {
    log.push_back(std::string("handler ") + className + (bitmapFile ? " bitmap-file" : ""));
    // Both texts are emptied first, so a class without a handler comes back as two empty strings.
    // The buffers must hold at least one byte; longer answers are cut to size.
    handler[0] = conversion[0] = 0;
    auto it = handlers.find(className);
    if (it == handlers.end()) return;
    std::snprintf(handler, size, "%s", it->second.first.c_str());
    std::snprintf(conversion, size, "%s", it->second.second.c_str());
  }
  int16_t ObjectLoad(const char* handler, const char* conversion, uint32_t classResourceId,
                     uint32_t objectId, const char* fileName) override {
    Resource* cls = ById(classResourceId);
    const std::string className = cls ? cls->name : "?";
    log.push_back("load " + className + " " + handler + " " + conversion + " object " +
                  std::to_string(objectId));
    Bytes content;
    if (FILE* f = std::fopen(fileName, "rb")) {
      // An int, because EOF must stay distinct from the byte 0xFF.
      int c;
      while ((c = std::fgetc(f)) != EOF) content.push_back(static_cast<uint8_t>(c));
      std::fclose(f);
    }
    // The bytes are copied now, so a test can compare them even if the file is later removed. A
    // file that can't be opened is recorded with no bytes.
    loadedFiles.emplace_back(className, content);
    lastFile = fileName;
    auto it = loadResult.find(className);
    const int16_t result = it == loadResult.end() ? 0 : it->second;
    // A failed load takes its object away as well, which adds a delete line to the log right after
    // the load line.
    if (result != 0) ResourceDelete(objectId);
    return result;
  }
  std::string lastFile;
};

// A stream writer that collects bytes.
class CollectSink final : public StreamWriter {
 public:
  Bytes bytes;
  void StreamByteWrite(uint8_t b) override { bytes.push_back(b); }
  // Blocks are dropped, so only what is written byte by byte shows up in a listing.
  void StreamBlockWrite(const uint8_t*, uint16_t, uint16_t, uint16_t, uint16_t) override {}
};

// The reader stand-in. Codes it dispatches: 0x20-0x7F text, 0x0A hard
// return, 0x0D soft return, 0xC3/0xC4 bold on/off, 0xD0-0xDF groups; a byte
// of 0xE0-0xFD or 0xFF stops the pass; any other byte is consumed alone.
class TestEnv : public WpGroupEnv {
 public:
  explicit TestEnv(Bytes body) : body_(std::move(body)), source_(body_.data(), body_.size()),
                                  input_(source_) {
    // Box kind 0 is framed by thin lines, kind 2 shaded; the others bare.
    for (ParaFormat& b : boxes) b.border.lineColor = ColorValue{0, 0, 0, kColorGiven};
    for (uint16_t& w : boxes[0].border.widths) w = 21;
    boxes[0].border.shading = ColorValue{255, 255, 255, kColorGiven};
    boxes[2].border.shading = ColorValue{230, 230, 230, kColorGiven};
    ctx_.fullPass = 1;
    ctx_.textOn = 1;
    std::snprintf(ctx_.recordName, sizeof ctx_.recordName, "Record 1");
    // One record must exist from the start, because Flush appends to the last one.
    records.emplace_back();
  }

  // Runs the whole document area (with a step cap that a hang would hit).
  void Run(uint64_t stepCap = 1000000) {
    uint64_t pos = 0;
    // The end is the smaller of stopAt and the body size, so the default stopAt reads everything.
    const uint64_t end = stopAt < body_.size() ? stopAt : body_.size();
    while (pos < end && stepCap-- > 0) {
      const uint64_t next = Dispatch(pos);
      // A position that doesn't move also ends the run; otherwise the same byte would be read
      // until the cap.
      if (stopCode || next == pos) break;
      pos = next;
    }
    // Only a loop ended by the cap tests a count of 0 and wraps it round. With a cap of 2, two
    // steps leave 0, and the third test turns that into the largest value; reaching the end first
    // or breaking out never does.
    hitCap = stepCap == static_cast<uint64_t>(-1);
    Flush();
  }

  std::string Listing(size_t record) const {
    return QrxListing(records.at(record).data(), records.at(record).size());
  }
  std::string ResourceListing(const std::string& name) const {
    auto it = resourceText.find(name);
    if (it == resourceText.end()) return "<none>";
    return QrxListing(it->second.data(), it->second.size());
  }
  std::string All() const {
    std::string s;
    for (size_t i = 0; i < records.size(); ++i) s += "[" + std::to_string(i) + "]\n" + Listing(i);
    return s;
  }

  // WpGroupEnv.
  WpInput& Input() override { return input_; }
  // Handles the one code at pos and returns where reading goes on. The same position means no
  // progress: the data has ended or a stop code was met. Suppressed text is still walked over, so
  // positions stay right while nothing is written.
  uint64_t Dispatch(uint64_t pos) override {
    uint8_t code = 0;
    if (!input_.ByteAt(pos, code)) return pos;
    ++dispatches;
    if (code >= 0x20 && code < 0x80) {
      if (!suppress_) {
        textSeen_ = 1;
        sink_.StreamByteWrite(code);
      }
      return pos + 1;
    }
    if (code == 0x0A || code == 0x0D) {
      // In a table the line end belongs to the cell, and the table code decides where to read
      // next, which need not be the byte after it.
      if (tableMode_ && !suppress_) return WpTableCellLineEnd(*this, pos + 1);
      if (suppress_) return pos + 1;
      if (code == 0x0A) RecordStart();
      else sink_.StreamByteWrite(' ');
      return pos + 1;
    }
    if (code == 0xC3 || code == 0xC4) {
      if (!suppress_) {
        CharFormat f;
        f.attributes = code == 0xC3 ? kAttrBold : 0;
        CharBoldWrite(sink_, code == 0xC3 ? kAttrBold : 0, f);
      }
      // These codes take three bytes, and the other two must be passed over even when text is
      // suppressed, or they would be read as codes.
      return pos + 3;
    }
    if (code >= 0xD0 && code <= 0xDF) {
      uint8_t head[3];
      // A head cut short by the end of the data jumps to the end, so its remaining bytes aren't
      // taken for text.
      if (!input_.ReadAt(pos + 1, head, 3)) return body_.size();
      WpGroupCall call;
      call.code = code;
      call.sub = head[0];
      call.length = static_cast<uint16_t>(head[1] | head[2] << 8);
      call.start = pos;
      // Set before the body runs, so the walk goes on behind the group whatever the body reads. A
      // length of 23 at position 0 gives 27.
      call.next = pos + 4 + call.length;
      // The table groups are read inside suppressed text while a table is.
      const bool tableCode = code == 0xDC || code == 0xDD;
      // Row and cell codes must get through while a table suppresses text, or the skipping would
      // never see where a cell or row ends.
      if (!suppress_ || (tableCode && tableMode_)) WpGroupBodyRun(*this, call);
      return call.next;
    }
    if (code >= 0xE0 && code != 0xFE) {
      stopCode = code;
      // The position stays on the stop code, and stopCode tells Run and the bodies, through
      // Stopped, to give up.
      return pos;
    }
    return pos + 1;
  }
  bool Stopped() override { return stopCode != 0; }
  // Inside a header, footer or nested body a new record would tear the stream apart, so a
  // paragraph code 9 goes into the same stream instead. Both ways count in recordStarts.
  int16_t RecordStart() override {
    ++recordStarts;
    if (inHeaderFooter_ || ctx_.nestDepth) {
      // A zero byte has to go out ahead of the 9 while the flag is set, and clearing it keeps that
      // to once.
      if (ctx_.paraPending) {
        ctx_.paraPending = 0;
        sink_.StreamByteWrite(0);
      }
      sink_.StreamByteWrite(9);
      return 0;
    }
    // Flushed before the new record is added; the other way round the old record's bytes would
    // land in the new one.
    Flush();
    records.emplace_back();
    textSeen_ = 0;
    scratchPara_.tabCount = 0;
    return 0;
  }
  WpState& State() override { return state_; }
  CharFormat& ScratchChar() override { return scratchChar_; }
  ParaFormat& ScratchPara() override { return scratchPara_; }
  uint32_t& SuppressText() override { return suppress_; }
  uint8_t& TableMode() override { return tableMode_; }
  uint8_t& InHeaderFooter() override { return inHeaderFooter_; }
  uint8_t& TextSeen() override { return textSeen_; }
  int16_t& IndentLeft() override { return indentLeft_; }
  int16_t& IndentRight() override { return indentRight_; }
  uint8_t& TocTabPending() override { return tocTabPending_; }
  uint16_t& NoteNumber() override { return noteNumber_; }
  uint8_t& SizeFont() override { return sizeFont_; }
  WpFontTable& Fonts() override { return fonts; }
  uint32_t PictureTablePos() override { return pictureTablePos; }
  uint16_t PictureCount() override { return pictureCount; }
  WpGroupState& Groups() override { return groups_; }
  ParaFormat& BoxDefault(size_t kind) override { return boxes[kind]; }
  WpGroupBank& Bank() override { return bank; }
  FilterContext& Context() override { return ctx_; }
  StreamWriter& Stream() override { return sink_; }
  void OutputFlush() override { Flush(); }
  // The count is 16 bits wide, so it holds for up to 65535 bytes between two flushes.
  uint16_t OutputUsed() override { return static_cast<uint16_t>(sink_.bytes.size()); }
  void OutputDiscard() override { sink_.bytes.clear(); }
  void Message(const char* text) override { messages.emplace_back(text); }
  // Gives the time a test has set in now, so output with dates doesn't depend on the clock.
  void LocalTime(std::tm& out) override { out = now; }

  // The target is picked when this runs, not when the bytes were written, so output has to be
  // flushed before objectMode changes or it ends up on the wrong side. An unknown handle collects
  // under "?".
  void Flush() {
    if (ctx_.objectMode) {
      TestBank::Resource* r = bank.ById(ctx_.objectHandle);
      Bytes& to = resourceText[r ? r->name : "?"];
      to.insert(to.end(), sink_.bytes.begin(), sink_.bytes.end());
    } else {
      records.back().insert(records.back().end(), sink_.bytes.begin(), sink_.bytes.end());
    }
    sink_.bytes.clear();
  }

  TestBank bank;
  WpFontTable fonts;
  ParaFormat boxes[kWpBoxKinds];
  uint32_t pictureTablePos = 0;
  uint16_t pictureCount = 0;
  std::tm now{};
  std::vector<Bytes> records;
  std::map<std::string, Bytes> resourceText;
  std::vector<std::string> messages;
  uint16_t stopCode = 0;
  uint64_t dispatches = 0;
  uint64_t stopAt = UINT64_MAX;  // the document area ends here
  int recordStarts = 0;
  bool hitCap = false;

  FilterContext ctx_;
  WpState state_;
  CharFormat scratchChar_;
  ParaFormat scratchPara_;
  uint32_t suppress_ = 0;
  uint8_t tableMode_ = 0;
  uint8_t inHeaderFooter_ = 0;
  uint8_t textSeen_ = 0;
  int16_t indentLeft_ = 0;
  int16_t indentRight_ = 0;
  uint8_t tocTabPending_ = 0;
  uint16_t noteNumber_ = 0;
  uint8_t sizeFont_ = 0;

 private:
  // These three must keep their order: members are set up as declared, source_ points into the
  // bytes of body_, and input_ reads from source_. Changing the size of body_ later would leave
  // that pointer stale.
  Bytes body_;
  WpMemorySource source_;
  WpInput input_;
  WpGroupState groups_;
  CollectSink sink_;
};

}  // namespace lore::test
