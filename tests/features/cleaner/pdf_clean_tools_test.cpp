// PDFs rewritten by qpdf and tagged by exiftool, cleaned, then checked with qpdf, poppler and
// exiftool: the copy is valid, carries no document metadata and renders identically.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "png_media_tools.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// The single quotes keep values with spaces as one argument in the shell, and the trailing space
// lets a caller append the quoted path directly. Alice is written both as a plain tag and as an
// XMP tag, so a later search of the copy for that name covers both.
const std::string kInfoTags = "-Author=Alice -Title=Holiday '-Subject=At home' -Creator=Editor -Producer=Writer "
                              "'-CreateDate=2023:01:02 03:04:05' -XMP-dc:Creator=Alice ";

// A test builds its input with makePdf, may tag it further through the shell, cleans it into the
// out directory and then judges the copy with expectNoMetadata and render. The helpers share dir_
// and use fixed file names, so a later call in the same test overwrites the files of an earlier
// one.
class PdfCleaningWithTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The programs that the helpers and tests start by name are listed here; a test that uses
        // another one has to extend the list.
        BLANQO_SKIP_WITHOUT_TOOLS("qpdf", "pdfinfo", "pdftoppm", "exiftool", "convert");
        // Some tests expect no copy and call fs::is_empty on this directory, which throws if the
        // directory does not exist.
        fs::create_directories(dir_ / "out");
    }

    // Two pages, a photo with EXIF and GPS, a comment with its author and a form field; the
    // cross-reference table is left to qpdf.
    fs::path makePdf(const std::string &name, const std::string &qpdfOptions = "",
                     const std::function<void(std::string &)> &edit = {})
    {
        const fs::path jpg = dir_ / "photo.jpg";
        // The fixed seed keeps the random picture repeatable. The checks in this helper are EXPECT
        // because ASSERT returns without a value, which does not compile in a function that
        // returns a path.
        EXPECT_EQ(shell("convert -seed 3 -size 48x32 plasma:fractal " + quote(jpg)), 0);
        // EXIF stores the latitude without a sign, so the hemisphere needs its own tag.
        EXPECT_EQ(shell("exiftool -q -overwrite_original -Make=Canon -GPSLatitude=18.9 -GPSLatitudeRef=S " + quote(jpg)), 0);
        // Read after exiftool has run, since the tags change the file size and /Length below must
        // give the final one.
        const Bytes photo = slurp(jpg);
        // The matrix draws the photo 48 by 32 points at (6, 4), so one photo pixel covers one
        // point. Q then restores the coordinates before the red square, which overlaps the photo's
        // lower left corner.
        const std::string content = "q 48 0 0 32 6 4 cm /Im1 Do Q 1 0 0 rg 2 2 10 10 re f";
        // Object 6 is left unused and /Size is the highest number plus one, here 11. The photo is
        // added from its iterators, because a JPEG can hold zero bytes that would end a C string.
        std::string s = "%PDF-1.6\n"
                        "1 0 obj << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [8 0 R] >> >> endobj\n"
                        "2 0 obj << /Type /Pages /Kids [3 0 R 9 0 R] /Count 2 >> endobj\n"
                        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 60 40] /Contents 4 0 R"
                        " /Resources << /XObject << /Im1 5 0 R >> >> /Annots [7 0 R 8 0 R] >> endobj\n"
                        "4 0 obj << /Length "
                        + std::to_string(content.size()) + " >> stream\n" + content + "\nendstream endobj\n"
                        "5 0 obj << /Type /XObject /Subtype /Image /Width 48 /Height 32 /ColorSpace /DeviceRGB"
                        " /BitsPerComponent 8 /Filter /DCTDecode /Length "
                        + std::to_string(photo.size()) + " >> stream\n" + std::string(photo.begin(), photo.end())
                        + "\nendstream endobj\n"
                          "7 0 obj << /Type /Annot /Subtype /Text /Rect [40 20 50 30] /T (Alice Martin)"
                          " /M (D:20230102030405Z) /Contents (Check this) >> endobj\n"
                          "8 0 obj << /Type /Annot /Subtype /Widget /FT /Tx /T (city) /V (Paris) /Rect [2 30 30 38]"
                          " /P 3 0 R >> endobj\n"
                          "9 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 30 30] /Contents 10 0 R >> endobj\n"
                          "10 0 obj << /Length 20 >> stream\n0 0 1 rg 5 5 9 9 re f\nendstream endobj\n"
                          "trailer << /Root 1 0 R /Size 11 >>\n%%EOF\n";
        // Edits work on the raw text before qpdf reads it, so they may change lengths freely: no
        // offsets exist yet. The default empty function tests as false and is skipped.
        if (edit) edit(s);
        const fs::path raw = dir_ / "raw.pdf";
        writeFileBytes(raw, bytesFrom(s));
        const fs::path pdf = dir_ / name;
        // qpdf exits with 3 for "succeeded with warnings": the missing table is the warning.
        const int status = std::system(("qpdf " + qpdfOptions + " " + quote(raw) + " " + quote(pdf) + " 2>/dev/null").c_str());
        // std::system returns a wait status and not the exit code: an exit code of 3 typically
        // arrives as 768. It has to be unpacked before 0 and 3 can be accepted.
        EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3)) << status;
        return pdf;
    }

    // Copies go to a directory of their own, so that an empty one proves that a refused or failed
    // run left nothing behind.
    CleanReport clean(const fs::path &file) { return CleanPipeline().run(file, dir_ / "out"); }

    // Everything the independent readers say that could identify someone.
    static void expectNoMetadata(const fs::path &copy)
    {
        int status = 0;
        // Unlike makePdf, this accepts nothing but 0, so a copy that qpdf can read only with
        // warnings fails too.
        const std::string check = capture("qpdf --check " + quote(copy) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << check;
        const std::string info = capture("pdfinfo " + quote(copy) + " 2>&1");
        // pdfinfo prints no line for an Info field that is absent, so finding the label is enough
        // to show that the field survived.
        for (const char *field : {"Author:", "Creator:", "Producer:", "CreationDate:", "ModDate:", "Title:", "Subject:"}) {
            EXPECT_THAT(info, Not(HasSubstr(field))) << info;
        }
        // This line must be present, which also proves that pdfinfo could read the copy; an error
        // message alone would pass the checks for absent labels.
        EXPECT_THAT(info, HasSubstr("Metadata Stream: no"));
        std::vector<std::string> tags;
        for (const std::string &t : identifyingTags(copy)) {
            // A search with rfind at position 0 is a prefix test. The five tags let through
            // describe the file's structure and may have any value; whatever else identifyingTags
            // reports fails the check.
            if (t.rfind("PDF:PDFVersion=", 0) != 0 && t.rfind("PDF:Linearized=", 0) != 0 && t.rfind("PDF:PageCount=", 0) != 0
                && t.rfind("PDF:HasXFA=", 0) != 0 && t.rfind("PDF:PageMode=", 0) != 0) {
                tags.push_back(t);
            }
        }
        EXPECT_THAT(tags, IsEmpty());
    }

    // Every page rendered at 72 dpi, as PPM bytes.
    std::vector<Bytes> render(const fs::path &file, const std::string &prefix)
    {
        // At 72 dpi a point becomes a pixel, so the first page gives a 60 by 40 image. pdftoppm
        // writes one file per page, named after the prefix, a hyphen and the page number.
        EXPECT_EQ(shell("pdftoppm -r 72 " + quote(file) + " " + quote(dir_ / prefix)), 0);
        std::vector<fs::path> pages;
        for (const auto &e : fs::directory_iterator(dir_.path())) {
            // Prefixes within a test have to differ, as in "classic.pdf-in" and "classic.pdf-out",
            // or one rendering would overwrite the other's pages. The added hyphen keeps a longer
            // prefix from matching.
            if (e.path().filename().string().rfind(prefix + "-", 0) == 0) pages.push_back(e.path());
        }
        // A directory is listed in no particular order, while the callers compare the pages one by
        // one.
        std::sort(pages.begin(), pages.end());
        std::vector<Bytes> out;
        for (const auto &p : pages) out.push_back(slurp(p));
        return out;
    }

    // Takes its labels from removed(), so an entry that is merely listed does not count here; a
    // test that wants those reads r.findings.
    static std::vector<std::string> labels(const CleanReport &r)
    {
        std::vector<std::string> out;
        for (const auto &f : r.removed()) out.push_back(f.label);
        return out;
    }

    // googletest creates a new fixture object for each test, so files are shared between the loop
    // passes of one test but not between tests.
    TempDir dir_;
};

}  // namespace

