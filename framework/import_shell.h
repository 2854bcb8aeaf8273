// FILTERIMPORT, the entry point through which the host imports one foreign
// document into a lorebank, and the import main that each import filter
// supplies in its binding.
#pragma once

#include <cstdint>

#include "framework/filter_context.h"

namespace lore {

// FILTERIMPORT flag bits.
constexpr uint16_t kImportFlagLevels = 0x01;  // levelPass
constexpr uint16_t kImportFlagText = 0x02;    // textPass
constexpr uint16_t kImportFlagFull = 0x04;    // fullPass
constexpr uint16_t kImportFlagText2 = 0x08;   // textPass as well
constexpr uint16_t kImportFlagRefuse = 0x10;  // refuse at once

// Results of FILTERIMPORT beside DocumentImport's own.
constexpr int16_t kImportRefused = 1;       // flag 0x10, missing source, no work buffer
constexpr int16_t kImportReadFailure = 2;   // also: the conversion failed part way
constexpr int16_t kImportForeignFile = 3;
constexpr int16_t kImportCannotConvert = 4;

// The import main of the filter, defined once per import deliverable in its
// binding. It finds everything through CurrentContext, DocumentFile,
// CurrentOutputBuffer and ProfilePath; opens DocumentFile on
// CurrentContext->path itself (unless DocumentSourceOpen did); sets textOn
// before it writes record text; closes every record and resource it opens;
// stops when the progress callback answers non-zero; returns 0 on success
// (also after a cancel), 2 when an engine failure ended the pass, else the
// format's own result (3 foreign, 4 cannot convert).
int16_t DocumentImport();

// Called by FILTERIMPORT after the work buffer and the output buffer are set
// up and before the anonymous definitions: the filters whose input is text
// open the source here. A non-zero result skips DocumentImport and becomes
// FILTERIMPORT's result. Filters that do not define it get one that does
// nothing and answers 0.
int16_t DocumentSourceOpen();

// Engine statuses as the results of the object callbacks: 0 → 0, -12 → 2,
// -126 → 3, any other → 1. (Inline, so that a library using it does not pull
// in FILTERIMPORT.)
constexpr int16_t EngineStatusMap(int16_t status) {
  return status == 0 ? 0 : status == -12 ? 2 : status == -126 ? 3 : 1;
}

}  // namespace lore

extern "C" {

// Imports the document at sourcePath. 1 when flag 0x10 is set, the source is
// missing, a path does not fit the call's buffers, or the engine work buffer
// cannot be had; else DocumentImport's result, or 2 when text could not be
// written into the lorebank. After a successful full pass the lorebank gets
// a "Times New Roman" font, a default level style "0" and, when it has none,
// a title made from the source path with the extension "LBK".
__attribute__((visibility("default"))) int16_t FILTERIMPORT(
    uint32_t lorebankHandle, uint32_t listHandle, const char* recordName, const char* sourcePath,
    uint16_t flags, const char* profilePath, lore::ProgressProc progressProc,
    lore::MessageProc messageProc, uint32_t callbackData);

}  // extern "C"
