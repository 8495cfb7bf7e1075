#!/usr/bin/python3
"""Writes the salary import test workbooks into the folder given as the only argument.

The sheet "sheet.*" is the same table in every format: a blank first row, a header row, numbers,
a long digit string stored as text, dates, blank rows and a last row with a value only past
the fourth column. Broken files each carry one fault and are named after it.
"""
import datetime
import io
import os
import struct
import sys
import zipfile

import openpyxl
import xlwt
from xlwt import CompoundDoc

import xls_writer as xw

OUT = sys.argv[1]


def path(name):
    return os.path.join(OUT, name)


DATE = datetime.date(2024, 3, 5)
DATETIME = datetime.datetime(2024, 3, 5, 9, 5, 7)
TIME = datetime.time(9, 5, 7)

# (row, column, value, kind) counted from 1; kind picks the number format.
CELLS = [
    (2, 1, "账号", None), (2, 2, "姓名", None), (2, 3, "金额", None), (2, 4, "日期", None),
    (2, 5, "备注", None),
    (3, 1, "6222021234567890123", None), (3, 2, "张三", None), (3, 3, 150, None),
    (3, 4, DATE, "date"), (3, 5, "extra", None),
    (5, 1, "00123", None), (5, 2, "Li, Si", None), (5, 3, 150.5, None),
    (5, 4, DATETIME, "datetime"),
    (6, 1, 1234.56, None), (6, 2, "王五", None), (6, 3, -3, None), (6, 4, TIME, "time"),
    (8, 5, "tail", None),
]
# The texts the import gives for CELLS, also the content of the text tables.
TEXTS = {
    2: ["账号", "姓名", "金额", "日期", "备注"],
    3: ["6222021234567890123", "张三", "150", "2024-03-05", "extra"],
    5: ["00123", "Li, Si", "150.5", "2024-03-05 09:05:07", ""],
    6: ["1234.56", "王五", "-3", "09:05:07", ""],
    8: ["", "", "", "", "tail"],
}
ROWS = 8

XLWT_FORMATS = {"date": "YYYY-MM-DD", "datetime": "YYYY-MM-DD HH:MM:SS", "time": "HH:MM:SS"}
OPENPYXL_FORMATS = {"date": "yyyy-mm-dd", "datetime": "yyyy-mm-dd hh:mm:ss", "time": "hh:mm:ss"}


def write_xls(name, cells):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Salary")
    for r, c, value, kind in cells:
        if kind:
            ws.write(r - 1, c - 1, value, xlwt.easyxf(num_format_str=XLWT_FORMATS[kind]))
        else:
            ws.write(r - 1, c - 1, value)
    wb.add_sheet("Second").write(0, 0, "not read")
    wb.save(path(name))
    return wb


def write_xlsx(name, cells):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Salary"
    for r, c, value, kind in cells:
        cell = ws.cell(row=r, column=c, value=value)
        if kind:
            cell.number_format = OPENPYXL_FORMATS[kind]
    wb.create_sheet("Second")["A1"] = "not read"
    wb.save(path(name))


def csv_field(text, sep):
    if sep in text or '"' in text or "\n" in text:
        return '"' + text.replace('"', '""') + '"'
    return text


def write_table(name, sep, encoding, bom, newline):
    lines = []
    for r in range(1, ROWS + 1):
        fields = TEXTS.get(r, [""] * 5)
        lines.append(sep.join(csv_field(f, sep) for f in fields))
    data = newline.join(lines) + newline
    with open(path(name), "wb") as f:
        f.write(bom + data.encode(encoding))


def patch_directory_name(data, old, new):
    """Renames a stream in a compound file's directory (UTF-16 name, length with terminator)."""
    old16 = old.encode("utf-16-le")
    at = data.find(old16)
    name = new.encode("utf-16-le")
    entry = name + b"\0" * (64 - len(name))
    data = data[:at] + entry + struct.pack("<H", len(name) + 2) + data[at + 66:]
    return data


