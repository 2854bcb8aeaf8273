#include "tagged/tag_writer_export.h"

#include <cstdio>
#include <cstring>

#include "engine/requests.h"
#include "export/export_shell.h"
#include "framework/buffered_file.h"
#include "framework/builders_common.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "tagged/tag_writer_callbacks.h"
#include "tagged/tag_writer_output.h"
#include "tagged/tag_writer_seen.h"
#include "tagged/tag_writer_state.h"
#include "tagged/tag_writer_tokens.h"

namespace lore {

namespace {

constexpr uint16_t kDefinitionOpenMode = kFileModeReadWrite | kFileModeCreate;
constexpr uint16_t kRecordOpenPlain = 0;
constexpr uint16_t kRecordClosePlain = 0;
constexpr uint16_t kResourceRead = 0;
constexpr char kRecordSeparator[] = "\r\n";
// The class of the "Header" and "Footer" resources.
constexpr uint16_t kClassRunningText = 5;

// The main file's buffer: the file layer writes it out when the shell
// closes the file, after this writer has returned.
uint8_t MainFileBuffer[kMainFileBufferSize];

// The state of one export call, on the stack of TaggedDocumentExport; the
// shared writer state points into it while the call runs.
struct TaggedExport {
  BufferedFile definitionFile;
  SeenIdSet seen;
  ResourceNameCache names;
  TagWriterState state;
  TagTokenWriter writer;

  TaggedExport() { FileNew(&definitionFile); }
  ~TaggedExport() {
    seen.Free();
    FileClose(&definitionFile, 0);
    CurrentTagWriter = nullptr;
  }
};

// The base name of the output without its directory and extension.
void OutputBaseName(const char* path, char (&out)[kFilePathSize]) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  std::strncpy(out, name, sizeof out - 1);
  out[sizeof out - 1] = '\0';
  char* dot = std::strrchr(out, '.');
  if (dot && dot != out) *dot = '\0';
}

// "<HE>", the header's text as codes, "</HE>" CR LF; the same for the
// footer. Nothing when there is no such resource or it cannot be opened.
void RunningTextWrite(TaggedExport& run, const char* name, const char* open,
                      const char* close) {
  uint32_t id = 0;
  if (ResourceFind(CurrentContext->lorebankHandle, name, kClassRunningText, &id) != 0) return;
  uint32_t handle = 0;
  if (ResourceOpen(CurrentContext->lorebankHandle, id, kResourceRead, nullptr, &handle) != 0) {
    if (handle != 0) ResourceClose(handle);
    return;
  }
  TagText(DocumentFile, open);
  run.writer.TextConvert(handle);
  TagText(DocumentFile, close);
  ResourceClose(handle);
}

// Opens the definition file (refused when it exists), writes the main
// file's first line, the level lines, the header and the footer.
bool WriterInit(TaggedExport& run) {
  FilterContext& context = *CurrentContext;
  char definitionPath[kFilePathSize];
  if (!PathExtensionReplace(context.path, kDefinitionExtension, definitionPath,
                            sizeof definitionPath) ||
      FileOpen(&run.definitionFile, kDefinitionOpenMode, definitionPath) != 0)
    return false;

  run.state.mainFile = DocumentFile;
  run.state.definitionFile = &run.definitionFile;
  run.state.seen = &run.seen;
  run.state.names = &run.names;
  CurrentTagWriter = &run.state;
  ConversionStatus = 0;
  FileBufferSet(DocumentFile, MainFileBuffer, sizeof MainFileBuffer);

  char base[kFilePathSize];
  OutputBaseName(context.path, base);
  char includeName[kFilePathSize + 8];
  std::snprintf(includeName, sizeof includeName, "%s.%s", base, kDefinitionExtension);
  TagText(DocumentFile, "<DI:");
  QuotedNameWrite(includeName, DocumentFile);
  TagText(DocumentFile, ">\r\n");

  LevelNamesWrite();
  LevelStylesWrite();
  RunningTextWrite(run, "Header", "<HE>", "</HE>\r\n");
  RunningTextWrite(run, "Footer", "<FO>", "</FO>\r\n");
  return true;
}

// The record code: "<RD>" without a level or without a readable level
// name, else "<RD:" and the name.
void RecordCodeWrite(uint32_t levelId) {
  if (levelId == 0) {
    TagText(DocumentFile, "<RD>");
    return;
  }
  char name[kTagNameSize] = {};
  if (LevelNameGet(CurrentContext->lorebankHandle, levelId, name) != 0) {
    MessageReport("Level not found.");
    TagText(DocumentFile, "<RD>");
    return;
  }
  name[sizeof name - 1] = '\0';
  TagText(DocumentFile, "<RD:");
  QuotedNameWrite(name, DocumentFile);
  TagText(DocumentFile, ">");
}

enum class RecordOutcome { kWritten, kSkipped, kFailed };

RecordOutcome RecordExport(TaggedExport& run, uint32_t index, bool last) {
  FilterContext& context = *CurrentContext;
  if (RecordListNameGet(context.listHandle, index, context.recordName) != 0)
    return RecordOutcome::kSkipped;
  uint32_t levelId = 0;
  if (RecordLevelGet(context.lorebankHandle, context.recordName, &levelId) != 0)
    return RecordOutcome::kSkipped;
  if (RecordOpen(context.lorebankHandle, context.recordName, kRecordOpenPlain, nullptr, nullptr,
                 &context.recordHandle) != 0) {
    if (context.recordHandle != 0) RecordClose(context.recordHandle, kRecordClosePlain);
    context.recordHandle = 0;
    return RecordOutcome::kSkipped;
  }
  RecordCodeWrite(levelId);
  RecordGroupEnum(context.listHandle, index, GROUPS, 0);
  run.writer.TextConvert(0);
  if (ConversionStatus == 0 && !last) TagText(DocumentFile, kRecordSeparator);
  const int16_t closed = RecordClose(context.recordHandle, kRecordClosePlain);
  context.recordHandle = 0;
  if (ConversionStatus != 0 || closed != 0) return RecordOutcome::kFailed;
  return RecordOutcome::kWritten;
}

}  // namespace

