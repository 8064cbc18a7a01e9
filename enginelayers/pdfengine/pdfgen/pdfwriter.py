"""A small writer of PDF files for the sample document and the engine's test files.

It writes what the engine has to read: pages of any size with text in an embedded subset of a
Chinese TrueType font (or in a font the file does not embed), an image, a nested outline, the
standard password security (RC4, 128 bits) and the damaged forms the tests need. Only
/usr/bin/python3 with fontTools (Debian's python3-fonttools) is required.
"""
import hashlib
import io
import struct
import zlib

CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"

PASSWORD_PAD = bytes([
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A])


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for b in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


class Ref:
    def __init__(self, num):
        self.num = num


class Raw:
    """Text written into the file as it stands (names, operators, hand-made values)."""

    def __init__(self, text):
        self.text = text


class Stream:
    def __init__(self, data, entries=None, compress=True):
        self.entries = dict(entries or {})
        if compress:
            data = zlib.compress(data, 9)
            self.entries["Filter"] = Raw("/FlateDecode")
        self.data = data


def pdf_string(value):
    """A text string: ASCII as a literal, anything else as UTF-16BE with its byte-order mark."""
    if isinstance(value, bytes):
        return "<" + value.hex() + ">"
    try:
        value.encode("ascii")
        return "(" + value.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"
    except UnicodeEncodeError:
        return "<feff" + value.encode("utf-16-be").hex() + ">"


class CjkFont:
    """A subset of a TrueType collection's first font, embedded as a CID font (Identity-H)."""

    def __init__(self, text, path=CJK_FONT, embed=True, name="ZVSerif", number=0):
        from fontTools import subset
        from fontTools.ttLib import TTFont
        chars = sorted(set(text) | set(" "))
        self.name = name
        font = TTFont(path, fontNumber=number)
        for table in ("BDF ", "FFTM"):
            if table in font:
                del font[table]
        options = subset.Options()
        options.notdef_outline = True
        options.name_IDs = ["*"]
        options.drop_tables += ["GPOS", "GSUB", "GDEF", "vhea", "vmtx"]
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=[ord(c) for c in chars])
        subsetter.subset(font)
        buf = io.BytesIO()
        font.save(buf)
        self.data = buf.getvalue()
        self.embed = embed
        self.units = font["head"].unitsPerEm
        cmap = font.getBestCmap()
        self.gid = {}
        self.width = {}
        for c in chars:
            name = cmap.get(ord(c))
            if name is None:
                continue
            g = font.getGlyphID(name)
            self.gid[c] = g
            self.width[g] = font["hmtx"][name][0] * 1000 // self.units
        self.ascent = font["hhea"].ascent * 1000 // self.units
        self.descent = font["hhea"].descent * 1000 // self.units

    def encode(self, text):
        return "<" + "".join("%04x" % self.gid.get(c, 0) for c in text) + ">"

    def text_width(self, text, size):
        return sum(self.width.get(self.gid.get(c, 0), 1000) for c in text) * size / 1000.0

    def objects(self, doc):
        """Adds the font's objects to doc and answers the Type0 font's reference."""
        widths = " ".join("%d [%d]" % (g, w) for g, w in sorted(self.width.items()))
        lines = ["/CIDInit /ProcSet findresource begin", "12 dict begin", "begincmap",
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def",
                 "/CMapName /Adobe-Identity-UCS def", "/CMapType 2 def",
                 "1 begincodespacerange", "<0000> <ffff>", "endcodespacerange"]
        pairs = sorted((g, c) for c, g in self.gid.items())
        for i in range(0, len(pairs), 100):
            chunk = pairs[i:i + 100]
            lines.append("%d beginbfchar" % len(chunk))
            for g, c in chunk:
                lines.append("<%04x> <%s>" % (g, c.encode("utf-16-be").hex()))
            lines.append("endbfchar")
        lines += ["endcmap", "CMapName currentdict /CMap defineresource pop", "end", "end"]
        to_unicode = doc.add(Stream("\n".join(lines).encode("ascii")))
        descriptor = {"Type": Raw("/FontDescriptor"), "FontName": Raw("/" + self.name), "Flags": 4,
                      "FontBBox": Raw("[0 %d 1000 %d]" % (self.descent, self.ascent)),
                      "ItalicAngle": 0, "Ascent": self.ascent, "Descent": self.descent,
                      "CapHeight": self.ascent, "StemV": 80}
        if self.embed:
            descriptor["FontFile2"] = doc.add(Stream(self.data, {"Length1": len(self.data)}))
        cid = doc.add({"Type": Raw("/Font"), "Subtype": Raw("/CIDFontType2"),
                       "BaseFont": Raw("/" + self.name),
                       "CIDSystemInfo": Raw("<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"),
                       "FontDescriptor": doc.add(descriptor), "CIDToGIDMap": Raw("/Identity"),
                       "DW": 1000, "W": Raw("[" + widths + "]")})
        return doc.add({"Type": Raw("/Font"), "Subtype": Raw("/Type0"), "BaseFont": Raw("/" + self.name),
                        "Encoding": Raw("/Identity-H"), "DescendantFonts": Raw("[%d 0 R]" % cid.num),
                        "ToUnicode": to_unicode})


