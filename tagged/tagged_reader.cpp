/*
 * Holds the one Reader object that the parsing code shares, with the few operations that keep its
 * parts consistent. A pass starts with TaggedReaderReset, files are attached to the scanner
 * separately, and text then goes to the output buffer only while the context's textOn is set.
 */
#include "tagged/tagged_reader.h"

#include <cstring>

#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/output_buffer.h"

namespace lore {

TaggedReader Reader;

void TaggedReaderReset() {
  Reader.state = TaggedReaderState();
  Reader.errorFlag = false;
  Reader.recordCounter = 0;
  Reader.progressStep = 1;
  Reader.documentResult = 3;
  Reader.cancelled = false;
  Reader.engineFailed = false;
  Reader.recordOpen = false;
  Reader.hfResourceOpen = false;
  Reader.linkOpen = false;
  Reader.openFieldCount = 0;
  for (BodyLevel& b : Reader.bodies) b = BodyLevel();
  Reader.bodySnapshot = BodySnapshot();
  Reader.refusedBodies = 0;
  Reader.textResume = false;
  Reader.charFormat = CharFormat();
  Reader.togglePresence = 0;
  Reader.paraFormat = ParaFormat();
  Reader.commentScanValid = false;
  ConversionStatus = 0;
}

void ReaderFileAttach(BufferedFile* file, uint32_t size) {
  Reader.scanner.Attach(file, size);
  // The remembered range is made of offsets into the previous file and says nothing about this
  // one.
  Reader.commentScanValid = false;
}

void ReaderLineEnd() {
  ++Reader.state.lineNumber;
  // The cursor must already be past the line end, since its position becomes the start of the new
  // line.
  Reader.state.lineStart = Reader.scanner.Position();
}

bool ReaderStopped() { return ConversionStatus != 0 || Reader.cancelled || Reader.engineFailed; }

void ReaderEngineFailed(int16_t status) {
  Reader.engineFailed = true;
  // A status of 0 is replaced so that ConversionStatus cannot read as success.
  ConversionStatus = status != 0 ? status : kShortWriteStatus;
}

bool& LinkOpenHere() {
  const int16_t depth = CurrentContext ? CurrentContext->nestDepth : 0;
  if (depth <= 0) return Reader.linkOpen;
  // Depth 1 uses bodies[0]; depths beyond the limit share the last entry, which keeps the index
  // inside the array.
  return Reader.bodies[(depth > kBodyDepthLimit ? kBodyDepthLimit : depth) - 1].linkOpen;
}

void TextByteAppend(uint8_t b) {
  if (CurrentContext != nullptr && CurrentContext->textOn) OutputByteWrite(b);
}

void TextAppend(const char* text) {
  if (CurrentContext == nullptr || !CurrentContext->textOn) return;
  (void)OutputWrite(text, static_cast<uint16_t>(std::strlen(text)));
}

}  // namespace lore