int16_t TaggedDocumentExport() {
  FilterContext* context = CurrentContext;
  if (!context || !DocumentFile) return 0;
  TaggedExport run;
  // The token decoders read through the shell's reader from the header and
  // the footer on.
  ExportReaderAttach(&run.writer);
  if (!WriterInit(run)) {
    ExportReaderAttach(nullptr);
    return kExportOutputRefused;
  }

  const uint64_t first = context->firstRecord;
  const uint64_t count = context->recordCount;
  bool cancelled = false;
  bool failed = false;
  for (uint64_t done = 0; done < count && !cancelled && !failed; ++done) {
    const uint64_t index = first + done;
    if (index > UINT32_MAX) break;
    if (context->progressProc &&
        context->progressProc(context->callbackData,
                              static_cast<int16_t>(static_cast<uint32_t>(done * 100 / count)),
                              static_cast<uint32_t>(done)) != 0) {
      cancelled = true;
      break;
    }
    // A short write of the header, the footer or a separator ends the
    // export as one inside a record does; so does a record that cannot be
    // closed.
    failed = ConversionStatus != 0 ||
             RecordExport(run, static_cast<uint32_t>(index), done + 1 == count) ==
                 RecordOutcome::kFailed;
  }
  if (!cancelled && !failed) {
    if (context->progressProc)
      context->progressProc(context->callbackData, 100, static_cast<uint32_t>(count - 1));
    DocumentInfoWrite();
  }
  ExportReaderAttach(nullptr);
  if (FileClose(&run.definitionFile, 0) != 0) failed = true;
  if (ConversionStatus != 0) failed = true;
  return failed ? kShortWriteStatus : 0;
}

}  // namespace lore
