// The writer main of the style-sheet export: one pass over the lorebank's
// definitions in a fixed order, with the host told the progress between the
// steps and a short write looked for after each.
#include "tagged/sheet_export.h"

#include <cstring>

#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/format_records.h"
#include "tagged/tag_writer_callbacks.h"
#include "tagged/tag_writer_output.h"
#include "tagged/tag_writer_state.h"
#include "tagged/tag_writer_styles.h"

namespace lore {

namespace {

constexpr uint16_t kOutputBufferSize = 4096;
constexpr uint16_t kEnumAll = 1;
constexpr char kEveryName[] = "*";

// The progress after each field type 1 to 5.
constexpr int16_t kFieldTypeProgress[] = {30, 40, 50, 55, 60};

uint8_t SheetFileBuffer[kOutputBufferSize];

// The state of one export call, on the stack of SheetDocumentExport.
struct SheetExport {
  ResourceNameCache names;
  TagWriterState state;
  ~SheetExport() { CurrentTagWriter = nullptr; }
};

// Reports a step; true when the host answers that the export must stop
// there (a cancel, which is not a failure).
bool ProgressStep(int16_t percent) {
  FilterContext& ctx = *CurrentContext;
  if (ctx.progressProc == nullptr) return false;
  return ctx.progressProc(ctx.callbackData, percent, 0) != 0;
}

bool FieldTypeDone(uint16_t type) {
  return type >= 1 && type <= 5 && ProgressStep(kFieldTypeProgress[type - 1]);
}

void StylesOfClassWrite(uint16_t resourceClass) {
  uint16_t select = 0;
  (void)ResourceEnum(CurrentContext->lorebankHandle, nullptr, kEveryName, resourceClass, &select,
                     kEnumAll, RESOURCEWRITE, 0);
}

struct ClassStep {
  int16_t percent;
  uint16_t resourceClass;
};

constexpr ClassStep kClassSteps[] = {
    {70, kClassParaStyle}, {80, kClassCharStyle}, {90, kClassLinkStyle}};

// Every step in the file's order; each ends the export at a cancel or
// after a short write (the file layer's sticky write-error word).
void SheetStepsWrite() {
  if (ProgressStep(0)) return;
  LevelNamesWrite();
  if (ConversionStatus != 0 || ProgressStep(10)) return;
  LevelStylesWrite();
  if (ConversionStatus != 0 || ProgressStep(20)) return;
  if (FieldDefinitionsWrite(FieldTypeDone) != 0 || ConversionStatus != 0) return;
  for (const ClassStep& step : kClassSteps) {
    if (ProgressStep(step.percent)) return;
    StylesOfClassWrite(step.resourceClass);
    if (ConversionStatus != 0) return;
  }
  // The answer to the last step is not looked at.
  (void)ProgressStep(100);
}

}  // namespace

int16_t SheetDocumentExport() {
  FilterContext* context = CurrentContext;
  if (context == nullptr || DocumentFile == nullptr) return 0;
  SheetExport run;
  run.state.mainFile = DocumentFile;
  run.state.definitionFile = DocumentFile;
  run.state.names = &run.names;
  CurrentTagWriter = &run.state;
  ConversionStatus = 0;
  FileBufferSet(DocumentFile, SheetFileBuffer, sizeof SheetFileBuffer);
  SheetStepsWrite();
  return ConversionStatus != 0 ? kShortWriteStatus : 0;
}

}  // namespace lore

using namespace lore;

extern "C" int16_t RESOURCEWRITE(char* name, uint16_t resourceClass, uint32_t resourceId, int16_t,
                                 intptr_t) {
  TagWriterState* state = CurrentTagWriter;
  if (state == nullptr || CurrentContext == nullptr || name == nullptr) return 0;
  BufferedFile* file = state->definitionFile;
  char nameBuffer[kTagNameSize];
  std::strncpy(nameBuffer, name, sizeof nameBuffer - 1);
  nameBuffer[sizeof nameBuffer - 1] = '\0';
  if (resourceClass == kClassParaStyle) {
    TagText(file, "<PA:");
    QuotedNameWrite(nameBuffer, file);
    ParaStyleAttributesWrite(resourceId);
  } else if (resourceClass == kClassCharStyle) {
    CharStyleDefinitionWrite(resourceId, "CS", nameBuffer);
  } else if (resourceClass == kClassLinkStyle) {
    CharStyleDefinitionWrite(resourceId, "LK", nameBuffer);
  }
  return 0;
}
