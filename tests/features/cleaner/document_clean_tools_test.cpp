// Office, OpenDocument and EPUB files made by hand (python's zipfile, with every personal field
// the formats know) and by real tools (pandoc, LibreOffice), cleaned by the pipeline and checked
// with independent readers: python's zipfile for the archive, exiftool for the embedded photos,
// LibreOffice and poppler for the rendered pages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/format_detector.h"
#include "features/cleaner/data/formats/zip/zip_document_handler.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Folder of the Python helper scripts; the macro has to be defined by the build.
const fs::path kTools = BLANQO_DOCUMENT_TOOLS;
// Every personal value the hand-made documents carry contains one of these.
const std::vector<std::string> kMarkers = {"Rasoa", "Tsara Trading", "Jean Be", "Secret-42", "rasoa@example.mg",
                                           "HP-Rasoa", "2024-03-01", "C:\\Users\\rasoa", "rasoa-book-internal"};

// One archive entry as the Python script prints it. The numbers start at -1 because 0 is a
// meaningful value for both, stored and no extra field, so a line that failed to parse cannot pass
// for a good one.
struct Member {
    std::string name;
    int method = -1;
    std::string time;
    int extra = -1;
};

// The parsed entries together with the whole script output. Tests search raw for what is not an
// entry line, such as the archive comment or a report of corruption.
struct Listing {
    std::vector<Member> members;
    std::string raw;
    // Names come in listing order, so comparing two results also compares the order of the
    // entries.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Member &m : members) out.push_back(m.name);
        return out;
    }
};

// The archive as python's zipfile reads it; with `into`, its members are inflated there.
Listing listArchive(const fs::path &archive, const fs::path &into = {})
{
    int status = 0;
    Listing l;
    // An empty path leaves the second argument out, and the archive is then listed without being
    // unpacked.
    l.raw = capture("python3 " + quote(kTools / "inspect_archive.py") + " " + quote(archive) +
                        (into.empty() ? "" : " " + quote(into)),
                    &status);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one. The output is shown as the failure message.
    EXPECT_EQ(status, 0) << l.raw;
    std::istringstream lines(l.raw);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("entry ")) continue;
        Member m;
        // The name runs up to " method=", not to the next space, so names with spaces survive. In
        // "entry word/a.xml method=8 ..." the key is found at 16, and 16 - 6 gives the ten
        // characters of "word/a.xml".
        const size_t method = line.find(" method=");
        m.name = line.substr(6, method - 6);
        std::sscanf(line.c_str() + method, " method=%d", &m.method);
        const size_t time = line.find(" time=");
        // Skips the six characters of " time=" and takes the 19 of a stamp like "1980-01-01
        // 00:00:00". The length is fixed because the stamp itself contains a space.
        m.time = line.substr(time + 6, 19);
        std::sscanf(line.c_str() + line.find(" extra="), " extra=%d", &m.extra);
        l.members.push_back(m);
    }
    return l;
}

// The bytes are taken over undecoded, so pictures and other binary members can be searched for
// markers like any text.
std::string readText(const fs::path &p)
{
    const Bytes b = slurp(p);
    return std::string(b.begin(), b.end());
}

// Markers found in any inflated member, as "member: marker".
std::vector<std::string> markersIn(const fs::path &dir, const std::vector<std::string> &markers)
{
    // A plain substring search, which sees only what is already inflated: a document nested in the
    // folder has to be unpacked there first. Naming file and marker in each hit makes a failed
    // IsEmpty check tell where the value was left.
    std::vector<std::string> hits;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string text = readText(entry.path());
        for (const std::string &m : markers) {
            if (text.find(m) != std::string::npos) hits.push_back(fs::relative(entry.path(), dir).string() + ": " + m);
        }
    }
    return hits;
}

// Reduces the findings to their distinct categories, so a test can compare the exact set however
// many findings share one.
std::set<MetadataCategory> categoriesOf(const std::vector<MetadataFinding> &findings)
{
    std::set<MetadataCategory> out;
    for (const MetadataFinding &f : findings) out.insert(f.category);
    return out;
}

// Gives every test its own folder with a photo that carries metadata. A test calls makeDocuments
// first, which fills "in" and embeds that photo, then clean, which writes into "out". The results
// are then unpacked into further folders beside those two.
class DocumentCleaning : public ::testing::Test {
protected:
    void SetUp() override
    {
        BLANQO_REQUIRE_TOOLS("python3", "exiftool", "convert");
        fs::create_directories(dir_ / "out");
        photo_ = dir_ / "photo.jpg";
        // The seed fixes the random plasma, so repeated runs start from the same picture.
        ASSERT_EQ(shell("convert -seed 3 -size 48x32 plasma:fractal " + quote(photo_)), 0);
        // The camera model contains a marker, so a photo left uncleaned inside a document shows up
        // in the marker search. EXIF stores coordinates without a sign, which is why the S and E
        // references are written separately.
        ASSERT_EQ(shell("exiftool -q -overwrite_original -Make=Canon -Model=EOS-Rasoa -GPSLatitude=18.9 "
                        "-GPSLatitudeRef=S -GPSLongitude=47.5 -GPSLongitudeRef=E " + quote(photo_)),
                  0);
    }

    // The hostile-archive test passes an empty string to drop the default flag; the other tests
    // keep it.
    void makeDocuments(const std::string &flags = "--no-bombs")
    {
        ASSERT_EQ(shell("python3 " + quote(kTools / "make_documents.py") + " " + quote(dir_ / "in") + " " + quote(photo_) +
                        " " + flags),
                  0);
    }

    // All copies land in the same folder, including copies made from earlier copies. Callers take
    // the path from the report and do not build it themselves.
    CleanReport clean(const fs::path &file) { return CleanPipeline().run(file, dir_ / "out"); }

    TempDir dir_;
    fs::path photo_;
};