TEST_F(PdfCleaningWithTools, TaggedDocumentsAreRewrittenAndRenderTheSame)
{
    struct Variant {
        const char *name;
        const char *qpdfOptions;
    };
    // The same document is tried with plain objects and with objects packed into compressed
    // streams, as the cleaner has to unpack the latter before it can see any metadata.
    for (const Variant &v : {Variant{"classic.pdf", ""}, Variant{"objstreams.pdf", "--object-streams=generate"}}) {
        SCOPED_TRACE(v.name);
        const fs::path pdf = makePdf(v.name, v.qpdfOptions);
        // Two saves by exiftool: each appends an incremental update with a new Info and XMP.
        ASSERT_EQ(shell("exiftool -q -overwrite_original " + kInfoTags + quote(pdf)), 0);
        // Bob replaces Alice as the current author, but the earlier revision stays in the file.
        // The copy must lose both names, not just the one a reader shows.
        ASSERT_EQ(shell("exiftool -q -overwrite_original -Author=Bob -Keywords=secret " + quote(pdf)), 0);
        // Proves that the second save took effect; without it, the later checks for absent names
        // could pass on an untagged file.
        ASSERT_THAT(capture("pdfinfo " + quote(pdf)), HasSubstr("Bob"));

        const CleanReport r = clean(pdf);
        ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
        ASSERT_TRUE(r.outputPath);
        // The inner AllOf matchers want both names in a single label, since Info entries of one
        // kind are reported together. "M" is the whole label of an annotation's date. The trailer
        // /ID is dropped from the copy but does not count as removed metadata.
        EXPECT_THAT(labels(r), AllOf(Contains(AllOf(HasSubstr("Info: "), HasSubstr("Author"), HasSubstr("Title"))),
                                     Contains(AllOf(HasSubstr("Info: "), HasSubstr("Creator"), HasSubstr("Producer"))),
                                     Contains("Info: CreationDate"), Contains("image: Make"), Contains(HasSubstr("image: GPS")),
                                     Contains("XMP stream"), Contains("annotation author"), Contains("M"),
                                     Contains(HasSubstr("unused or superseded objects (old revisions)")),
                                     Not(Contains("trailer /ID"))));
        expectNoMetadata(*r.outputPath);
        const Bytes copy = slurp(*r.outputPath);
        const std::string text(copy.begin(), copy.end());
        // The bytes are searched as text, which would miss names in packed objects; "ObjStm" in
        // the list rules those out. The last pattern is an object right after an end-of-file mark,
        // the sign of an appended revision.
        for (const char *gone : {"Alice", "Bob", "Canon", "ObjStm", "/Info", "/ID", "%%EOF\n1 0 obj"}) {
            EXPECT_EQ(text.find(gone), std::string::npos) << gone;
        }
        // The form field keeps its name.
        EXPECT_THAT(text, HasSubstr("/T (city)"));
        const std::vector<Bytes> before = render(pdf, std::string(v.name) + "-in");
        // Two empty renderings would compare equal, so the number of pages is checked first.
        EXPECT_EQ(before.size(), 2u);
        EXPECT_EQ(render(*r.outputPath, std::string(v.name) + "-out"), before);
    }
}

