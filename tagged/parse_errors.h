// The numbered parse errors of tagged text: every fault of a file goes to
// the host as a position line (file, line, offsets) and a message line (the
// code's letters and the message of its number). No error stops a pass.
#pragma once

#include <cstdint>

#include "tagged/tagged_scanner.h"

namespace lore {

constexpr uint16_t kParseMessageCount = 80;

// The message of an error number, with its CR LF; "" outside the table.
const char* ParseMessageText(uint16_t number);

// Reports error `number` for the code in hand (sets the reader's error
// flag in every pass; the host sees the lines only in the full pass).
void ParseErrorReport(uint16_t number, TagCode code);

// Error numbers the reader raises.
namespace parse_error {
constexpr uint16_t kClassName = 4;
constexpr uint16_t kNoteTooLong = 10;
constexpr uint16_t kUnrecognised = 11;
constexpr uint16_t kNotTerminated = 12;
constexpr uint16_t kColonExpected = 13;
constexpr uint16_t kInvalidText = 14;
constexpr uint16_t kCommaMissing = 16;
constexpr uint16_t kSyntax = 17;
constexpr uint16_t kFontName = 18;
constexpr uint16_t kCommentTooLong = 20;
constexpr uint16_t kCommentNoEnd = 21;
constexpr uint16_t kStyleType = 23;
constexpr uint16_t kTabSet = 24;
constexpr uint16_t kLevelName = 25;
constexpr uint16_t kJustification = 26;
constexpr uint16_t kNameTooLong = 29;
constexpr uint16_t kFileNameTooLong = 30;
constexpr uint16_t kFieldType = 33;
constexpr uint16_t kEndBeforeBegin = 35;
constexpr uint16_t kTooManyLevels = 38;
constexpr uint16_t kLinkUnterminated = 40;
constexpr uint16_t kLineSpacing = 43;
constexpr uint16_t kNegative = 44;
constexpr uint16_t kTabOrder = 45;
constexpr uint16_t kRecordInPopup = 47;
constexpr uint16_t kPenEnd = 50;
constexpr uint16_t kMisplacedInclude = 54;
constexpr uint16_t kDefinitionFile = 55;
constexpr uint16_t kDefinitionOutside = 56;
constexpr uint16_t kFontFamily = 60;
constexpr uint16_t kUndefinedName = 64;
constexpr uint16_t kNameExists = 65;
constexpr uint16_t kSign = 71;
constexpr uint16_t kNotesNested = 73;
constexpr uint16_t kHeaderInRecord = 75;
constexpr uint16_t kHeaderExists = 76;
constexpr uint16_t kHeaderTooLong = 77;
constexpr uint16_t kHeaderNotStarted = 78;
constexpr uint16_t kInvalidCharacter = 79;
}  // namespace parse_error

}  // namespace lore
