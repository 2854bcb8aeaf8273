// Every WordPerfect 5.x document of the corpus makes the round trip:
// imported into a lorebank, exported, and read back by wpd2text and by our
// own import, with the words of the lorebank in order, a document that
// passes the structural check, and its pictures back with their bytes and
// size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/wordperfect/wp_peer_words.h"
#include "tests/wpexport/wp_export_support.h"
#include "tests/wpexport/wp_structure_check.h"

namespace lore {
namespace {

namespace fs = std::filesystem;
using peerwords::CommonWords;
using peerwords::Words;
using test::FileBytes;

const fs::path kCorpus = LORE_CORPUS_DIR;
constexpr double kMinShare = 0.97;

const char* const kCorpusFiles[] = {
    "abt_HEISE.wp",      "abt_ca97-343.wpd", "opf_testWordPerfect_50.doc",
    "opf_testWordPerfect_51_52.doc", "tika_testWordPerfect_5_0.wp",
    "tika_testWordPerfect_5_1.wp", "wotsup_B_WP1.833", "wotsup_B_WP2.833",
    "wotsup_B_WP4.833", "wotsup_B_WP5.833", "wotsup_B_WP7.833",
};

// Latin-1 text as UTF-8, the form wpd2text prints.
std::string Utf8(const std::string& latin1) {
  std::string out;
  for (char ch : latin1) {
    const auto b = static_cast<uint8_t>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// Share of `want`'s words found in `got`, in order.
double Share(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  return want.empty() ? 1.0
                      : static_cast<double>(CommonWords(want, got)) / static_cast<double>(want.size());
}

struct PictureRef {
  std::string className;
  std::string bytes;
  uint16_t width = 0;
  uint16_t height = 0;
};

// The object references of every record in order, with their class's name
// and their object's bytes.
std::vector<PictureRef> Pictures(host::HostEngine& engine, const host::Session& bank) {
  std::map<uint32_t, host::ResourceView> resources;
  for (const host::ResourceView& r : engine.Resources(bank)) resources[r.id] = r;
  std::vector<PictureRef> pictures;
  for (const host::RecordView& record : engine.Records(bank)) {
    const std::string& s = record.text;
    for (size_t i = 0; i < s.size();) {
      const auto b = static_cast<uint8_t>(s[i]);
      if (b < 16 || b >= 32) {
        ++i;
        continue;
      }
      if (i + 2 >= s.size()) break;
      size_t length = static_cast<uint8_t>(s[i + 2]);
      size_t head = 3;
      if (length & 0x80) {
        if (i + 3 >= s.size()) break;
        length = ((length & 0x7F) << 8) | static_cast<uint8_t>(s[i + 3]);
        head = 4;
      }
      if (b == 23 && s[i + 1] == 0 && length >= 12 && i + head + length <= s.size()) {
        const std::string d = s.substr(i + head, 12);
        auto word = [&](size_t at) {
          return static_cast<uint32_t>(static_cast<uint8_t>(d[at]) |
                                       (static_cast<uint8_t>(d[at + 1]) << 8));
        };
        PictureRef p;
        p.className = resources[word(0) | (word(2) << 16)].name;
        p.bytes = resources[word(4) | (word(6) << 16)].data;
        p.width = static_cast<uint16_t>(word(8));
        p.height = static_cast<uint16_t>(word(10));
        pictures.push_back(p);
      }
      i += head + length;
    }
  }
  return pictures;
}

using WpExportCorpus = test::WpExportTest;

TEST_F(WpExportCorpus, EveryDocumentMakesTheRoundTrip) {
  if (!fs::exists(kCorpus / "wp5")) GTEST_SKIP() << "corpus not found at " << kCorpus;
  for (const char* name : kCorpusFiles) {
    SCOPED_TRACE(name);
    host::Session& bank = ImportFile((kCorpus / "wp5" / name).string());
    const std::vector<std::string> want = Words(Utf8(AsciiText(bank)));
    const std::string output = ExportWp(bank);
    const std::string document = FileBytes(output);

    const wpcheck::Report report = wpcheck::Check(document);
    EXPECT_TRUE(report.ok()) << wpcheck::Problems(report);

    const std::vector<std::string> peer =
        Words(test::CommandOutput("wpd2text '" + output + "' 2>/dev/null"));
    EXPECT_GE(Share(want, peer), kMinShare) << want.size() << " words, wpd2text " << peer.size();

    host::Session& again = ImportFile(output);
    const std::vector<std::string> ours = Words(Utf8(AsciiText(again)));
    EXPECT_GE(Share(want, ours), kMinShare) << want.size() << " words, perfectin " << ours.size();

    std::printf("%-32s %6zu words  wpd2text %.4f  perfectin %.4f\n", name, want.size(),
                Share(want, peer), Share(want, ours));

    // Pictures: the same class, the same bytes, the size to within a twip.
    const std::vector<PictureRef> before = Pictures(engine_, bank);
    const std::vector<PictureRef> after = Pictures(engine_, again);
    EXPECT_EQ(report.figureBoxes, before.size());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].className, before[i].className) << "picture " << i;
      EXPECT_TRUE(after[i].bytes == before[i].bytes) << "picture " << i;
      EXPECT_LE(std::abs(after[i].width - before[i].width), 1) << "picture " << i;
      EXPECT_LE(std::abs(after[i].height - before[i].height), 1) << "picture " << i;
    }
  }
}

}  // namespace
}  // namespace lore