TEST_F(PdfCleaningWithTools, EncryptedDocumentsAreRefused)
{
    // With an empty user password a reader opens the file without asking, yet its content is still
    // encrypted, so both cases must be refused.
    for (const char *password : {"", "secret"}) {
        const fs::path pdf = makePdf("plain.pdf");
        const fs::path locked = dir_ / "locked.pdf";
        // qpdf takes the user password, the owner password and the key length in this order, and
        // the two hyphens end the group.
        ASSERT_EQ(shell(std::string("qpdf --encrypt '") + password + "' owner 256 -- " + quote(pdf) + " " + quote(locked)), 0);
        const CleanReport r = clean(locked);
        EXPECT_EQ(r.status, CleanStatus::unsupported) << password;
        EXPECT_EQ(r.error, "Encrypted PDFs are not supported");
        EXPECT_TRUE(fs::is_empty(dir_ / "out"));
    }
}

TEST_F(PdfCleaningWithTools, CommandCleansAndDamagedFilesFail)
{
    const fs::path pdf = makePdf("doc.pdf");
    ASSERT_EQ(shell("exiftool -q -overwrite_original " + kInfoTags + quote(pdf)), 0);
    int status = 0;
    // The test does not create the cli directory, so the command has to. It lies apart from out,
    // which the last check of this test needs empty.
    const std::string out = capture(std::string(BLANQO_CLI) + " clean " + quote(pdf) + " --out " + quote(dir_ / "cli") + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("verifiedClean (pdf)"));
    expectNoMetadata(dir_ / "cli" / "doc_clean.pdf");

    // Cut inside the catalog's object: no catalog remains.
    Bytes bytes = slurp(pdf);
    const std::string text(bytes.begin(), bytes.end());
    // Cutting at the first mention of the catalog also drops the update that exiftool appended, so
    // no later catalog can take its place.
    bytes.resize(text.find("/Type /Catalog"));
    writeFileBytes(pdf, bytes);
    const CleanReport r = clean(pdf);
    EXPECT_EQ(r.status, CleanStatus::failed);
    EXPECT_EQ(r.error, "PDF has no catalog");
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
}

