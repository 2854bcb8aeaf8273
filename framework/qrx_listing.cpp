/*
 * Turns a QRX stream into indented text and records what is wrong with its structure. A lister
 * walks the bytes once, and the class of the next byte selects a text run, a one-byte control code
 * or a token. A token's data is cut out as a window of its stated length, and a decoder for its
 * group turns that window into words or refuses it. Open bodies, links and spans are remembered by
 * stream offset, so an end can be matched with its begin and leftovers can be reported. That
 * report runs once the walk stops, even when a truncated token stopped it, and the text and the
 * problem list both land in the caller's result.
 */
#include "framework/qrx_listing.h"

#include <cstdio>
#include <map>

#include "framework/qrx_stream.h"
#include "platform/bytes.h"

namespace lore {

namespace {

constexpr size_t kMaxIndentDepth = 32;  // deeper bodies list at this depth
constexpr size_t kMaxProblems = 100;    // problems beyond are only counted

const char* const kJustifyNames[] = {"left", "centre", "right", "full"};
const char* const kCharAttributeNames[] = {"bold",   "italic", "underline", "strikeout",
                                           "hidden", "cd",     "outline",   "shadow"};
// The names are indexed by sub-code minus kCharBold, so a sub-code added inside that range needs
// its name at the same place in the table.
static_assert(sizeof(kCharAttributeNames) / sizeof(kCharAttributeNames[0]) ==
                  kCharShadow - kCharBold + 1,
              "one name per attribute sub-code");

std::string Num(uint64_t v) { return std::to_string(v); }
std::string SNum(int64_t v) { return std::to_string(v); }

// Bytes 32 to 126 stand as themselves, with a backslash before a quote or backslash. The rest
// become \x and two hex digits: 0xE9 gives \xE9. Names and comments pass through here too, so
// bytes below 32 can occur although a text run has none.
void Quote(std::string& out, const uint8_t* p, size_t n) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '"';
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = p[i];
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b >= 32 && b < 127) {
      out += static_cast<char>(b);
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  out += '"';
}

std::string Hex(const uint8_t* p, size_t n) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s = "[";
  for (size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += kHex[p[i] >> 4];
    s += kHex[p[i] & 15];
  }
  s += ']';
  return s;
}

// Reads from a token's data window; every read is bounded by the window.
struct Data {
  ByteCursor c;
  uint32_t U8() {
    uint8_t v = 0;
    c.U8(v);
    return v;
  }
  uint32_t U16() {
    uint16_t v = 0;
    c.U16le(v);
    return v;
  }
  int32_t S16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    uint32_t v = 0;
    c.U32le(v);
    return v;
  }
  // Takes the pointer before Skip moves the position, and decodes only once Skip has confirmed
  // that n bytes are there. Callers keep n at 4 or less, since NumberDecode ignores higher bytes.
  uint32_t Number(size_t n) {
    const uint8_t* p = c.data() + c.pos();
    if (!c.Skip(n)) return 0;
    return NumberDecode(p, n);
  }
  std::string Color() {
    // Separate declarators are evaluated left to right. Calling U8 four times inside the one +
    // expression would leave the order of the reads open and could swap the colours.
    const uint32_t r = U8(), g = U8(), b = U8(), f = U8();
    return Num(r) + " " + Num(g) + " " + Num(b) + " " + Num(f);
  }
  // Reads 8 bytes of widths, 4 of colour, 8 of spacings and 4 of shading: the 24 bytes of
  // kBorderSize. The statement order is the byte order.
  std::string Border() {
    std::string s = "widths";
    for (int i = 0; i < 4; ++i) s += " " + Num(U16());
    s += " color " + Color();
    s += " spacings";
    for (int i = 0; i < 4; ++i) s += " " + Num(U16());
    s += " shading " + Color();
    return s;
  }
  // A NUL-terminated name from the rest of the window (or of n bytes).
  std::string Name(size_t n) {
    const uint8_t* p = c.data() + c.pos();
    // The cursor moves over the full n bytes even when the NUL comes earlier, so a following field
    // is read from its right place. Bytes after the NUL are not shown.
    if (!c.Skip(n)) return "\"\"";
    size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    std::string s;
    Quote(s, p, len);
    if (len == n) s += " (no NUL)";
    return s;
  }
  std::string Text(size_t n) {
    const uint8_t* p = c.data() + c.pos();
    std::string s;
    if (!c.Skip(n)) return "\"\"";
    Quote(s, p, n);
    return s;
  }
};