class SystemCjkFont:
    """A Chinese, Japanese or Korean font that the file names but does not embed, as producers
    of such files write them: a Type0 font over a predefined CMap (UniGB-UCS2-H, GBK-EUC-H, ...)
    of one of Adobe's character collections, the codes in that CMap's encoding (codec)."""

    def __init__(self, base_font, ordering, supplement, cmap, codec, subtype="CIDFontType2"):
        self.base_font = base_font
        self.ordering = ordering
        self.supplement = supplement
        self.cmap = cmap
        self.codec = codec
        self.subtype = subtype

    def encode(self, text):
        return "<" + text.encode(self.codec).hex() + ">"

    def text_width(self, text, size):
        return len(text) * size

    def objects(self, doc):
        descriptor = doc.add({"Type": Raw("/FontDescriptor"), "FontName": Raw("/" + self.base_font),
                              "Flags": 6, "FontBBox": Raw("[0 -120 1000 880]"), "ItalicAngle": 0,
                              "Ascent": 880, "Descent": -120, "CapHeight": 880, "StemV": 80})
        cid = doc.add({"Type": Raw("/Font"), "Subtype": Raw("/" + self.subtype),
                       "BaseFont": Raw("/" + self.base_font),
                       "CIDSystemInfo": Raw("<< /Registry (Adobe) /Ordering (%s) /Supplement %d >>"
                                            % (self.ordering, self.supplement)),
                       "FontDescriptor": descriptor, "DW": 1000})
        return doc.add({"Type": Raw("/Font"), "Subtype": Raw("/Type0"),
                        "BaseFont": Raw("/%s-%s" % (self.base_font, self.cmap)),
                        "Encoding": Raw("/" + self.cmap), "DescendantFonts": Raw("[%d 0 R]" % cid.num)})


