"""A small writer of .xls workbooks for the reader's tests: BIFF8 records put together by hand
and an OLE2 compound file around them, with the layouts xlwt never writes (4096-byte sectors,
the mini stream, scattered sectors, strings split across CONTINUE records).
"""
import struct

END_OF_CHAIN = 0xFFFFFFFE
FREE = 0xFFFFFFFF
FAT_SECTOR = 0xFFFFFFFD
NO_ENTRY = 0xFFFFFFFF

BOF, EOF, CONTINUE = 0x0809, 0x000A, 0x003C
DATEMODE, FORMAT, XF, BOUNDSHEET, SST = 0x0022, 0x041E, 0x00E0, 0x0085, 0x00FC
CODEPAGE = 0x0042
LABELSST, LABEL, NUMBER, RK, MULRK = 0x00FD, 0x0204, 0x0203, 0x027E, 0x00BD
BOOLERR, FORMULA, STRING, BLANK = 0x0205, 0x0006, 0x0207, 0x0201


def record(rtype, data=b""):
    return struct.pack("<HH", rtype, len(data)) + data


def is_wide(text):
    return any(ord(c) > 0xFF for c in text)


def chars(text, wide):
    return text.encode("utf-16-le" if wide else "latin-1")


def unicode_string(text, runs=0, phonetic=b"", wide=None):
    """A string with a two-byte length, its flags, and rich text runs / phonetic data after it."""
    wide = is_wide(text) if wide is None else wide
    flags = (1 if wide else 0) | (0x08 if runs else 0) | (0x04 if phonetic else 0)
    out = struct.pack("<HB", len(text), flags)
    if runs:
        out += struct.pack("<H", runs)
    if phonetic:
        out += struct.pack("<I", len(phonetic))
    return out + chars(text, wide) + b"\x00\x01\x00\x00" * runs + phonetic


def bof(kind, version=0x0600):
    if version == 0x0500:  # Excel 5.0/95: no history or version fields
        return record(BOF, struct.pack("<HHHH", version, kind, 0x0DBB, 0x07CC))
    return record(BOF, struct.pack("<HHHHII", version, kind, 0x0DBB, 0x07CC, 0, 0x0600))


def byte_string(data, length_bytes=2):
    """An Excel 5.0/95 string: its length, then bytes in the workbook's code page."""
    return struct.pack("<H" if length_bytes == 2 else "<B", len(data)) + data


def xf(format_id):
    return record(XF, struct.pack("<HHHBBBBIIH", 0, format_id, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0))


def cell(rtype, row, col, xf_index, payload):
    """A cell record; row and col count from 1 as the tests do."""
    return record(rtype, struct.pack("<HHH", row - 1, col - 1, xf_index) + payload)


def rk_integer(value):
    return (value << 2) | 2


def formula(row, col, result8, xf_index=0):
    return cell(FORMULA, row, col, xf_index, result8 + struct.pack("<HIH", 0, 0, 0))


def formula_special(kind, value=0):
    """The result of a formula that is no number: 0 text, 1 boolean, 2 error, 3 empty text."""
    return struct.pack("<BBBBHH", kind, 0, value, 0, 0, 0xFFFF)


def workbook_stream(globals_records, sheet_records, sheets=None, version=0x0600):
    """The Workbook stream: globals (with BOUNDSHEET records filled in) and one worksheet.

    sheets: (name, type) pairs in tab order; the worksheet (type 0) points at sheet_records.
    """
    sheets = sheets or [("Sheet1", 0)]
    sheet = bof(0x0010, version) + b"".join(sheet_records) + record(EOF)

    def globals_part(offset):
        bound = b""
        for name, sheet_type in sheets:
            name_bytes = name.encode("latin-1")
            if version == 0x0500:
                name_field = byte_string(name_bytes, 1)
            else:
                name_field = struct.pack("<BB", len(name), 0) + name_bytes
            bound += record(BOUNDSHEET, struct.pack("<IBB", offset if sheet_type == 0 else 0, 0,
                                                    sheet_type) + name_field)
        return bof(0x0005, version) + b"".join(globals_records) + bound + record(EOF)

    size = len(globals_part(0))
    return globals_part(size) + sheet


def standard_xfs(*format_ids):
    """Fifteen style XFs, then one cell XF per format id: cell XF k is index 15 + k."""
    return [xf(0)] * 15 + [xf(f) for f in format_ids]