class Lister {
 public:
  Lister(const uint8_t* data, size_t size, QrxListingResult& r) : in_(data, size), r_(r) {}

  void Run() {
    // Each pass consumes at least one byte or leaves the loop, which guarantees an end: a text run
    // holds at least the byte just peeked, a control code is skipped, and a token reads its code
    // byte first.
    while (!in_.AtEnd()) {
      const size_t at = in_.pos();
      uint8_t b = 0;
      in_.Peek(b);
      if (IsTextByte(b)) {
        TextRun();
      } else if (IsControlCode(b)) {
        in_.Skip(1);
        Control(b, at);
      } else if (!Token(at)) {
        break;
      }
    }
    Finish();
  }

 private:
  struct Body {
    size_t offset;
    bool popup;
    // For a popup this count includes the popup's own link, because Link pushes it before Token
    // records the body. That link therefore outlives the body and is ended after it.
    size_t links;  // open links when the body began
  };

  void Line(const std::string& s) {
    // Only the indentation is capped, at 64 spaces; bodies_ keeps growing, so deeper bodies are
    // still matched with their ends.
    const size_t depth = bodies_.size() < kMaxIndentDepth ? bodies_.size() : kMaxIndentDepth;
    r_.text.append(2 * depth, ' ');
    r_.text += s;
    r_.text += '\n';
  }

  void Problem(const std::string& s) {
    // Counts past the cap as well, so that Finish can tell how many messages were left out.
    ++problemCount_;
    if (r_.problems.size() < kMaxProblems) r_.problems.push_back(s);
  }

  void TextRun() {
    const uint8_t* p = in_.data() + in_.pos();
    size_t n = 0;
    const size_t left = in_.remaining();
    while (n < left && IsTextByte(p[n])) ++n;
    in_.Skip(n);
    std::string s;
    Quote(s, p, n);
    Line(s);
  }

  void Control(uint8_t b, size_t at) {
    switch (b) {
      case kCodeHeading: Line("heading"); return;
      case kCodeIndexMark: Line("index"); return;
      case kCodeIndexMarkMinus: Line("index-"); return;
      case kCodeIndexMarkPlus: Line("index+"); return;
      case kCodeTab: Line("tab"); return;
      case kCodeParagraphEnd: Line("para"); return;
      case kCodeLineBreak: Line("line"); return;
      case kCodeBodyEnd:
        if (bodies_.empty()) {
          Line("page");
          return;
        }
        // Links begun inside the body may not outlive it. With 1 link open at the body's start and
        // 3 now, unbalancedLinks grows by 2, one message names the innermost, and the list is cut
        // back to 1.
        if (links_.size() > bodies_.back().links) {
          r_.unbalancedLinks += static_cast<uint32_t>(links_.size() - bodies_.back().links);
          Problem("link begun at offset " + Num(links_.back()) + " not ended in its body");
          links_.resize(bodies_.back().links);
        }
        // The body is popped before its line is written, which puts end-body at the same
        // indentation as the token that opened the body.
        bodies_.pop_back();
        Line("end-body");
        (void)at;
        return;
      default: Line("ctrl " + Num(b)); return;
    }
  }

