#!/usr/bin/env python3
"""Renders faculty timetable pages from Kestrix inventory files.

    tools/generate_faculty_site.py DATA_DIR OUT_DIR

reads "courses_artsci.txt", "courses_artsci_summer.txt" and "courses_eng.txt"
from DATA_DIR (those present) and writes, under OUT_DIR:

    artsci/ofr/timetable/winter/   sponsors.htm, one page per department,
                                   assem.html (seminars), ctep.html (no table)
    artsci/ofr/timetable/summer/   deptlist.html and the same kinds of page
    engineering/timetable/         fall.html and winter.html, one table per
                                   department

in the layouts the Direct Update reads, with the quirks of the real pages:
header rows at the top and in the middle of tables, continuation rows,
cancelled, online-only and TBA sections (and whole courses that have nothing
else, which the update drops), notes in parentheses, "a.m."/"p.m." and "pm"
after times, "(fall)" markers, an alternate-week mark on a line of its own,
entities and tags inside cells, misspelt department links, links that are not
department pages, and Engineering rows shorter than ten cells.

Serving OUT_DIR over HTTP and pointing the update at
  <server>/artsci/ofr/timetable/winter/, <server>/artsci/ofr/timetable/summer/,
  <server>/engineering/timetable/fall.html, <server>/engineering/timetable/winter.html
rebuilds the inventories. What the page formats cannot carry is reported on
standard error (the Engineering pages have no titles at all, which is not
reported); the exit status is 0 either way.
"""

import argparse
import os
import re
import sys
from collections import OrderedDict

ACTIVITY_A = r"[A-Z]{3}[0-5][0-9]{2}[HY][0135]"
ACTIVITY_B = r"[A-Z]{3}[12][0-9]{2}[HY]"
SESSION_CODE = re.compile(r"(?:%s|%s)[FSY]" % (ACTIVITY_A, ACTIVITY_B))
SECTION_CODE = re.compile(r"[LTP][0-9]{4}")
TIMESLOTS = re.compile(
    r"([MTWRF]+)([0-9]|1[0-2])(:00|:15|:30|:45)?(?:-([0-9]|1[0-2])(:00|:15|:30|:45)?)?(\(A\))?")

DAY_NAMES = {"M": "Mon", "T": "Tue", "W": "Wed", "R": "Thu", "F": "Fri"}
MEETING_NAMES = {"L": "LEC", "T": "TUT", "P": "PRA"}
MEETING_KINDS = {"L": "Lecture", "T": "Tutorial", "P": "Practical"}

# Department pages whose names the list pages misspell (the update corrects
# these two), by department prefix: (page file, link text).
MISSPELT_PAGES = {"ARC": ("arcla.html", "arc.html"), "FPE": ("fpeh.html", "fphe.html")}

warnings = []


def warn(text):
    warnings.append(text)


class Section:
    def __init__(self, code, instructor):
        self.code = code
        self.instructor = instructor
        self.timeslots = []


class Entry:
    """One session entry of an inventory file."""

    def __init__(self, code, title):
        self.code = code  # nine characters, CHM247H1F
        self.title = title
        self.sections = []

    @property
    def prefix(self):
        return self.code[:3]


def normalise_words(text):
    return " ".join(text.replace("_", " ").split())


