#!/usr/bin/env python3
"""Plants into a document what real Office, LibreOffice and e-reader files carry beside the
properties: editing-session ids, document variables, SharePoint data, Office's deleted parts,
shared-workbook logs, pivot and connection owners, external link paths, revision info, database
names, properties of embedded objects, calibre and Apple reader files, page authors, and archive
quirks (a comment, a directory entry, names in UTF-8 and in code page 437, data descriptors).

Usage: plant_metadata.py IN OUT [--tracked] [--descriptors] [--nest DOCUMENT]
--tracked adds formatting changes, moves, editing permissions and changes in a header and a
footnote, with their authors (LibreOffice
colours changes by author, so documents that are rendered leave them out); --descriptors writes
every member with a data descriptor; --nest embeds DOCUMENT in a Word document. Every planted
personal value contains one of the markers of make_documents.py.
"""
import io
import re
import sys
import zipfile

R_NS = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
MAIN = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
RELS = 'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"'
CP437_PLACEHOLDER = "notes/cafX.txt"
OLE = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + bytes(504)


def add_rel(members, rels, rel):
    if rels in members:
        members[rels] = members[rels].replace(b"</Relationships>", rel.encode() + b"</Relationships>")


def insert_after(text, pattern, addition):
    m = re.search(pattern, text)
    return text[:m.end()] + addition + text[m.end():] if m else text


def word(members, tracked, nest):
    doc = members["word/document.xml"].decode()
    doc = re.sub(r'<w:p(?=[ >])', '<w:p w:rsidR="00A1B2C3" w:rsidRDefault="00A1B2C3"', doc)
    if tracked:
        doc = insert_after(doc, r'<w:body>',
                           '<w:p><w:pPr><w:pPrChange w:id="91" w:author="Jean Be" w:date="2024-03-01T11:00:00Z">'
                           '<w:pPr/></w:pPrChange></w:pPr><w:permStart w:id="5" w:ed="rasoa@example.mg"/>'
                           '<w:r><w:rPr><w:b/><w:rPrChange w:id="92" w:author="Rasoa Marie" w:date="2024-03-01T11:01:00Z">'
                           '<w:rPr/></w:rPrChange></w:rPr><w:t>Fin</w:t></w:r><w:permEnd w:id="5"/>'
                           '<w:moveFrom w:id="93" w:author="Jean Be" w:date="2024-03-01T11:02:00Z"><w:r><w:t>a</w:t></w:r></w:moveFrom>'
                           '<w:moveTo w:id="94" w:author="Jean Be" w:date="2024-03-01T11:02:00Z"><w:r><w:t>a</w:t></w:r></w:moveTo></w:p>')
    members["word/document.xml"] = doc.encode()
    settings = members["word/settings.xml"].decode()
    settings = settings.replace("</w:settings>", '<w:docVars><w:docVar w:name="ClientRef" w:val="Secret-42"/></w:docVars>'
                                '<w:rsids><w:rsidRoot w:val="00A1B2C3"/><w:rsid w:val="00A1B2C3"/></w:rsids></w:settings>')
    members["word/settings.xml"] = settings.encode()
    members["customXml/item1.xml"] = (
        b'<?xml version="1.0"?><p:properties xmlns:p="http://schemas.microsoft.com/office/2006/metadata/properties">'
        b'<documentManagement><Owner>rasoa@example.mg</Owner><Editor>Jean Be</Editor></documentManagement></p:properties>')
    members["customXml/itemProps1.xml"] = (
        b'<?xml version="1.0"?><ds:datastoreItem ds:itemID="{6C2B1A3D-0000-4000-8000-000000000001}" '
        b'xmlns:ds="http://schemas.openxmlformats.org/officeDocument/2006/customXml"><ds:schemaRefs/></ds:datastoreItem>')
    members["customXml/_rels/item1.xml.rels"] = (
        f'<?xml version="1.0"?><Relationships {RELS}><Relationship Id="rId1" '
        'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXmlProps" '
        'Target="itemProps1.xml"/></Relationships>').encode()
    add_rel(members, "word/_rels/document.xml.rels",
            '<Relationship Id="rId90" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml" '
            'Target="../customXml/item1.xml"/>')
    if tracked:
        w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
        members["word/header1.xml"] = (
            f'<?xml version="1.0"?><w:hdr {w}><w:p w:rsidR="00A1B2C3"><w:del w:id="95" w:author="Jean Be" '
            'w:date="2024-03-01T11:03:00Z"><w:r><w:delText>Brouillon</w:delText></w:r></w:del></w:p></w:hdr>').encode()
        members["word/footnotes.xml"] = (
            f'<?xml version="1.0"?><w:footnotes {w}><w:footnote w:id="1"><w:p><w:ins w:id="96" w:author="Rasoa Marie" '
            'w:date="2024-03-01T11:04:00Z"><w:r><w:t>Note</w:t></w:r></w:ins></w:p></w:footnote></w:footnotes>').encode()
    members["word/embeddings/oleObject1.bin"] = OLE
    if nest:
        members["word/embeddings/Microsoft_Excel_Worksheet1.xlsx"] = nest
    members["word/media/"] = b""
    members["word/media/café.txt"] = b"plain"