  // One token; false when it is truncated (the listing ends there).
  bool Token(size_t at) {
    uint8_t code = 0, sub = 0;
    uint16_t length = 0;
    in_.U8(code);
    // The length is compared with what remains before the window is taken, so a decoder never gets
    // a window shorter than the length it is told.
    if (!in_.U8(sub) || !TokenLengthRead(in_, length) || length > in_.remaining()) {
      ++r_.malformedTokens;
      Problem("truncated token " + Num(code) + " at offset " + Num(at));
      Line(Num(code) + (in_.ok() ? "/" + Num(sub) : std::string()) + " truncated");
      return false;
    }
    // From here the stream position is past the token's data, whatever the decoder makes of it. A
    // refused token is therefore followed by the next one as usual.
    Data d{in_.Take(length)};
    const std::string head = Num(code) + "/" + Num(sub) + " ";
    std::string s;
    bool fits = true;
    switch (code) {
      case kTokenSpan: fits = Span(sub, d, length, s, at); break;
      case kTokenCharFormat: fits = Char(sub, d, length, s); break;
      case kTokenParaFormat: fits = Para(sub, d, length, s); break;
      case kTokenLink: fits = Link(sub, d, length, s, at); break;
      case kTokenObject: fits = Object(sub, d, length, s); break;
      // Reserved codes are legal to meet, so they are listed raw and no problem is counted.
      default:
        Line(head + "reserved " + Hex(d.c.data(), length));
        return true;
    }
    if (!fits) {
      ++r_.malformedTokens;
      Problem("token " + Num(code) + "/" + Num(sub) + " at offset " + Num(at) +
              " has a length of " + Num(length) + " that does not fit");
      // The dump starts at the beginning of the window, not at the cursor, so it shows the whole
      // data even if the decoder had read part of it. Whatever the decoder put in s is dropped.
      Line(head + "? " + Hex(d.c.data(), length));
      return true;
    }
    Line(head + s);
    // The opening line is written first, at the outer depth; only the lines after it are indented.
    // The flag is cleared here so that the next token does not open a body too.
    if (opensBody_) {
      opensBody_ = false;
      bodies_.push_back(Body{at, sub == kLinkPopup && code == kTokenLink, links_.size()});
    }
    return true;
  }

  bool Span(uint8_t sub, Data& d, uint16_t length, std::string& s, size_t at) {
    if (sub > kSpanEnd || length < 1 || length > 4) return false;
    const uint32_t id = d.Number(length);
    if (sub == kSpanBegin) {
      // Each id has its own stack of begin offsets, so one id may be open several times and an end
      // takes the latest begin. Spans are not tied to bodies and may cross their borders.
      spans_[id].push_back(at);
      s = "span-begin " + Num(id);
    } else {
      auto it = spans_.find(id);
      // An id whose begins have all been ended stays in the map with an empty stack, hence the
      // second test.
      if (it == spans_.end() || it->second.empty()) {
        ++r_.unbalancedSpans;
        Problem("span end " + Num(id) + " at offset " + Num(at) + " without a begin");
      } else {
        it->second.pop_back();
      }
      s = "span-end " + Num(id);
    }
    return true;
  }

  bool Char(uint8_t sub, Data& d, uint16_t length, std::string& s) {
    if (sub >= kCharBold && sub <= kCharShadow) {
      s = kCharAttributeNames[sub - kCharBold];
      // No data means the attribute is withdrawn, which is distinct from a data byte of 0, listed
      // as off.
      if (length == 0) {
        s += " withdrawn";
        return true;
      }
      if (length != 1) return false;
      const uint32_t v = d.U8();
      s += v == 0 ? " off" : v == 1 ? " on" : " " + Num(v);
      return true;
    }
    switch (sub) {
      case kCharStyleId:
        if (length > 4) return false;
        s = length == 0 ? "char-style none" : "char-style " + Num(d.Number(length));
        return true;
      case kCharFont:
        if (length == 0) {
          s = "font withdrawn";
          return true;
        }
        // Family and character set take the last two bytes, which leaves 1 to 4 for the id: a
        // length of 4 means a 2-byte id.
        if (length < 3 || length > 6) return false;
        s = "font " + Num(d.Number(length - 2u));
        s += " family " + Num(d.U8());
        s += " charset " + Num(d.U8());
        return true;
      case kCharSize:
      case kCharOffset:
        s = sub == kCharSize ? "size" : "offset";
        if (length == 0) {
          s += " withdrawn";
          return true;
        }
        if (length != kWordSize) return false;
        // Size is unsigned and offset signed: the bytes F4 FF would list as 65524 for a size and
        // as -12 for an offset.
        s += " " + (sub == kCharSize ? Num(d.U16()) : SNum(d.S16()));
        return true;
      case kCharColor:
      case kCharBackColor:
        s = sub == kCharColor ? "color" : "back-color";
        if (length == 0) {
          s += " withdrawn";
          return true;
        }
        if (length != kColorSize) return false;
        s += " " + d.Color();
        return true;
      case kCharComment:
        s = "comment " + d.Text(length);
        return true;
      default:
        return false;
    }
  }

