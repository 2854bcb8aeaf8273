// The buffered file layer every filter reads and writes through: one small
// file object over a POSIX descriptor with an optional caller-supplied buffer,
// reads at absolute positions, a one-level peek, unique temporary names made
// from a template, full-path building, and the fixed-window text reader.
//
// Open modes (the DOS sharing modes mapped onto Linux):
//   0x01 shared: deny none (a shared flock); otherwise deny all (an exclusive
//        flock, refused when another holder has the file);
//   0x02 read and write; otherwise read only, and then only regular files
//        are opened (a FIFO or a device must not hang a conversion);
//   0x10 create a new file: O_CREAT|O_EXCL, which also refuses a planted link.
// Every descriptor is opened O_CLOEXEC. Temporary files deleted on close are
// created 0600.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

// Open-mode bits of FileOpen and FileCreateTemp.
constexpr uint16_t kFileModeShared = 0x01;
constexpr uint16_t kFileModeReadWrite = 0x02;
constexpr uint16_t kFileModeCreate = 0x10;

// FileClose flag: free an object made by FileNew(nullptr).
constexpr uint16_t kFileCloseFree = 0x01;

// FileSeek origins; any other value seeks to 0.
constexpr uint16_t kSeekStart = 0;
constexpr uint16_t kSeekCurrent = 1;
constexpr uint16_t kSeekEnd = 2;

// Room for a full path with its terminator: the platform's path limit. A path
// that does not fit is refused.
constexpr size_t kFilePathSize = 4096;

// The short-write status: FileWrite (and a FileClose whose final write falls
// short) sets it to 2. The format readers and writers use the same word as
// their stop code; a non-zero value ends the conversion.
extern int16_t ConversionStatus;
constexpr int16_t kShortWriteStatus = 2;

struct BufferedFile {
  char path[kFilePathSize] = {};  // full path of the open file
  int handle = -1;                // descriptor; -1 when closed
  uint16_t mode = 0;              // the mode bits given at open
  uint16_t deleteOnClose = 0;     // 1: unlinked when closed
  uint32_t position = 0;          // the caller's current file position
  uint32_t bufferStart = 0;       // file position of the buffer's first byte
  uint32_t savedPosition = 0;     // where a pending peek started
  uint16_t bufferSize = 0;
  uint8_t* buffer = nullptr;      // null: unbuffered
  uint8_t* cursor = nullptr;      // next byte to read or write
  uint8_t* end = nullptr;         // one past the last valid byte
  uint16_t dirty = 0;             // 1: the buffer holds unwritten bytes
  uint16_t peekPending = 0;
};

// Resets `file` to a closed, unbuffered object; with null, allocates one
// (null when memory is short; free it with FileClose(f, kFileCloseFree)).
BufferedFile* FileNew(BufferedFile* file);

// Opens the full path of `path` with the mode bits above. 0, or 1 on any
// failure (the handle stays -1).
int16_t FileOpen(BufferedFile* file, uint16_t mode, const char* path);

// Creates a new file named directory + template (plain concatenation), the
// '?' characters of the template's file-name part counting up in decimal
// until a free name is found. 0, or 1 when no file can be created.
int16_t FileCreateTemp(BufferedFile* file, uint16_t mode, const char* directory,
                       const char* nameTemplate, uint16_t deleteOnClose);

// Writes a dirty buffer, closes the handle, deletes a delete-on-close file
// and marks the object closed. A null file or a closed one: nothing (beyond
// the optional free). Returns 0, or 2 when the final write fell short (the
// handle is closed and the file deleted all the same; ConversionStatus = 2).
int16_t FileClose(BufferedFile* file, uint16_t flags);

// Attaches a buffer of `size` bytes (null or 0: unbuffered) and rewinds to 0.
// 0, or 1 when the rewind fails.
int16_t FileBufferSet(BufferedFile* file, uint8_t* buffer, uint16_t size);

// Copies at most n - 1 characters of the path into out and zero-fills the
// rest of the n bytes (the result is always terminated).
void FileNameGet(const BufferedFile* file, char* out, uint16_t n);

// Reads up to n bytes; the count (less than n only at the end of the file),
// or -1 on a read error (or a failed write of a dirty buffer).
int32_t FileRead(BufferedFile* file, void* out, uint16_t n);

// One byte: 1 read, 0 end of file, -1 error.
int16_t FileByteGet(BufferedFile* file, uint8_t* out);

// A read that the next FileRead or FilePeekUndo undoes; consecutive peeks
// read on and keep the first starting point.
int32_t FilePeek(BufferedFile* file, void* out, uint16_t n);
// Returns to where a pending peek started. 0, or 1 when that seek fails.
int16_t FilePeekUndo(BufferedFile* file);

