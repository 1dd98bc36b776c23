#!/usr/bin/env python3
"""Hand-made documents and hostile archives for the document cleaner's tests and fuzz seeds.

Usage: make_documents.py OUT_DIR PHOTO [--stored] [--no-bombs]
PHOTO is a JPEG carrying EXIF/GPS (made by the caller with ImageMagick and exiftool). Every
personal value planted here contains one of the markers listed in MARKERS, so a test can grep
the inflated parts of a cleaned copy for all of them.
"""
import struct
import sys
import zipfile
import zlib
from pathlib import Path

MARKERS = ["Rasoa", "Tsara Trading", "Jean Be", "Secret-42", "rasoa@example.mg", "HP-Rasoa",
           "2024-03-01", "C:\\Users\\rasoa", "rasoa-book-internal"]

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
RELS = 'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"'
PR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def core():
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
            'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
            '<dc:title>Devis Rasoa</dc:title><dc:creator>Rasoa Marie</dc:creator>'
            '<cp:lastModifiedBy>Jean Be</cp:lastModifiedBy><cp:revision>7</cp:revision>'
            '<dcterms:created xsi:type="dcterms:W3CDTF">2024-03-01T09:00:00Z</dcterms:created>'
            '<dcterms:modified xsi:type="dcterms:W3CDTF">2024-03-01T10:00:00Z</dcterms:modified>'
            '</cp:coreProperties>')


def app(body=""):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">'
            '<Template>Rasoa.dotm</Template><TotalTime>42</TotalTime><Pages>1</Pages>'
            '<Application>Microsoft Office Word</Application><Company>Tsara Trading</Company>'
            '<Manager>Jean Be</Manager><AppVersion>16.0000</AppVersion>' + body + '</Properties>')


CUSTOM = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties" '
          'xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">'
          '<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="2" name="ClientRef">'
          '<vt:lpwstr>Secret-42</vt:lpwstr></property></Properties>')


def package_rels(extra=""):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships {RELS}>'
            f'<Relationship Id="rId3" Type="{PR}/extended-properties" Target="docProps/app.xml"/>'
            '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>'
            '<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail" Target="docProps/thumbnail.jpeg"/>'
            f'<Relationship Id="rId5" Type="{PR}/custom-properties" Target="docProps/custom.xml"/>'
            + extra + '</Relationships>')


def content_types(overrides):
    s = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
         '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Default Extension="jpeg" ContentType="image/jpeg"/><Default Extension="jpg" ContentType="image/jpeg"/>'
         '<Default Extension="bin" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings"/>'
         '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
         '<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>'
         '<Override PartName="/docProps/custom.xml" ContentType="application/vnd.openxmlformats-officedocument.custom-properties+xml"/>')
    for part, ctype in overrides:
        s += f'<Override PartName="{part}" ContentType="{ctype}"/>'
    return s + '</Types>'


