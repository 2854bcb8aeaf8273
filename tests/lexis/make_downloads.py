#!/usr/bin/env python3
"""Writes the hand-made Lexis/Nexis downloads of the tests as the service
prints them: CR LF line ends, pages separated by form feeds. Each download
is given below as lines; a line "<FF>" is a form feed at the start of the
next line. Run it from this folder after changing a download."""
import os

FF = "<FF>"

def write(name, lines, crlf=True):
    end = "\r\n" if crlf else "\n"
    out = []
    pending_ff = False
    for line in lines:
        if line == FF:
            pending_ff = True
            continue
        out.append(("\f" if pending_ff else "") + line + end)
        pending_ff = False
    text = "".join(out)
    if pending_ff:
        text += "\f"
    with open(os.path.join("downloads", name), "wb") as f:
        f.write(text.encode("latin-1"))

END = [FF, "****------ END OF REQUEST ------****"]

def print_header(library="NEWS", file="CURNWS", request=("PRINTERS W/5 LASER",), date="MARCH 3, 1994",
                 client="ACME", user="JSMITH", kind="STORY"):
    return ["PRINT JOB: LEXIS-NEXIS: " + user,
            FF + "LEXIS-NEXIS SEARCH PRINT",
            "DATE: " + date,
            "CLIENT: " + client,
            "LIBRARY: " + library,
            "FILE: " + file,
            "YOUR SEARCH REQUEST IS:",
            *request,
            "",
            FF + "PAGE 1",
            "1ST " + kind + " of Level 1 printed in FULL format."]

def fixup(lines):
    # "<FF>TEXT" entries become a form feed before TEXT.
    out = []
    for line in lines:
        if line.startswith(FF) and line != FF:
            out.append(FF)
            out.append(line[len(FF):])
        else:
            out.append(line)
    return out

LONG = ("The printer market grew again in the last quarter, as office buyers "
        "turned")

downloads = {}

downloads["print_general.txt"] = print_header() + [
    "",
    "Copyright 1994 The Daily Courier",
    "The Daily Courier",
    "",
    "HEADLINE: Laser printers get cheaper",
    "",
    "BYLINE: Ann Example",
    "",
    "BODY:",
    "The printer market grew again in the last quarter, as office buyers turned to",
    "laser printers that now cost less than a good typewriter did.",
    "",
    "Short line here.",
    "A longer second line that follows the short one and keeps its break.",
    "",
    "Two  spaces  between words.",
    "",
    "OPINIONBY: is plain text in a news story.",
    FF + "PAGE 2",
    "The Daily Courier, March 3, 1994",
    "",
    "GRAPHIC: A chart of printer prices.",
    "",
    "The end of the story.",
    FF + "PAGE 3",
    "2ND STORY of Level 1 printed in FULL format.",
    "",
    "Copyright 1994 The Evening Star",
    "",
    "",
    "March 4, 1994",
    "",
    "HEADLINE: Second story",
    "",
    "Its text.",
] + END


FOOTNOTES = "- - - - - - - - - - - - - - - - - -Footnotes- - - - - - - - - - - - - - - - -"
END_FOOTNOTES = "- - - - - - - - - - - - - - - - -End Footnotes- - - - - - - - - - - - - - - -"

def mailit_header(user="JSMITH", multiple="MULTIPLE DOCUMENTS MAILED TO: "):
    return ["MAIL-IT REQUESTED: MARCH 3, 1994",
            "CLIENT: ACME",
            "LIBRARY: GENFED",
            "FILE: US",
            "YOUR SEARCH REQUESTED:",
            "ROE W/3 WADE",
            "",
            "FORMAT: FULL",
            multiple + user,
            FF + "PAGE 1",
            "LEVEL 1 - 1 OF 2 CASES"]

downloads["mailit_legal.txt"] = mailit_header() + [
    "",
    "ROE v. WADE",
    "",
    "",
    "No. 70-18",
    "",
    "OPINIONBY: BLACKMUN",
    "",
    "PRIOR HISTORY: Appeal from the District Court.",
    "",
    "WRIT DISPOSITION: Granted.",
    "",
    "PRIOR decisions are plain text.",
    "",
    "HEADLINE: a legal label too.",
    "",
    "The opinion text with a note.",
    "",
    FOOTNOTES,
    "",
    "1 The first footnote.",
    "",
    "2 The second footnote.",
    "",
    END_FOOTNOTES,
    "",
    "After the notes.",
    FF + "PAGE 2",
    "LEVEL 1 - 2 OF 2 CASES",
    "",
    "DOE v. BOLTON",
    "",
    "OPINION: Its opinion.",
] + END