def zip_parts(name, parts):
    with zipfile.ZipFile(path(name), "w", zipfile.ZIP_DEFLATED) as z:
        for part, text in parts:
            z.writestr(part, text)


NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ' \
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
ROOT_RELS = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
             '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
             '</Relationships>' % REL)


def minimal_xlsx(name, sheet_data, shared=None, sheet_prefix=""):
    """A one-sheet workbook around the given <sheetData> content."""
    rels = ['<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>' % REL]
    parts = [("_rels/.rels", ROOT_RELS)]
    if shared is not None:
        rels.append('<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
                    % REL)
        parts.append(("xl/sharedStrings.xml", '<sst %s>%s</sst>' % (NS, shared)))
    parts += [
        ("xl/workbook.xml", '<workbook %s><sheets><sheet name="S" sheetId="1" r:id="rId1"/>'
                            '</sheets></workbook>' % NS),
        ("xl/_rels/workbook.xml.rels",
         '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
         + "".join(rels) + "</Relationships>"),
        ("xl/worksheets/sheet1.xml",
         sheet_prefix + '<worksheet %s><sheetData>%s</sheetData></worksheet>' % (NS, sheet_data)),
    ]
    zip_parts(name, parts)


def many_sheets_xlsx(name, count):
    """count sheets, each with its relationship; all but the last are chart sheets, so the first
    worksheet is found only after every other sheet was looked up."""
    sheets = "".join('<sheet name="S%d" sheetId="%d" r:id="rId%d"/>' % (i, i, i)
                     for i in range(1, count + 1))
    rels = "".join('<Relationship Id="rId%d" Type="%s/chartsheet" Target="chartsheets/c%d.xml"/>'
                   % (i, REL, i) for i in range(1, count))
    rels += ('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
             % (count, REL))
    zip_parts(name, [
        ("_rels/.rels", ROOT_RELS),
        ("xl/workbook.xml", '<workbook %s><sheets>%s</sheets></workbook>' % (NS, sheets)),
        ("xl/_rels/workbook.xml.rels",
         '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
         + rels + "</Relationships>"),
        ("xl/worksheets/sheet1.xml",
         '<worksheet %s><sheetData><row r="1"><c r="A1"><v>7</v></c></row></sheetData>'
         '</worksheet>' % NS),
    ])


def shared_strings_xlsx():
    """Written by hand: shared strings with rich text, phonetic runs and escapes, a custom date
    format, namespace prefixes, rows and cells without references, an absolute relationship
    target, and a chart sheet before the first worksheet."""
    x = ('xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
         'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
    sst = ('<x:sst %s count="3" uniqueCount="3">'
           '<x:si><x:t>账号</x:t></x:si>'
           '<x:si><x:r><x:t>张</x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t xml:space="preserve">三 </x:t>'
           '</x:r><x:rPh sb="0" eb="1"><x:t>ZHANG</x:t></x:rPh></x:si>'
           '<x:si><x:t>_x005F_x0041_/_x0041_BC</x:t></x:si>'
           '</x:sst>' % x)
    styles = ('<styleSheet %s><numFmts count="1"><numFmt numFmtId="164" '
              'formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>'
              '<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>'
              '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="14">'
              '<alignment/></xf></cellXfs></styleSheet>' % NS)
    sheet = ('<x:worksheet %s><x:dimension ref="A1:E4"/><x:sheetData>'
             '<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="B1" t="s"><x:v>1</x:v></x:c>'
             '<x:c r="C1" t="b"><x:v>1</x:v></x:c><x:c r="D1" s="1"><x:v>45356</x:v></x:c></x:row>'
             '<x:row><x:c t="str"><x:f>A1&amp;""</x:f><x:v>公式</x:v></x:c><x:c t="s"><x:v>2</x:v>'
             '</x:c><x:c><x:v>1.5E-7</x:v></x:c><x:c s="2"><x:v>45356.5</x:v></x:c></x:row>'
             '<x:row r="4"><x:c r="E4" t="s"><x:v>99</x:v></x:c></x:row>'
             '</x:sheetData></x:worksheet>' % x)
    rels = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="%s/worksheet" Target="/xl/worksheets/sheet1.xml"/>'
            '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
            '<Relationship Id="rId3" Type="%s/chartsheet" Target="chartsheets/sheet1.xml"/>'
            '<Relationship Id="rId4" Type="%s/styles" Target="styles.xml"/>'
            '</Relationships>' % (REL, REL, REL, REL))
    workbook = ('<workbook %s><sheets><sheet name="Chart" sheetId="2" r:id="rId3"/>'
                '<sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>' % NS)
    zip_parts("shared.xlsx", [
        ("_rels/.rels", ROOT_RELS), ("xl/workbook.xml", workbook),
        ("xl/_rels/workbook.xml.rels", rels), ("xl/styles.xml", styles),
        ("xl/sharedStrings.xml", sst), ("xl/worksheets/sheet1.xml", sheet),
        ("xl/chartsheets/sheet1.xml", "<chartsheet %s/>" % NS),
    ])