  bool Para(uint8_t sub, Data& d, uint16_t length, std::string& s) {
    if (sub >= kParaSubCodeCount) return false;
    const uint16_t fixed = kParaDataLength[sub];
    // Checks the fixed lengths for the whole group, so only the two cases with a 0 in the table,
    // style id and tab stops, test their length themselves.
    if (fixed != 0 && length != fixed) return false;
    switch (sub) {
      case kParaStyleId:
        if (length < 1 || length > 4) return false;
        s = "para-style " + Num(d.Number(length));
        return true;
      case kParaJustify: {
        const uint32_t j = d.U8();
        // The string behind c_str() lives until the end of the full expression, long enough for
        // the concatenation. Storing that pointer first would leave it dangling.
        s = std::string("justify ") + (j < 4 ? kJustifyNames[j] : Num(j).c_str());
        return true;
      }
      case kParaLineHeight: s = "line-height " + Num(d.U16()); return true;
      case kParaLineSpacing: {
        const uint32_t lines = d.U8();
        const uint32_t part = d.U8();
        // The data bytes 01 80 list as 1+128/256, one and a half lines.
        s = "line-spacing " + Num(lines) + "+" + Num(part) + "/256";
        return true;
      }
      case kParaWidth: s = "width " + Num(d.U16()); return true;
      case kParaSpaceBefore: s = "space-before " + Num(d.U16()); return true;
      case kParaSpaceAfter: s = "space-after " + Num(d.U16()); return true;
      case kParaIndents: {
        const int32_t left = d.S16(), right = d.S16(), first = d.S16();
        s = "indents left " + SNum(left) + " right " + SNum(right) + " first " + SNum(first);
        return true;
      }
      case kParaTabs: {
        // A length of 12 gives 4 stops and a length of 0 is accepted as "tabs 0"; 13 bytes, or
        // more than 40 stops, are refused.
        if (length % kTabStopSize != 0 || length / kTabStopSize > kMaxTabStops) return false;
        const size_t n = length / kTabStopSize;
        s = "tabs " + Num(n);
        for (size_t i = 0; i < n; ++i) {
          const int32_t pos = d.S16();
          const uint32_t type = d.U8();
          char t[8];
          std::snprintf(t, sizeof t, "%02X", static_cast<unsigned>(type));
          s += " " + SNum(pos) + ":" + t;
        }
        return true;
      }
      case kParaBorder: s = "border " + d.Border(); return true;
      case kParaNote: {
        const uint32_t w = d.U16(), h = d.U16();
        s = "note " + Num(w) + "x" + Num(h) + " {";
        opensBody_ = true;
        return true;
      }
      default: return false;
    }
  }

  bool Link(uint8_t kind, Data& d, uint16_t length, std::string& s, size_t at) {
    switch (kind) {
      case kLinkEnd:
        if (length != 0) return false;
        // Inside a body only links begun there can be ended. Right after a popup opens, one link
        // is open and the body's count is 1, so a link end at that point is reported and leaves
        // the popup's link open.
        if (links_.empty() || (!bodies_.empty() && links_.size() <= bodies_.back().links)) {
          ++r_.unbalancedLinks;
          Problem("link end at offset " + Num(at) + " without an open link");
        } else {
          links_.pop_back();
        }
        s = "link-end";
        return true;
      case kLinkJump: {
        if (length < kLinkHeadSize + 1) return false;
        const uint32_t style = d.U32(), other = d.U32();
        s = "jump style " + Num(style) + " lorebank " + Num(other) + " destination ";
        // With a lorebank id of 0 the destination is a 4-byte number, making 12 bytes in total;
        // otherwise the rest of the window is a name.
        if (other == 0) {
          if (length != kLinkHeadSize + kLongSize) return false;
          s += Num(d.U32());
        } else {
          s += d.Name(length - kLinkHeadSize);
        }
        break;
      }
      case kLinkQuery: {
        if (length < kLinkHeadSize + 1) return false;
        const uint32_t style = d.U32(), other = d.U32(), flag = d.U8();
        s = "query style " + Num(style) + " lorebank " + Num(other) + " flag " + Num(flag) +
            " " + d.Text(length - kLinkHeadSize - 1u);
        break;
      }
      case kLinkObject: {
        if (length < kLinkHeadSize + 1) return false;
        const uint32_t style = d.U32(), other = d.U32();
        s = "object style " + Num(style) + " lorebank " + Num(other);
        // The flag is the last byte of the data, so n covers just what lies between head and flag:
        // 8 bytes for two numbers, a total length of 17.
        const size_t n = length - kLinkHeadSize - 1u;
        if (other == 0) {
          if (n != 2u * kLongSize) return false;
          const uint32_t cls = d.U32(), obj = d.U32();
          s += " class " + Num(cls) + " id " + Num(obj);
        } else {
          // Two names, each with its NUL.
          const uint8_t* p = d.c.data() + d.c.pos();
          size_t first = 0;
          while (first < n && p[first] != 0) ++first;
          // Without a NUL in these n bytes, first + 1 would reach into the flag byte and n - first
          // - 1 would wrap around.
          if (first >= n) return false;
          // Read in its own statement because both names advance the same cursor. For A NUL B NUL,
          // n is 4 and first is 1: this takes 2 bytes and the second name the other 2.
          const std::string cls = d.Name(first + 1);
          s += " class " + cls + " name " + d.Name(n - first - 1);
        }
        s += " flag " + Num(d.U8());
        break;
      }
      case kLinkPopup: {
        if (length != kPopupLinkSize) return false;
        const uint32_t style = d.U32(), w = d.U16(), h = d.U16();
        s = "popup style " + Num(style) + " size " + Num(w) + "x" + Num(h) + " {";
        opensBody_ = true;
        break;
      }
      case kLinkProgram: {
        if (length < kProgramLinkHead + 1) return false;
        const uint32_t style = d.U32();
        s = "program style " + Num(style) + " command " + d.Name(length - kProgramLinkHead);
        break;
      }
      default:
        // Not a link kind: nothing opens.
        s = "link-kind " + Num(kind) + " " + Hex(d.c.data(), length);
        return true;
    }
    // Reached only by the link kinds that open and were decoded. A refused link token opens
    // nothing, so its later link end may be reported as well.
    links_.push_back(at);
    return true;
  }