class Document:
    """Objects numbered from 1 in the order they are added; pages and outline kept aside."""

    def __init__(self):
        self.objects = []
        self.pages = []      # (width, height, content bytes, resources dict)
        self.outline = []    # (title, page index, children[, top])
        self.catalog_extra = {}

    def add(self, obj):
        self.objects.append(obj)
        return Ref(len(self.objects))

    def add_page(self, width, height, content, resources=None):
        self.pages.append((width, height, content, resources or {}))

    # -- writing --------------------------------------------------------------------------

    def _value(self, v, num, key):
        if isinstance(v, Ref):
            return "%d 0 R" % v.num
        if isinstance(v, Raw):
            return v.text
        if isinstance(v, bool):
            return "true" if v else "false"
        if isinstance(v, (int, float)):
            return ("%d" % v) if isinstance(v, int) or v == int(v) else ("%.3f" % v)
        if isinstance(v, str):
            s = v
            if key is not None and num is not None:
                return pdf_string(key(num, s.encode("utf-16-be") if not s.isascii() else s.encode("ascii"), not s.isascii()))
            return pdf_string(s)
        if isinstance(v, (list, tuple)):
            return "[" + " ".join(self._value(x, num, key) for x in v) + "]"
        if isinstance(v, dict):
            return "<< " + " ".join("/%s %s" % (k, self._value(x, num, key)) for k, x in v.items()) + " >>"
        raise TypeError(type(v))

    def _build_tree(self):
        kids = []
        pages_ref = Ref(len(self.objects) + 1)
        self.objects.append(None)  # the page tree, filled below
        page_refs = []
        for width, height, content, resources in self.pages:
            c = content if isinstance(content, Ref) else self.add(Stream(content))
            page_refs.append(self.add({"Type": Raw("/Page"), "Parent": pages_ref,
                                       "MediaBox": [0, 0, width, height],
                                       "Resources": resources, "Contents": c}))
        kids = page_refs
        self.objects[pages_ref.num - 1] = {"Type": Raw("/Pages"), "Kids": kids, "Count": len(kids)}
        return pages_ref, page_refs

    def _build_outline(self, page_refs):
        if not self.outline:
            return None
        root = Ref(len(self.objects) + 1)
        self.objects.append(None)

        def items(entries, parent):
            refs = [Ref(len(self.objects) + i + 1) for i in range(len(entries))]
            self.objects.extend([None] * len(entries))
            total = len(entries)
            for i, entry in enumerate(entries):
                # (title, page index, children[, top]): top, in points from the page's bottom,
                # is where on the page the item points; without it the page's top.
                title, page, children = entry[:3]
                top = entry[3] if len(entry) > 3 else None
                d = {"Title": title, "Parent": parent}
                if 0 <= page < len(page_refs):
                    d["Dest"] = Raw("[%d 0 R /XYZ null %s null]" % (
                        page_refs[page].num, "null" if top is None else "%g" % top))
                if i > 0:
                    d["Prev"] = refs[i - 1]
                if i + 1 < len(entries):
                    d["Next"] = refs[i + 1]
                if children:
                    first, last, count = items(children, refs[i])
                    d.update({"First": first, "Last": last, "Count": count})
                    total += count
                self.objects[refs[i].num - 1] = d
            return refs[0], refs[-1], total

        first, last, count = items(self.outline, root)
        self.objects[root.num - 1] = {"Type": Raw("/Outlines"), "First": first, "Last": last,
                                      "Count": count}
        return root

    def write(self, user_password=None, owner_password=None, permissions=None):
        pages_ref, page_refs = self._build_tree()
        outline = self._build_outline(page_refs)
        catalog = {"Type": Raw("/Catalog"), "Pages": pages_ref}
        if outline:
            catalog["Outlines"] = outline
            catalog["PageMode"] = Raw("/UseOutlines")
        catalog.update(self.catalog_extra)
        catalog_ref = self.add(catalog)
        file_id = hashlib.md5(b"FolianVesp test document %d" % len(self.objects)).digest()

        crypt = None
        encrypt_ref = None
        if user_password is not None:
            crypt = StandardSecurity(user_password, owner_password or user_password + "-owner", file_id,
                                     StandardSecurity.ALLOW_ALL if permissions is None else permissions)
            encrypt_ref = self.add(crypt.dictionary())

        out = bytearray(b"%PDF-1.6\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for i, obj in enumerate(self.objects, start=1):
            offsets.append(len(out))
            key = None
            if crypt and (encrypt_ref is None or i != encrypt_ref.num):
                key = crypt.string_crypt
            out += b"%d 0 obj\n" % i
            if isinstance(obj, Stream):
                data = obj.data
                if crypt and i != encrypt_ref.num:
                    data = crypt.crypt(i, data)
                entries = dict(obj.entries)
                entries["Length"] = len(data)
                out += self._value(entries, i, key).encode("latin-1") + b"\nstream\n" + data + b"\nendstream"
            else:
                out += self._value(obj, i, key).encode("latin-1")
            out += b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(self.objects) + 1)
        for off in offsets:
            out += b"%010d 00000 n \n" % off
        trailer = {"Size": len(self.objects) + 1, "Root": catalog_ref,
                   "ID": Raw("[<%s> <%s>]" % (file_id.hex(), file_id.hex()))}
        if encrypt_ref:
            trailer["Encrypt"] = encrypt_ref
        out += b"trailer\n" + self._value(trailer, None, None).encode("latin-1")
        out += b"\nstartxref\n%d\n%%%%EOF\n" % xref
        return bytes(out)