downloads["shepard.txt"] = [
    "SHEPARD'S CITATIONS REQUESTED MARCH 3, 1994",
    "CLIENT: ACME",
    "CITATION: 410 U.S. 113",
    "REPORT: FORMAT: FULL",
    "MAILED TO: JSMITH",
    FF + "PAGE 1",
    "SHEPARD'S CITATIONS FOR THE CASE: DOCUMENT 1 (410 U.S. 113)",
    "",
    "ROE v. WADE, 410 U.S. 113",
    "(1973)",
    "",
    "COVERAGE: All reports.",
    "",
    "NUMBER ANALYSIS",
    "   1   CITING   410 U.S. 959",
    "   2   CITING   411 U.S. 1",
    "",
    "DIVISION: United States Reports.",
    FF + "PAGE 2",
    "SHEPARD'S CITATIONS FOR THE CASE: DOCUMENT 2 (410 U.S. 179)",
    "",
    "DOE v. BOLTON, 410 U.S. 179",
    "",
    "SERIES: First.",
] + END

downloads["autocite.txt"] = [
    "* LEXIS-NEXIS AUTO-CITE FOR: JSMITH",
    FF + "PAGE 1",
    "Auto-Cite (R) Citation Service, (c) 1994",
    "410 U.S. 113:",
    "",
    "Roe v. Wade, 410 U.S. 113, 35 L. Ed. 2d 147 (1973).",
    "",
    "HEADLINE: no label in Auto-Cite.",
    FF + "PAGE 2",
    "Auto-Cite (R) Citation Service, (c) 1994",
    "410 U.S. 179:",
    "",
    "Doe v. Bolton, 410 U.S. 179 (1973).",
] + END

downloads["autocite_page.txt"] = [
    "PAGE 1",
    "Auto-Cite (R) Citation Service: JSMITH",
    FF + "PAGE 2",
    "Auto-Cite (R) Citation Service, (c) 1994",
    "410 U.S. 113:",
    "",
    "Roe v. Wade, 410 U.S. 113 (1973).",
] + END

downloads["lexsee.txt"] = [
    "PRINT JOB: LEXIS-NEXIS: JSMITH",
    FF + "LEXIS-NEXIS SEARCH PRINT",
    "DATE: MARCH 3, 1994",
    "CLIENT: ACME",
    "LIBRARY: LEXSEE",
    "CITE: 410 U.S. 113",
    FF + "PAGE 1",
    "410 U.S. 113 printed in FULL format",
    "",
    "ROE v. WADE",
    "",
    "OPINIONBY: BLACKMUN",
    "",
    "The opinion.",
] + END

downloads["lxstat.txt"] = [
    "PRINT JOB: LEXIS-NEXIS: JSMITH",
    FF + "LEXIS-NEXIS SEARCH PRINT",
    "DATE: MARCH 3, 1994",
    "CLIENT: ACME",
    "LIBRARY: LXSTAT",
    "CITE: 42 USC 1983",
    FF + "PAGE 1",
    "42 USC 1983 printed in FULL format",
    "",
    "CIVIL ACTION FOR DEPRIVATION OF RIGHTS",
    "",
    "TEXT: Every person who...",
] + END

downloads["cite_mode.txt"] = print_header(kind="CASE")[:-1] + [
    "1ST CASE of Level 1 printed in CITE format.",
    "",
    "1. ROE v. WADE, 410 U.S. 113 (1973)",
    "",
    "2. DOE v. BOLTON, 410 U.S. 179 (1973)",
    FF + "PAGE 2",
    "3RD CASE of Level 1 printed in CITE format.",
    "",
    "3. UNITED STATES v. VUITCH, 402 U.S. 62 (1971)",
] + END

downloads["print_month.txt"] = ["MARCH 3, 1994 LEXIS-NEXIS PRINT"] + [FF] + print_header() + [
    "",
    "The Daily Courier",
    "",
    "A story after a dated first page.",
] + END

downloads["print_legal.txt"] = print_header(library="GENFED", file="COURTS", kind="CASE") + [
    "",
    "SMITH v. JONES",
    "",
    "COUNSEL: For the appellant.",
    "",
    "HEADLINE: is a general label; in a case it is legal too.",
    "",
    "BYLINE: also legal.",
    "",
    "SUBSEQUENT HISTORY: Affirmed.",
] + END