def docx(photo):
    body = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W} {R}><w:body>'
            '<w:p><w:r><w:t xml:space="preserve">Prix: </w:t></w:r>'
            '<w:ins w:id="1" w:author="Rasoa Marie" w:date="2024-03-01T10:00:00Z"><w:r><w:t>1200 Ar</w:t></w:r></w:ins>'
            '<w:del w:id="2" w:author="Jean Be" w:date="2024-03-01T10:05:00Z"><w:r><w:delText>900 Ar</w:delText></w:r></w:del>'
            '<w:commentRangeStart w:id="0"/><w:r><w:t> net</w:t></w:r><w:commentRangeEnd w:id="0"/>'
            '<w:r><w:commentReference w:id="0"/></w:r></w:p>'
            '<w:p><w:pPr><w:rPr><w:ins w:id="3" w:author="Rasoa Marie" w:date="2024-03-01T10:06:00Z"/></w:rPr></w:pPr>'
            '<w:r><w:t>Merci</w:t></w:r></w:p></w:body></w:document>')
    comments = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:comments {W}>'
                '<w:comment w:id="0" w:author="Rasoa Marie" w:date="2024-03-01T10:07:00Z" w:initials="RM">'
                '<w:p><w:r><w:t>Verifier le prix</w:t></w:r></w:p></w:comment></w:comments>')
    people = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<w15:people xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml">'
              '<w15:person w15:author="Rasoa Marie"><w15:presenceInfo w15:providerId="AD" w15:userId="rasoa@example.mg"/>'
              '</w15:person></w15:people>')
    doc_rels = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships {RELS}>'
                f'<Relationship Id="rId1" Type="{PR}/comments" Target="comments.xml"/>'
                '<Relationship Id="rId2" Type="http://schemas.microsoft.com/office/2011/relationships/people" Target="people.xml"/>'
                f'<Relationship Id="rId3" Type="{PR}/image" Target="media/image1.jpg"/>'
                f'<Relationship Id="rId4" Type="{PR}/hyperlink" Target="https://example.mg/" TargetMode="External"/>'
                '</Relationships>')
    settings = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:settings {W} {R}>'
                '<w:zoom w:percent="100"/><w:attachedTemplate r:id="rId1"/><w:defaultTabStop w:val="708"/></w:settings>')
    settings_rels = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships {RELS}>'
                     f'<Relationship Id="rId1" Type="{PR}/attachedTemplate" '
                     'Target="file:///C:\\Users\\rasoa\\AppData\\Roaming\\Microsoft\\Templates\\Normal.dotm" '
                     'TargetMode="External"/></Relationships>')
    wml = "application/vnd.openxmlformats-officedocument.wordprocessingml"
    return [
        ("word/settings.xml", settings),
        ("word/_rels/settings.xml.rels", settings_rels),
        ("[Content_Types].xml", content_types([("/word/document.xml", wml + ".document.main+xml"),
                                               ("/word/comments.xml", wml + ".comments+xml"),
                                               ("/word/people.xml", wml + ".people+xml"),
                                               ("/docProps/thumbnail.jpeg", "image/jpeg")])),
        ("_rels/.rels", package_rels(f'<Relationship Id="rId1" Type="{PR}/officeDocument" Target="word/document.xml"/>')),
        ("word/document.xml", body),
        ("word/_rels/document.xml.rels", doc_rels),
        ("word/comments.xml", comments),
        ("word/people.xml", people),
        ("word/media/image1.jpg", photo),
        ("docProps/core.xml", core()),
        ("docProps/app.xml", app()),
        ("docProps/custom.xml", CUSTOM),
        ("docProps/thumbnail.jpeg", photo),
    ]