// Reads n bytes at an absolute position. n, or -1 after a short read, whose
// missing bytes are zeros.
int32_t FileReadAt(BufferedFile* file, uint32_t position, void* out, uint16_t n);

// Writes n bytes. n, or -1 after a short write (ConversionStatus = 2).
int32_t FileWrite(BufferedFile* file, const void* data, uint16_t n);
// Seeks to `position` from the start, then writes; -1 also when the seek fails.
int32_t FileWriteAt(BufferedFile* file, uint32_t position, const void* data, uint16_t n);
// FileWriteAt with no data: 0, or -1 when the seek fails.
int32_t FilePositionSet(BufferedFile* file, uint32_t position);

// Moves to offset from the start, the current position or the end. Ends a
// pending peek and writes a dirty buffer. 0, or 1 when the write falls short
// or the target lies outside 0..4 GiB - 1 or the seek fails (the position is
// then unchanged).
int16_t FileSeek(BufferedFile* file, int32_t offset, uint16_t whence);

// The file's length on disk (bytes still in a dirty buffer not counted);
// 0 for a closed file; a file beyond 4 GiB - 1 reads as 4 GiB - 1.
uint32_t FileSizeGet(const BufferedFile* file);

// Region locks, only for files opened shared (others: nothing, 0). 1 on failure.
int16_t FileLock(BufferedFile* file, uint32_t offset, uint32_t length);
int16_t FileUnlock(BufferedFile* file, uint32_t offset, uint32_t length);

inline uint32_t FilePositionGet(const BufferedFile* file) { return file->position; }

// True when `path` names something that exists (the existence test).
bool FileExists(const char* path);

// Deletes a file by name; 0, or 1 on failure.
int16_t FileDelete(const char* path);

// ---- Temporary names ------------------------------------------------------

constexpr int kTempNameDigits = 6;

struct TempNameCounter {
  char* digits[kTempNameDigits] = {};  // places of the counting digits, leftmost first
  char* name = nullptr;
};

// Replaces the first six '?' of the name's file-name part (after the last
// '/') by '0' and records their places; when at least one was found, runs
// TempNameNext. Returns the number of digits found.
int TempNameStart(TempNameCounter* counter, char* name);

// While a file of the current name exists, advances the digits like an
// odometer (rightmost fastest). 0 when the name is free, 1 when every
// combination is taken or the name has no digits and exists.
int16_t TempNameNext(TempNameCounter* counter);

// ---- Full paths -----------------------------------------------------------

// Makes `name` absolute against the current directory and resolves "." and
// ".." lexically (no drive letters, no 8.3 cuts, no case change; repeated
// '/' collapse). 1, or 0 without writing out when the name is empty, ".."
// climbs above the root, or the result does not fit outSize bytes.
int16_t FullPathBuild(const char* name, char* out, size_t outSize);
template <size_t N>
int16_t FullPathBuild(const char* name, char (&out)[N]) {
  return FullPathBuild(name, out, N);
}

// Replaces the extension of the path's file-name part (from its last '.',
// a leading '.' not counting) by `extension`, adding one when there is none.
// false when the result does not fit outSize bytes.
bool PathExtensionReplace(const char* path, const char* extension, char* out,
                          size_t outSize);

// ---- Fixed-window text reader ---------------------------------------------

constexpr uint16_t kInputWindowNoFile = 3;  // mode: no file, the window holds ""

struct InputWindow {
  uint8_t* data = nullptr;     // the window's bytes (size of them)
  uint16_t lookAhead = 0;
  int32_t cursor = 0;          // index into the window; outside it means "load the next"
  int32_t savedCursor = 0;     // kept for the callers' look-ahead
  uint32_t position = 0;       // file position of the window's first byte
  uint16_t size = 0;           // window size (4096 in the filters)
  BufferedFile* file = nullptr;
  uint16_t mode = 0;
};

// Loads the window at `position` (mode 3: the first byte becomes 0). Bytes
// past the end of the file read as zeros.
void InputWindowLoad(InputWindow* window, uint32_t position);
// The byte at the cursor, sign-extended, moving to the next window first
// when the cursor is outside this one.
int16_t InputWindowByteGet(InputWindow* window);
// Bytes stored into out until a NUL is stored; out always ends with a NUL
// within its n bytes (at most n - 1 others). The count without the NUL.
int32_t InputWindowStringGet(InputWindow* window, char* out, uint16_t n);
int32_t InputWindowStringGetAt(InputWindow* window, uint32_t position, char* out,
                               uint16_t n);
// Seeks the file and reloads the window at the file's new position.
int16_t InputWindowSeek(InputWindow* window, int32_t offset, uint16_t whence);

}  // namespace lore
