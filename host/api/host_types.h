// Values shared by the stand-in engine, its store and the host API: the
// engine's own statuses and the plain views of a lorebank's content that the
// host reads back (for lorehost dump and for tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lore::host {

// The engine's statuses. Its own failures are negative, have a non-zero low
// byte, and stay clear of the client's -3, -2 and -124 (and of 1 to 3, which
// some builders make of a status's low byte).
constexpr int16_t kStatusOk = 0;
constexpr int16_t kStatusNoSuchHandle = -12;   // no such id or handle
constexpr int16_t kStatusDenied = -13;         // the connection lacks the right
constexpr int16_t kStatusExists = -17;         // the name is taken
constexpr int16_t kStatusNoSuchName = -18;     // nothing of that name
constexpr int16_t kStatusTooLong = -22;        // a name or text too long
constexpr int16_t kStatusBadArgument = -23;    // a null or out-of-range argument
constexpr int16_t kStatusNoConnection = -27;   // unknown host handle
constexpr int16_t kStatusBadHeader = -29;      // wrong header constant or size
constexpr int16_t kStatusUnsupported = -31;    // a request this engine does not serve
constexpr int16_t kStatusStorage = -40;        // the database failed
constexpr int16_t kStatusBusy = -41;           // another host kept the lorebank locked
constexpr int16_t kStatusRefused = -126;       // refused (wrong mode, busy)

// Limits of what the engine stores and writes back.
constexpr size_t kRecordNameMax = 257;  // characters; callers' buffers are 258 bytes
constexpr size_t kTextBufferSize = 128; // every other name, title and text buffer
constexpr size_t kNameMax = kTextBufferSize - 1;
constexpr size_t kWorkBufferSize = 8192;  // callers rely on 4000 bytes

// Definition kinds as the filters use them (the wire carries kind + 2).
constexpr int16_t kKindGroup = -1;
constexpr int16_t kKindField = 2;
constexpr int16_t kKindHighlighter = 3;
constexpr int16_t kKindNote = 4;
constexpr int16_t kKindPopup = 5;
constexpr int16_t kKindJump = 6;
constexpr int16_t kKindBookmark = 7;

// The default level that every lorebank has without storing it.
constexpr const char* kNormalLevelName = "Normal Level";

// The counter from which new object classes are numbered.
constexpr uint16_t kObjectClassCounter = 1;

struct RecordView {
  std::string name;
  uint32_t level = 0;               // 0: no level
  std::vector<uint32_t> groups;     // group definition ids, in order of adding
  std::string text;                 // the QRX stream, as bytes
};

struct LevelView {
  uint32_t id = 0;
  std::string name;
};

struct DefinitionView {
  uint32_t id = 0;
  int16_t kind = 0;  // -1 group, 2 to 7
  std::string name;
  uint16_t attribute1 = 0;
  uint16_t attribute2 = 0;
  std::string text;
};

struct ResourceView {
  uint32_t id = 0;
  uint16_t resourceClass = 0;
  std::string name;
  uint16_t flag = 0;
  std::string data;  // bytes
};

struct CounterView {
  uint16_t number = 0;
  uint32_t value = 0;
};

// A user or user group. The credential is never handed out, only whether
// one is stored.
struct AccessView {
  std::string name;
  bool group = false;
  uint32_t rights = 0;
  bool hasCredential = false;
  std::vector<std::string> memberOf;
};

}  // namespace lore::host