def xlsx():
    sml = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    workbook = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook xmlns="{sml}" {R} '
                'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x15ac" '
                'xmlns:x15ac="http://schemas.microsoft.com/office/spreadsheetml/2010/11/ac">'
                '<mc:AlternateContent><mc:Choice Requires="x15"><x15ac:absPath url="C:\\Users\\rasoa\\Documents\\"/>'
                '</mc:Choice></mc:AlternateContent>'
                '<sheets><sheet name="Devis" sheetId="1" r:id="rId1"/></sheets></workbook>')
    sheet = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="{sml}" {R}>'
             '<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Total</t></is></c><c r="B1"><v>1200</v></c></row></sheetData>'
             '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>'
             '<pageSetup paperSize="9" orientation="portrait" r:id="rId1"/><legacyDrawing r:id="rId2"/></worksheet>')
    sheet_rels = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships {RELS}>'
                  f'<Relationship Id="rId1" Type="{PR}/printerSettings" Target="../printerSettings/printerSettings1.bin"/>'
                  f'<Relationship Id="rId3" Type="{PR}/comments" Target="../comments1.xml"/>'
                  '<Relationship Id="rId4" Type="http://schemas.microsoft.com/office/2017/10/relationships/threadedComment" Target="../threadedComments/threadedComment1.xml"/>'
                  '</Relationships>')
    comments = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<comments xmlns="{sml}">'
                '<authors><author>Rasoa Marie</author><author>tc={7A1B}</author></authors>'
                '<commentList><comment ref="B1" authorId="0"><text><t>Prix a verifier</t></text></comment></commentList></comments>')
    threaded = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                '<ThreadedComments xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments">'
                '<threadedComment ref="B1" dT="2024-03-01T10:00:00.00" personId="{7A1B}" id="{1111}">'
                '<text>Prix a verifier</text></threadedComment></ThreadedComments>')
    persons = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
               '<personList xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments">'
               '<person displayName="Rasoa Marie" id="{7A1B}" userId="rasoa@example.mg" providerId="AD"/></personList>')
    wb_rels = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships {RELS}>'
               f'<Relationship Id="rId1" Type="{PR}/worksheet" Target="worksheets/sheet1.xml"/>'
               '<Relationship Id="rId2" Type="http://schemas.microsoft.com/office/2017/10/relationships/person" Target="persons/person.xml"/>'
               '</Relationships>')
    sm = "application/vnd.openxmlformats-officedocument.spreadsheetml"
    printer = b"\x00HP-Rasoa LaserJet\x00" + bytes(range(64))
    return [
        ("[Content_Types].xml", content_types([("/xl/workbook.xml", sm + ".sheet.main+xml"),
                                               ("/xl/worksheets/sheet1.xml", sm + ".worksheet+xml"),
                                               ("/xl/comments1.xml", sm + ".comments+xml"),
                                               ("/xl/threadedComments/threadedComment1.xml", "application/vnd.ms-excel.threadedcomments+xml"),
                                               ("/xl/persons/person.xml", "application/vnd.ms-excel.person+xml")])),
        ("_rels/.rels", package_rels(f'<Relationship Id="rId1" Type="{PR}/officeDocument" Target="xl/workbook.xml"/>')),
        ("xl/workbook.xml", workbook),
        ("xl/_rels/workbook.xml.rels", wb_rels),
        ("xl/worksheets/sheet1.xml", sheet),
        ("xl/worksheets/_rels/sheet1.xml.rels", sheet_rels),
        ("xl/printerSettings/printerSettings1.bin", printer),
        ("xl/comments1.xml", comments),
        ("xl/threadedComments/threadedComment1.xml", threaded),
        ("xl/persons/person.xml", persons),
        ("docProps/core.xml", core()),
        ("docProps/app.xml", app().replace("Rasoa.dotm", "Normal.dotm")),
    ]


def pptx():
    P = 'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"'
    authors = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<p:cmAuthorLst {P}>'
               '<p:cmAuthor id="0" name="Rasoa Marie" initials="RM" lastIdx="1" clrIdx="0"/></p:cmAuthorLst>')
    comments = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<p:cmLst {P}>'
                '<p:cm authorId="0" dt="2024-03-01T10:00:00.000" idx="1"><p:pos x="10" y="10"/>'
                '<p:text>Changer la photo</p:text></p:cm></p:cmLst>')
    modern = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<p188:authorLst xmlns:p188="http://schemas.microsoft.com/office/powerpoint/2018/8/main">'
              '<p188:author id="{A1}" name="Jean Be" initials="JB" userId="rasoa@example.mg" providerId="AD"/></p188:authorLst>')
    pres = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<p:presentation {P} {R}>'
            '<p:sldSz cx="9144000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>')
    pml = "application/vnd.openxmlformats-officedocument.presentationml"
    return [
        ("[Content_Types].xml", content_types([("/ppt/presentation.xml", pml + ".presentation.main+xml"),
                                               ("/ppt/commentAuthors.xml", pml + ".commentAuthors+xml"),
                                               ("/ppt/comments/comment1.xml", pml + ".comments+xml")])),
        ("_rels/.rels", package_rels(f'<Relationship Id="rId1" Type="{PR}/officeDocument" Target="ppt/presentation.xml"/>')),
        ("ppt/presentation.xml", pres),
        ("ppt/commentAuthors.xml", authors),
        ("ppt/comments/comment1.xml", comments),
        ("ppt/authors.xml", modern),
        ("docProps/core.xml", core()),
    ]


