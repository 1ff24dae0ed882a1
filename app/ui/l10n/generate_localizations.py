#!/usr/bin/env python3
"""Turns the translator's table (texts.tsv) into the C++ text catalogues.

Writes, into the output folder:
  app_localizations.h / .cpp       the abstract AppLocalizations, one member per row
  app_localizations_<lang>.h / .cpp AppLocalizationsEn, AppLocalizationsRu, AppLocalizationsTr

A file is rewritten only when its content changes, so an edit of one text
recompiles only what it must. Any fault in the table stops the build with
"<table>:<line>: <message>" naming the row.
"""

import argparse
import pathlib
import re
import sys

LANGUAGES = [("en", "En", "English"), ("ru", "Ru", "Russian"), ("tr", "Tr", "Turkish")]
HEADER_ROW = ["key"] + [code for code, _, _ in LANGUAGES]
KEY_PATTERN = re.compile(r"[a-z][a-z0-9]*(_[a-z0-9]+)*")
PLACEHOLDER_PATTERN = re.compile(r"[a-z][A-Za-z0-9]*")
# Members the hand-written part of AppLocalizations already has.
RESERVED_MEMBERS = {"languageCode", "of", "delegate", "texts"}
# Placeholder names become C++ parameter names.
CPP_KEYWORDS = {
    "and", "auto", "bool", "break", "case", "catch", "char", "class", "const", "continue",
    "default", "delete", "do", "double", "else", "enum", "explicit", "export", "extern",
    "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable",
    "namespace", "new", "not", "operator", "or", "private", "protected", "public",
    "register", "return", "short", "signed", "sizeof", "static", "struct", "switch",
    "template", "this", "throw", "true", "try", "typedef", "typename", "union",
    "unsigned", "using", "virtual", "void", "volatile", "while",
}
GENERATED_NOTE = "// Generated from texts.tsv by generate_localizations.py: edit the table, not this file.\n"


class TableError(Exception):
    def __init__(self, line, message):
        super().__init__(message)
        self.line = line


class Row:
    def __init__(self, line, key, templates):
        self.line = line
        self.key = key
        self.member = camel_case(key)
        self.templates = templates  # language code -> list of ("text", s) / ("arg", name)
        self.params = params_in_order(templates["en"])


def camel_case(key):
    first, *rest = key.split("_")
    return first + "".join(word[:1].upper() + word[1:] for word in rest)


def params_in_order(parts):
    names = []
    for kind, value in parts:
        if kind == "arg" and value not in names:
            names.append(value)
    return names


def unquote(cell, line, where):
    if len(cell) >= 2 and cell.startswith('"') and cell.endswith('"'):
        return cell[1:-1]
    if cell != cell.strip():
        raise TableError(line, f"{where} begins or ends with a blank; "
                               f"write it in double quotes to keep the blank")
    return cell


def parse_template(text, line, where):
    parts = []
    literal = []
    i = 0
    while i < len(text):
        char = text[i]
        if text.startswith("{{", i) or text.startswith("}}", i):
            literal.append(char)
            i += 2
            continue
        if char == "}":
            raise TableError(line, f"{where} has a lone '}}'; write '}}}}' for a brace")
        if char != "{":
            literal.append(char)
            i += 1
            continue
        end = text.find("}", i)
        if end < 0:
            raise TableError(line, f"{where} has a '{{' that is never closed")
        name = text[i + 1:end]
        if not PLACEHOLDER_PATTERN.fullmatch(name) or name in CPP_KEYWORDS:
            raise TableError(line, f"{where} has the placeholder {{{name}}}; a placeholder "
                                   f"is a lower camel-case word such as {{count}}")
        if literal:
            parts.append(("text", "".join(literal)))
            literal = []
        parts.append(("arg", name))
        i = end + 1
    if literal:
        parts.append(("text", "".join(literal)))
    return parts


