// The reading loop of a style sheet: codes dispatched through a table of the
// seven codes a style sheet may hold, line ends counted for the fault
// reports, every other byte skipped, and one progress report per code.
#include "tagged/sheet_import.h"

#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/import_shell.h"
#include "tagged/code_table.h"
#include "tagged/content_codes.h"
#include "tagged/definition_codes.h"
#include "tagged/sheet_builders.h"
#include "tagged/tagged_import.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

constexpr uint64_t kPercentAll = 100;

// PA, LE, ST, FE, PD, LN and CM (its comment dropped): no object file,
// access code or record code is read from a style sheet.
struct SheetCodes {
  CodeTable table;
  SheetCodes() {
    CodeTableClear(table);
    StyleDefinitionCodesRegister(table);
    FieldDefinitionCodesRegister(table);
    CodeTableSet(table, 'C', 'M', CommentDropCode);
  }
};

const CodeTable& Codes() {
  static const SheetCodes codes;
  return codes.table;
}

// The state of one pass over a style sheet.
struct SheetImport {
  int16_t result = 0;        // 3 until an accepted code has been handled
  bool lengthTaken = false;  // the sheet's length is taken at its first code
  uint32_t length = 0;
};

SheetImport Sheet;

FilterContext& Ctx() { return *CurrentContext; }

// The host's progress callback, once per code before it is read; its
// non-zero answer cancels the pass.
void ProgressReport() {
  if (!Sheet.lengthTaken) {
    Sheet.length = Reader.scanner.Size();
    Sheet.lengthTaken = true;
  }
  FilterContext& ctx = Ctx();
  if (ctx.progressProc == nullptr) return;
  uint64_t percent = kPercentAll;
  if (Sheet.length != 0) {
    percent = static_cast<uint64_t>(Reader.scanner.Position()) * kPercentAll / Sheet.length;
    if (percent > kPercentAll) percent = kPercentAll;
  }
  const int16_t answer = ctx.progressProc(ctx.callbackData, static_cast<int16_t>(percent), 0);
  if (answer != 0) {
    Reader.cancelled = true;
    ConversionStatus = answer;
  }
}

TagCode SheetCodeDispatch(const CodeTable& codes) {
  ProgressReport();
  const TagCode code = Reader.scanner.CodeRead();
  const CodeHandler handler = code.endForm ? CodeUnrecognised : CodeTableFind(codes, code);
  handler(code);
  if (handler != CodeUnrecognised) Sheet.result = 0;
  return code;
}

void SheetRead(LevelEnumProc levelStyles) {
  Sheet.result = kImportForeignFile;
  DefinitionSyntaxRead(Codes(), SheetCodeDispatch);
  // Also after a cancel every level gets its style.
  FilterContext& ctx = Ctx();
  if (ctx.fullPass && levelStyles != nullptr)
    (void)LevelEnum(ctx.lorebankHandle, "", "*", nullptr, 0, levelStyles, 0);
}

}  // namespace

int16_t SheetDocumentImport(LevelEnumProc levelStyles) {
  DefinitionBuildersUse(kStyleOverwriteBuilders);
  TaggedReaderReset();
  Reader.state.definitionPhase = 1;
  Sheet = SheetImport();
  if (!Ctx().textPass) SheetRead(levelStyles);
  DefinitionBuildersUse(kStyleDefineBuilders);
  if (Reader.engineFailed) return kImportReadFailure;
  return Sheet.result;
}

int16_t SheetLevelStyleMissing(const char* levelName, uint32_t levelId) {
  DefinitionBuildersUse(kStyleOverwriteBuilders);
  const int16_t result = LevelStyleMissingDefine(levelName, levelId);
  DefinitionBuildersUse(kStyleDefineBuilders);
  return result;
}

}  // namespace lore