// The categories are compared as an exact set, so an unexpected one fails the test just as a
// missing one does. Removed members are given by their full names in the archive.
struct HandMadeCase {
    std::string file;
    MediaFormat format;
    std::set<MetadataCategory> categories;
    std::vector<std::string> removedMembers;
};

TEST_F(DocumentCleaning, HandMadeDocumentsLoseEveryPersonalValueAndKeepAFixedArchiveForm)
{
    makeDocuments();
    using C = MetadataCategory;
    // The lists differ with the content: the workbook, for instance, loses its printer settings
    // part, while the presentation and the book lose no member at all and are cleaned within their
    // parts.
    const std::vector<HandMadeCase> cases = {
        {"full.docx", MediaFormat::officeDocument,
         {C::documentProperties, C::revisionAuthors, C::dateTime, C::device, C::thumbnail, C::gps, C::exif},
         {"docProps/thumbnail.jpeg", "docProps/custom.xml"}},
        {"full.xlsx", MediaFormat::officeDocument, {C::documentProperties, C::revisionAuthors, C::dateTime, C::device},
         {"xl/printerSettings/printerSettings1.bin"}},
        {"full.pptx", MediaFormat::officeDocument, {C::documentProperties, C::revisionAuthors, C::dateTime}, {}},
        {"full.odt", MediaFormat::openDocument,
         {C::documentProperties, C::revisionAuthors, C::dateTime, C::device, C::thumbnail, C::gps, C::exif},
         {"Thumbnails/thumbnail.png"}},
        {"full.epub", MediaFormat::epub, {C::documentProperties, C::dateTime, C::gps, C::device, C::exif}, {}},
    };
    for (const HandMadeCase &c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path input = dir_ / "in" / c.file;
        const CleanReport report = clean(input);
        // Fatal, because the lines below dereference the output path. The pipeline's own error
        // text becomes the failure message.
        ASSERT_EQ(report.status, CleanStatus::verifiedClean) << report.error.value_or("");
        EXPECT_EQ(report.format, c.format);
        EXPECT_EQ(categoriesOf(report.removed()), c.categories);
        ASSERT_TRUE(report.outputPath);
        EXPECT_EQ(fs::path(*report.outputPath).extension(), fs::path(c.file).extension());

        // A folder for each case keeps the files of one document out of the marker search of the
        // next.
        const fs::path unpacked = dir_ / ("x-" + c.file);
        const Listing copy = listArchive(*report.outputPath, unpacked);
        EXPECT_THAT(copy.raw, Not(HasSubstr("corrupt")));
        EXPECT_THAT(copy.raw, HasSubstr("comment=0"));
        EXPECT_THAT(markersIn(unpacked, kMarkers), IsEmpty());
        for (const Member &m : copy.members) {
            // The first of January 1980 is the earliest date a ZIP timestamp can hold; here it
            // stands for "no date".
            EXPECT_EQ(m.time, "1980-01-01 00:00:00") << m.name;
            EXPECT_EQ(m.extra, 0) << m.name;
        }
        // Entries keep their order; only the removed ones are missing.
        std::vector<std::string> expected = listArchive(input).names();
        // The expected list is the input's own listing minus the members the case names. A part
        // lost by accident, an added one or a changed order therefore all fail the comparison.
        std::erase_if(expected, [&](const std::string &n) {
            return std::find(c.removedMembers.begin(), c.removedMembers.end(), n) != c.removedMembers.end();
        });
        EXPECT_EQ(copy.names(), expected);
        // OpenDocument and EPUB require the mimetype entry to come first and to be stored
        // uncompressed, which is method 0. Readers identify the file by it, so a cleaner that
        // reorders or compresses this entry breaks the document.
        if (c.format != MediaFormat::officeDocument) {
            ASSERT_FALSE(copy.members.empty());
            EXPECT_EQ(copy.members.front().name, "mimetype");
            EXPECT_EQ(copy.members.front().method, 0);
        }
        // Searches for the bare file name, "custom.xml" for "docProps/custom.xml", because
        // references between parts may be written relative to the part that holds them.
        for (const std::string &gone : c.removedMembers) {
            // Nothing in the copy points at a removed part any more.
            EXPECT_THAT(markersIn(unpacked, {fs::path(gone).filename().string()}), IsEmpty()) << gone;
        }
        for (const auto &entry : fs::recursive_directory_iterator(unpacked)) {
            if (entry.path().extension() != ".jpg") continue;
            // With -s three times exiftool prints bare values, so empty output means that no tag
            // of these three groups is left.
            EXPECT_EQ(capture("exiftool -s -s -s -EXIF:all -GPS:all -XMP:all " + quote(entry.path())), "") << entry.path();
        }
    }
}

// "same" when `python` turns the member's text `s` in the original into its text in the copy.
std::string compareMember(const fs::path &dir, const fs::path &original, const fs::path &copy, const std::string &member,
                          const std::string &python)
{
    // The script reads the member from both archives, applies the expression to the original text
    // and compares the result with the copy's. Whole texts are compared, so a change outside the
    // expected places fails too, and both versions are then printed.
    const std::string script = "import re,sys,zipfile\n"
                               "s = zipfile.ZipFile(sys.argv[1]).read(sys.argv[3]).decode()\n"
                               "t = zipfile.ZipFile(sys.argv[2]).read(sys.argv[3]).decode()\n"
                               "e = " + python + "\n"
                               "print('same' if e == t else 'expected:\\n' + e + '\\ngot:\\n' + t)\n";
    // Writing the script to a file spares the expression a round of shell quoting. The unnamed
    // stream is destroyed at the end of this statement, which flushes and closes the file before
    // Python opens it.
    std::ofstream(dir / "body.py") << script;
    return capture("python3 " + quote(dir / "body.py") + " " + quote(original) + " " + quote(copy) + " " + quote(member));
}

