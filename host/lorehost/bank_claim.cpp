#include "host/lorehost/bank_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lore::host {
namespace {

// A file removed and made again between the open and the claim is opened
// afresh; more than a few times in a row means something else is at work.
constexpr int kClaimAttempts = 8;

bool SameFile(int fd, const std::string& path) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

BankClaim::~BankClaim() {
  if (fd_ >= 0) close(fd_);
}

bool BankClaim::Take(const std::string& path, bool create) {
  path_ = path;
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    created_ = false;
    int fd = -1;
    if (create) {
      fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      created_ = fd >= 0;
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      // Removed between the two opens: made afresh.
      if (fd < 0 && create && errno == ENOENT) continue;
      if (fd < 0) break;
    }
    // A host that is removing the file holds it exclusively for a moment.
    while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    if (SameFile(fd, path)) {
      fd_ = fd;
      return true;
    }
    close(fd);  // removed meanwhile: the name is looked up again
    errno = ENOENT;
    if (!create) break;
  }
  std::fprintf(stderr, "lorehost: cannot open the lorebank %s: %s\n", path.c_str(),
               std::strerror(errno));
  return false;
}

bool BankClaim::Alone() {
  alone_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
  return alone_;
}

void BankClaim::Remove() {
  if (alone_ && SameFile(fd_, path_)) unlink(path_.c_str());
}

}  // namespace lore::host