RH4 = ["The Daily Courier", "March 3, 1994, Thursday", "SECTION: BUSINESS", "Page 12"]
RH12 = ["Running header line %d" % n for n in range(1, 13)]
downloads["structures.txt"] = print_header() + [
    "",
    "The Daily Courier",
    "",
    "A paragraph that continues across the page break, printed as the service does",
    "it, wrapped near column seventy-nine, and going on over to the next page where",
    FF + "PAGE 2",
    *RH4,
    "",
    "it ends after the running header of four lines.",
    "",
    "      Name        Price       Stock",
    "      LaserOne    999         12",
    "      LaserTwo    1299        4",
    "",
    "A line before an indented one",
    "      a single indented line",
    "after it.",
    "",
    "A CR alone\rinside a line.",
    "   ",
    "After a blank line of spaces.",
    "",
    "The text with a footnote.",
    "",
    FOOTNOTES,
    "",
    "1 A note.",
    "",
    END_FOOTNOTES,
    "",
    END_FOOTNOTES,
    "",
    " - - - - this is not a separator - - - -",
    FF + "PAGE 3",
    *RH12,
    "",
    "After twelve lines of running header.",
    FF + "PAGE 4",
    "The Daily Courier, March 3, 1994",
    "",
    "Text of page four.",
    FF + "PAGE 5",
    "DATE: MARCH 5, 1994",
    "CLIENT: ACME",
    "LIBRARY: NEWS",
    "FILE: CURNWS",
    "YOUR SEARCH REQUEST IS:",
    "TONER W/5 CARTRIDGE",
    "",
    FF + "PAGE 6",
    "1ST STORY of Level 1 printed in FULL format.",
    "",
    "The Evening Star",
    "",
    "A story of the second request.",
] + END

NOTE_WORDS = ("word%04d " * 1000) % tuple(range(1000))
NOTE_LINES = [NOTE_WORDS[i:i + 72].rstrip() for i in range(0, len(NOTE_WORDS), 72)]
downloads["footnote_long.txt"] = print_header() + [
    "",
    "The Daily Courier",
    "",
    "A story with a long note.",
    "",
    FOOTNOTES,
    "",
    *NOTE_LINES,
    "",
    END_FOOTNOTES,
    "",
    "A note left open.",
    "",
    FOOTNOTES,
    "",
    "1 Never ended.",
    FF + "PAGE 2",
    "2ND STORY of Level 1 printed in FULL format.",
    "",
    "The Evening Star",
    "",
    "The next story.",
] + END

def request_pair(second_request):
    first = print_header() + ["", "The Daily Courier", "", "First request's story."]
    second = print_header(request=second_request) + ["", "The Evening Star", "", "Second request's story."]
    return first + [FF + "****------ END OF REQUEST ------****", FF + second[0]] + second[1:] + END

downloads["requests_equal.txt"] = request_pair(("PRINTERS W/5 LASER",))
downloads["requests_different.txt"] = request_pair(("TONER W/5 CARTRIDGE",))

# Downloads that cannot be read as they stand.
downloads["error_first_word.txt"] = ["Hello, this is a letter.", "", "Not a download."]
missing = print_header()
missing[3] = "CUSTOMER: ACME"
downloads["error_missing_client.txt"] = missing + ["", "The Daily Courier", "", "Text."] + END
downloads["error_long_request.txt"] = print_header(request=tuple("REQUEST LINE %03d " % n + "X" * 60 for n in range(60))) + END
wide = print_header()
wide[0] = "PRINT JOB: LEXIS-NEXIS: JSMITH" + " " * 60 + "X" * 76
downloads["error_wide_line.txt"] = wide + ["", "The Daily Courier", "", "Text."] + END
downloads["error_no_page.txt"] = print_header() + ["", "The Daily Courier", "", "Page one's text.",
                                                    FF + "PAGF 2", "The Daily Courier", "", "Lost."] + END
downloads["error_cut.txt"] = print_header() + ["", "The Daily Courier", "", "Text cut off", "before its end marker"]
downloads["unix_line_ends.txt"] = print_header() + ["", "The Daily Courier", "", "First paragraph.", "", "Second paragraph."] + END

for name, lines in downloads.items():
    write(name, fixup(lines), crlf=not name.startswith("unix_"))