def odt(photo):
    office = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
              'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
              'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0"')
    meta = (f'<?xml version="1.0" encoding="UTF-8"?>\n<office:document-meta {office} '
            'xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.3"><office:meta>'
            '<meta:initial-creator>Rasoa Marie</meta:initial-creator><dc:creator>Jean Be</dc:creator>'
            '<meta:creation-date>2024-03-01T09:00:00</meta:creation-date><dc:date>2024-03-01T10:00:00</dc:date>'
            '<meta:editing-cycles>4</meta:editing-cycles><meta:editing-duration>PT5M</meta:editing-duration>'
            '<meta:generator>LibreOffice/7.4</meta:generator><meta:printed-by>Rasoa Marie</meta:printed-by>'
            '<meta:template xlink:type="simple" xlink:href="file:///C:/Users/rasoa/Modeles/devis.ott" xlink:title="devis"/>'
            '<meta:user-defined meta:name="Client">Secret-42</meta:user-defined>'
            '<meta:document-statistic meta:page-count="1"/></office:meta></office:document-meta>')
    content = (f'<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content {office} office:version="1.3">'
               '<office:body><office:text><text:tracked-changes><text:changed-region text:id="ct1"><text:insertion>'
               '<office:change-info><dc:creator>Rasoa Marie</dc:creator><dc:date>2024-03-01T10:00:00</dc:date></office:change-info>'
               '</text:insertion></text:changed-region></text:tracked-changes>'
               '<text:p>Prix <text:change-start text:change-id="ct1"/>1200 Ar<text:change-end text:change-id="ct1"/>'
               '<office:annotation><dc:creator>Jean Be</dc:creator><dc:date>2024-03-01T10:01:00</dc:date>'
               '<meta:creator-initials>JB</meta:creator-initials><text:p>Verifier</text:p></office:annotation></text:p>'
               '</office:text></office:body></office:document-content>')
    settings = ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document-settings '
                'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                'xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" office:version="1.3"><office:settings>'
                '<config:config-item-set config:name="ooo:configuration-settings">'
                '<config:config-item config:name="PrinterName" config:type="string">HP-Rasoa</config:config-item>'
                '<config:config-item config:name="PrinterSetup" config:type="base64Binary">SFAtUmFzb2E=</config:config-item>'
                '<config:config-item config:name="PrintReversed" config:type="boolean">false</config:config-item>'
                '</config:config-item-set></office:settings></office:document-settings>')
    manifest = ('<?xml version="1.0" encoding="UTF-8"?>\n<manifest:manifest '
                'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">'
                '<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>'
                '<manifest:file-entry manifest:full-path="Thumbnails/thumbnail.png" manifest:media-type="image/png"/>'
                '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                '<manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/>'
                '<manifest:file-entry manifest:full-path="settings.xml" manifest:media-type="text/xml"/>'
                '<manifest:file-entry manifest:full-path="Pictures/photo.jpg" manifest:media-type="image/jpeg"/>'
                '</manifest:manifest>')
    return [
        ("mimetype", "application/vnd.oasis.opendocument.text"),
        ("content.xml", content),
        ("meta.xml", meta),
        ("settings.xml", settings),
        ("Pictures/photo.jpg", photo),
        ("Thumbnails/thumbnail.png", photo),
        ("META-INF/manifest.xml", manifest),
    ]