def read_inventory(path):
    """The session entries of an inventory file, in file order."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        words = f.read().split()
    entries = []
    i = 0
    while i < len(words):
        word = words[i]
        if SESSION_CODE.fullmatch(word):
            code = word if len(word) == 9 else word[:7] + "1" + word[7:]
            title = words[i + 1] if i + 1 < len(words) else ""
            entries.append(Entry(code, normalise_words(title)))
            i += 2
        elif SECTION_CODE.fullmatch(word):
            instructor = words[i + 1] if i + 1 < len(words) else ""
            if entries:
                entries[-1].sections.append(Section(word, normalise_words(instructor)))
            i += 2
        else:
            if entries and entries[-1].sections:
                entries[-1].sections[-1].timeslots.append(word.replace(":00", ""))
            i += 1
    return entries


def by_prefix(entries):
    groups = OrderedDict()
    for entry in entries:
        groups.setdefault(entry.prefix, []).append(entry)
    return groups


def cell_text(text):
    """Text as page cell content: entities for "&" and sometimes quotes."""
    if "<" in text:
        warn("'<' cannot be carried by a page cell: %r" % text)
    return text.replace("&", "&amp;").replace('"', "&quot;")


def check_clean(text, what):
    """Warns when the cleaning of cells would change text."""
    markers = ["(p)", "(t)", "a.m.", "p.m.", "(note", "(Note", "(fall)", "(winter)",
               "Note:daychange", "note: time change", "(noe:", "(section added", "screening)",
               "(new section added)", "&nbsp"]
    lowered = text.lower()
    for marker in markers:
        if marker in (lowered if marker in ("(fall)", "(winter)") else text):
            warn("%s %r contains %r, which the update deletes" % (what, text, marker))
    if re.search(r"[0-9] *pm", text):
        warn("%s %r contains a time suffix pm, which the update deletes" % (what, text))


def td(text, attributes=""):
    return "<td%s>%s</td>" % (attributes, text)


def row(cells):
    return "<tr>" + "".join(cells) + "</tr>\n"


def page(title, body):
    return ("<!DOCTYPE html>\n<html>\n<head><title>%s</title></head>\n<body>\n<h1>%s</h1>\n%s"
            "</body>\n</html>\n" % (title, title, body))


def unused_code(prefix, taken):
    """An activity code of the prefix that no entry uses (for courses that
    are dropped because they have no section)."""
    for number in range(599, 0, -1):
        code = "%s%03dH1" % (prefix, number)
        if code not in taken:
            return code
    return None


class Variety:
    """Deterministic variety: the same input always renders the same pages."""

    def __init__(self):
        self.counter = 0

    def tick(self, modulus):
        """True once every modulus calls."""
        self.counter += 1
        return self.counter % modulus == 0


# ---------------------------------------------------------------- Arts and Science

class ArtsciRenderer(Variety):

    def timeslot_pieces(self, words):
        """Timeslot words dressed as the pages write them."""
        pieces = []
        for word in words:
            piece = word
            if word.endswith("(A)") and self.tick(2):
                # The alternate-week mark on a line of its own.
                piece = word[:-3] + ("\r\n" if self.tick(2) else "\n") + "(A)"
            elif word[-1].isdigit() and self.tick(4):
                piece = word + ("pm" if self.tick(2) else " p.m.")
            elif self.tick(5):
                piece = word + " a.m."
            if self.tick(7):
                piece += " (note: room change)"
            elif self.tick(11):
                piece += " (Fall)"
            pieces.append(piece)
        return pieces

    def section_rows(self, section, first_cells):
        """Rows of one section; first_cells are cells 0-2 of its first row."""
        pieces = self.timeslot_pieces(section.timeslots)
        instructor = cell_text(section.instructor)
        rows = []
        if len(pieces) > 1 and self.tick(2):
            # Further times on continuation rows.
            first, rest = [pieces[0]], pieces[1:]
        else:
            first, rest = pieces, []
        joiner = ",\n" if self.tick(2) else ", "
        times = joiner.join(first)
        code = "<b>%s</b>" % section.code if self.tick(6) else section.code
        if section.instructor in ("", "TBA") and self.tick(3):
            # A short row: without an instructor column it reads as TBA.
            rows.append(row(first_cells + [td(code), td("&nbsp;"), td(times)]))
        else:
            rows.append(row(first_cells + [td(code), td(""), td(times), td("SS 1069"), td(instructor)]))
        for piece in rest:
            rows.append(row([td("")] * 3 + [td(""), td(""), td(piece), td("BA 1130"), td("")]))
        return rows

    def skipped_rows(self, cells):
        """A section that the update must pass over."""
        kind = self.counter % 4
        self.counter += 1
        if kind == 0:
            return [row(cells + [td("L2901"), td("cancelled"), td("T2-4"), td(""), td("Smith, A.")])]
        if kind == 1:
            return [row(cells + [td("L2902"), td(""), td("This section has been cancelled"), td(""), td("")])]
        if kind == 2:
            return [row(cells + [td("L9101"), td(""), td("offered only online"), td(""), td("Lee, B.")])]
        return [row(cells + [td("L2903"), td(""), td("TBA"), td("TBA"), td("TBA")])]

    def table(self, entries, taken_codes, with_dropped_course):
        rows = ["<tr><th>Course</th><th>Sem</th><th>Title</th><th>Section</th><th>Wait</th>"
                "<th>Time</th><th>Location</th><th>Instructor</th></tr>\n",
                row([td("Course"), td("Sem"), td("Title"), td("Meeting Section"), td("Enrl Ind"),
                     td("Time"), td("Location"), td("Instructor")]),
                "<tr></tr>\n"]
        for index, entry in enumerate(entries):
            check_clean(entry.title, "title")
            for section in entry.sections:
                check_clean(section.instructor, "instructor")
            if entry.code.startswith("CHM247H1F") and any("L5101" in s.code for s in entry.sections):
                warn("CHM247H1F L5101 always gets the times W6-10 R6-9")
            if index and index % 10 == 0:
                rows.append("<tr><th>Course</th><th>Sem</th><th>Title</th><th>Section</th></tr>\n")
            letter = entry.code[8]
            if letter == "F" and self.tick(4):
                letter = "F1"
            code = entry.code[:8]
            if self.tick(5):
                code = '<font size="2">%s</font>' % code
            course_cells = [td(code), td(letter), td(cell_text(entry.title))]
            blank = [td("")] * 3
            if self.tick(3):
                # A course row of its own, without a section.
                rows.append(row(course_cells + [td(""), td(""), td("&nbsp;"), td(""), td("")]))
                course_cells = blank
            if self.tick(4):
                rows.extend(self.skipped_rows(course_cells))
                course_cells = blank
            for section in entry.sections:
                rows.extend(self.section_rows(section, course_cells))
                course_cells = blank
            if self.tick(5):
                rows.extend(self.skipped_rows(blank))
        if with_dropped_course and entries:
            code = unused_code(entries[0].prefix, taken_codes)
            if code:
                rows.append(row([td(code), td("S"), td("Course Without Sections")]
                                + [td("L0101"), td(""), td("TBA"), td(""), td("TBA")]))
                rows.extend(self.skipped_rows([td("")] * 3))
        return '<table border="1" cellpadding="2">\n' + "".join(rows) + "</table>\n"

    def seminar_table(self, entries):
        rows = [row([td("Seminar"), td("Title"), td("Sem"), td("Time"), td("Location"), td("Instructor")])]
        context = None
        for entry in entries:
            section = entry.sections[0]
            if entry.code != context:
                context = entry.code
                rows.append(row([td("%s - %s" % (entry.code, cell_text(entry.title)))]))
                if self.tick(3):
                    rows.append(row([td("L9901"), td(cell_text(entry.title)), td(entry.code[8]),
                                     td("TBA"), td(""), td("TBA")]))
            words = []
            for word in section.timeslots:
                match = TIMESLOTS.fullmatch(word)
                if match and len(match.group(1)) == 1 and self.tick(2):
                    # A one-letter day apart from its time.
                    words.append(word[0] + " " + word[1:])
                else:
                    words.append(word)
            rows.append(row([td(" %s " % section.code), td(cell_text(entry.title)), td(entry.code[8]),
                             td("\n".join(words)), td("UC 52"), td(cell_text(section.instructor))]))
        return '<table border="1">\n' + "".join(rows) + "</table>\n"


def seminar_prefixes(groups):
    """Departments published on the seminar page: every entry has a single
    section and some session code is offered more than once."""
    chosen = []
    for prefix, entries in groups.items():
        codes = [e.code for e in entries]
        if all(len(e.sections) == 1 for e in entries) and len(set(codes)) < len(codes):
            chosen.append(prefix)
    return chosen


def render_artsci(entries, directory, list_page, quoted_links):
    os.makedirs(directory, exist_ok=True)
    renderer = ArtsciRenderer()
    groups = by_prefix(entries)
    taken = {e.code[:8] for e in entries}
    seminars = seminar_prefixes(groups)
    links = []
    for number, (prefix, group) in enumerate(groups.items()):
        if prefix in seminars:
            continue
        if prefix in MISSPELT_PAGES:
            name, link = MISSPELT_PAGES[prefix]
        else:
            name = prefix.lower() + (".htm" if number % 7 == 3 else ".html")
            link = name
        legend = '<table><tr><td>Enrl Ind</td><td>P: priority</td></tr></table>\n'
        body = ("<p>Timetable &amp; room information for %s.</p>\n" % prefix
                + renderer.table(group, taken, number % 5 == 1) + legend)
        write(os.path.join(directory, name), page("Department " + prefix, body))
        links.append(link)
    seminar_entries = [e for e in entries if e.prefix in seminars]
    write(os.path.join(directory, "assem.html"),
          page("Arts and Science Seminars", renderer.seminar_table(seminar_entries)))
    links.append("assem.html")
    write(os.path.join(directory, "ctep.html"), page("Concurrent Teacher Education",
                                                   "<p>See the program's own timetable.</p>\n"))
    links += ["ctep.html", "Intensive.html", "calendar.pdf", links[0] if links else "assem.html"]
    items = []
    for number, link in enumerate(links):
        if quoted_links and number % 3 != 2:
            items.append('<li><a href="%s">%s</a></li>' % (link, link))
        else:
            items.append("<li><a href=%s>%s</a></li>" % (link, link))
    body = ('<p><a href="../index.html">Home</a></p>\n<ul>\n' + "\n".join(items) + "\n</ul>\n")
    write(os.path.join(directory, list_page), page("Departments", body))


# ---------------------------------------------------------------- Engineering

def start_time(hour, minutes):
    """24-hour (hour, half) of a start time, as the inventory reader reads it."""
    half = minutes == ":30"
    if hour <= 7:
        hour += 12
    elif hour == 8 and not half:
        hour = 20
    if minutes == ":45":
        hour, half = hour + 1, False
    return hour, half


def end_time(hour, minutes, start):
    half = minutes == ":30"
    morning_start = start == (8, True)
    if hour == 8:
        hour = 20
    elif hour == 9:
        hour = 9 if morning_start else 21
    elif hour == 10:
        hour = 22 if not half and start[0] != 9 and not morning_start else 10
    elif hour <= 7:
        hour += 12
    if minutes == ":45":
        hour, half = hour + 1, False
    return hour, half


def clock(time):
    hour, half = time
    return "%02d:%s" % (hour, "30" if half else "00")


def canonical(time):
    hour, half = time
    if hour > 12:
        hour -= 12
    return str(hour) + (":30" if half else "")


def meetings_of(word):
    """(day letter, start, end, alternate) of every day of a timeslot word."""
    match = TIMESLOTS.fullmatch(word)
    if not match:
        warn("not a timeslots text: %r" % word)
        return []
    days, start_hour, start_minutes, end_hour, end_minutes, alternate = match.groups()
    start = start_time(int(start_hour), start_minutes or "")
    if end_hour is None:
        end = (start[0] + 1, start[1])
    else:
        end = end_time(int(end_hour), end_minutes or "", start)
    meetings = [(day, start, end, alternate is not None) for day in days]
    # The page gives 24-hour clock times; they must read back the same.
    text_start = canonical(start)
    text_end = canonical(end)
    again = TIMESLOTS.fullmatch("M%s-%s" % (text_start, text_end))
    if again:
        s = start_time(int(again.group(2)), again.group(3) or "")
        e = end_time(int(again.group(4)), again.group(5) or "", s)
        if (s, e) != (start, end):
            warn("the times of %r cannot be written on a 24-hour clock page" % word)
    return meetings


class EngineeringRenderer(Variety):

    def note(self, session_letter, week):
        if week == 0:
            return "Weekly" if self.tick(5) else "&nbsp;"
        fall = session_letter in "FY"
        choices = {(True, 1): [16, 2, 30], (True, 2): [9, 23], (False, 1): [13, 27], (False, 2): [6, 20]}
        days = choices[(fall, week)]
        self.counter += 1
        return "Alternates starting %s %d" % ("Sept" if fall else "Jan", days[self.counter % len(days)])

    def section_rows(self, entry, section, new_course):
        code = section.code
        if code[3] != "0" or code[4] not in "12":
            warn("section %s of %s has no Engineering section name" % (code, entry.code))
        meetings = []
        for word in section.timeslots:
            meetings.extend(meetings_of(word))
        if not meetings:
            warn("section %s of %s has no times" % (code, entry.code))
        alternating = [m for m in meetings if m[3]]
        if len(alternating) > 1:
            warn("section %s of %s alternates on more than one day" % (code, entry.code))
        meetings.sort(key=lambda m: not m[3])  # the alternating meeting first
        week = (1 if code[4] == "1" else 2) if alternating else 0
        if not alternating and code[4] != "1":
            warn("section %s of %s ends in 2 without alternating" % (code, entry.code))
        name = MEETING_NAMES[code[0]] + code[1:3]
        if name.startswith("LEC") and self.tick(4):
            name = "EXT" + name[3:]
        if new_course and code == "L0101" and week == 0 and self.tick(2):
            name = ""  # the first section of a course may go unnamed
        instructor = cell_text(section.instructor)
        rows = []
        for number, (day, start, end, _) in enumerate(meetings):
            cells = [td(entry.code), td(name if number == 0 else ""),
                     td(MEETING_KINDS[code[0]]), td(DAY_NAMES[day]), td(clock(start)), td(clock(end)),
                     td("BA 1180"), td(self.note(entry.code[8], week) if number == 0 else "&nbsp;"),
                     td(instructor)]
            if not self.tick(6):
                cells.append(td(""))  # the remarks column is sometimes left out
            rows.append(row(cells))
        return rows

    def table(self, entries):
        header = ["Course", "Section", "Type", "Day", "Start", "End", "Location", "Notes",
                  "Instructor", "Remarks"]
        if self.tick(2):
            rows = [row(["<th>%s</th>" % h for h in header])]
        else:
            rows = [row([td("<b>%s</b>" % h) for h in header])]
        previous = None
        for entry in entries:
            first = entry.code != previous
            if not first:
                warn("%s follows itself and becomes one course" % entry.code)
            previous = entry.code
            for section in entry.sections:
                rows.extend(self.section_rows(entry, section, first))
                first = False
                if self.tick(7):
                    rows.append(row([td(entry.code), td("TUT09"), td("Tutorial"), td("Wed"),
                                     td("10:00"), td("11:00"), td(""), td(""), td("TBA"),
                                     td("Section cancelled")]))
                if self.tick(9):
                    rows.append(row([td(entry.code), td("PRA09"), td("Practical"), td(""), td("TBA"),
                                     td("TBA"), td(""), td(""), td("TBA"), td("")]))
            if self.tick(8):
                rows.append(row(['<td colspan="10">Note: rooms may change.</td>']))
        return '<table border="1">\n' + "".join(rows) + "</table>\n"


def render_engineering(entries, directory):
    os.makedirs(directory, exist_ok=True)
    renderer = EngineeringRenderer()
    groups = list(by_prefix(entries).items())
    # Whole departments go to one page or the other, so that the order of the
    # courses of a department survives the update's order of tables.
    half = (len(groups) + 1) // 2
    for name, part in (("fall.html", groups[:half]), ("winter.html", groups[half:])):
        body = "".join("<h2>%s</h2>\n" % prefix + renderer.table(group) for prefix, group in part)
        write(os.path.join(directory, name), page("Engineering Timetable", body))


def write(path, text):
    with open(path, "w", encoding="utf-8", errors="surrogateescape", newline="") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("data_dir")
    parser.add_argument("out_dir")
    arguments = parser.parse_args()

    def entries_of(name):
        path = os.path.join(arguments.data_dir, name)
        return read_inventory(path) if os.path.exists(path) else []

    render_artsci(entries_of("courses_artsci.txt"),
                  os.path.join(arguments.out_dir, "artsci", "ofr", "timetable", "winter"),
                  "sponsors.htm", True)
    render_artsci(entries_of("courses_artsci_summer.txt"),
                  os.path.join(arguments.out_dir, "artsci", "ofr", "timetable", "summer"),
                  "deptlist.html", False)
    render_engineering(entries_of("courses_eng.txt"),
                       os.path.join(arguments.out_dir, "engineering", "timetable"))
    for text in warnings:
        print("warning: " + text, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
