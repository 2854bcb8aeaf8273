// Users and user groups: rights masks, memberships and credentials. A
// credential is kept only as a salted, stretched SHA-256 hash.
#include <sys/random.h>

#include <cstring>

#include "host/store/lorebank.h"
#include "host/store/sha256.h"

namespace lore::host {
namespace {

constexpr size_t kSaltSize = 16;
// The count is not stored beside the hash, so a changed value makes every credential already
// stored stop matching. The salt's size can change freely, because the salt is read back from the
// user's row.
constexpr int kStretchRounds = 4096;

// getrandom may deliver fewer bytes than asked for, so the loop continues from `got` until the
// salt is full. On false the salt is only partly filled and must not be used.
bool SaltMake(std::string& salt) {
  salt.assign(kSaltSize, '\0');
  size_t got = 0;
  while (got < kSaltSize) {
    ssize_t n = getrandom(&salt[got], kSaltSize - got, 0);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// Hashes salt and text once, then salt and the previous digest 4095 times more, which makes 4096
// rounds in all. The result is the raw digest, not text, and can hold zero bytes; it is therefore
// bound and read as a blob.
std::string CredentialHash(const std::string& salt, const std::string& text) {
  Sha256 first;
  first.Update(salt.data(), salt.size());
  first.Update(text.data(), text.size());
  Sha256Digest digest = first.Final();
  for (int i = 1; i < kStretchRounds; ++i) {
    Sha256 round;
    round.Update(salt.data(), salt.size());
    round.Update(digest.data(), digest.size());
    digest = round.Final();
  }
  return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

// Gathers the differences of all bytes instead of stopping at the first one, so the time taken
// does not tell how much of the hash matched.
bool SameBytes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  }
  return diff == 0;
}

}  // namespace

// Users and groups share one table and one set of names, so a group cannot take the name of a
// user.
int16_t Lorebank::AccessCreate(const std::string& name, bool group, uint32_t rights) {
  if (name.empty()) return kStatusBadArgument;
  if (name.size() > kNameMax) return kStatusTooLong;
  {
    Statement find = db_.Use("SELECT 1 FROM access WHERE name = ?1");
    find.Bind(1, name);
    if (find.Row()) return kStatusExists;
    // Row() is false both when there is no row and on an error; without this test an error would
    // pass for a free name.
    if (find.failed()) return kStatusStorage;
  }
  Statement insert = db_.Use("INSERT INTO access(name, is_group, rights) VALUES(?1, ?2, ?3)");
  return insert.Bind(1, name).Bind(2, group ? 1 : 0).Bind(3, rights).Run() ? kStatusOk
                                                                            : kStatusStorage;
}

int16_t Lorebank::AccessCredentialSet(const std::string& user, const std::string& text) {
  if (text.size() > kNameMax) return kStatusTooLong;
  {
    Statement find = db_.Use("SELECT is_group FROM access WHERE name = ?1");
    find.Bind(1, user);
    if (!find.Row()) return find.failed() ? kStatusStorage : kStatusNoSuchName;
    if (find.Int(0) != 0) return kStatusRefused;  // groups have no credential
  }
  // Each call draws a new salt, so setting the same text again stores a different hash. Salt and
  // hash go in with one update, as neither is of use without the other.
  std::string salt;
  if (!SaltMake(salt)) return kStatusStorage;
  std::string hash = CredentialHash(salt, text);
  Statement set = db_.Use("UPDATE access SET salt = ?2, hash = ?3 WHERE name = ?1");
  return set.Bind(1, user).BindBlob(2, salt).BindBlob(3, hash).Run() ? kStatusOk
                                                                      : kStatusStorage;
}

// Answers false alike for an unknown name, a user without a credential and a storage error; the
// caller cannot tell them apart.
bool Lorebank::AccessCredentialMatches(const std::string& user, const std::string& text) {
  Statement find = db_.Use("SELECT salt, hash FROM access WHERE name = ?1 AND hash IS NOT NULL");
  find.Bind(1, user);
  if (!find.Row()) return false;
  return SameBytes(find.Blob(1), CredentialHash(find.Blob(0), text));
}

int16_t Lorebank::AccessMemberAdd(const std::string& member, const std::string& group) {
  for (const std::string* name : {&member, &group}) {
    Statement find = db_.Use("SELECT 1 FROM access WHERE name = ?1");
    find.Bind(1, *name);
    if (!find.Row()) return find.failed() ? kStatusStorage : kStatusNoSuchName;
  }
  // A membership that exists already is ignored and still gives kStatusOk.
  Statement add = db_.Use("INSERT OR IGNORE INTO members(member, grp) VALUES(?1, ?2)");
  return add.Bind(1, member).Bind(2, group).Run() ? kStatusOk : kStatusStorage;
}

// Reads all entries first, then runs one membership query for each. After a failure `out` may hold
// entries whose `memberOf` is incomplete.
int16_t Lorebank::Access(std::vector<AccessView>& out) {
  out.clear();
  {
    Statement all =
        db_.Use("SELECT name, is_group, rights, hash IS NOT NULL FROM access ORDER BY name");
    while (all.Row()) {
      AccessView a;
      a.name = all.Text(0);
      a.group = all.Int(1) != 0;
      a.rights = static_cast<uint32_t>(all.Int(2));
      a.hasCredential = all.Int(3) != 0;
      out.push_back(std::move(a));
    }
    if (all.failed()) return kStatusStorage;
  }
  for (AccessView& a : out) {
    Statement groups = db_.Use("SELECT grp FROM members WHERE member = ?1 ORDER BY grp");
    groups.Bind(1, a.name);
    while (groups.Row()) a.memberOf.push_back(groups.Text(0));
    if (groups.failed()) return kStatusStorage;
  }
  return kStatusOk;
}

}  // namespace lore::host