// The mirror image of the marker search: that one shows that personal values are gone, this one
// that nothing else in the text was touched.
TEST_F(DocumentCleaning, DocumentBodiesChangeOnlyWhereAuthorsAndDatesWere)
{
    makeDocuments();
    struct BodyCase {
        std::string file, member, python;  // `python` turns the original text `s` into the expected one
    };
    // Each expression states the exact edit expected. In the Word body the author attribute stays
    // but is emptied, while the date attribute is taken out whole; OpenDocument dates get a fixed
    // value instead. The book's chapter is plain "s", so it has to come through unchanged.
    const std::vector<BodyCase> cases = {
        {"full.docx", "word/document.xml", R"(re.sub(r' w:date="[^"]*"', '', re.sub(r'w:author="[^"]*"', 'w:author=""', s)))"},
        {"full.docx", "word/comments.xml",
         R"(re.sub(r' w:date="[^"]*"', '', re.sub(r'w:(author|initials)="[^"]*"', r'w:\1=""', s)))"},
        {"full.xlsx", "xl/worksheets/sheet1.xml", R"(s.replace(' r:id="rId1"', ''))"},
        {"full.docx", "word/settings.xml", R"(s.replace('<w:attachedTemplate r:id="rId1"/>', ''))"},
        {"full.xlsx", "xl/comments1.xml", R"(s.replace('<author>Rasoa Marie</author>', '<author></author>'))"},
        {"full.odt", "content.xml",
         R"(re.sub(r'<dc:date>[^<]*</dc:date>', '<dc:date>1980-01-01T00:00:00</dc:date>', re.sub(r'<(dc:creator|meta:creator-initials)>[^<]*</', r'<\1></', s)))"},
        {"full.epub", "OEBPS/ch1.xhtml", "s"},
        {"full.pptx", "ppt/comments/comment1.xml", R"(re.sub(r' dt="[^"]*"', '', s))"},
    };
    for (const BodyCase &c : cases) {
        SCOPED_TRACE(c.file + " " + c.member);
        const CleanReport report = clean(dir_ / "in" / c.file);
        ASSERT_TRUE(report.outputPath);
        // Python's print ends the line, hence the newline after "same".
        EXPECT_EQ(compareMember(dir_.path(), dir_ / "in" / c.file, *report.outputPath, c.member, c.python), "same\n");
    }
}

// One run of the planting script and what cleaning its result should give. The flags are passed to
// the script as written, and the bodies may stay empty where an earlier case already compares the
// same texts.
struct PlantedCase {
    std::string file, flags;
    CleanStatus status;
    std::vector<std::string> removedMembers;
    std::vector<std::string> entries;                         // "label: key=value" beginnings among the findings
    std::vector<std::pair<std::string, std::string>> bodies;  // member, python turning its text into the copy's
};

// What real files carry beside the properties, planted into the hand-made documents, together with
// the quirks of real archives: a comment, directory entries, UTF-8 and code page 437 names, data
// descriptors, a nested workbook, an OLE object.
TEST_F(DocumentCleaning, WhatRealDocumentsCarryBesideThePropertiesIsRemovedAndReported)
{
    makeDocuments();
    // Shared by the two Word cases, which differ in the flag for data descriptors: the way entry
    // sizes are stored must not change what is found or removed.
    const std::vector<std::string> docxGone = {"docProps/thumbnail.jpeg",  "docProps/custom.xml",
                                               "customXml/item1.xml",      "customXml/itemProps1.xml",
                                               "customXml/_rels/item1.xml.rels", "[trash]/0001.dat"};
    // These are beginnings of "label: key=value". For something found inside an embedded file the
    // label starts with that file's name in the archive, so one entry shows both where a value was
    // and what it was.
    const std::vector<std::string> docxEntries = {
        "document variables: ClientRef=Secret-42",
        "custom XML data: Owner=rasoa@example.mg",
        "editing session ids: Session ids=",
        "comment and revision authors: Editor=rasoa@example.mg",
        "deleted parts kept by Office: Deleted part=[trash]/0001.dat",
        "archive comment: Comment=Copy of Rasoa Marie",
        "embedded file: word/embeddings/oleObject1.bin: Embedded check=kept as it is: OLE compound file not supported",
        "word/embeddings/Microsoft_Excel_Worksheet1.xlsx: comment and revision authors: Author=Rasoa Marie",
    };
    // The hand-made workbook is put inside the Word document, so its own personal values have to
    // be found one archive deeper.
    const std::string nest = " --nest " + quote(dir_ / "in" / "full.xlsx");
    // The Word cases end with caveats because the OLE object is kept as it is; the others must
    // verify fully. In the raw strings a double backslash reaches Python as written and means one
    // there, just as it does in the ordinary C++ strings. The date 45352.42 is a spreadsheet
    // serial: day 45352 is 2024-03-01, and the fraction is shortly after ten o'clock.
    const std::vector<PlantedCase> cases = {
        {"full.docx", "--tracked" + nest, CleanStatus::cleanedWithCaveats, docxGone, docxEntries,
         {{"word/settings.xml", R"(re.sub(r'<w:docVars>.*</w:rsids>', '', s.replace('<w:attachedTemplate r:id="rId1"/>', '')))"},
          {"word/document.xml",
           R"(re.sub(r' w:(rsid\w*|date)="[^"]*"', '', re.sub(r'w:(author|ed)="[^"]*"', r'w:\1=""', s)))"}}},
        {"full.docx", "--tracked --descriptors" + nest, CleanStatus::cleanedWithCaveats, docxGone, docxEntries, {}},
        {"full.xlsx", "", CleanStatus::verifiedClean, {"xl/printerSettings/printerSettings1.bin", "[trash]/0001.dat"},
         {"links and connections: Path=file:///C:\\Users\\rasoa\\Documents\\Prix.xlsx",
          "links and connections: Connection=DSN=Ventes;UID=rasoa@example.mg;SERVER=HP-Rasoa",
          "links and connections: Path=C:\\Users\\rasoa\\Documents\\Ventes.dsn",
          "comment and revision dates: Date=2024-03-01T10:05:00", "comment and revision dates: Date=45352.42"},
         {{"xl/externalLinks/_rels/externalLink1.xml.rels", R"(s.replace('file:///C:\\Users\\rasoa\\Documents\\Prix.xlsx', 'Prix.xlsx'))"},
          {"xl/revisions/revisionHeaders.xml", R"(s.replace('2024-03-01T10:05:00', '1980-01-01T00:00:00').replace('Jean Be', ''))"},
          {"xl/revisions/userNames.xml", R"(s.replace('2024-03-01T10:00:00', '1980-01-01T00:00:00').replace('Rasoa Marie', ''))"},
          {"xl/pivotCache/pivotCacheDefinition1.xml", R"(re.sub(r' refreshedDate="[^"]*"', '', s.replace('Rasoa Marie', '')))"},
          {"xl/workbook.xml", R"(re.sub(r'<x15ac:absPath[^>]*/>', '', s.replace('userName="Rasoa Marie"', 'userName=""')))"}}},
        {"full.pptx", "", CleanStatus::verifiedClean, {"ppt/revisionInfo.xml", "[trash]/0001.dat"},
         {"revision info: Revision info=ppt/revisionInfo.xml"}, {}},
        {"full.odt", "", CleanStatus::verifiedClean, {"Thumbnails/thumbnail.png"},
         {"printer settings: Fax=HP-Rasoa Fax", "links and connections: Data source=Rasoa-Clients",
          "document properties: creator=Rasoa Marie"},
         {}},
        {"full.epub", "", CleanStatus::verifiedClean, {"META-INF/calibre_bookmarks.txt", "iTunesMetadata.plist"},
         {"package metadata: dates: calibre:timestamp=2024-03-01T10:00:00+00:00", "package metadata: calibre:rating=Rasoa: 8",
          "package metadata: calibre:author_link_map=", "package metadata: calibre:user_categories=",
          "reader data: appleId=rasoa@example.mg", "reader data: Reader file=META-INF/calibre_bookmarks.txt",
          "page metadata: Author=Rasoa Marie"},
         {{"OEBPS/ch1.xhtml", R"(s.replace('content="Rasoa Marie"', 'content=""'))"}}},
    };
    int n = 0;
    for (const PlantedCase &c : cases) {
        SCOPED_TRACE(c.file + " " + c.flags);
        // The counter keeps the two runs of full.docx apart, as planted-1.docx and planted-2.docx.
        // The check after the loop relies on the book being the sixth case, so adding or moving
        // cases changes the name it needs.
        const fs::path planted = dir_ / ("planted-" + std::to_string(++n) + fs::path(c.file).extension().string());
        ASSERT_EQ(shell("python3 " + quote(kTools / "plant_metadata.py") + " " + quote(dir_ / "in" / c.file) + " " +
                        quote(planted) + " " + c.flags),
                  0);
        const CleanReport report = clean(planted);
        ASSERT_EQ(report.status, c.status) << report.error.value_or("");
        std::vector<std::string> entries;
        for (const MetadataFinding &f : report.findings) {
            for (const MetadataEntry &e : f.entries) entries.push_back(f.label + ": " + e.toString());
        }
        // Matching the beginning is enough, which lets a case leave out long or varying values,
        // such as the list behind "Session ids=".
        for (const std::string &e : c.entries) EXPECT_THAT(entries, Contains(::testing::StartsWith(e)));

        const fs::path unpacked = dir_ / ("x-" + planted.filename().string());
        const Listing copy = listArchive(*report.outputPath, unpacked);
        EXPECT_THAT(copy.raw, Not(HasSubstr("corrupt")));
        EXPECT_THAT(copy.raw, HasSubstr("comment=0"));
        const fs::path nested = unpacked / "word" / "embeddings" / "Microsoft_Excel_Worksheet1.xlsx";
        // The nested workbook is itself compressed, so its text is invisible to a substring
        // search. Unpacking it below the same folder has to happen before the marker check, which
        // then covers it as well.
        if (fs::exists(nested)) listArchive(nested, unpacked / "nested");
        EXPECT_THAT(markersIn(unpacked, kMarkers), IsEmpty());
        // Every other member stays, in its order and under its name as the input encoded it.
        std::vector<std::string> expected = listArchive(planted).names();
        // The names come from the planted file and not from the hand-made one, since planting adds
        // members that must also survive unless the case lists them as removed.
        std::erase_if(expected, [&](const std::string &name) {
            return std::find(c.removedMembers.begin(), c.removedMembers.end(), name) != c.removedMembers.end();
        });
        EXPECT_EQ(copy.names(), expected);
        if (c.file != "full.odt") EXPECT_THAT(copy.names(), Contains("notes/caf\u00e9.txt"));
        for (const auto &[member, python] : c.bodies) {
            // The planted file is the original here, so the expressions have to account for
            // planted values too.
            EXPECT_EQ(compareMember(dir_.path(), planted, *report.outputPath, member, python), "same\n") << member;
        }
        // Cleaning the copy once more must find nothing and give the same bytes. The status is
        // left unchecked because a kept OLE object can raise its caveat again.
        const CleanReport again = clean(*report.outputPath);
        ASSERT_TRUE(again.outputPath);
        EXPECT_THAT(again.removed(), IsEmpty());
        EXPECT_EQ(slurp(*again.outputPath), slurp(*report.outputPath));
    }
    // Calibre's personal fields are removed, but the series name describes the book itself and has
    // to stay.
    const std::string opf = readText(dir_ / "x-planted-6.epub" / "OEBPS" / "content.opf");
    EXPECT_THAT(opf, HasSubstr("<meta name=\"calibre:series\" content=\"Catalogues\"/>"));
}

// An EPUB names its identifier in the package file and repeats it in the navigation file.
// Replacing just one of them would leave the two in disagreement, so the test reads the new value
// from one and looks for it in the other.
TEST_F(DocumentCleaning, BookIdentifierIsReplacedTogetherWithItsCopyInTheNavigationFile)
{
    makeDocuments();
    const CleanReport report = clean(dir_ / "in" / "full.epub");
    ASSERT_TRUE(report.outputPath);
    listArchive(*report.outputPath, dir_ / "x");
    const std::string opf = readText(dir_ / "x" / "OEBPS" / "content.opf");
    const std::string ncx = readText(dir_ / "x" / "OEBPS" / "toc.ncx");
    const size_t at = opf.find("<dc:identifier id=\"BookId\">urn:uuid:");
    ASSERT_NE(at, std::string::npos) << opf;
    // The first 36 is the length of the text searched for above; the second is the length of a
    // written UUID, 32 hex digits and four hyphens. That the two are equal is a coincidence.
    const std::string uuid = opf.substr(at + 36, 36);
    // Position 14 opens the third group, after 8 + 1 + 4 + 1 characters, and holds the version. A
    // 4 marks a random UUID, which is not derived from a machine or a time.
    EXPECT_EQ(uuid[14], '4') << uuid;
    EXPECT_THAT(ncx, HasSubstr("content=\"urn:uuid:" + uuid + "\""));
    // The public ISBN and the title stay; the refinements of the removed creator go with it.
    EXPECT_THAT(opf, Not(HasSubstr("urn:isbn")));
    EXPECT_THAT(opf, HasSubstr("<dc:title>Catalogue</dc:title>"));
    EXPECT_THAT(opf, Not(HasSubstr("refines")));
    // EPUB 3 requires this element, so it gets a fixed date instead of being removed.
    EXPECT_THAT(opf, HasSubstr("<meta property=\"dcterms:modified\">1980-01-01T00:00:00Z</meta>"));
}

// Cleaning has to reach its final form in one pass, so that a second pass has nothing left to do.
TEST_F(DocumentCleaning, ACleanedCopyCleansAgainToTheSameBytesWithNothingToRemove)
{
    makeDocuments();
    for (const std::string file : {"full.docx", "full.xlsx", "full.pptx", "full.odt", "full.epub"}) {
        SCOPED_TRACE(file);
        const CleanReport first = clean(dir_ / "in" / file);
        ASSERT_TRUE(first.outputPath);
        const CleanReport second = clean(*first.outputPath);
        ASSERT_TRUE(second.outputPath);
        EXPECT_THAT(second.removed(), IsEmpty());
        // For the book this also means that an identifier already replaced is not exchanged for
        // another random one, as that would change the bytes.
        EXPECT_EQ(slurp(*second.outputPath), slurp(*first.outputPath));
    }
}

TEST_F(DocumentCleaning, InspectionListsTheAuthorsCompanyAndPhotoLocation)
{
    makeDocuments();
    // Inspection takes no output folder: it reports what it finds and makes no copy.
    const InspectionResult r = CleanPipeline().inspect(dir_ / "in" / "full.docx");
    EXPECT_EQ(r.format, MediaFormat::officeDocument);
    std::vector<std::string> values;
    for (const MetadataFinding &f : r.findings) {
        // Puts the category in front of each entry, so one string shows both the value and where
        // it was filed.
        for (const MetadataEntry &e : f.entries) values.push_back(std::string(metadataCategoryName(f.category)) + " " + e.toString());
    }
    EXPECT_THAT(values, Contains("documentProperties creator=Rasoa Marie"));
    EXPECT_THAT(values, Contains("documentProperties Company=Tsara Trading"));
    EXPECT_THAT(values, Contains("documentProperties ClientRef=Secret-42"));
    EXPECT_THAT(values, Contains("revisionAuthors Author=Jean Be"));
    EXPECT_THAT(values, Contains("revisionAuthors Account=rasoa@example.mg"));
    // Only the beginning of the entry matters here; how the coordinate is written is left open.
    EXPECT_THAT(values, Contains(HasSubstr("gps GPS Latitude")));

    int status = 0;
    // The same inspection through the command line program, on another format. The JSON must carry
    // the format and category under their plain names.
    const std::string json = capture(std::string(BLANQO_CLI) + " inspect --json " + quote(dir_ / "in" / "full.odt"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(json, HasSubstr("\"openDocument\""));
    EXPECT_THAT(json, HasSubstr("\"revisionAuthors\""));
}

TEST_F(DocumentCleaning, AnEmbeddedPictureThatCannotBeCleanedIsReportedAndRaisesACaveat)
{
    makeDocuments();
    const fs::path doc = dir_ / "in" / "full.docx";
    // Appends two members. The first has a valid PNG signature followed by 40 bytes that form no
    // chunk, so it is recognised as a picture but cannot be parsed; the second is an EMF drawing.
    ASSERT_EQ(shell("python3 -c \"import sys,zipfile; z=zipfile.ZipFile(sys.argv[1],'a'); "
                    "z.writestr('word/media/broken.png', b'\\x89PNG\\r\\n\\x1a\\n' + b'x'*40); "
                    "z.writestr('word/media/chart.emf', b'\\x01\\x00\\x00\\x00' + b'EMF'*20)\" " + quote(doc)),
              0);
    const CleanReport report = clean(doc);
    // One bad picture does not fail the document: the rest is cleaned and the caveat says that
    // something was left as it was.
    EXPECT_EQ(report.status, CleanStatus::cleanedWithCaveats);
    EXPECT_TRUE(report.caveats.contains(CleanCaveat::unsupportedAttachment));
    std::vector<std::string> labels;
    for (const MetadataFinding &f : report.findings) labels.push_back(f.label);
    // The label carries the member's name, so the user can tell which file was kept.
    EXPECT_THAT(labels, Contains("embedded file: word/media/broken.png"));
    EXPECT_THAT(labels, Contains("embedded file: word/media/chart.emf"));
}

// Old books hold HTML pages that are not XML: the head is cleaned up to the damage, the rest kept;
// only the head is read, so damage in the body alone raises nothing.
TEST_F(DocumentCleaning, AnEpubPageThatIsNotXmlLosesItsAuthorBeforeTheDamageAndRaisesACaveat)
{
    makeDocuments();
    const fs::path book = dir_ / "in" / "full.epub";
    // The author comes first and the unquoted link attributes, which XML does not allow, come
    // after it, so the value to remove lies before the damage. The tripled backslashes leave a
    // plain quote once C++ and the shell have each taken off one layer.
    ASSERT_EQ(shell("python3 -c \"import sys,zipfile; zipfile.ZipFile(sys.argv[1],'a').writestr('OEBPS/old.html', "
                    "'<html><head><meta name=\\\"author\\\" content=\\\"Rasoa Marie\\\">"
                    "<link rel=stylesheet href=a.css></head><body><p>Ancien</p></body></html>')\" " + quote(book)),
              0);
    const CleanReport report = clean(book);
    ASSERT_EQ(report.status, CleanStatus::cleanedWithCaveats) << report.error.value_or("");
    EXPECT_TRUE(report.caveats.contains(CleanCaveat::unsupportedAttachment));
    std::vector<std::string> entries;
    for (const MetadataFinding &f : report.findings) {
        for (const MetadataEntry &e : f.entries) entries.push_back(f.label + ": " + e.toString());
    }
    // The page is reported as kept although its author is gone, since the part after the damage
    // was not examined.
    EXPECT_THAT(entries, Contains("embedded file: OEBPS/old.html: Embedded check=kept as it is: page is not well-formed XML"));
    listArchive(*report.outputPath, dir_ / "x");
    EXPECT_THAT(markersIn(dir_ / "x", kMarkers), IsEmpty());
    // The faulty tag must come through exactly as written, without quotes being added.
    EXPECT_THAT(readText(dir_ / "x" / "OEBPS" / "old.html"), HasSubstr("<link rel=stylesheet href=a.css>"));
}

// Videos are cleaned by the streaming handler, through a pair of temporary files.
TEST_F(DocumentCleaning, AnEmbeddedVideoIsCleanedAndItsTemporaryFilesRemoved)
{
    BLANQO_REQUIRE_TOOLS("ffmpeg");
    makeDocuments();
    const fs::path doc = dir_ / "in" / "full.pptx", clip = dir_ / "clip.mp4";
    // Makes a tiny one-colour clip whose title holds a marker and whose location tag holds
    // coordinates, so both a text value and a position have to go.
    ASSERT_EQ(shell("ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=32x32:d=0.2 -metadata title=Rasoa-clip "
                    "-metadata location=+18.9000+047.5000/ -c:v libx264 " + quote(clip)),
              0);
    ASSERT_EQ(shell("python3 -c \"import sys,zipfile; zipfile.ZipFile(sys.argv[1],'a').write(sys.argv[2], 'ppt/media/media1.mp4')\" " +
                    quote(doc) + " " + quote(clip)),
              0);
    // Counts the entries in the system's temporary folder that carry the prefix of the
    // embedded-file handling; adding the bool adds 0 or 1.
    const auto leftovers = [] {
        int n = 0;
        for (const auto &e : fs::directory_iterator(fs::temp_directory_path())) {
            n += e.path().filename().string().starts_with("blanqo-embedded-");
        }
        return n;
    };
    // Counted just before cleaning and compared afterwards, so files that were already there do
    // not matter.
    const int before = leftovers();
    const CleanReport report = clean(doc);
    ASSERT_EQ(report.status, CleanStatus::verifiedClean) << report.error.value_or("");
    EXPECT_THAT(categoriesOf(report.removed()), Contains(MetadataCategory::gps));
    EXPECT_EQ(leftovers(), before);
    listArchive(*report.outputPath, dir_ / "x");
    // The coordinates are searched for as text, because the location tag stores them that way.
    EXPECT_THAT(markersIn(dir_ / "x", {"Rasoa", "+18.9"}), IsEmpty());
    // The video track must still be readable as H.264, which shows that cleaning did not damage
    // the clip.
    EXPECT_EQ(capture("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + quote(dir_ / "x" / "ppt" / "media" / "media1.mp4")),
              "h264\n");
}

TEST_F(DocumentCleaning, HostileArchivesAreRefusedWithTheirMessageAndLeaveNothingBehind)
{
    // The empty flags let the script also write the oversized archives, which the other tests
    // leave out.
    makeDocuments("");
    // The exact message is part of the expectation, so an archive refused for a different reason
    // than intended fails. The entry with a false size is the one case expected as failed and not
    // as unsupported, with the damaged entry named.
    const std::map<std::string, std::pair<CleanStatus, std::string>> cases = {
        {"hostile-unsafe-dotdot.docx", {CleanStatus::unsupported, "Unsafe entry name in the archive"}},
        {"hostile-unsafe-absolute.docx", {CleanStatus::unsupported, "Unsafe entry name in the archive"}},
        {"hostile-unsafe-backslash.docx", {CleanStatus::unsupported, "Unsafe entry name in the archive"}},
        {"hostile-duplicate.docx", {CleanStatus::unsupported, "Duplicate entry names in the archive"}},
        {"hostile-encrypted.docx", {CleanStatus::unsupported, "Encrypted documents are not supported"}},
        {"hostile-mismatch.docx", {CleanStatus::unsupported, "Local and central headers of the archive differ"}},
        {"hostile-overlap.docx", {CleanStatus::unsupported, "Overlapping entries in the archive"}},
        {"hostile-zip64.docx", {CleanStatus::unsupported, "ZIP64 archives are not supported"}},
        {"hostile-many.docx", {CleanStatus::unsupported, "Too many entries in the archive"}},
        {"hostile-entry-bomb.docx", {CleanStatus::unsupported, "Archive entry too large to clean safely"}},
        {"hostile-total-bomb.docx", {CleanStatus::unsupported, "Archive expands too much"}},
        {"hostile-lying-size.docx", {CleanStatus::failed, "Damaged archive entry word/a.xml"}},
    };
    for (const auto &[file, expected] : cases) {
        SCOPED_TRACE(file);
        const CleanReport report = clean(dir_ / "in" / file);
        EXPECT_EQ(report.status, expected.first);
        // The format is reported even for a refused file, so recognition has to succeed before the
        // archive is rejected.
        EXPECT_EQ(report.format, MediaFormat::officeDocument);
        EXPECT_EQ(report.error.value_or(""), expected.second);
        EXPECT_FALSE(report.outputPath);
    }
    // No run in this test may leave a file, so a partly written copy or a forgotten temporary file
    // would show up here.
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
}

TEST_F(DocumentCleaning, OnlyZipsThatHoldADocumentAreRecognised)
{
    const fs::path dir = dir_.path();
    // Each archive holds just enough to decide its format. In one of them the right mimetype entry
    // stands second instead of first, and in another it comes first but names a type that is no
    // document.
    ASSERT_EQ(shell("cd " + quote(dir) + " && python3 -c \"import zipfile\n"
                    "def mk(n, members):\n"
                    "  with zipfile.ZipFile(n, 'w') as z:\n"
                    "    [z.writestr(a, b) for a, b in members]\n"
                    "mk('plain.zip', [('a.txt', 'x')])\n"
                    "mk('odt-late-mimetype.zip', [('a.txt', 'x'), ('mimetype', 'application/vnd.oasis.opendocument.text')])\n"
                    "mk('other-type.zip', [('mimetype', 'application/zip')])\n"
                    "mk('sheet.ods', [('mimetype', 'application/vnd.oasis.opendocument.spreadsheet')])\n"
                    "mk('book.epub', [('mimetype', 'application/epub+zip')])\n"
                    "mk('deck.pptx', [('ppt/presentation.xml', '<a/>'), ('[Content_Types].xml', '<Types/>')])\""),
              0);
    // The presentation is recognised although its content types part is not the first entry; for
    // the types declared by mimetype the position does matter.
    const std::map<std::string, MediaFormat> cases = {
        {"plain.zip", MediaFormat::unknown},       {"odt-late-mimetype.zip", MediaFormat::unknown},
        {"other-type.zip", MediaFormat::unknown},  {"sheet.ods", MediaFormat::openDocument},
        {"book.epub", MediaFormat::epub},          {"deck.pptx", MediaFormat::officeDocument},
    };
    for (const auto &[file, format] : cases) EXPECT_EQ(FormatDetector::detect(dir / file), format) << file;
    // A format that was not recognised reaches the caller as unsupported, not as an error while
    // cleaning.
    EXPECT_EQ(clean(dir / "plain.zip").status, CleanStatus::unsupported);
}

// Documents made by pandoc and LibreOffice open the same after cleaning: both are converted to
// PDF by LibreOffice and every page is compared pixel by pixel.
TEST_F(DocumentCleaning, DocumentsMadeByRealToolsRenderTheSameAfterCleaning)
{
    BLANQO_REQUIRE_TOOLS("pandoc", "soffice", "pdftoppm", "compare");
    const fs::path in = dir_ / "tools";
    fs::create_directories(in);
    // The Markdown text refers to the photo by a relative name and pandoc runs in this folder.
    fs::copy_file(photo_, in / "photo.jpg");
    std::ofstream(in / "devis.md") << "# Devis\n\nBonjour, voici le devis pour **1200 Ar**.\n\n![Produit](photo.jpg)\n\n"
                                      "| Produit | Prix |\n|---|---|\n| Riz | 1200 |\n";
    // LibreOffice turns these meta tags into document properties, which puts markers into the
    // converted files.
    std::ofstream(in / "devis.html") << "<html><head><meta name=\"author\" content=\"Rasoa Marie\">"
                                        "<meta name=\"description\" content=\"Tsara Trading\"><title>Devis</title></head>"
                                        "<body><h1>Devis</h1><p>Prix 1200 Ar</p></body></html>";
    std::ofstream(in / "prix.csv") << "Produit,Prix\nRiz,1200\nHuile,900\n";
    // A profile inside the test folder keeps LibreOffice apart from the user's settings and from
    // an instance that may be running, since a profile is locked while in use.
    const std::string profile = "-env:UserInstallation=file://" + (dir_ / "lo-profile").string();
    // Without an output folder LibreOffice writes into the current directory, hence the change of
    // directory first.
    const std::string soffice = "cd " + quote(in) + " && soffice " + profile + " --headless ";
    // Without the exit a failed conversion would go unnoticed unless it was the last, because a
    // loop returns the status of its last command.
    ASSERT_EQ(shell("cd " + quote(in) + " && for f in docx odt epub pptx; do pandoc devis.md --metadata author='Rasoa Marie' "
                    "--metadata title=Devis -o pandoc.$f || exit 1; done"),
              0);
    ASSERT_EQ(shell(soffice + "--convert-to 'docx:MS Word 2007 XML' devis.html >/dev/null 2>&1"), 0);
    ASSERT_EQ(shell(soffice + "--convert-to odt devis.html >/dev/null 2>&1"), 0);
    ASSERT_EQ(shell(soffice + "--convert-to xlsx prix.csv >/dev/null 2>&1 && " + "soffice " + profile +
                    " --headless --convert-to ods prix.csv >/dev/null 2>&1"),
              0);
    // Depends on the presentation pandoc made above, so it has to come after that step.
    ASSERT_EQ(shell(soffice + "--convert-to odp pandoc.pptx >/dev/null 2>&1"), 0);

    // The same documents with what real files carry beside the properties planted into them.
    for (const std::string doc : {"devis.docx", "pandoc.docx", "devis.odt", "prix.xlsx", "prix.ods", "pandoc.pptx", "pandoc.odp", "pandoc.epub"}) {
        ASSERT_EQ(shell("python3 " + quote(kTools / "plant_metadata.py") + " " + quote(in / doc) + " " + quote(in / ("planted-" + doc))), 0);
    }
    // The books are missing here because they are checked separately below, without rendering.
    const std::vector<std::string> documents = {
        "pandoc.docx",         "pandoc.odt",        "pandoc.pptx",       "devis.docx",         "devis.odt",
        "prix.xlsx",           "prix.ods",          "pandoc.odp",        "planted-devis.docx", "planted-pandoc.docx",
        "planted-devis.odt",   "planted-prix.xlsx", "planted-prix.ods",  "planted-pandoc.pptx", "planted-pandoc.odp"};
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    // Paths are collected with a leading space, so all documents of one side can be converted by a
    // single LibreOffice run later.
    std::string originals, copies;
    for (const std::string &doc : documents) {
        SCOPED_TRACE(doc);
        ASSERT_TRUE(fs::exists(in / doc));
        const CleanReport report = clean(in / doc);
        // Both results are accepted, as real files may embed something that is kept as it is; what
        // counts here is that the pages stay the same.
        ASSERT_TRUE(report.status == CleanStatus::verifiedClean || report.status == CleanStatus::cleanedWithCaveats)
            << cleanStatusName(report.status) << " " << report.error.value_or("");
        ASSERT_TRUE(report.outputPath);
        const std::string ext = fs::path(doc).extension().string();
        // The extension goes into the name because pandoc.docx and pandoc.odt would otherwise both
        // become pandoc.pdf; this way they give pandoc-docx.pdf and pandoc-odt.pdf. Original and
        // copy share the name, which is how their pages are paired later.
        const std::string base = fs::path(doc).stem().string() + "-" + ext.substr(1);
        fs::copy_file(in / doc, dir_ / "a" / (base + ext));
        fs::copy_file(*report.outputPath, dir_ / "b" / (base + ext));
        originals += " " + quote(dir_ / "a" / (base + ext));
        copies += " " + quote(dir_ / "b" / (base + ext));
        const fs::path unpacked = dir_ / ("x-" + base);
        listArchive(*report.outputPath, unpacked);
        // pandoc also prints the author in the title block, which is the document's own text.
        for (const char *body : {"word/document.xml", "content.xml", "ppt/slides/slide1.xml"}) {
            // Removing a file that does not exist is no error, so the same three names can be
            // tried for all kinds of document. This has to happen before the marker search.
            if (doc.find("pandoc") != std::string::npos) fs::remove(unpacked / body);
        }
        EXPECT_THAT(markersIn(unpacked, {"Rasoa", "Tsara Trading", "EOS-Rasoa"}), IsEmpty());
    }
    // The EPUB is not rendered by LibreOffice; its copy is checked for what it held.
    const CleanReport book = clean(in / "pandoc.epub");
    ASSERT_TRUE(book.outputPath);
    listArchive(*book.outputPath, dir_ / "x-epub");
    EXPECT_THAT(readText(dir_ / "x-epub" / "EPUB" / "content.opf"), Not(HasSubstr("Rasoa")));
    const CleanReport plantedBook = clean(in / "planted-pandoc.epub");
    ASSERT_EQ(plantedBook.status, CleanStatus::verifiedClean) << plantedBook.error.value_or("");
    listArchive(*plantedBook.outputPath, dir_ / "x-planted-epub");
    // Its title page names the author as the book's text; the page heads and reader files must not.
    EXPECT_THAT(readText(dir_ / "x-planted-epub" / "EPUB" / "content.opf"), Not(HasSubstr("Rasoa")));
    EXPECT_FALSE(fs::exists(dir_ / "x-planted-epub" / "iTunesMetadata.plist"));
    EXPECT_FALSE(fs::exists(dir_ / "x-planted-epub" / "META-INF" / "calibre_bookmarks.txt"));
    std::string pages;
    for (const auto &entry : fs::recursive_directory_iterator(dir_ / "x-planted-epub")) {
        if (entry.path().extension() == ".xhtml") pages += readText(entry.path());
    }
    // The author tag stays in the page with an empty value instead of being taken out.
    EXPECT_THAT(pages, HasSubstr("<meta name=\"author\" content=\"\"/>"));

    ASSERT_EQ(shell("soffice " + profile + " --headless --convert-to pdf --outdir " + quote(dir_ / "a") + originals +
                    " >/dev/null 2>&1"),
              0);
    ASSERT_EQ(shell("soffice " + profile + " --headless --convert-to pdf --outdir " + quote(dir_ / "b") + copies +
                    " >/dev/null 2>&1"),
              0);
    for (const std::string &doc : documents) {
        const std::string ext = fs::path(doc).extension().string();
        // Must be put together exactly like the base name above, or the converted files are not
        // found.
        const std::string pdf = fs::path(doc).stem().string() + "-" + ext.substr(1) + ".pdf";
        SCOPED_TRACE(pdf);
        for (const char *side : {"a", "b"}) {
            // Both sides are drawn at the same 40 dpi, since a pixel comparison needs equal sizes.
            // The tool adds a page number to the given prefix.
            ASSERT_EQ(shell("pdftoppm -r 40 -png " + quote(dir_ / side / pdf) + " " + quote(dir_ / side / (pdf + "-p"))), 0);
        }
        int pages = 0;
        for (const auto &entry : fs::directory_iterator(dir_ / "a")) {
            const std::string name = entry.path().filename().string();
            // The folder holds the pages of all documents. Testing the start of the name also
            // keeps "planted-devis-docx" out of the pages of "devis-docx".
            if (!name.starts_with(pdf + "-p")) continue;
            ++pages;
            ASSERT_TRUE(fs::exists(dir_ / "b" / name)) << name;
            // Prints the number of differing pixels on the error stream, hence the redirection;
            // "null:" discards the difference image. A result of 0 means the pages are identical.
            EXPECT_EQ(capture("compare -metric AE " + quote(entry.path()) + " " + quote(dir_ / "b" / name) +
                              " null: 2>&1"),
                      "0")
                << name;
        }
        // Guards against a loop that matched no page and so compared nothing.
        EXPECT_GT(pages, 0);
    }
}

}  // namespace