def compound_file(streams, sector_shift=9, scatter=False, fat_edit=None):
    """An OLE2 compound file holding the named streams in its root storage.

    Streams below 4096 bytes go into the mini stream. scatter stores each regular stream's
    sectors in reverse order, so that no stream lies in one piece. fat_edit(fat, starts) may
    damage the allocation table; starts maps each stream name and "directory" to its first
    sector.
    """
    size = 1 << sector_shift
    sectors = []
    fat = []

    def chain(data, unit, table, store):
        count = -(-len(data) // unit)
        first = len(store)
        ids = list(range(first, first + count))
        order = ids[::-1] if scatter and store is sectors else ids
        store.extend([b""] * count)
        table.extend([FREE] * count)
        for k, at in enumerate(order):
            store[at] = data[k * unit:(k + 1) * unit].ljust(unit, b"\0")
            table[at] = order[k + 1] if k + 1 < count else END_OF_CHAIN
        return order[0] if order else END_OF_CHAIN

    mini = []
    minifat = []
    entries = []
    for name, data in streams:
        if len(data) < 4096:
            start = chain(data, 64, minifat, mini)
        else:
            start = chain(data, size, fat, sectors)
        entries.append((name, 2, start, len(data)))
    container = b"".join(mini)
    root_start = chain(container, size, fat, sectors) if container else END_OF_CHAIN
    minifat_bytes = b"".join(struct.pack("<I", v) for v in minifat)
    minifat_start = chain(minifat_bytes, size, fat, sectors) if minifat else END_OF_CHAIN

    def entry(name, kind, start, length, child=NO_ENTRY, right=NO_ENTRY):
        encoded = (name + "\0").encode("utf-16-le")
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1)
                + struct.pack("<III", NO_ENTRY, right, child) + b"\0" * 36
                + struct.pack("<IQ", start, length))

    directory = entry("Root Entry", 5, root_start, len(container), child=1 if entries else NO_ENTRY)
    for i, (name, kind, start, length) in enumerate(entries):
        right = i + 2 if i + 1 < len(entries) else NO_ENTRY
        directory += entry(name, kind, start, length, right=right)
    directory_start = chain(directory, size, fat, sectors)
    if fat_edit:
        starts = {name: start for name, _, start, _ in entries}
        starts["directory"] = directory_start
        fat_edit(fat, starts)

    per_sector = size // 4
    fat_count = 1
    while len(fat) + fat_count > fat_count * per_sector:
        fat_count += 1
    fat_ids = list(range(len(sectors), len(sectors) + fat_count))
    fat.extend([FAT_SECTOR] * fat_count)
    fat.extend([FREE] * (fat_count * per_sector - len(fat)))
    for k in range(fat_count):
        sectors.append(b"".join(struct.pack("<I", v)
                                for v in fat[k * per_sector:(k + 1) * per_sector]))
    assert fat_count <= 109

    header = (bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3 if sector_shift == 9 else 4, 0xFFFE, sector_shift, 6)
              + b"\0" * 6
              + struct.pack("<IIIIIIIII",
                            0 if sector_shift == 9 else -(-len(directory) // size), fat_count,
                            directory_start, 0, 4096, minifat_start,
                            -(-len(minifat_bytes) // size), END_OF_CHAIN, 0)
              + b"".join(struct.pack("<I", fat_ids[i] if i < fat_count else FREE)
                         for i in range(109)))
    return header.ljust(size, b"\0") + b"".join(sectors)


def shared_strings(strings, limit=8224):
    """An SST record and the CONTINUE records it needs, split as Excel splits: a string whose
    characters do not fit goes on in the next record after a new flags byte."""
    records = []
    current = struct.pack("<II", len(strings), len(strings))
    for text in strings:
        wide = is_wide(text)
        header = struct.pack("<HB", len(text), 1 if wide else 0)
        if len(current) + len(header) + (2 if wide else 1) > limit:
            records.append(current)
            current = b""
        current += header
        body = chars(text, wide)
        width = 2 if wide else 1
        while body:
            room = (limit - len(current)) // width * width
            if room == 0:
                records.append(current)
                current = bytes([1 if wide else 0])
                continue
            current += body[:room]
            body = body[room:]
    records.append(current)
    return record(SST, records[0]) + b"".join(record(CONTINUE, r) for r in records[1:])
