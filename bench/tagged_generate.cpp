// Writes tagged-text files of any size with a mix of codes like the one
// a real export has: records with levels, paragraph ends, character
// toggles, fonts, sizes, colours, paragraph formats, comments and tabs.
// The definition file (the main file's name with ".def") names the level
// and the styles.
//
//   tagged_generate record BYTES FILE    one record of about BYTES bytes
//   tagged_generate records COUNT FILE   COUNT short records
//   tagged_generate size BYTES FILE      records of a few paragraphs up to BYTES
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char kDefinitions[] =
    "<LN:Heading,Body>\r\n"
    "<LE:Heading,Normal Level,BD+,PT:14,BP:0.1666667>\r\n"
    "<PA:Quote,IT+,IN:0.5,0.5,0>\r\n"
    "<ST:Emphasis,CS,IT+>\r\n";

// One paragraph of text with codes, about 400 bytes.
const char* Paragraph(unsigned n) {
  static const char* const kParagraphs[] = {
      "The lorebank keeps its documents as records, <BD+>each<BD> one unit of text at a level "
      "such as <IT+>Heading 1<IT->, with its styles and resources.<HR>\r\n",
      "<FT:Times New Roman,SR><PT:12>A paragraph in a font of its own, with a tab<TB>and a "
      "<FC:128,0,0>coloured<FC> word, then a line<CR>break.<HR>\r\n",
      "<PS:Quote><JU:FL><LS:1.5>Quoted text, justified on both sides and spaced one and a half "
      "lines, with <CS:Emphasis>a styled phrase</CS> in it.<HR>\r\n",
      "<TS:0.5,NM,NO,2,RT,DO><IN:0,0,-0.25>Tabbed<TB>columns<TB>of<TB>text <UN+>underlined<UN> "
      "and <SP:0.0416667>raised</SP> signs.<CM>a comment kept as it is</CM><HR>\r\n",
  };
  return kParagraphs[n % 4];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tagged_generate record|records|size AMOUNT FILE\n");
    return 2;
  }
  const std::string mode = argv[1];
  const unsigned long long amount = std::strtoull(argv[2], nullptr, 10);
  const std::string path = argv[3];
  std::string definitions = path;
  const size_t dot = definitions.rfind('.');
  const size_t slash = definitions.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) definitions.resize(dot);
  definitions += ".def";
  FILE* def = std::fopen(definitions.c_str(), "wb");
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!def || !out) {
    std::fprintf(stderr, "tagged_generate: cannot write %s\n", path.c_str());
    return 1;
  }
  std::fputs(kDefinitions, def);
  std::fclose(def);
  const std::string include = "<DI:" + definitions.substr(slash == std::string::npos ? 0 : slash + 1) + ">\r\n";
  std::fputs(include.c_str(), out);
  unsigned long long written = 0;
  unsigned n = 0;
  if (mode == "records") {
    for (unsigned long long i = 0; i < amount; ++i) {
      std::fprintf(out, "<RD:Body>Record %llu, a short one.\r\n", i);
    }
  } else if (mode == "record" || mode == "size") {
    while (written < amount) {
      if (mode == "size" || written == 0) {
        std::fputs("<RD:Heading>A heading<HR>\r\n", out);
        written += 27;
      }
      const unsigned paragraphs = mode == "size" ? 8 : 1;
      for (unsigned p = 0; p < paragraphs && written < amount; ++p) {
        const char* text = Paragraph(n++);
        std::fputs(text, out);
        written += std::strlen(text);
      }
    }
  } else {
    std::fprintf(stderr, "tagged_generate: unknown mode %s\n", mode.c_str());
    return 2;
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