def features_stream():
    """A worksheet of every cell record the .xls reader knows, with shared strings split across
    CONTINUE records in each way the format allows, a chart sheet before it, a chart embedded in
    it, and a value in the sixth column only (see XLS_FEATURE_LINES in the test)."""
    sst = struct.pack("<II", 7, 7) + xw.unicode_string("账号") \
        + xw.unicode_string("张三", runs=1, phonetic=b"PHON") + struct.pack("<HB", 7, 0) + b"Li, "
    rich = xw.unicode_string("备注", runs=2)
    continues = [
        b"\x01" + xw.chars("Si王", True) + rich[:-4],  # characters go on two bytes wide
        rich[-4:],  # the rich text runs go on
        # A string begins here (its U+0000 is left out), then the header of the next one.
        xw.unicode_string("ex\0tra") + struct.pack("<HB", 2, 1),
        b"\x01" + xw.chars("尾巴", True) + xw.unicode_string(""),  # its characters begin here
    ]
    shared = xw.record(xw.SST, sst) + b"".join(xw.record(xw.CONTINUE, c) for c in continues)
    globals_records = [
        xw.record(xw.FORMAT, struct.pack("<H", 164) + xw.unicode_string('yyyy"年"m"月"d"日"')),
        *xw.standard_xfs(14, 164, 22),  # cell formats 15, 16 and 17
        shared,
    ]
    string_result = xw.formula_special
    sheet = [
        xw.cell(xw.LABELSST, 1, 1, 0, struct.pack("<I", 0)),
        xw.cell(xw.LABELSST, 1, 2, 0, struct.pack("<I", 1)),
        xw.cell(xw.BOOLERR, 1, 3, 0, struct.pack("<BB", 1, 0)),
        xw.cell(xw.NUMBER, 1, 4, 16, struct.pack("<d", 45356)),
        xw.cell(xw.LABEL, 2, 1, 0, xw.unicode_string("公式")),
        xw.formula(2, 2, string_result(0)),
        xw.record(xw.STRING, xw.unicode_string("文本结果")),
        xw.record(xw.MULRK, struct.pack("<HHHIHIHIH", 1, 2, 0, xw.rk_integer(150), 0,
                                        xw.rk_integer(150) | 1, 0, 0x3FE00000, 4)),
        xw.formula(3, 1, string_result(1, 0)),
        xw.formula(3, 2, struct.pack("<d", 1.5e-7)),
        xw.formula(3, 3, string_result(3)),
        xw.cell(xw.NUMBER, 3, 4, 17, struct.pack("<d", 45356.5)),
        xw.bof(0x0020), xw.cell(xw.LABELSST, 4, 1, 0, struct.pack("<I", 4)), xw.record(xw.EOF),
        xw.cell(xw.LABELSST, 4, 2, 0, struct.pack("<I", 2)),
        xw.cell(xw.LABELSST, 5, 1, 0, struct.pack("<I", 3)),
        xw.cell(xw.LABELSST, 5, 2, 0, struct.pack("<I", 4)),
        xw.cell(xw.LABELSST, 5, 3, 0, struct.pack("<I", 5)),
        xw.cell(xw.LABELSST, 5, 4, 0, struct.pack("<I", 6)),
        xw.cell(xw.BOOLERR, 6, 6, 0, struct.pack("<BB", 0x2A, 1)),
        xw.cell(xw.BLANK, 7, 1, 0, b""),
    ]
    return xw.workbook_stream(globals_records, sheet, sheets=[("Chart1", 2), ("Data", 0)])


