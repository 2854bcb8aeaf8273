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

for name, lines in downloads.items():
    write(name, fixup(lines))
