// FILTERIMPORT: the per-call context, the engine work buffer, the output
// buffer and stream writer, the anonymous definitions of a levels pass, the
// filter's import main, and the closing defaults of a full pass.
#include "framework/import_shell.h"

#include <array>
#include <cstring>

#include "engine/engine.h"
#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/format_records.h"
#include "framework/messages.h"
#include "framework/output_buffer.h"

namespace lore {

namespace {

constexpr uint16_t kClassFont = 3;
constexpr const char kDefaultFontName[] = "Times New Roman";
// The default level style is named by the default level's id.
constexpr const char kDefaultLevelStyleName[] = "0";
constexpr uint8_t kDefaultFontFamily = 1;
constexpr uint16_t kDefaultFontSize = 240;  // twentieths of a point: 12 pt
constexpr uint16_t kSingleLineSpacing = 1;  // one whole line, no 256ths
constexpr const char kTitleExtension[] = "LBK";
// The lorebank's title buffer.
constexpr size_t kTitleSize = 128;

// The default level style goes to the engine in these pieces.
constexpr std::array<uint16_t, 8> kLevelStylePieces = {1, 4, 32, 30, 30, 30, 30, 28};
constexpr size_t PiecesSum() {
  size_t sum = 0;
  for (uint16_t n : kLevelStylePieces) sum += n;
  return sum;
}
static_assert(PiecesSum() == kLevelStyleRecordSize, "the pieces make one level style");

// The kinds of the anonymous definitions a levels pass creates, in order.
constexpr std::array<int16_t, 4> kAnonymousKinds = {kKindNote, kKindPopup, kKindJumpDestination,
                                                    kKindBookmark};

// Clears the shell globals when FILTERIMPORT returns, on every path.
struct ShellGlobalsReset {
  ~ShellGlobalsReset() {
    OutputFlushHookSet(nullptr);
    CurrentContext = nullptr;
    CurrentOutputBuffer = nullptr;
    DocumentFile = nullptr;
  }
};

void AnonymousDefinitionsCreate(const FilterContext& context) {
  for (int16_t kind : kAnonymousKinds) {
    (void)FieldCreate(context.lorebankHandle, "", kind, 1, 1, nullptr, nullptr);
  }
}

// The font "Times New Roman" exists afterwards when it can; its id, or 0.
uint32_t DefaultFontEnsure(FilterContext& context) {
  uint32_t fontId = 0;
  if (ResourceFind(context.lorebankHandle, kDefaultFontName, kClassFont, &fontId) == 0)
    return fontId;
  fontId = 0;
  if (ResourceCreate(context.lorebankHandle, kDefaultFontName, kClassFont, 0, &fontId,
                     &context.objectHandle) == 0) {
    (void)ResourceClose(context.objectHandle);
  } else {
    fontId = 0;
  }
  return fontId;
}

// Writes the default level style "0" when the lorebank has none yet (the
// create fails for an existing one, which then stays as it was).
void DefaultLevelStyleCreate(FilterContext& context, uint32_t fontId) {
  if (ResourceCreate(context.lorebankHandle, kDefaultLevelStyleName, kClassLevelStyle, 0, nullptr,
                     &context.objectHandle) != 0)
    return;
  StyleFormat style;
  style.chr.attributes = 0;
  style.chr.fontId = fontId;
  style.chr.family = kDefaultFontFamily;
  style.chr.charSet = 0;
  style.chr.size = kDefaultFontSize;
  style.chr.offset = 0;
  style.para = ParaFormat();
  style.para.lineSpacing = kSingleLineSpacing;
  style.baseLevel = 0;
  LevelStyleRecord record{};
  LevelStyleRecordWrite(style, record);
  size_t offset = 0;
  for (uint16_t piece : kLevelStylePieces) {
    (void)ResourceWrite(context.objectHandle, record.data() + offset, piece);
    offset += piece;
  }
  (void)ResourceClose(context.objectHandle);
}

// The source path with the extension "LBK" becomes the lorebank's title when
// the lorebank has none and the title buffers hold it.
void TitleSet(FilterContext& context) {
  char titlePath[kContextPathSize];
  if (!PathExtensionReplace(context.path, kTitleExtension, titlePath, sizeof titlePath)) return;
  std::memcpy(context.path, titlePath, sizeof titlePath);
  char title[kTitleSize] = {};
  DatabaseInfo info;
  info.Prepare(title);
  if (DatabaseInfoGet(context.lorebankHandle, &info) != 0) return;
  title[kTitleSize - 1] = '\0';
  if (title[0] != '\0') return;
  if (std::strlen(context.path) >= kTitleSize) return;
  (void)DatabaseTitleSet(context.lorebankHandle, context.path);
}

}  // namespace

// Filters that read their source in the import main need no opening step.
__attribute__((weak)) int16_t DocumentSourceOpen() { return 0; }

}  // namespace lore

extern "C" int16_t FILTERIMPORT(uint32_t lorebankHandle, uint32_t listHandle,
                                const char* recordName, const char* sourcePath, uint16_t flags,
                                const char* profilePath, lore::ProgressProc progressProc,
                                lore::MessageProc messageProc, uint32_t callbackData) {
  using namespace lore;
  if (flags & kImportFlagRefuse) return kImportRefused;
  ShellGlobalsReset resetOnReturn;

  // Every field the shell leaves unset reads 0.
  FilterContext context{};
  BufferedFile file;
  FileNew(&file);
  OutputSink sink;
  // A path that the call's buffers cannot hold is refused before the engine
  // is touched.
  if (!ContextTextCopy(profilePath, ProfilePath) || !sourcePath ||
      !ContextTextCopy(sourcePath, context.path) ||
      !FileExists(sourcePath)) {
    FileClose(&file, 0);
    return kImportRefused;
  }

  CurrentContext = &context;
  context.lorebankHandle = lorebankHandle;
  context.listHandle = listHandle;
  // The host's name buffer is taken as a block; the name always ends within it.
  if (recordName) std::memcpy(context.recordName, recordName, kRecordNameSize);
  context.recordName[kRecordNameSize - 1] = '\0';
  context.messageProc = messageProc;
  context.progressProc = progressProc;
  context.callbackData = callbackData;
  context.stream = &sink;
  context.nestDepth = 0;
  context.objectMode = 0;
  context.fullPass = (flags & kImportFlagFull) ? 1 : 0;
  context.levelPass = (flags & kImportFlagLevels) ? 1 : 0;
  context.textPass = (flags & (kImportFlagText | kImportFlagText2)) ? 1 : 0;

  int16_t status = WorkBufferAlloc(&context.workBuffer);
  if (status != 0) {
    EngineErrorReport(status);
    EngineUnload();
    FileClose(&file, 0);
    return kImportRefused;
  }

  OutputBuffer output;
  OutputBufferInit(output);
  CurrentOutputBuffer = &output;
  context.textOn = 0;
  DocumentFile = &file;

  int16_t result = DocumentSourceOpen();
  if (result == 0) {
    if (context.levelPass) AnonymousDefinitionsCreate(context);
    result = DocumentImport();
    // Text that a flush could not write is lost: the import failed part way
    // (the flush reported the engine's status already).
    if (result == 0 && OutputFailureGet() != 0) result = kImportReadFailure;
    if (result == 0 && context.fullPass) {
      uint32_t fontId = DefaultFontEnsure(context);
      DefaultLevelStyleCreate(context, fontId);
      TitleSet(context);
    }
  }

  WorkBufferFree(context.workBuffer);
  EngineUnload();
  FileClose(&file, 0);
  return result;
}