def read_table(path):
    rows = []
    keys = {}
    members = {}
    header_seen = False
    with open(path, encoding="utf-8") as table:
        for line_number, raw in enumerate(table, start=1):
            line = raw.rstrip("\r\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if not header_seen:
                if cells != HEADER_ROW:
                    raise TableError(line_number, "the first row must be the header: "
                                                  + " <tab> ".join(HEADER_ROW))
                header_seen = True
                continue
            rows.append(read_row(cells, line_number, keys, members))
    if not header_seen:
        raise TableError(1, "the table has no header row")
    if not rows:
        raise TableError(1, "the table has no texts")
    return rows


def read_row(cells, line, keys, members):
    key = cells[0].strip()
    label = f"row '{key}'" if key else "a row without a key"
    if not KEY_PATTERN.fullmatch(key):
        raise TableError(line, f"{label}: a key is lower-case words joined by '_', e.g. nav_home")
    if key in keys:
        raise TableError(line, f"{label} repeats the key of line {keys[key]}")
    member = camel_case(key)
    if member in RESERVED_MEMBERS:
        raise TableError(line, f"{label}: the key names the member {member}(), which is taken")
    if member in members:
        raise TableError(line, f"{label} gives the member {member}() of line {members[member]}")
    if len(cells) > len(HEADER_ROW):
        raise TableError(line, f"{label} has {len(cells)} columns; it must have {len(HEADER_ROW)}")
    templates = {}
    for column, (code, _, language) in enumerate(LANGUAGES, start=1):
        cell = cells[column] if column < len(cells) else ""
        where = f"the {language} text of {label}"
        if not cell.strip():
            raise TableError(line, f"{label} has no {language} text")
        text = unquote(cell, line, where)
        if any(ord(char) < 0x20 or ord(char) == 0x7F for char in text):
            raise TableError(line, f"{where} has a control character")
        if not text:
            raise TableError(line, f"{label} has an empty {language} text")
        templates[code] = parse_template(text, line, where)
    english = set(params_in_order(templates["en"]))
    for code, _, language in LANGUAGES[1:]:
        other = set(params_in_order(templates[code]))
        if other != english:
            raise TableError(line, f"{label}: the {language} text has the placeholders "
                                   f"{sorted(other)}, the English text {sorted(english)}")
    keys[key] = line
    members[member] = line
    return Row(line, key, templates)


def cpp_string(text):
    out = []
    for char in text:
        point = ord(char)
        if char in '"\\':
            out.append("\\" + char)
        elif point < 0x80:
            out.append(char)
        elif point <= 0xFFFF:
            out.append(f"\\u{point:04X}")
        else:
            out.append(f"\\U{point:08X}")
    return '"' + "".join(out) + '"'


def cpp_comment(text):
    return text.replace("*/", "* /").replace("\n", " ")


def parameter_list(row):
    return ", ".join(f"const QString &{name}" for name in row.params)


def display(parts):
    return "".join(value if kind == "text" else "{" + value + "}" for kind, value in parts)


def expression(parts):
    terms = [f"QStringLiteral({cpp_string(value)})" if kind == "text" else value
             for kind, value in parts]
    if len(terms) == 1 and parts[0][0] == "arg":
        return f"QString({terms[0]})"
    return " + ".join(terms)


def abstract_header(rows):
    members = []
    for row in rows:
        members.append(f"    // \"{cpp_comment(display(row.templates['en']))}\"\n"
                       f"    virtual QString {row.member}({parameter_list(row)}) const = 0;\n")
    return (GENERATED_NOTE + """#pragma once

#include "ui/l10n/localization_support.h"

#include <QList>
#include <QString>

class QWidget;

namespace morva {

// One text of a catalogue, by its key in the table.
struct LocalizedText {
    QString key;
    QString text;
};

// Every text the user sees, one member per row of texts.tsv (the key in camel
// case). A member with placeholders takes one text argument per placeholder, in
// the order they first appear in the English text.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // "en", "ru" or "tr".
    virtual QString languageCode() const = 0;

    // The catalogue active for `widget`: the language stored on its nearest
    // ancestor by setActiveLocalizations, English when none has one.
    static const AppLocalizations &of(const QWidget *widget);

    static constexpr AppLocalizationsDelegate delegate{};

    // Every text in table order; a placeholder appears as its own {name}.
    QList<LocalizedText> texts() const;

""" + "\n".join(members) + """};

} // namespace morva
""")


def abstract_source(rows):
    entries = []
    for row in rows:
        arguments = ", ".join(f'QStringLiteral("{{{name}}}")' for name in row.params)
        entries.append(f'        {{QStringLiteral("{row.key}"), {row.member}({arguments})}},\n')
    return (GENERATED_NOTE + """#include "ui/l10n/app_localizations.h"

namespace morva {

QList<LocalizedText> AppLocalizations::texts() const
{
    return {
""" + "".join(entries) + """    };
}

} // namespace morva
""")


def catalogue_header(suffix, language, rows):
    members = "".join(f"    QString {row.member}({parameter_list(row)}) const override;\n"
                      for row in rows)
    return (GENERATED_NOTE + f"""#pragma once

#include "ui/l10n/app_localizations.h"

namespace morva {{

// The {language} texts.
class AppLocalizations{suffix} final : public AppLocalizations {{
public:
    QString languageCode() const override;

{members}}};

}} // namespace morva
""")


def catalogue_source(code, suffix, rows):
    bodies = []
    for row in rows:
        bodies.append(f"QString AppLocalizations{suffix}::{row.member}({parameter_list(row)}) const\n"
                      f"{{\n    return {expression(row.templates[code])};\n}}\n")
    return (GENERATED_NOTE + f"""#include "ui/l10n/app_localizations_{code}.h"

namespace morva {{

QString AppLocalizations{suffix}::languageCode() const
{{
    return QStringLiteral("{code}");
}}

""" + "\n".join(bodies) + """
} // namespace morva
""")


def write_if_changed(path, content):
    if path.exists() and path.read_text(encoding="utf-8") == content:
        return
    path.write_text(content, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", required=True, type=pathlib.Path)
    parser.add_argument("--out", type=pathlib.Path,
                        help="output folder; without it the table is only checked")
    args = parser.parse_args()
    try:
        rows = read_table(args.table)
    except TableError as error:
        print(f"{args.table}:{error.line}: {error}", file=sys.stderr)
        return 1
    except (OSError, UnicodeDecodeError) as error:
        print(f"{args.table}: cannot read the table: {error}", file=sys.stderr)
        return 1
    if args.out is None:
        return 0
    args.out.mkdir(parents=True, exist_ok=True)
    write_if_changed(args.out / "app_localizations.h", abstract_header(rows))
    write_if_changed(args.out / "app_localizations.cpp", abstract_source(rows))
    for code, suffix, language in LANGUAGES:
        write_if_changed(args.out / f"app_localizations_{code}.h",
                         catalogue_header(suffix, language, rows))
        write_if_changed(args.out / f"app_localizations_{code}.cpp",
                         catalogue_source(code, suffix, rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
