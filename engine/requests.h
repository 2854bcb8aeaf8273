// One function per engine request. Each returns the request's status: 0 for
// success, EngineStatusNoHost / EngineStatusRefused / EngineStatusNotLoaded
// from the binding, or the engine's own status unchanged. Callers treat any
// non-zero value as failure.
//
// Common rules:
// - Outputs are written only when the status is 0, and never through a null
//   pointer. Handle outputs (WorkBufferAlloc, RecordNew, RecordOpen,
//   ResourceCreate, ResourceOpen, RecordListOpA03) are cleared first, so
//   they read 0 after any failure.
// - In/out words and values are copied from the caller's variable into the
//   record and back on success; a null pointer sends 0 and receives nothing.
// - Booleans travel as 1 (any non-zero argument) or 2 (zero); definition
//   kinds travel as kind + 2 (a group, kind -1, as 1) and come back minus 2.
// - Texts and buffers travel by address; no size travels with them.
// - RecordOpen, AccessOp900 and AccessOp90A return the record's Result word
//   instead of 0 on success.
//
// Requests that no filter sends are named by family and opcode; their
// arguments are plain 16- and 32-bit values in the order of their records.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/request_layout.h"

namespace lore {

// Definition kinds.
constexpr int16_t kKindGroup = -1;
constexpr int16_t kKindField = 2;
constexpr int16_t kKindHighlighter = 3;
constexpr int16_t kKindNote = 4;
constexpr int16_t kKindPopup = 5;
constexpr int16_t kKindJumpDestination = 6;
constexpr int16_t kKindBookmark = 7;

// --- Work buffer (family 0x0) ----------------------------------------------
int16_t WorkBufferAlloc(uint16_t* handle);
int16_t WorkBufferFree(uint16_t handle);
// On success *buffer points to at least 4000 bytes until WorkBufferUnlock.
int16_t WorkBufferLock(uint16_t handle, void** buffer);
int16_t WorkBufferUnlock(uint16_t handle);

// --- Engine (family 0x1) ----------------------------------------------------
int16_t EngineOp100(uint32_t arg1, uint16_t arg2, uint32_t arg3);
int16_t EngineOp110(uint32_t arg1);

// --- Definitions (family 0x4) -------------------------------------------------
int16_t FieldOp400(uint32_t arg1, uint32_t arg2);
int16_t FieldFind(uint32_t lorebank, const char* name, int16_t kind, uint32_t* id);
// attribute1, attribute2 optional; the text goes into text_buffer.
int16_t FieldAttrGet(uint32_t lorebank, uint32_t id, uint16_t* attribute1, uint16_t* attribute2,
                     char* text_buffer);
// select optional (in/out); the engine calls `callback` once per definition
// before the request returns.
int16_t FieldEnum(uint32_t lorebank, const char* start, const char* pattern, int16_t kind,
                  uint16_t subtype, uint16_t* select, uint16_t arg7, FieldEnumProc callback,
                  intptr_t user_data);
int16_t FieldOp404(uint32_t arg1, uint32_t arg2);
// name_buffer may be null (no name written); kind optional.
int16_t FieldInfoGet(uint32_t lorebank, uint32_t id, char* name_buffer, int16_t* kind);
// A null text sends an empty string; id optional.
int16_t FieldCreate(uint32_t lorebank, const char* name, int16_t kind, uint16_t attribute1,
                    uint16_t attribute2, const char* text, uint32_t* id);
int16_t FieldOp407(uint32_t arg1, uint32_t arg2, uint32_t arg3);
// arg3 and arg5 are kinds (sent + 2).
int16_t FieldOp408(uint32_t arg1, uint32_t arg2, int16_t arg3, uint32_t arg4, int16_t arg5);
// arg5 in/out.
int16_t FieldOp409(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4, uint16_t* arg5,
                   uint16_t arg6, uint32_t arg7, uint32_t arg8);
// The record of 0x409 with arg 4 at +16 and args 2, 3 at +22, +26.
int16_t FieldOp40A(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4, uint16_t* arg5,
                   uint16_t arg6, uint32_t arg7, uint32_t arg8);
int16_t FieldOp40B(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4);
int16_t FieldOp40C(uint32_t arg1, uint32_t arg2, uint32_t arg3);

// Groups: definitions of kind -1, through the definition records.
int16_t GroupFind(uint32_t lorebank, const char* name, uint32_t* id);
int16_t GroupEnum(uint32_t lorebank, const char* start, const char* pattern, uint16_t* select,
                  uint16_t arg5, FieldEnumProc callback, intptr_t user_data);
int16_t GroupNameGet(uint32_t lorebank, uint32_t id, char* name_buffer);
int16_t GroupCreate(uint32_t lorebank, const char* name, uint32_t* id);  // id optional
int16_t GroupOp408(uint32_t arg1, uint32_t arg2, uint32_t arg3);

// --- Record groups (family 0x5) -----------------------------------------------
int16_t RecordGroupEnum(uint32_t record_list, uint32_t index, GroupEnumProc callback,
                        intptr_t user_data);
int16_t RecordGroupAdd(uint32_t lorebank, uint32_t group_id, const char* record_name);
int16_t RecordGroupOp502(uint32_t arg1, uint32_t arg2, uint32_t arg3);
int16_t RecordGroupOp503(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4);
int16_t RecordGroupOp504(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4);
int16_t RecordGroupOp505(uint32_t arg1, uint32_t arg2);

// --- Levels (family 0x6) ------------------------------------------------------
int16_t LevelOp600(uint32_t arg1, uint32_t arg2);
int16_t LevelFind(uint32_t lorebank, const char* name, uint32_t* id);
// select optional (in/out).
int16_t LevelEnum(uint32_t lorebank, const char* start, const char* pattern, uint16_t* select,
                  uint16_t arg5, LevelEnumProc callback, intptr_t user_data);
int16_t LevelOp603(uint32_t arg1, uint32_t arg2);
// Note the order: level id second, buffer third.
int16_t LevelNameGet(uint32_t lorebank, uint32_t level_id, char* name_buffer);
int16_t LevelCreate(uint32_t lorebank, const char* name, uint32_t previous_id, uint32_t* id);
int16_t LevelOp606(uint32_t arg1, uint32_t arg2, uint32_t arg3);

// --- Records (family 0x7) -----------------------------------------------------
int16_t RecordClose(uint32_t handle, uint16_t arg2);
int16_t RecordOp701(uint32_t arg1, uint32_t arg2, uint16_t arg3);
int16_t RecordLevelGet(uint32_t lorebank, const char* record_name, uint32_t* level_id);  // optional
int16_t RecordLevelSet(uint32_t lorebank, const char* record_name, uint32_t level_id);
int16_t RecordOp704(uint32_t arg1, uint32_t arg2);
// follow_name may be null; the engine writes the new name into name_buffer.
int16_t RecordNew(uint32_t lorebank, const char* follow_name, uint32_t level_id, char* name_buffer,
                  uint32_t* handle);
// level_id and arg5 optional; returns the Result word on success.
int16_t RecordOpen(uint32_t lorebank, const char* record_name, uint16_t arg3, uint32_t* level_id,
                   uint32_t* arg5, uint32_t* handle);
int16_t RecordOp707(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4);
// *count: in the buffer's size, out the bytes delivered (0 at the end).
int16_t RecordRead(uint32_t handle, void* buffer, uint16_t* count);
int16_t RecordOp709(uint32_t arg1, uint32_t* arg2);  // arg2 in/out
int16_t RecordOp70A(uint32_t arg1, uint32_t arg2, uint32_t* arg3);
int16_t RecordWrite(uint32_t handle, const void* data, uint16_t length);
int16_t RecordOp70C(uint32_t arg1, uint32_t arg2);

// --- Resources (family 0x8) ---------------------------------------------------
int16_t ResourceClose(uint32_t handle);
int16_t ResourceDelete(uint32_t lorebank, uint32_t id);
int16_t ResourceFind(uint32_t lorebank, const char* name, uint16_t resource_class, uint32_t* id);
int16_t ResourceLenGet(uint32_t lorebank, uint32_t id, uint32_t* length, uint16_t* flag);  // optional
int16_t ResourceEnum(uint32_t lorebank, const char* start, const char* pattern,
                     uint16_t resource_class, uint16_t* select, uint16_t arg6,
                     ResourceEnumProc callback, intptr_t user_data);
int16_t ResourceOp805(uint32_t arg1, uint32_t arg2);
int16_t ResourceNameGet(uint32_t lorebank, uint32_t id, char* name_buffer, uint16_t* arg4);
// id optional. Creates and opens for writing.
int16_t ResourceCreate(uint32_t lorebank, const char* name, uint16_t resource_class, uint16_t flag,
                       uint32_t* id, uint32_t* handle);
// mode 0 read, 1 write; arg4 optional.
int16_t ResourceOpen(uint32_t lorebank, uint32_t id, uint16_t mode, uint32_t* arg4,
                     uint32_t* handle);
// *count: in the bytes wanted, out the bytes delivered.
int16_t ResourceRead(uint32_t handle, void* buffer, uint16_t* count);
int16_t ResourceOp80A(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t arg4, uint16_t arg5);
int16_t ResourceOp80B(uint32_t arg1, uint32_t* arg2);  // arg2 in/out
int16_t ResourceOp80C(uint32_t arg1, uint32_t arg2, uint32_t* arg3);
int16_t ResourceWrite(uint32_t handle, const void* data, uint16_t length);

// --- Access (family 0x9) ------------------------------------------------------
// Returns the Result word on success.
int16_t AccessOp900(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t* arg4, uint32_t* arg5);
int16_t AccessOp901(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t arg4);
int16_t AccessOp902(uint32_t arg1, uint32_t arg2, uint16_t arg3);
int16_t AccessOp903(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t arg4, uint16_t* arg5,
                    uint16_t arg6, uint32_t arg7, uint32_t arg8);
// is_group non-zero: a user group; zero: a user.
int16_t AccessCreate(uint32_t lorebank, const char* name, uint16_t is_group, uint32_t rights);
int16_t AccessOp905(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t arg4);
// order 0 sends (name, first_name); any other order (first_name, name).
int16_t AccessMemberAdd(uint32_t lorebank, const char* name, uint16_t order,
                        const char* first_name);
int16_t AccessOp907(uint32_t arg1, uint32_t arg2, uint16_t order, uint32_t arg4);
int16_t AccessOp908(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t arg4, uint32_t arg5);
int16_t AccessUserTextSet(uint32_t lorebank, const char* user_name, const char* text);
// Returns the Result word on success.
int16_t AccessOp90A(uint32_t arg1, uint32_t arg2, uint32_t arg3);

// --- Record list (family 0xA) -------------------------------------------------
int16_t RecordListOpA00(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4);
int16_t RecordListOpA01(uint32_t arg1, uint32_t arg2, uint32_t arg3);
int16_t RecordListOpA02(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint16_t* arg4);
// arg6 is a handle output, cleared first.
int16_t RecordListOpA03(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4, uint16_t arg5,
                        uint32_t* arg6);
int16_t RecordListOpA04(uint32_t arg1, uint32_t arg2, uint32_t arg3);
int16_t RecordListOpA05(uint32_t arg1, uint32_t arg2);
int16_t RecordListOpA06(uint32_t arg1);
int16_t RecordListOpA07(uint32_t arg1, uint32_t arg2, uint32_t* arg3);
int16_t RecordListOpA08(uint32_t arg1, uint32_t arg2, uint32_t arg3);
// arg5, arg6 optional.
int16_t RecordListOpA09(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint16_t arg4,
                        uint32_t* arg5, uint32_t* arg6);
int16_t RecordListOpA0A(uint32_t arg1, uint32_t* arg2);
int16_t RecordListAdd(uint32_t record_list, const char* record_name);
int16_t RecordListNameGet(uint32_t record_list, uint32_t index, char* name_buffer);
int16_t RecordListOpA0D(uint32_t arg1, uint32_t arg2, uint32_t arg3);
int16_t RecordListOpA0E(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t* arg4,
                        uint16_t* arg5);
int16_t RecordListOpA0F(uint32_t arg1, uint32_t arg2, uint32_t* arg3, uint32_t arg4);
int16_t RecordListOpA10(uint32_t arg1, uint32_t arg2);
int16_t RecordListOpA11(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4);

// --- Lorebank (family 0xB) ----------------------------------------------------
int16_t DatabaseOpB01(uint32_t arg1, uint16_t* arg2);  // arg2 optional
// The engine writes the title into info->TitleBuffer() (see DatabaseInfo).
int16_t DatabaseInfoGet(uint32_t lorebank, DatabaseInfo* info);
int16_t DatabaseTitleSet(uint32_t lorebank, const char* title);
int16_t DatabaseOpB05(uint32_t arg1);
int16_t DatabaseOpB06(uint32_t arg1, uint32_t arg2, uint16_t* arg3);  // arg3 optional
int16_t DatabaseCounterGet(uint32_t lorebank, uint16_t counter, uint32_t* value);
int16_t DatabaseOpB09(uint32_t arg1, uint16_t arg2, uint32_t arg3);
int16_t DatabaseOpB0A(uint32_t arg1);
int16_t DatabaseOpB0C(uint32_t arg1, uint32_t arg2);
int16_t DatabaseOpB0D(uint32_t arg1, uint32_t arg2);

}  // namespace lore