def excel(members):
    wb = members["xl/workbook.xml"].decode()
    fs = '<fileSharing userName="Rasoa Marie"/>'
    wb = insert_after(wb, r'<fileVersion[^>]*/>', fs) if "<fileVersion" in wb else insert_after(wb, r'<workbook[^>]*>', fs)
    members["xl/workbook.xml"] = wb.encode()
    members["xl/revisions/userNames.xml"] = (
        f'<?xml version="1.0"?><users {MAIN} count="1"><userInfo guid="{{6C2B1A3D-0000-4000-8000-000000000002}}" '
        'name="Rasoa Marie" id="1" dateTime="2024-03-01T10:00:00"/></users>').encode()
    members["xl/revisions/revisionHeaders.xml"] = (
        f'<?xml version="1.0"?><headers {MAIN} {R_NS} guid="{{6C2B1A3D-0000-4000-8000-000000000003}}">'
        '<header guid="{6C2B1A3D-0000-4000-8000-000000000004}" dateTime="2024-03-01T10:05:00" maxSheetId="2" '
        'userName="Jean Be"><sheetIdMap count="1"><sheetId val="1"/></sheetIdMap></header></headers>').encode()
    members["xl/pivotCache/pivotCacheDefinition1.xml"] = (
        f'<?xml version="1.0"?><pivotCacheDefinition {MAIN} refreshedBy="Rasoa Marie" refreshedDate="45352.42" '
        'createdVersion="6" recordCount="0"><cacheSource type="worksheet"><worksheetSource ref="A1:B2" sheet="Feuil1"/>'
        '</cacheSource><cacheFields count="0"/></pivotCacheDefinition>').encode()
    members["xl/connections.xml"] = (
        f'<?xml version="1.0"?><connections {MAIN}><connection id="1" name="Ventes" type="1" refreshedVersion="6" '
        'odbcFile="C:\\Users\\rasoa\\Documents\\Ventes.dsn"><dbPr connection="DSN=Ventes;UID=rasoa@example.mg;SERVER=HP-Rasoa" '
        'command="SELECT 1"/></connection></connections>').encode()
    members["xl/externalLinks/externalLink1.xml"] = (
        f'<?xml version="1.0"?><externalLink {MAIN} {R_NS}><externalBook r:id="rId1"><sheetNames>'
        '<sheetName val="Feuil1"/></sheetNames></externalBook></externalLink>').encode()
    members["xl/externalLinks/_rels/externalLink1.xml.rels"] = (
        f'<?xml version="1.0"?><Relationships {RELS}><Relationship Id="rId1" '
        'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLinkPath" '
        'Target="file:///C:\\Users\\rasoa\\Documents\\Prix.xlsx" TargetMode="External"/></Relationships>').encode()


def powerpoint(members):
    members["ppt/revisionInfo.xml"] = (
        b'<?xml version="1.0"?><p1510:revInfo xmlns:p1510="http://schemas.microsoft.com/office/powerpoint/2015/10/main">'
        b'<p1510:revLst><p1510:client id="{Rasoa-1}" v="2" dt="2024-03-01T10:00:00.000"/></p1510:revLst></p1510:revInfo>')
    add_rel(members, "ppt/_rels/presentation.xml.rels",
            '<Relationship Id="rId90" Type="http://schemas.microsoft.com/office/2015/10/relationships/revisionInfo" '
            'Target="revisionInfo.xml"/>')