def write_bytes(name, data):
    with open(path(name), "wb") as f:
        f.write(data)


def hand_made_xls():
    stream = features_stream()
    write_bytes("features.xls", xw.compound_file([("Workbook", stream)]))  # in the mini stream
    padded = stream.ljust(5000, b"\0")
    write_bytes("features-scattered.xls",
                xw.compound_file([("Workbook", padded)], scatter=True))
    write_bytes("features-4096.xls",
                xw.compound_file([("Workbook", stream.ljust(9000, b"\0"))], sector_shift=12))

    date_cell = [xw.cell(xw.NUMBER, 1, 1, 15, struct.pack("<d", 1.25))]
    write_bytes("date1904.xls", xw.compound_file([("Workbook", xw.workbook_stream(
        [xw.record(xw.DATEMODE, struct.pack("<H", 1)), *xw.standard_xfs(14)], date_cell))]))

    # Excel 5.0/95: texts are bytes in the workbook's code page, in a stream named "Book".
    def excel95(name, code_page, globals_records, cells):
        stream = xw.workbook_stream(
            [xw.record(xw.CODEPAGE, struct.pack("<H", code_page)), *globals_records], cells,
            version=0x0500)
        write_bytes(name, xw.compound_file([("Book", stream)]))

    def label(row, col, data):
        return xw.cell(xw.LABEL, row, col, 0, xw.byte_string(data))
    date_format = 'yyyy"年"m"月"d"日"'.encode("gbk")
    excel95("excel95.xls", 936,
            [xw.record(xw.FORMAT, struct.pack("<H", 164) + xw.byte_string(date_format, 1)),
             *xw.standard_xfs(164)],
            [label(1, 1, "张三".encode("gbk")), xw.cell(xw.NUMBER, 1, 2, 0, struct.pack("<d", 150)),
             xw.cell(xw.NUMBER, 1, 3, 15, struct.pack("<d", 45356)),
             xw.formula(1, 4, xw.formula_special(0)),
             xw.record(xw.STRING, xw.byte_string("结果".encode("gbk")))])
    excel95("excel95-western.xls", 1252, [],
            [label(1, 1, "café".encode("cp1252")), label(1, 2, b"Li"),
             label(1, 3, "ðe".encode("cp1252"))])

    # Broken ones, one fault each.
    biff4 = xw.record(0x0409, struct.pack("<HHH", 0, 0x0100, 0)) + xw.record(xw.EOF)
    write_bytes("old-version.xls", xw.compound_file([("Book", biff4)]))
    write_bytes("no-worksheet.xls", xw.compound_file([("Workbook", xw.workbook_stream(
        [], [], sheets=[("Chart1", 2)]))]))
    one_string = xw.record(xw.SST, struct.pack("<II", 1, 1) + xw.unicode_string("a"))
    write_bytes("missing-shared-string.xls", xw.compound_file([("Workbook", xw.workbook_stream(
        [one_string], [xw.cell(xw.LABELSST, 1, 1, 0, struct.pack("<I", 9))]))]))
    cut = xw.workbook_stream([], [xw.cell(xw.NUMBER, 1, 1, 0, struct.pack("<d", 1))])
    write_bytes("truncated-record.xls", xw.compound_file([("Workbook", cut[:-10])]))

    # One shared string of 4,000 characters (within a cell's limit) in the first two cells of
    # 33,600 rows: 269 MB of text from a 1 MB file.
    long_text = xw.shared_strings(["x" * 4000])
    write_bytes("repeated-long-string.xls", xw.compound_file([("Workbook", xw.workbook_stream(
        [long_text], [xw.cell(xw.LABELSST, r, c, 0, struct.pack("<I", 0))
                      for r in range(1, 33601) for c in (1, 2)]))]))

    def out_of_range(fat, starts):
        fat[starts["Workbook"]] = 0x7FFFFFF0

    def directory_loop(fat, starts):
        fat[starts["directory"]] = starts["directory"]
    write_bytes("broken-chain.xls",
                xw.compound_file([("Workbook", padded)], fat_edit=out_of_range))
    write_bytes("directory-loop.xls",
                xw.compound_file([("Workbook", padded)], fat_edit=directory_loop))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_xls("sheet.xls", CELLS)
    write_xlsx("sheet.xlsx", CELLS)
    write_table("sheet.csv", ",", "utf-8", b"\xef\xbb\xbf", "\r\n")
    write_table("sheet-gbk.csv", ",", "gbk", b"", "\n")
    write_table("sheet.txt", "\t", "utf-16-le", b"\xff\xfe", "\r\n")
    # What business systems export as "Excel": a tab-separated text, or a web page, named .xls.
    write_table("exported-text.xls", "\t", "gbk", b"", "\r\n")
    with open(path("exported-web-page.xls"), "wb") as f:
        f.write(b"\r\n  <html><body><table><tr><td>6222</td></tr></table></body></html>\r\n")
    with open(path("binary.xls"), "wb") as f:
        f.write(bytes(range(256)))
    shared_strings_xlsx()
    hand_made_xls()

    rare = [(1, 1, "账号", None), (2, 1, "6222", None), (2, 2, "李䶮", None)]
    write_xls("rare-character.xls", rare)
    write_xlsx("rare-character.xlsx", rare)
    # A card number typed into a number cell has lost its last digits; as text, and up to 15
    # digits as a number, it is whole.
    long_number = [(1, 1, "6222021234567890123", None), (1, 2, 622202123456789, None),
                   (2, 1, "x", None), (2, 2, 6222021234567890123, None)]
    write_xls("long-number.xls", long_number)
    write_xlsx("long-number.xlsx", long_number)
    with open(path("yen-sign.csv"), "wb") as f:
        f.write("6222,Li,¥100\r\n".encode("utf-8"))

    for name in ("sheet.xls", "sheet.xlsx"):
        with open(path(name), "rb") as f:
            data = f.read()
        with open(path("truncated" + os.path.splitext(name)[1]), "wb") as f:
            f.write(data[: len(data) // 2])
    with open(path("not-a-workbook.dat"), "wb") as f:
        f.write(b"just some text\r\n")

    # An .xls whose workbook stream announces RC4 encryption (a FILEPASS record after BOF).
    wb = xlwt.Workbook()
    wb.add_sheet("S").write(0, 0, "secret")
    biff = wb.get_biff_data()
    bof_end = 4 + struct.unpack("<H", biff[2:4])[0]
    filepass = struct.pack("<HHHHH", 0x002F, 54, 1, 1, 1) + b"\x11" * 48
    doc = CompoundDoc.XlsDoc()
    doc.save(path("password.xls"), biff[:bof_end] + filepass + biff[bof_end:])
    # An encrypted .xlsx: an OLE2 file whose only stream is EncryptedPackage.
    with open(path("sheet.xls"), "rb") as f:
        data = f.read()
    with open(path("password.xlsx"), "wb") as f:
        f.write(patch_directory_name(data, "Workbook", "EncryptedPackage"))

    # Serial numbers far past the last date, in a date format.
    wb = xlwt.Workbook()
    ws = wb.add_sheet("S")
    for r in range(20):
        ws.write(r, 0, 2.0e9, xlwt.easyxf(num_format_str="YYYY-MM-DD"))
    wb.save(path("far-future-dates.xls"))

    # A cell at the last address a workbook has, and cells past it.
    minimal_xlsx("far-cell.xlsx", '<row r="1"><c r="A1"><v>1</v></c></row>'
                 '<row r="1048576"><c r="XFD1048576"><v>2</v></c></row>')
    minimal_xlsx("column-out-of-range.xlsx", '<row r="1"><c r="XFE1"><v>1</v></c></row>')
    minimal_xlsx("row-out-of-range.xlsx", '<row r="1048577"><c><v>1</v></c></row>')
    # A large shared string table of which the sheet uses one string.
    minimal_xlsx("large-shared-strings.xlsx",
                 '<row r="1"><c r="A1" t="s"><v>299999</v></c><c r="B1" t="s"><v>7</v></c></row>',
                 shared="".join("<si><t>s%d</t></si>" % i for i in range(300000)))
    # Shared strings used out of order and more than once.
    minimal_xlsx("shared-out-of-order.xlsx",
                 '<row r="1"><c r="A1" t="s"><v>2</v></c><c r="B1" t="s"><v>0</v></c></row>'
                 '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>1</v></c></row>'
                 '<row r="3"><c r="A3" t="s"><v>0</v></c><c r="B3" t="s"><v>2</v></c></row>',
                 shared="<si><t>a</t></si><si><t>b</t></si><si><t>c</t></si>")
    minimal_xlsx("repeated-long-string.xlsx",
                 "".join('<row r="%d"><c r="A%d" t="s"><v>0</v></c></row>' % (r, r)
                         for r in range(1, 67201)),
                 shared="<si><t>%s</t></si>" % ("x" * 4000))
    # Texts longer than a cell may hold: inline in a kept column, shared, and in a dropped
    # column, where it is passed over.
    minimal_xlsx("long-inline-text.xlsx",
                 '<row r="3"><c r="A3"><v>1</v></c><c r="B3" t="inlineStr"><is><t>%s</t></is></c>'
                 '</row>' % ("y" * 4097))
    minimal_xlsx("long-shared-text.xlsx",
                 '<row r="2"><c r="C2" t="s"><v>1</v></c></row>',
                 shared="<si><t>a</t></si><si><t>%s</t></si>" % ("z" * 5000))
    minimal_xlsx("long-dropped-text.xlsx",
                 '<row r="1"><c r="A1" t="inlineStr"><is><t>kept</t></is></c>'
                 '<c r="F1" t="inlineStr"><is><t>%s</t></is></c><c r="G1"><v>%s</v></c></row>'
                 % ("d" * 100000, "9" * 100000))
    # One value at the last cell a sheet has, in a column the import drops; and a far value in a
    # kept column after a long run of blank rows.
    minimal_xlsx("far-cell.xlsx",
                 '<row r="1"><c r="A1"><v>1</v></c></row>'
                 '<row r="1048576"><c r="XFD1048576"><v>2</v></c></row>')
    minimal_xlsx("far-kept-cell.xlsx",
                 '<row r="1"><c r="A1"><v>1</v></c></row>'
                 '<row r="1048576"><c r="A1048576"><v>2</v></c></row>')
    many_sheets_xlsx("many-sheets.xlsx", 150000)
    minimal_xlsx("missing-shared-string.xlsx",
                 '<row r="1"><c r="A1" t="s"><v>5</v></c></row>', shared="<si><t>a</t></si>")
    minimal_xlsx("document-type.xlsx", '<row r="1"><c r="A1"><v>1</v></c></row>',
                 sheet_prefix='<!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">]>')
    minimal_xlsx("broken-xml.xlsx", '<row r="1"><c r="A1"><v>1</v></row>')
    # A sheet part whose size in the zip directory is 2 GB.
    minimal_xlsx("oversized-part.xlsx", '<row r="1"><c r="A1"><v>1</v></c></row>')
    with open(path("oversized-part.xlsx"), "rb") as f:
        data = bytearray(f.read())
    central = data.rfind(b"PK\x01\x02", 0, data.rfind(b"xl/worksheets/sheet1.xml") + 1)
    struct.pack_into("<I", data, central + 24, 0x7FFFFFF0)
    with open(path("oversized-part.xlsx"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
