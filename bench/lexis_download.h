// Writes a Lexis/Nexis PRINT download of about the size asked for: print
// requests of many documents, each with a heading, labels, body paragraphs
// wrapped near column 79, a table and a footnote block, pages of 60 lines
// with their "PAGE" line and running header, CR LF line ends and the end
// marker. The same seed gives the same download.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace lore::bench {

class LexisDownloadWriter {
 public:
  explicit LexisDownloadWriter(std::FILE* out) : out_(out) {}

  // Writes until at least `bytes` are out; false on a write failure.
  bool Write(uint64_t bytes) {
    uint32_t request = 0;
    while (written_ < bytes && ok_) {
      if (request) Line("\f****------ END OF REQUEST ------****", false);
      RequestWrite(++request, bytes);
    }
    Line("\f****------ END OF REQUEST ------****", false);
    return ok_;
  }

 private:
  static constexpr int kPageLines = 60;
  static constexpr uint32_t kDocumentsPerRequest = 200;

  void Raw(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) ok_ = false;
    written_ += text.size();
  }
  // One printed line; a page break comes before it when the page is full.
  void Line(const std::string& text, bool paged = true) {
    if (paged && ++pageLine_ > kPageLines) {
      Raw("\fPAGE " + std::to_string(++page_) + "\r\n");
      Raw("The Daily Courier, March 3, 1994\r\n\r\n");
      pageLine_ = 3;
    }
    Raw(text + "\r\n");
  }
  uint32_t Next() {
    seed_ = seed_ * 1103515245u + 12345u;
    return (seed_ >> 16) & 0x7FFF;
  }
  std::string Words(int n) {
    static const char* const kWords[] = {"printer", "laser", "market", "office", "the", "of",
                                         "quarterly", "sales", "toner", "cartridge", "buyers", "and"};
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (i) s += ' ';
      s += kWords[Next() % 12];
    }
    return s;
  }
  // A paragraph wrapped before column 79.
  void Paragraph(int words) {
    std::string line;
    for (int i = 0; i < words; ++i) {
      std::string w = Words(1);
      if (line.size() + 1 + w.size() > 78) {
        Line(line);
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += w;
    }
    if (!line.empty()) Line(line);
    Line("");
  }
  void RequestWrite(uint32_t request, uint64_t bytes) {
    Raw(std::string(request > 1 ? "\f" : "") + "PRINT JOB: LEXIS-NEXIS: JSMITH\r\n");
    Raw("\fLEXIS-NEXIS SEARCH PRINT\r\nDATE: MARCH 3, 1994\r\nCLIENT: ACME\r\nLIBRARY: NEWS\r\n");
    Raw("FILE: CURNWS\r\nYOUR SEARCH REQUEST IS:\r\nPRINTERS W/5 LASER AND REQUEST " +
        std::to_string(request) + "\r\n\r\n");
    page_ = 1;
    Raw("\fPAGE 1\r\n");
    for (uint32_t d = 1; d <= kDocumentsPerRequest && written_ < bytes && ok_; ++d) {
      if (d > 1) Raw("\fPAGE " + std::to_string(++page_) + "\r\n");
      Raw(std::to_string(d) + "TH STORY of Level 1 printed in FULL format.\r\n\r\n");
      pageLine_ = 2;
      Line("Copyright 1994 The Daily Courier");
      Line("The Daily Courier");
      Line("");
      Line("HEADLINE: " + Words(6));
      Line("");
      Line("BYLINE: Ann Example");
      Line("");
      Line("BODY:");
      for (int p = 0; p < 6; ++p) Paragraph(60 + static_cast<int>(Next() % 80));
      Line("      Name        Price       Stock");
      Line("      LaserOne    999         12");
      Line("      LaserTwo    1299        4");
      Line("");
      Paragraph(40);
      Line("- - - - - - - - - - - - - - - - - -Footnotes- - - - - - - - - - - - - - - - -");
      Line("");
      Paragraph(50);
      Line("- - - - - - - - - - - - - - - - -End Footnotes- - - - - - - - - - - - - - - -");
      Line("");
      Paragraph(30);
    }
  }

  std::FILE* out_;
  uint64_t written_ = 0;
  uint32_t seed_ = 20;
  uint32_t page_ = 1;
  int pageLine_ = 0;
  bool ok_ = true;
};

}  // namespace lore::bench