class StandardSecurity:
    """The standard security handler, revision 3, RC4 with a 128-bit key."""

    # Permission bits of /P: printing (bit 3) and copying text and pictures (bit 5).
    ALLOW_ALL = -4
    NO_PRINT = ALLOW_ALL & ~(1 << 2)
    NO_COPY = ALLOW_ALL & ~(1 << 4)

    def __init__(self, user, owner, file_id, permissions=ALLOW_ALL):
        self.p = permissions
        self.file_id = file_id
        upad = (user.encode("latin-1") + PASSWORD_PAD)[:32]
        opad = (owner.encode("latin-1") + PASSWORD_PAD)[:32]
        okey = hashlib.md5(opad).digest()
        for _ in range(50):
            okey = hashlib.md5(okey).digest()
        o = rc4(okey, upad)
        for i in range(1, 20):
            o = rc4(bytes(b ^ i for b in okey), o)
        self.o = o
        h = hashlib.md5(upad + o + struct.pack("<i", self.p) + file_id).digest()
        for _ in range(50):
            h = hashlib.md5(h).digest()
        self.key = h[:16]
        u = rc4(self.key, hashlib.md5(PASSWORD_PAD + file_id).digest())
        for i in range(1, 20):
            u = rc4(bytes(b ^ i for b in self.key), u)
        self.u = u + bytes(16)

    def dictionary(self):
        return {"Filter": Raw("/Standard"), "V": 2, "R": 3, "Length": 128, "P": self.p,
                "O": Raw("<" + self.o.hex() + ">"), "U": Raw("<" + self.u.hex() + ">")}

    def crypt(self, num, data):
        k = hashlib.md5(self.key + struct.pack("<I", num)[:3] + b"\x00\x00").digest()
        return rc4(k[:min(len(self.key) + 5, 16)], data)

    def string_crypt(self, num, raw, unicode):
        if unicode:
            raw = b"\xfe\xff" + raw
        return self.crypt(num, raw)


# -- helpers for text pages ---------------------------------------------------------------

def wrap(font, text, size, width):
    """Breaks text into lines no wider than width: Chinese between any two characters, Latin
    at the last blank."""
    lines = []
    for para in text.split("\n"):
        line = ""
        for c in para:
            if line and font.text_width(line + c, size) > width:
                cut = line.rfind(" ")
                if c.isascii() and line[-1].isascii() and cut > 0:
                    lines.append(line[:cut])
                    line = line[cut + 1:]
                else:
                    lines.append(line)
                    line = ""
            line += c
        lines.append(line)
    return lines


def text_content(font_name, font, lines, size, left, top, leading):
    ops = ["BT", "/%s %d Tf" % (font_name, size), "%d TL" % leading, "%.2f %.2f Td" % (left, top)]
    for line in lines:
        ops.append("%s Tj T*" % font.encode(line))
    ops.append("ET")
    return "\n".join(ops)


def rgb_image(width, height, pixel):
    """An image stream of width x height RGB pixels from pixel(x, y) -> (r, g, b)."""
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            rows += bytes(pixel(x, y))
    return Stream(bytes(rows), {"Type": Raw("/XObject"), "Subtype": Raw("/Image"), "Width": width,
                                "Height": height, "ColorSpace": Raw("/DeviceRGB"),
                                "BitsPerComponent": 8, "Interpolate": True})
