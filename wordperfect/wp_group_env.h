// The environment of the WordPerfect code groups 0xD0 to 0xDF: what their
// bodies need from the lorebank and from the reader, the call that describes
// one group, and the helpers every group family shares.
//
// A group spans the code byte, the subfunction, a 16-bit length, the data and
// a closing length, subfunction and code; the length counts everything after
// itself. A body reads its data through the reader's bounded input and writes
// through the stream of the running call; it never trusts a position or a
// length from the file.
#pragma once


#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "framework/filter_context.h"
#include "framework/format_records.h"
#include "framework/stream_writer.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_input.h"
#include "wordperfect/wp_state.h"

namespace lore {

// ---- What the bodies need from the lorebank ---------------------------------

// The lorebank services of the group bodies. WpEngineBank
// (wp_group_format_bank.h) serves them through the engine; tests use
// recorders. Statuses are the engine's: 0 success.
class WpGroupBank {
 public:
  virtual ~WpGroupBank() = default;
  virtual int16_t ResourceFind(const char* name, uint16_t cls, uint32_t& id) = 0;
  virtual int16_t ResourceCreate(const char* name, uint16_t cls, uint16_t flag, uint32_t& id,
                                 uint32_t& handle) = 0;
  virtual int16_t ResourceClose(uint32_t handle) = 0;
  virtual int16_t ResourceDelete(uint32_t id) = 0;
  virtual int16_t FieldFind(const char* name, int16_t kind, uint32_t& id) = 0;
  virtual int16_t LevelFind(const char* name, uint32_t& id) = 0;
  virtual int16_t RecordLevelSet(const char* recordName, uint32_t levelId) = 0;
  // The engine's work buffer around a note; false when it cannot be locked.
  virtual bool WorkBufferLock() = 0;
  virtual void WorkBufferUnlock() = 0;
  // The class-3 font resource of a name (found or made in the full pass), 0
  // when there is none.
  virtual uint32_t FontId(const char* name) = 0;
  // The class-18 character style of a name, 0 in the text pass or when none.
  virtual uint32_t CharStyleId(const char* name) = 0;
  // The object class of a name, found or made: 0, or a failure.
  virtual int16_t ObjectClassEnsure(const char* className, uint32_t& classResourceId,
                                    uint16_t& number) = 0;
  // The handler and conversion named by the profile for a picture: both
  // empty when the profile names none.
  virtual void PictureHandlerGet(const char* className, bool bitmapFile, char* handler,
                                 char* conversion, size_t size) = 0;
  // Loads a file into an existing object (deleting it on failure): 0 loaded.
  virtual int16_t ObjectLoad(const char* handler, const char* conversion, uint32_t classResourceId,
                             uint32_t objectId, const char* fileName) = 0;
};

// ---- What the bodies need from the reader -----------------------------------

// The reader side of the group bodies: the document, the code dispatch, the
// record start and the reader state that single-byte codes and groups share.
class WpGroupEnv {
 public:
  virtual ~WpGroupEnv() = default;

  virtual WpInput& Input() = 0;
  // Dispatches the code at pos and returns the position where reading goes
  // on; pos itself when the code consumed nothing (the pass stops).
  virtual uint64_t Dispatch(uint64_t pos) = 0;
  // The stop code is set: the pass ends.
  virtual bool Stopped() = 0;
  // Ends the record (inside a header, footer or note: a paragraph end).
  virtual int16_t RecordStart() = 0;

  virtual WpState& State() = 0;
  virtual CharFormat& ScratchChar() = 0;
  virtual ParaFormat& ScratchPara() = 0;
  virtual uint32_t& SuppressText() = 0;
  virtual uint8_t& TableMode() = 0;
  virtual uint8_t& InHeaderFooter() = 0;
  virtual uint8_t& TextSeen() = 0;
  virtual int16_t& IndentLeft() = 0;
  virtual int16_t& IndentRight() = 0;
  virtual uint8_t& TocTabPending() = 0;
  virtual uint16_t& NoteNumber() = 0;
  virtual uint8_t& SizeFont() = 0;
  virtual WpFontTable& Fonts() = 0;
  virtual uint32_t PictureTablePos() = 0;
  virtual uint16_t PictureCount() = 0;
  virtual WpGroupState& Groups() = 0;
  // Border, spacing and shading of box kind 0 to 4 (the box options change
  // them).
  virtual ParaFormat& BoxDefault(size_t kind) = 0;
  virtual WpGroupBank& Bank() = 0;
  virtual FilterContext& Context() = 0;

  // Output of the running call.
  virtual StreamWriter& Stream() = 0;
  virtual void OutputFlush() = 0;
  virtual uint16_t OutputUsed() = 0;
  // Drops what the buffer holds.
  virtual void OutputDiscard() = 0;
  virtual void Message(const char* text) = 0;
  // The conversion's local time (for date codes).
  virtual void LocalTime(std::tm& out) = 0;

  // Dispatches the codes of [from, to) one after another (WpEmbeddedRun).
  // The base runs Dispatch in a loop with a nesting cap and a step budget; a
  // reader with a range runner of its own may serve it instead.
  using EmbedHook = void (*)(WpGroupEnv& env, void* data);
  virtual void RunRange(uint64_t from, uint64_t to, EmbedHook after, void* data);
};

// ---- One group -------------------------------------------------------------

struct WpGroupCall {
  uint8_t code = 0;
  uint8_t sub = 0;
  uint16_t length = 0;  // the group's length word
  uint64_t start = 0;   // position of the code byte
  // Where the pass goes on; start + 4 + length unless a body moves it.
  uint64_t next = 0;

  uint64_t DataPos() const { return start + 4; }
  // End of the data: where the closing length word begins.
  uint64_t DataEnd() const { return start + (length >= 4 ? length : 4u); }
};

constexpr uint32_t kWpGroupFrame = 4;  // code, subfunction, length word

// ---- Helpers shared by the group families -----------------------------------

// WordPerfect units (1/1200 inch) to twips, truncated toward zero.
constexpr int32_t WpUnitsToTwips32(int32_t units) { return units * 6 / 5; }
// Into the 16-bit fields of the formats, clamped.
uint16_t WpTwipsU16(int32_t twips);
int16_t WpTwipsS16(int32_t twips);
// Grey of a shading percentage: 255 - percent x 2.55, the percentage held at
// 100.
uint8_t WpShadeFromPercent(uint32_t percent);
// Point size of a font number: the font table's, 12 when it has none.
uint16_t WpFontPointsGet(WpGroupEnv& env, uint8_t fontNumber);

// Dispatches the codes of an embedded text [from, to) one after another. The
// run ends at `to`, at the end of the file, when the stop code is set or when
// a code consumes nothing; a run nested deeper than kWpEmbedDepthMax is passed
// over. `after` (may be null) runs after each code. Goes through
// env.RunRange.
using WpEmbedHook = WpGroupEnv::EmbedHook;
void WpEmbeddedRun(WpGroupEnv& env, uint64_t from, uint64_t to, WpEmbedHook after = nullptr,
                   void* data = nullptr);

// Text through the stream (bytes below 32 never go out as text).
void WpTextWrite(WpGroupEnv& env, const char* text);

}  // namespace lore