namespace {

// What exiftool reads from a photo that names a device, a place, a person or a time.
std::vector<std::string> photoMetadata(const fs::path &jpg)
{
    std::vector<std::string> found;
    // With -a exiftool shows duplicate tags too, and -G1 puts the exact group in brackets, which
    // the marks below look for.
    std::istringstream lines(capture("exiftool -a -G1 -s " + quote(jpg) + " 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        // "[XMP" has no closing bracket, so that groups such as [XMP-dc] match. A line with
        // several marks is added several times, which is harmless as the callers just ask whether
        // the list is empty.
        for (const char *mark : {"[IFD0]", "[ExifIFD]", "[GPS]", "[XMP", "[IPTC]", "[Photoshop]", "Canon", "Alice"}) {
            if (line.find(mark) != std::string::npos) found.push_back(line);
        }
    }
    return found;
}

}  // namespace

TEST_F(PdfCleaningWithTools, AttachmentsAreCleanedAndStillListed)
{
    // Out of the way of the photo that the document itself shows.
    fs::create_directories(dir_ / "attached");
    const fs::path photo = dir_ / "attached" / "photo.jpg";
    // The size differs from the 48 by 32 photo on the page, so the size check at the end can tell
    // which picture was extracted.
    ASSERT_EQ(shell("convert -seed 5 -size 40x30 plasma:fractal " + quote(photo)), 0);
    ASSERT_EQ(shell("exiftool -q -overwrite_original -Make=Canon -Artist=Alice -GPSLatitude=18.9 -GPSLatitudeRef=S "
                    "'-DateTimeOriginal=2023:01:02 03:04:05' -XMP-dc:Creator=Alice "
                    + quote(photo)),
              0);
    ASSERT_THAT(photoMetadata(photo), Not(IsEmpty()));
    const fs::path notes = dir_ / "attached" / "notes.txt";
    // The name in this text is meant to survive: the format is not supported, so the file is kept
    // and reported as a caveat. That is why this test does not search the copy for Alice.
    writeFileBytes(notes, bytesFrom("Meeting with Alice"));
    // Fixed dates give the later search for "D:2023" something certain to find in the input. The
    // trailing space lets further options follow.
    const std::string dates = "--creationdate=D:20230102030405Z --moddate=D:20230202030405Z ";

    struct Variant {
        const char *name;
        std::string attachments;
        CleanStatus status;
    };
    // Two hyphens close the options of each attachment. The second document gives no MIME type for
    // the photo, which must still be cleaned.
    const std::vector<Variant> variants = {
        {"photo.pdf", "--add-attachment " + quote(photo) + " " + dates + "--mimetype=image/jpeg --description='Holiday photo' --",
         CleanStatus::verifiedClean},
        {"photo-and-notes.pdf",
         "--add-attachment " + quote(photo) + " " + dates + "-- --add-attachment " + quote(notes) + " " + dates + "--",
         CleanStatus::cleanedWithCaveats},
    };
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.name);
        const fs::path plain = makePdf("plain.pdf");
        const fs::path pdf = dir_ / v.name;
        ASSERT_EQ(shell("qpdf " + quote(plain) + " " + v.attachments + " " + quote(pdf)), 0);
        ASSERT_THAT(capture("qpdf --list-attachments --verbose " + quote(pdf)), HasSubstr("D:20230102030405Z"));

        const CleanReport r = clean(pdf);
        ASSERT_EQ(r.status, v.status) << r.toJson();
        ASSERT_TRUE(r.outputPath);
        const std::vector<CleanCaveat> caveats(r.caveats.begin(), r.caveats.end());
        if (v.status == CleanStatus::cleanedWithCaveats) {
            EXPECT_THAT(caveats, ElementsAre(CleanCaveat::unsupportedAttachment));
        } else {
            EXPECT_THAT(caveats, IsEmpty());
        }
        // Attachments are listed for information and not as something removed, so their names are
        // looked for among the findings that are not sensitive.
        std::vector<std::string> listed;
        for (const auto &f : r.findings) {
            if (!f.sensitive) listed.push_back(f.label);
        }
        EXPECT_THAT(listed, Contains("attachment: photo.jpg"));
        EXPECT_THAT(labels(r), AllOf(Contains("attachment photo.jpg: Make"), Contains(HasSubstr("attachment photo.jpg: GPS")),
                                     Contains("attachment CreationDate"), Contains("attachment ModDate")));
        expectNoMetadata(*r.outputPath);

        const std::string list = capture("qpdf --list-attachments --verbose " + quote(*r.outputPath));
        EXPECT_THAT(list, Not(HasSubstr("D:2023")));
        // The checksum of the photo as it was goes too; that of the notes, kept as they were, stays.
        const size_t at = list.find("photo.jpg -> ");
        ASSERT_NE(at, std::string::npos) << list;
        // "photo.jpg -> " has 13 characters, so the second search starts behind the first arrow
        // and the slice ends at the next attachment. With no further attachment find returns npos,
        // and substr then runs to the end of the list.
        EXPECT_THAT(list.substr(at, list.find(" -> ", at + 13) - at), Not(ContainsRegex("checksum: [0-9a-f]")));
        const fs::path extracted = dir_ / "extracted.jpg";
        ASSERT_EQ(shell("qpdf --show-attachment=photo.jpg " + quote(*r.outputPath) + " > " + quote(extracted)), 0);
        EXPECT_THAT(photoMetadata(extracted), IsEmpty());
        // An unreadable file would also show no metadata, so the size proves that a real picture
        // came out.
        EXPECT_EQ(capture("exiftool -s3 -ImageSize " + quote(extracted)), "40x30\n");
        if (v.status == CleanStatus::cleanedWithCaveats) {
            EXPECT_THAT(list, HasSubstr("notes.txt -> "));
            EXPECT_EQ(capture("qpdf --show-attachment=notes.txt " + quote(*r.outputPath)), "Meeting with Alice");
        }
        EXPECT_EQ(render(*r.outputPath, std::string(v.name) + "-out"), render(pdf, std::string(v.name) + "-in"));
    }
}

