// The buffered file object: open, close, read, peek, write and seek.
#include "framework/buffered_file.h"
#include "framework/file_internal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace lore {

int16_t ConversionStatus = 0;

namespace {

constexpr uint32_t kMaxPosition = UINT32_MAX;

// Reads until n bytes are in or the file ends; -1 on an error.
int64_t ReadFully(int fd, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::read(fd, out + done, n - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

// Writes all n bytes; the count actually written (short on an error).
size_t WriteFully(int fd, const uint8_t* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t put = ::write(fd, data + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (put == 0) break;
    done += static_cast<size_t>(put);
  }
  return done;
}

bool HandleSeek(int fd, uint32_t position) {
  return ::lseek(fd, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

size_t BufferedBytes(const BufferedFile* file) {
  return static_cast<size_t>(file->end - file->buffer);
}

void BufferEmpty(BufferedFile* file) {
  file->cursor = file->buffer;
  file->end = file->buffer;
}

// Writes the dirty bytes of the buffer at bufferStart. false on a short write.
bool BufferWriteOut(BufferedFile* file) {
  if (!file->dirty || !file->buffer) return true;
  size_t len = BufferedBytes(file);
  size_t put = WriteFully(file->handle, file->buffer, len);
  file->dirty = 0;
  file->bufferStart += static_cast<uint32_t>(put);
  BufferEmpty(file);
  if (put != len) {
    ConversionStatus = kShortWriteStatus;
    return false;
  }
  return true;
}

// Locks the whole file for the sharing mode: shared opens take a shared
// lock, deny-all opens an exclusive one, so a deny-all open fails while any
// other holder has the file and a shared open fails while one denies all.
bool SharingLockTake(int fd, uint16_t mode) {
  int op = ((mode & kFileModeShared) ? LOCK_SH : LOCK_EX) | LOCK_NB;
  while (::flock(fd, op) != 0) {
    if (errno == EINTR) continue;
    // A file system without flock support gives no sharing, not a failure.
    return errno != EWOULDBLOCK;
  }
  return true;
}

// A region lock (write lock on a read-write file, read lock on a read-only
// one) or its release, on the open file description.
int RegionLock(int fd, uint16_t mode, bool take, uint32_t offset, uint32_t length) {
  struct flock lock = {};
  short type = (mode & kFileModeReadWrite) ? F_WRLCK : F_RDLCK;
  lock.l_type = take ? type : static_cast<short>(F_UNLCK);
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
#ifdef F_OFD_SETLK
  return ::fcntl(fd, F_OFD_SETLK, &lock);
#else
  return ::fcntl(fd, F_SETLK, &lock);
#endif
}

void LockProbe(BufferedFile* file) {
  if (file->mode & kFileModeShared) {
    (void)RegionLock(file->handle, file->mode, true, 0, 1);
    (void)RegionLock(file->handle, file->mode, false, 0, 1);
  }
}

// A freshly opened descriptor becomes the object's handle, at position 0
// with an empty buffer; a shared open is lock-probed once.
void HandleAttach(BufferedFile* file, int fd) {
  file->handle = fd;
  file->position = 0;
  file->bufferStart = 0;
  file->savedPosition = 0;
  file->dirty = 0;
  file->peekPending = 0;
  BufferEmpty(file);
  LockProbe(file);
}

// Repositions to `target` (within 0..4 GiB - 1): writes a dirty buffer,
// empties it and seeks the handle. On a failure the old position stays.
int16_t Reposition(BufferedFile* file, uint32_t target) {
  file->peekPending = 0;
  bool wrote = true;
  if (file->buffer) {
    wrote = BufferWriteOut(file);
    BufferEmpty(file);
  }
  if (!wrote) {
    // The handle stands past what was written; put it back at the caller's
    // position so the object stays consistent.
    (void)HandleSeek(file->handle, file->position);
    file->bufferStart = file->position;
    return 1;
  }
  if (!HandleSeek(file->handle, target)) {
    (void)HandleSeek(file->handle, file->position);
    file->bufferStart = file->position;
    return 1;
  }
  file->position = target;
  file->bufferStart = target;
  return 0;
}

// A pending peek ends: the position returns to where it started. Inside a
// clean buffer only the cursor moves back.
int16_t PeekEnd(BufferedFile* file) {
  if (!file->peekPending) return 0;
  file->peekPending = 0;
  uint32_t saved = file->savedPosition;
  if (saved == file->position) return 0;
  if (file->buffer && !file->dirty && saved >= file->bufferStart &&
      saved - file->bufferStart <= BufferedBytes(file)) {
    file->cursor = file->buffer + (saved - file->bufferStart);
    file->position = saved;
    return 0;
  }
  return Reposition(file, saved);
}

// The read of FileRead without the peek's undo.
int32_t ReadOn(BufferedFile* file, uint8_t* out, uint16_t n) {
  if (file->handle < 0) return -1;
  // Positions are 32-bit: a file is read no further than 4 GiB - 1.
  size_t want = n;
  if (want > kMaxPosition - file->position) want = kMaxPosition - file->position;
  size_t count = 0;
  if (!file->buffer) {
    int64_t got = ReadFully(file->handle, out, want);
    if (got < 0) {
      if (n) out[0] = 0;
      return -1;
    }
    count = static_cast<size_t>(got);
  } else {
    // Bytes read after writing without a repositioning: write them out first.
    while (count < want) {
      if (file->cursor == file->end) {
        if (!BufferWriteOut(file)) return -1;
        file->bufferStart += static_cast<uint32_t>(BufferedBytes(file));
        BufferEmpty(file);
        int64_t got = ReadFully(file->handle, file->buffer, file->bufferSize);
        if (got < 0) return -1;
        file->end = file->buffer + got;
        if (got == 0) break;
      }
      size_t piece = static_cast<size_t>(file->end - file->cursor);
      if (piece > want - count) piece = want - count;
      std::memcpy(out + count, file->cursor, piece);
      file->cursor += piece;
      count += piece;
    }
  }
  file->position += static_cast<uint32_t>(count);
  return static_cast<int32_t>(count);
}

}  // namespace

BufferedFile* FileNew(BufferedFile* file) {
  if (!file) {
    file = new (std::nothrow) BufferedFile();
    return file;
  }
  *file = BufferedFile();
  return file;
}

int16_t FileOpen(BufferedFile* file, uint16_t mode, const char* path) {
  if (!file || !path) return 1;
  if (file->handle >= 0) (void)FileClose(file, 0);
  file->mode = mode;
  file->deleteOnClose = 0;
  if (!FullPathBuild(path, file->path)) {
    file->path[0] = '\0';
    return 1;
  }
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  flags |= (mode & kFileModeReadWrite) ? O_RDWR : O_RDONLY;
  if (mode & kFileModeCreate) flags |= O_CREAT | O_EXCL | O_TRUNC;
  int fd;
  do {
    fd = ::open(file->path, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return 1;
  struct stat st;
  bool usable = ::fstat(fd, &st) == 0 &&
                (S_ISREG(st.st_mode) ||
                 // Writing to a character device (a null or full device) is
                 // allowed; reading is for regular files only.
                 ((mode & kFileModeReadWrite) && S_ISCHR(st.st_mode)));
  if (!usable || !SharingLockTake(fd, mode)) {
    ::close(fd);
    return 1;
  }
  HandleAttach(file, fd);
  return 0;
}

int16_t FileClose(BufferedFile* file, uint16_t flags) {
  if (!file) return 0;
  int16_t status = 0;
  if (file->handle >= 0) {
    if (!BufferWriteOut(file)) status = kShortWriteStatus;
    ::close(file->handle);
    file->handle = -1;
    if (file->deleteOnClose == 1) (void)::unlink(file->path);
  }
  file->dirty = 0;
  file->peekPending = 0;
  BufferEmpty(file);
  if (flags & kFileCloseFree) delete file;
  return status;
}

int16_t FileBufferSet(BufferedFile* file, uint8_t* buffer, uint16_t size) {
  if (!file) return 1;
  if (file->handle >= 0 && !BufferWriteOut(file)) return 1;
  file->buffer = (buffer && size) ? buffer : nullptr;
  file->bufferSize = file->buffer ? size : 0;
  BufferEmpty(file);
  file->position = 0;
  file->bufferStart = 0;
  file->dirty = 0;
  file->peekPending = 0;
  if (file->handle >= 0 && !HandleSeek(file->handle, 0)) return 1;
  return 0;
}

void FileNameGet(const BufferedFile* file, char* out, uint16_t n) {
  if (!out || n == 0) return;
  size_t len = file ? ::strnlen(file->path, sizeof file->path) : 0;
  if (len > static_cast<size_t>(n) - 1) len = static_cast<size_t>(n) - 1;
  if (len) std::memcpy(out, file->path, len);
  std::memset(out + len, 0, n - len);
}

int32_t FileRead(BufferedFile* file, void* out, uint16_t n) {
  if (!file || file->handle < 0) return -1;
  if (PeekEnd(file) != 0) return -1;
  return ReadOn(file, static_cast<uint8_t*>(out), n);
}

int16_t FileByteGet(BufferedFile* file, uint8_t* out) {
  if (!file) return -1;
  if (!file->peekPending && file->buffer && file->cursor < file->end &&
      file->position < kMaxPosition) {
    *out = *file->cursor++;
    ++file->position;
    return 1;
  }
  return static_cast<int16_t>(FileRead(file, out, 1));
}

int32_t FilePeek(BufferedFile* file, void* out, uint16_t n) {
  if (!file || file->handle < 0) return -1;
  if (!file->peekPending) {
    file->savedPosition = file->position;
    file->peekPending = 1;
  }
  return ReadOn(file, static_cast<uint8_t*>(out), n);
}

int16_t FilePeekUndo(BufferedFile* file) {
  if (!file || file->handle < 0) return 0;
  return PeekEnd(file);
}

int32_t FileReadAt(BufferedFile* file, uint32_t position, void* out, uint16_t n) {
  auto* bytes = static_cast<uint8_t*>(out);
  int32_t got = -1;
  if (file && file->handle >= 0 &&
      ((!file->peekPending && position == file->position) || Reposition(file, position) == 0)) {
    got = FileRead(file, bytes, n);
  }
  size_t have = got > 0 ? static_cast<size_t>(got) : 0;
  if (have < n) {
    std::memset(bytes + have, 0, n - have);
    return -1;
  }
  return n;
}

int32_t FileWrite(BufferedFile* file, const void* data, uint16_t n) {
  if (!file || file->handle < 0) {
    ConversionStatus = kShortWriteStatus;
    return -1;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (n > kMaxPosition - file->position) {
    ConversionStatus = kShortWriteStatus;
    return -1;
  }
  if (!file->buffer) {
    size_t put = WriteFully(file->handle, bytes, n);
    file->position += static_cast<uint32_t>(put);
    if (put != n) {
      ConversionStatus = kShortWriteStatus;
      return -1;
    }
    return n;
  }
  // A buffer holding bytes read ahead is dropped: writing continues at the
  // caller's position.
  if (!file->dirty && file->end != file->buffer) {
    if (Reposition(file, file->position) != 0) {
      ConversionStatus = kShortWriteStatus;
      return -1;
    }
  }
  file->peekPending = 0;
  file->dirty = 1;
  size_t done = 0;
  while (done < n) {
    size_t room = static_cast<size_t>(file->buffer + file->bufferSize - file->cursor);
    size_t piece = n - done < room ? n - done : room;
    std::memcpy(file->cursor, bytes + done, piece);
    file->cursor += piece;
    done += piece;
    if (file->cursor > file->end) file->end = file->cursor;
    if (file->end == file->buffer + file->bufferSize) {
      size_t put = WriteFully(file->handle, file->buffer, file->bufferSize);
      file->bufferStart += static_cast<uint32_t>(put);
      BufferEmpty(file);
      if (put != file->bufferSize) {
        file->dirty = 0;
        file->position = file->bufferStart;
        ConversionStatus = kShortWriteStatus;
        return -1;
      }
      file->dirty = done < n ? 1 : 0;
    }
  }
  file->position += n;
  return n;
}

int32_t FileWriteAt(BufferedFile* file, uint32_t position, const void* data, uint16_t n) {
  if (!file || file->handle < 0 || Reposition(file, position) != 0) return -1;
  if (n == 0) return 0;
  return FileWrite(file, data, n);
}

int32_t FilePositionSet(BufferedFile* file, uint32_t position) {
  return FileWriteAt(file, position, nullptr, 0);
}

int16_t FileSeek(BufferedFile* file, int32_t offset, uint16_t whence) {
  if (!file || file->handle < 0) return 1;
  // The end is the end after the buffer's bytes are written out.
  if (file->buffer && !BufferWriteOut(file)) {
    (void)Reposition(file, file->position);
    return 1;
  }
  int64_t base = 0;
  switch (whence) {
    case kSeekStart:
      break;
    case kSeekCurrent:
      base = file->position;
      break;
    case kSeekEnd: {
      struct stat st;
      if (::fstat(file->handle, &st) != 0) return 1;
      base = st.st_size;
      break;
    }
    default:
      offset = 0;
      break;
  }
  int64_t target = base + offset;
  if (target < 0 || target > static_cast<int64_t>(kMaxPosition)) return 1;
  return Reposition(file, static_cast<uint32_t>(target));
}

uint32_t FileSizeGet(const BufferedFile* file) {
  if (!file || file->handle < 0) return 0;
  struct stat st;
  if (::fstat(file->handle, &st) != 0 || st.st_size < 0) return 0;
  if (static_cast<uint64_t>(st.st_size) > kMaxPosition) return kMaxPosition;
  return static_cast<uint32_t>(st.st_size);
}

int16_t FileLock(BufferedFile* file, uint32_t offset, uint32_t length) {
  if (!file || file->handle < 0) return 1;
  if (!(file->mode & kFileModeShared)) return 0;
  return RegionLock(file->handle, file->mode, true, offset, length) == 0 ? 0 : 1;
}

int16_t FileUnlock(BufferedFile* file, uint32_t offset, uint32_t length) {
  if (!file || file->handle < 0) return 1;
  if (!(file->mode & kFileModeShared)) return 0;
  return RegionLock(file->handle, file->mode, false, offset, length) == 0 ? 0 : 1;
}

bool FileExists(const char* path) {
  struct stat st;
  return path && path[0] && ::stat(path, &st) == 0;
}

int16_t FileDelete(const char* path) {
  return (path && ::unlink(path) == 0) ? 0 : 1;
}

int16_t FileCreateNamed(BufferedFile* file, uint16_t mode, int* error) {
  int flags = O_CLOEXEC | O_NOCTTY | O_CREAT | O_EXCL;
  flags |= (mode & kFileModeReadWrite) ? O_RDWR : O_RDONLY;
  // Files that vanish at close are private; names reserved for files that
  // stay beside an output get the ordinary permissions.
  mode_t permissions = file->deleteOnClose ? 0600 : 0666;
  int fd;
  do {
    fd = ::open(file->path, flags, permissions);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = errno;
    return 1;
  }
  if (!SharingLockTake(fd, mode)) {
    ::close(fd);
    ::unlink(file->path);
    *error = EWOULDBLOCK;
    return 1;
  }
  HandleAttach(file, fd);
  *error = 0;
  return 0;
}

}  // namespace lore
