// The box group 0xDA: text boxes become bordered paragraphs in records of
// their own; graphics become lorebank objects that an object handler loads
// from a file, referred to from the text by an object token.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wordperfect/wp_group_env.h"

namespace lore {

// Box record fields, as offsets into the group data.
constexpr size_t kBoxAnchor = 2;        // low 2 bits: 2 = anchored to a character
constexpr size_t kBoxWidth = 4;         // signed word, WordPerfect units
constexpr size_t kBoxHeight = 6;
constexpr size_t kBoxContent = 48;
constexpr size_t kBoxFileName = 49;     // NUL-terminated, content 2
constexpr size_t kBoxPictureNumber = 109;
constexpr size_t kBoxCaptionLength = 115;
constexpr size_t kBoxRecordEnd = 117;   // the caption follows, then the box text
constexpr uint8_t kBoxAnchorChar = 2;

// Content types.
constexpr uint8_t kBoxContentOutsideFile = 2;
constexpr uint8_t kBoxContentText = 16;
constexpr uint8_t kBoxContentText2 = 17;
constexpr uint8_t kBoxContentGraphic = 128;
constexpr uint8_t kBoxContentBitmap = 131;
constexpr uint8_t kBoxContentGraphic2 = 133;

// The header of a WordPerfect graphics file written before a picture's
// bytes: signature, data offset 16, product 1, file type 0x16, version 1.0.
constexpr uint8_t kWpgHeader[16] = {0xFF, 0x57, 0x50, 0x43, 0x10, 0x00, 0x00, 0x00,
                                    0x01, 0x16, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};

constexpr char kPictureIndexMessage[] = "Index was greater than Number of Pictures.";

void WpBoxGroup(WpGroupEnv& env, WpGroupCall& call);  // 0xDA

// Where picture n of the document's picture table lies: false when the
// table or the picture is not inside the file. The length is cut at the end
// of the file.
bool WpPictureLocate(WpInput& input, uint32_t tablePos, uint16_t count, uint16_t n,
                     uint64_t& start, uint64_t& length);

}  // namespace lore