def open_document(members):
    settings = members["settings.xml"].decode()
    settings = insert_after(settings, r'<config:config-item-set config:name="ooo:configuration-settings">',
                            '<config:config-item config:name="CurrentDatabaseDataSource" config:type="string">Rasoa-Clients'
                            '</config:config-item><config:config-item config:name="PrintFaxName" config:type="string">'
                            'HP-Rasoa Fax</config:config-item>')
    members["settings.xml"] = settings.encode()
    members["Object 1/meta.xml"] = (
        b'<?xml version="1.0" encoding="UTF-8"?><office:document-meta '
        b'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/" '
        b'office:version="1.3"><office:meta><dc:creator>Rasoa Marie</dc:creator></office:meta></office:document-meta>')
    manifest = members["META-INF/manifest.xml"].decode()
    members["META-INF/manifest.xml"] = manifest.replace(
        "</manifest:manifest>",
        '<manifest:file-entry manifest:full-path="Object 1/meta.xml" manifest:media-type="text/xml"/></manifest:manifest>').encode()


def epub(members):
    opf = next(n for n in members if n.endswith(".opf"))
    text = members[opf].decode()
    text = insert_after(text, r'<metadata[^>]*>',
                        '<meta name="calibre:timestamp" content="2024-03-01T10:00:00+00:00"/>'
                        '<meta name="calibre:user_categories" content="{&quot;Rasoa&quot;: []}"/>'
                        '<meta name="calibre:author_link_map" content="{&quot;Jean Be&quot;: &quot;https://example.mg/&quot;}"/>'
                        '<meta property="calibre:rating">Rasoa: 8</meta>'
                        '<meta name="calibre:series" content="Catalogues"/>')
    members[opf] = text.encode()
    page = next(n for n in members if n.endswith(".xhtml") and b"<head>" in members[n])
    members[page] = members[page].replace(b"<head>", b'<head><meta name="author" content="Rasoa Marie"/>', 1)
    members["META-INF/calibre_bookmarks.txt"] = b"encoding=json+base64:\nW3sicG9zIjogIlJhc29hIn1d"
    members["iTunesMetadata.plist"] = (
        b'<?xml version="1.0" encoding="UTF-8"?><!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
        b'"http://www.apple.com/DTDs/PropertyList-1.0.dtd"><plist version="1.0"><dict>'
        b'<key>appleId</key><string>rasoa@example.mg</string><key>purchaseDate</key><date>2024-03-01T10:00:00Z</date>'
        b'</dict></plist>')


def main():
    src, dst = sys.argv[1], sys.argv[2]
    tracked = "--tracked" in sys.argv
    nest = open(sys.argv[sys.argv.index("--nest") + 1], "rb").read() if "--nest" in sys.argv else None
    with zipfile.ZipFile(src) as z:
        infos = z.infolist()
        members = {i.filename: z.read(i) for i in infos}
        methods = {i.filename: i.compress_type for i in infos}
    # Planted members follow the input: all stored when it is (fuzz seeds), deflated otherwise.
    default_method = zipfile.ZIP_STORED if all(m == zipfile.ZIP_STORED for m in methods.values()) else zipfile.ZIP_DEFLATED
    office = "[Content_Types].xml" in members
    if "word/document.xml" in members:
        word(members, tracked, nest)
    if "xl/workbook.xml" in members:
        excel(members)
    if "ppt/presentation.xml" in members:
        powerpoint(members)
    if office:
        members["[trash]/0001.dat"] = b"Rasoa Marie: an older version of the quote"
    mimetype = members.get("mimetype", b"")
    if mimetype.startswith(b"application/vnd.oasis.opendocument"):
        open_document(members)
    elif mimetype.startswith(b"application/epub"):
        epub(members)
    if office or mimetype.startswith(b"application/epub"):
        members[CP437_PLACEHOLDER] = b"plain"

    buffer = io.BytesIO()

    class Unseekable:
        def write(self, b):
            return buffer.write(b)

        def flush(self):
            pass

    target = Unseekable() if "--descriptors" in sys.argv else buffer
    with zipfile.ZipFile(target, "w") as z:
        for name, data in members.items():
            info = zipfile.ZipInfo(name, (2024, 3, 1, 10, 0, 0))
            method = methods.get(name, default_method)
            z.writestr(info, data, compress_type=zipfile.ZIP_STORED if name.endswith("/") else method)
        z.comment = b"Copy of Rasoa Marie"
    data = buffer.getvalue()
    # A code page 437 name (no UTF-8 flag), as old Windows tools write them: the placeholder's
    # "X" becomes 0x82, "e acute" in that code page, in the local and the central header.
    data = data.replace(CP437_PLACEHOLDER.encode(), CP437_PLACEHOLDER.replace("X", "\x82").encode("latin-1"))
    open(dst, "wb").write(data)


if __name__ == "__main__":
    main()