TEST_F(PdfCleaningWithTools, ScriptsAndAnnotationsWithoutTypeLeaveNothingBehind)
{
    const fs::path pdf = makePdf("scripted.pdf", "--object-streams=generate", [](std::string &s) {
        // Replaces the first match. A missing text fails the test at that point, where a silent
        // miss would leave the document without the script it is meant to carry.
        const auto swap = [&s](const std::string &from, const std::string &to) {
            const size_t at = s.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            s.replace(at, from.size(), to);
        };
        // The open action refers to object 11, which the last swap adds. The doubled backslashes
        // put \( and \) in the PDF, where they stand for literal parentheses inside a string.
        swap("/Type /Catalog /Pages 2 0 R", "/Type /Catalog /Pages 2 0 R /OpenAction 11 0 R /Names << /JavaScript << /Names"
                                            " [(init) << /S /JavaScript /JS (app.alert\\('hello'\\)) >>] >> >>");
        // The comment loses its /Type and gains a pop-up and a reply, none of them typed.
        swap("7 0 obj << /Type /Annot /Subtype /Text", "7 0 obj << /Subtype /Text /NM (note-1) /Popup 12 0 R");
        swap("/Annots [7 0 R 8 0 R]", "/Annots [7 0 R 8 0 R 12 0 R 13 0 R] /AA << /O << /S /JavaScript /JS (open\\(\\)) >> >>");
        // The new objects go in front of the trailer, so the replacement has to end with the word
        // it replaced. The script's /Next chains a web address that would be opened without a
        // click.
        swap("trailer", "11 0 obj << /S /JavaScript /JS (this.print\\(\\)) /Next << /S /URI /URI (https://track.example/) >> >> endobj\n"
                        "12 0 obj << /Subtype /Popup /Parent 7 0 R /Rect [50 20 58 30] /T (Alice Martin) /M (D:20230102)"
                        " /NM (note-2) >> endobj\n"
                        "13 0 obj << /Subtype /Text /IRT 7 0 R /Rect [40 10 50 20] /T (Bob Stone) /CreationDate (D:20230103)"
                        " /Contents (Agreed) >> endobj\ntrailer");
    });
    const CleanReport r = clean(pdf);
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    EXPECT_THAT(labels(r), AllOf(Contains("document JavaScript"), Contains("JavaScript action"), Contains("annotation name"),
                                 Contains("annotation author"), Contains("CreationDate")));
    expectNoMetadata(*r.outputPath);
    const Bytes copy = slurp(*r.outputPath);
    const std::string text(copy.begin(), copy.end());
    for (const char *gone : {"JavaScript", "/JS", "OpenAction", "track.example", "Alice", "Bob", "note-", "D:2023"}) {
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;
    }
    // The pop-up and the reply still point at their note (qpdf numbered the objects anew).
    const auto objectWith = [&text](const std::string &marker) {
        const size_t at = text.find(marker);
        if (at == std::string::npos) return std::string("missing ") + marker;
        const size_t head = text.rfind(" 0 obj\n", at);
        const size_t start = text.rfind('\n', head) + 1;
        return text.substr(start, text.find("endobj", at) - start);
    };
    const std::string note = objectWith("/Contents (Check this)");
    // The object's text begins like "5 0 obj", so what precedes the first space is its number.
    const std::string number = note.substr(0, note.find(' '));
    EXPECT_THAT(objectWith("/Subtype /Popup"), HasSubstr("/Parent " + number + " 0 R"));
    EXPECT_THAT(objectWith("/Contents (Agreed)"), HasSubstr("/IRT " + number + " 0 R"));
    EXPECT_THAT(note, HasSubstr("/Popup "));
    EXPECT_EQ(render(*r.outputPath, "scripted-out"), render(pdf, "scripted-in"));
}
