// A lorebank file as one lorehost call holds it. Every lorehost call on a
// lorebank file holds a shared claim on it from before the engine opens it
// until the call ends, so that a file which a failed call made can be
// removed again without pulling it from under another host that opened it
// meanwhile (its writes would go to a file that no longer has a name).
#pragma once

#include <string>

namespace lore::host {

class BankClaim {
 public:
  BankClaim() = default;
  BankClaim(const BankClaim&) = delete;
  BankClaim& operator=(const BankClaim&) = delete;
  // Must outlive the engine's connection to the file: closing any
  // descriptor of a file drops the record locks the engine holds on it.
  ~BankClaim();

  // Makes the file (when `create` is set and it does not exist) or finds
  // it, and takes the shared claim. False, with a message on stderr, when
  // it can be neither.
  bool Take(const std::string& path, bool create);
  // This call made the file.
  bool created() const { return created_; }
  // Turns the claim exclusive when no other lorehost holds one; then the
  // file may be removed (Remove) once the engine has let go of it.
  bool Alone();
  // Removes the file, under the exclusive claim of Alone.
  void Remove();

 private:
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  bool alone_ = false;
};

}  // namespace lore::host
