// The definition include and the reading of the definition file.
#include <dirent.h>
#include <strings.h>

#include <cstring>
#include <string>

#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "framework/object_import.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_args.h"
#include "tagged/tagged_import.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;
constexpr size_t kIncludeNameLimit = 512;
constexpr const char kDefinitionExtension[] = "DEF";
constexpr TagCode kIncludeLetters = MakeCode('D', 'I');

bool IsWhiteSpace(uint8_t b) {
  return b == ' ' || b == 9 || b == 10 || b == 11 || b == 12 || b == 13;
}

// DOS-era files come in any case: a name that does not exist as written is
// looked for by a case-insensitive match of its file name in its directory
// (the first match in byte order).
void CaseInsensitiveMatch(char* path, size_t size) {
  if (FileExists(path)) return;
  const char* slash = std::strrchr(path, '/');
  const std::string directory = slash ? std::string(path, static_cast<size_t>(slash - path) + 1) : "./";
  const char* name = slash ? slash + 1 : path;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name) != 0) continue;
    if (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
  }
  closedir(dir);
  if (best.empty()) return;
  const std::string found = (slash ? directory : std::string()) + best;
  if (found.size() < size) std::memcpy(path, found.c_str(), found.size() + 1);
}

// The include code's file name, completed against the main file's
// directory; false when there is no usable include code.
bool IncludeNameRead(char* out, size_t outSize) {
  TaggedScanner& s = Reader.scanner;
  // White space is read, not peeked: a peek cannot see past one window.
  while (!s.AtEnd() && IsWhiteSpace(s.Peek())) s.Read();
  if (s.Peek() != '<') return false;
  const TagCode code = s.CodePeek(1);
  if (code.endForm || !code.Is('D', 'I')) return false;
  s.Read();
  (void)s.CodeRead();
  if (!ColonExpect(kIncludeLetters)) return false;
  char word[kIncludeNameLimit + 1];
  size_t length = 0;
  bool overlong = false;
  if (ArgWordRead(word, kIncludeNameLimit, &length, &overlong) != ArgKind::kWord) {
    ParseErrorReport(parse_error::kInvalidText, kIncludeLetters);
    return false;
  }
  if (overlong) {
    ParseErrorReport(parse_error::kFileNameTooLong, kIncludeLetters);
    return false;
  }
  return RelativePathResolve(out, outSize, word);
}

}  // namespace

void DefinitionFileRead(const char* path, const CodeTable& codes, LevelEnumProc levelStyles) {
  FilterContext& ctx = *CurrentContext;
  BufferedFile file;
  FileNew(&file);
  Reader.state.lineNumber = 1;
  Reader.state.lineStart = 0;
  if (!ContextTextCopy(path, ctx.path) || FileOpen(&file, kFileModeShared, ctx.path) != 0) {
    ParseErrorReport(parse_error::kDefinitionFile, kIncludeLetters);
    FileClose(&file, 0);
    return;
  }
  ReaderFileAttach(&file, FileSizeGet(&file));
  Reader.errorFlag = false;
  TaggedScanner& s = Reader.scanner;
  while (!ReaderStopped()) {
    // The definition file ends at its end or at its first NUL.
    const uint8_t b = s.Read();
    if (b == 0) break;
    if (b == '<') {
      const TagCode code = s.CodeRead();
      CodeDispatch(codes, code);
      if (s.Peek() == '>' || Reader.errorFlag) {
        s.Read();
      } else {
        ParseErrorReport(parse_error::kNotTerminated, code);
      }
      Reader.errorFlag = false;
    } else if (b == kCarriageReturn) {
      if (s.Peek() == kLineFeed) s.Read();
      ReaderLineEnd();
    } else if (b == kLineFeed) {
      ReaderLineEnd();
    }
  }
  if (ctx.fullPass && levelStyles != nullptr) {
    (void)LevelEnum(ctx.lorebankHandle, "", "*", nullptr, 0, levelStyles, 0);
  }
  Reader.scanner.Detach();
  FileClose(&file, 0);
}

void DefinitionIncludeProcess(const CodeTable& codes, LevelEnumProc levelStyles) {
  FilterContext& ctx = *CurrentContext;
  char mainPath[kContextPathSize];
  std::memcpy(mainPath, ctx.path, sizeof mainPath);
  char definitionPath[kFilePathSize] = {};
  if (!IncludeNameRead(definitionPath, sizeof definitionPath)) {
    if (!ctx.textPass) {
      MessageReport("Could not find \"<DI:\". Trying default file extension (.def)");
    }
    if (!PathExtensionReplace(mainPath, kDefinitionExtension, definitionPath,
                              sizeof definitionPath)) {
      definitionPath[0] = '\0';
    }
  }
  CaseInsensitiveMatch(definitionPath, sizeof definitionPath);
  const uint32_t lineNumber = Reader.state.lineNumber;
  const uint32_t lineStart = Reader.state.lineStart;
  if (!ctx.textPass) DefinitionFileRead(definitionPath, codes, levelStyles);
  std::memcpy(ctx.path, mainPath, sizeof mainPath);
  Reader.state.lineNumber = lineNumber;
  Reader.state.lineStart = lineStart;
  ReaderFileAttach(DocumentFile, FileSizeGet(DocumentFile));
}

}  // namespace lore
