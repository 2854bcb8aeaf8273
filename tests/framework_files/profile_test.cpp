/*
 * Looks up keys in small profile files written to a scratch directory and compares both the result
 * code and the output buffer. One parameterised test runs a table of section, key and size cases
 * against a shared profile text; separate tests cover missing files, very long lines and the
 * bounded copy of ProfilePath. A result of 0 means the key was found and 1 means the default was
 * used.
 */
#include "framework/profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/filter_context.h"
#include "tests/framework_files/scratch_dir.h"

namespace lore {
namespace {

using testing::ScratchDir;

// CRLF and bare LF endings are mixed and the last line has none, so lookups meet both endings and
// the end of the file. [Settings] comes first with its own Bitmap key, which a lookup in a later
// section must not return.
constexpr const char* kProfile =
    "; host profile\r\n"
    "[Settings]\r\n"
    "Bitmap=settings-bitmap\r\n"
    "[object handlers]\r\n"
    ";Bitmap=commented,1\r\n"
    "Bitmap\r\n"
    "BitmapX=handler-x.so,1\r\n"
    "Metafile = spaced ,2\r\n"
    "Empty=\r\n"
    "Long=0123456789abcdefghij\r\n"
    "[Bitmap Import Filters]\r\n"
    "Later=late\n"
    "Unix=unix-line\n"
    "Last=no-line-end";

struct ProfileCase {
  // Matched without regard to case and as a prefix, so "Object" finds "[object handlers]".
  const char* section;
  const char* key;
  // Must stay below the 80 bytes of the test's buffer, because the byte at index size is checked
  // too.
  uint16_t size;
  int16_t result;
  const char* value;
};

class ProfileLookup : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileLookup, FindsByPrefixAndLeavesTheDefaultOtherwise) {
  ScratchDir dir;
  std::string path = dir.Put("host.ini", kProfile);
  const ProfileCase& c = GetParam();
  char out[80];
  // The 'Z' fill tells bytes the lookup wrote from bytes it left alone: the rest of size must turn
  // to 0, while the byte after it must still be 'Z'.
  std::memset(out, 'Z', sizeof out);
  EXPECT_EQ(ProfileStringGet(c.section, c.key, "dflt", out, c.size, path.c_str()), c.result);
  EXPECT_STREQ(out, c.value);
  for (size_t i = std::strlen(c.value); i < c.size; ++i) ASSERT_EQ(out[i], 0) << "zero-filled";
  EXPECT_EQ(out[c.size], 'Z') << "nothing beyond size";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileLookup,
    ::testing::Values(
        // The section's name in another case; the comment and the line
        // without '=' are passed over; "Bitmap" is a prefix of "BitmapX".
        ProfileCase{"Object Handlers", "Bitmap", 64, 0, "handler-x.so,1"},
        ProfileCase{"Object", "bitmap", 64, 0, "handler-x.so,1"},
        ProfileCase{"Object Handlers", "Metafile", 64, 0, " spaced ,2"},
        ProfileCase{"Object Handlers", "Empty", 64, 0, ""},
        // The next section starts before the key.
        ProfileCase{"Object Handlers", "Later", 64, 1, "dflt"},
        ProfileCase{"Missing", "Bitmap", 64, 1, "dflt"},
        ProfileCase{"Settings", "Bitmap", 64, 0, "settings-bitmap"},
        // A value of size characters or more keeps size - 1 and a NUL.
        ProfileCase{"Object Handlers", "Long", 20, 0, "0123456789abcdefghi"},
        ProfileCase{"Object Handlers", "Long", 21, 0, "0123456789abcdefghij"},
        ProfileCase{"Object Handlers", "Nothing", 3, 1, "df"},
        ProfileCase{"Bitmap Import", "Unix", 64, 0, "unix-line"},
        ProfileCase{"Bitmap Import", "Last", 64, 0, "no-line-end"}));

TEST(Profile, AMissingFileLeavesTheDefault) {
  char out[16];
  EXPECT_EQ(ProfileStringGet("S", "K", "default", out, sizeof out, "/nonexistent/host.ini"), 1);
  EXPECT_STREQ(out, "default");
  // A null default is accepted and gives an empty string, and an empty path counts as a missing
  // file.
  EXPECT_EQ(ProfileStringGet("S", "K", nullptr, out, sizeof out, ""), 1);
  EXPECT_STREQ(out, "");
}

TEST(Profile, AnOverlongLineDoesNotReadAsLinesOfItsOwn) {
  ScratchDir dir;
  // The tail of a long comment looks like a section and an entry.
  std::string text = "[S]\n;" + std::string(5000, 'x') + "[T]\nK=wrong\nK=right\n";
  std::string path = dir.Put("host.ini", text);
  char out[16];
  // "[T]" belongs to the comment line, so section S is still open and its first K entry, "wrong",
  // is the one returned. If the long line were split into pieces, "[T]" could be taken for a
  // section header and hide both entries.
  EXPECT_EQ(ProfileStringGet("S", "K", "", out, sizeof out, path.c_str()), 0);
  EXPECT_STREQ(out, "wrong") << "the comment ends at its line end";
  text = "[S]\n;" + std::string(5000, 'x') + "\nK=right\n";
  path = dir.Put("host2.ini", text);
  EXPECT_EQ(ProfileStringGet("S", "K", "", out, sizeof out, path.c_str()), 0);
  EXPECT_STREQ(out, "right");
}

TEST(Profile, PathGetIsBounded) {
  std::strcpy(ProfilePath, "/etc/lorehost/host.ini");
  char out[8];
  // Truncation is not reported: the result is 0 although only 7 characters and the NUL fit into 8
  // bytes.
  EXPECT_EQ(ProfilePathGet(out, sizeof out), 0);
  EXPECT_STREQ(out, "/etc/lo");
  char full[64];
  ProfilePathGet(full, sizeof full);
  EXPECT_STREQ(full, "/etc/lorehost/host.ini");
  // ProfilePath is global, so it is emptied again for the tests that run after this one.
  ProfilePath[0] = '\0';
}

}  // namespace
}  // namespace lore