def epub(photo):
    opf = ('<?xml version="1.0" encoding="UTF-8"?>\n<package xmlns="http://www.idpf.org/2007/opf" version="3.0" '
           'unique-identifier="BookId"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/">'
           '<dc:identifier id="BookId">rasoa-book-internal-17</dc:identifier>'
           '<dc:identifier id="isbn">urn:isbn:9780000000002</dc:identifier>'
           '<dc:title>Catalogue</dc:title><dc:language>fr</dc:language>'
           '<dc:creator id="c1">Rasoa Marie</dc:creator><meta refines="#c1" property="role">aut</meta>'
           '<meta refines="#c2" property="file-as">Be, Jean</meta><dc:contributor id="c2">Jean Be</dc:contributor>'
           '<dc:date>2024-03-01</dc:date><meta property="dcterms:modified">2024-03-01T10:00:00Z</meta>'
           '</metadata><manifest><item id="ch1" href="ch1.xhtml" media-type="application/xhtml+xml"/>'
           '<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>'
           '<item id="img" href="images/photo.jpg" media-type="image/jpeg"/></manifest>'
           '<spine toc="ncx"><itemref idref="ch1"/></spine></package>')
    ncx = ('<?xml version="1.0" encoding="UTF-8"?>\n<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1">'
           '<head><meta name="dtb:uid" content="rasoa-book-internal-17"/></head><docTitle><text>Catalogue</text></docTitle>'
           '<docAuthor><text>Rasoa Marie</text></docAuthor><navMap><navPoint id="n1" playOrder="1">'
           '<navLabel><text>Debut</text></navLabel><content src="ch1.xhtml"/></navPoint></navMap></ncx>')
    chapter = ('<?xml version="1.0" encoding="UTF-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml"><head><title>Catalogue</title>'
               '</head><body><p>Nos produits</p><img src="images/photo.jpg" alt="produit"/></body></html>')
    container = ('<?xml version="1.0" encoding="UTF-8"?>\n<container version="1.0" '
                 'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>'
                 '<rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>')
    return [
        ("mimetype", "application/epub+zip"),
        ("META-INF/container.xml", container),
        ("OEBPS/content.opf", opf),
        ("OEBPS/toc.ncx", ncx),
        ("OEBPS/ch1.xhtml", chapter),
        ("OEBPS/images/photo.jpg", photo),
    ]


def write_zip(path, entries, stored=False):
    with zipfile.ZipFile(path, "w") as z:
        for name, data in entries:
            method = zipfile.ZIP_STORED if stored or name == "mimetype" else zipfile.ZIP_DEFLATED
            z.writestr(zipfile.ZipInfo(name, (2024, 3, 1, 10, 0, 0)), data, compress_type=method)


def raw_zip(members, comment=b""):
    """Archive written by hand: members are (name, data, patch) with patch a dict of header overrides."""
    local, central = b"", b""
    for name, data, patch in members:
        n = name.encode()
        crc = zlib.crc32(data)
        flags = patch.get("flags", 0)
        offset = len(local)
        local += struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, patch.get("local_flags", flags), 0, 0, 0x21,
                             patch.get("local_crc", crc), len(data), patch.get("size", len(data)), len(n), 0) + n + data
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 20, 20, flags, 0, 0, 0x21, crc, len(data),
                               patch.get("size", len(data)), len(n), 0, 0, 0, 0, 0, patch.get("offset", offset)) + n
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, len(members), len(members), len(central), len(local), len(comment))
    return local + central + end + comment


CT = b'<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'