  bool Object(uint8_t sub, Data& d, uint16_t length, std::string& s) {
    if (sub == kObjectReference) {
      // Class and id take 8 bytes, width and height 4, and the border 24, which makes the 36
      // checked here.
      if (length != kObjectRefSize) return false;
      const uint32_t cls = d.U32(), obj = d.U32(), w = d.U16(), h = d.U16();
      s = "object-ref class " + Num(cls) + " id " + Num(obj) + " size " + Num(w) + "x" + Num(h) +
          " border " + d.Border();
      return true;
    }
    if (sub == kObjectKind) {
      if (length != 1) return false;
      s = "object-kind " + Num(d.U8());
      return true;
    }
    return false;
  }

  void Finish() {
    for (const Body& b : bodies_) {
      ++r_.unclosedBodies;
      Problem(std::string(b.popup ? "popup" : "note") + " begun at offset " + Num(b.offset) +
              " not closed");
    }
    // The map is ordered by id, so leftover spans come out in the same order on every run, as
    // golden tests need.
    for (const auto& span : spans_) {
      for (size_t off : span.second) {
        ++r_.unbalancedSpans;
        Problem("span " + Num(span.first) + " begun at offset " + Num(off) + " not ended");
      }
    }
    for (size_t off : links_) {
      ++r_.unbalancedLinks;
      Problem("link begun at offset " + Num(off) + " not ended");
    }
    // Pushed directly rather than through Problem, which would drop it at the cap. With 130
    // problems the list holds 100 messages and then "and 30 more problems".
    if (problemCount_ > r_.problems.size()) {
      r_.problems.push_back("and " + Num(problemCount_ - r_.problems.size()) + " more problems");
    }
    // Clearing the open bodies brings the depth to 0, so the problem lines start at the left
    // margin. It has to follow the loop that reports those bodies.
    bodies_.clear();
    for (const std::string& p : r_.problems) Line("! " + p);
  }

  ByteCursor in_;
  QrxListingResult& r_;
  std::vector<Body> bodies_;
  std::vector<size_t> links_;  // offsets of the open links
  std::map<uint32_t, std::vector<size_t>> spans_;
  bool opensBody_ = false;
  size_t problemCount_ = 0;
};

}  // namespace

QrxListingResult QrxListingCheck(const uint8_t* data, size_t size) {
  QrxListingResult r;
  // The lister writes through a reference to r and is gone at the end of this statement, before r
  // is returned.
  Lister(data, size, r).Run();
  return r;
}

std::string QrxListing(const uint8_t* data, size_t size) {
  return QrxListingCheck(data, size).text;
}

}  // namespace lore