def hostile(out, bombs):
    """Archives that must be refused, named after the message they must give."""
    cases = {
        "unsafe-dotdot": [("[Content_Types].xml", CT, {}), ("word/../../evil.xml", b"<a/>", {})],
        "unsafe-absolute": [("[Content_Types].xml", CT, {}), ("/etc/evil.xml", b"<a/>", {})],
        # Windows tools that write backslashes: a reader could take them for folders or not.
        "unsafe-backslash": [("[Content_Types].xml", CT, {}), ("word\\document.xml", b"<a/>", {})],
        "duplicate": [("[Content_Types].xml", CT, {}), ("word/a.xml", b"<a/>", {}), ("word/a.xml", b"<b/>", {})],
        "encrypted": [("[Content_Types].xml", CT, {}), ("word/a.xml", b"<a/>", {"flags": 1})],
        "mismatch": [("[Content_Types].xml", CT, {}), ("word/a.xml", b"<a/>", {"local_crc": 1234})],
    }
    for name, members in cases.items():
        (out / f"hostile-{name}.docx").write_bytes(raw_zip(members))
    # The second member's header and data lie inside the first member's data.
    inner_name = b"word/b.xml"
    inner_data = b"<b/>"
    inner = struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, 0, 0, 0x21, zlib.crc32(inner_data), 4, 4,
                        len(inner_name), 0) + inner_name + inner_data
    outer_name = b"word/a.xml"
    ct_local = struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, 0, 0, 0x21, zlib.crc32(CT), len(CT), len(CT), 19, 0) + b"[Content_Types].xml" + CT
    a_off = len(ct_local)
    a_local = struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, 0, 0, 0x21, zlib.crc32(inner), len(inner), len(inner),
                          len(outer_name), 0) + outer_name + inner
    b_off = a_off + 30 + len(outer_name)
    body = ct_local + a_local
    cd = b""
    for n, d, off in [(b"[Content_Types].xml", CT, 0), (outer_name, inner, a_off), (inner_name, inner_data, b_off)]:
        cd += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 20, 20, 0, 0, 0, 0x21, zlib.crc32(d), len(d), len(d),
                          len(n), 0, 0, 0, 0, 0, off) + n
    (out / "hostile-overlap.docx").write_bytes(body + cd + struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 3, 3, len(cd), len(body), 0))
    # A member that inflates beyond the size its headers declare.
    with zipfile.ZipFile(out / "hostile-lying-size.docx", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CT)
        z.writestr("word/a.xml", b"<a>" + b"x" * 5000 + b"</a>")
    data = bytearray((out / "hostile-lying-size.docx").read_bytes())
    with zipfile.ZipFile(out / "hostile-lying-size.docx") as z:
        info = z.getinfo("word/a.xml")
    struct.pack_into("<I", data, info.header_offset + 22, 10)
    cd_at = data.rfind(b"PK\x01\x02" + data[data.rfind(b"PK\x01\x02") + 4:data.rfind(b"PK\x01\x02") + 6])
    struct.pack_into("<I", data, cd_at + 24, 10)
    (out / "hostile-lying-size.docx").write_bytes(bytes(data))
    # ZIP64 end records, which zipfile writes for any archive once its limit is lowered.
    limit = zipfile.ZIP_FILECOUNT_LIMIT
    zipfile.ZIP_FILECOUNT_LIMIT = 0
    try:
        with zipfile.ZipFile(out / "hostile-zip64.docx", "w") as z:
            z.writestr("[Content_Types].xml", CT)
    finally:
        zipfile.ZIP_FILECOUNT_LIMIT = limit
    with zipfile.ZipFile(out / "hostile-many.docx", "w") as z:
        z.writestr("[Content_Types].xml", CT)
        for i in range(20001):
            z.writestr(f"x/{i}", b"")
    if bombs:
        zeros = b"\0" * (170 << 20)
        with zipfile.ZipFile(out / "hostile-entry-bomb.docx", "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("[Content_Types].xml", CT)
            z.writestr("word/media/a.bin", zeros)
        zeros = b"\0" * (150 << 20)
        with zipfile.ZipFile(out / "hostile-total-bomb.docx", "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("[Content_Types].xml", CT)
            for i in range(4):
                z.writestr(f"word/media/{i}.bin", zeros)


def main():
    out = Path(sys.argv[1])
    photo = Path(sys.argv[2]).read_bytes()
    stored = "--stored" in sys.argv
    out.mkdir(parents=True, exist_ok=True)
    write_zip(out / "full.docx", docx(photo), stored)
    write_zip(out / "full.xlsx", xlsx(), stored)
    write_zip(out / "full.pptx", pptx(), stored)
    write_zip(out / "full.odt", odt(photo), stored)
    write_zip(out / "full.epub", epub(photo), stored)
    if "--no-hostile" not in sys.argv:
        hostile(out, "--no-bombs" not in sys.argv)


if __name__ == "__main__":
    main()
