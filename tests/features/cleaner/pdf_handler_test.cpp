// Small hand-made PDFs for the cases real tools do not produce on demand.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "features/cleaner/data/formats/jpeg_handler.h"
#include "features/cleaner/data/formats/pdf/pdf_handler.h"
#include "jpeg_builder.h"
#include "png_builder.h"
#include "test_support.h"
#include "tiff_builder.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// The tests share one const handler; those that need a limited budget call the static
// processNested instead.
const PdfHandler kPdf;

// Copies the full length, so zero bytes in images and compressed data survive.
std::string str(const Bytes &b) { return std::string(b.begin(), b.end()); }

// Objects as "n g obj ... endobj" texts in file order, then a classic trailer; the cleaner
// finds objects by scanning, so no cross-reference table is needed.
Bytes pdf(const std::vector<std::string> &objects, const std::string &trailer = "<< /Root 1 0 R >>",
          const std::string &header = "%PDF-1.4")
{
    // Object numbers come from the callers and are not checked. The default trailer names object 1
    // as the root, so object 1 has to be the catalog unless a test wants it missing.
    std::string s = header + "\n";
    for (const std::string &o : objects) s += o + "\n";
    return bytesFrom(s + "trailer\n" + trailer + "\n%%EOF\n");
}

const std::string kCatalog = "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj";
// An empty page tree is enough to satisfy the catalog's reference to object 2; tests that need
// pages write their own object 2.
const std::string kPages = "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj";

std::string deflate(const std::string &text)
{
    // compressBound gives the largest size the result can have. compress then overwrites size with
    // the real one, and the string is cut to it.
    uLongf size = compressBound(uLong(text.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(text.data()), uLong(text.size()));
    out.resize(size);
    return out;
}

// The prefix followed by blanks up to `size` bytes, compressed without holding them all.
std::string deflateBlanks(const std::string &prefix, size_t size)
{
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    // One chunk of 1 MiB is used again for each pass, so the memory stays small whatever the size.
    // The prefix counts towards the size and has to fit in the chunk.
    std::string chunk(size_t(1) << 20, ' '), out;
    chunk.replace(0, prefix.size(), prefix);
    char buf[1 << 16];
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(chunk.size(), size - done);
        zs.next_in = reinterpret_cast<Bytef *>(chunk.data());
        zs.avail_in = uInt(n);
        done += n;
        // Z_FINISH may go only with the last piece. For 100001 bytes the first piece is already
        // the last, so the stream is finished in a single pass.
        const int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means that zlib may hold more. The input chunk must not be changed
        // until a call leaves room in the buffer, which shows that the input is used up.
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buf);
            zs.avail_out = sizeof buf;
            // The argument types select zlib's function here, not the helper of the same name
            // above.
            deflate(&zs, flush);
            out.append(buf, sizeof buf - zs.avail_out);
        } while (zs.avail_out == 0);
        // Only the first chunk carries the prefix; later ones have to be blank throughout.
        chunk.replace(0, prefix.size(), std::string(prefix.size(), ' '));
    }
    deflateEnd(&zs);
    return out;
}

// An object stream holding "number value" pairs.
std::string objectStream(int number, const std::vector<std::pair<int, std::string>> &objects,
                         const std::string &extra = "/Filter /FlateDecode", size_t firstShift = 0)
{
    // The head lists each number with its offset in the body. For the values "<< >>" and "x" of
    // objects 1 and 2 it is "1 0 2 6 ", since the first value and its newline take 6 bytes, and
    // /First is then 8.
    std::string head, body;
    for (const auto &[n, value] : objects) {
        head += std::to_string(n) + " " + std::to_string(body.size()) + " ";
        body += value + "\n";
    }
    const std::string data = deflate(head + body);
    // firstShift moves /First beyond its true place to push the offsets out of range. The data is
    // deflated whatever extra says, so a test can declare another filter and see that the
    // declaration alone decides.
    return std::to_string(number) + " 0 obj << /Type /ObjStm /N " + std::to_string(objects.size()) + " /First "
           + std::to_string(head.size() + firstShift) + " /Length " + std::to_string(data.size()) + " " + extra + " >> stream\n" + data
           + "\nendstream endobj";
}

// Returns the exception's message and tells through refused whether the file was unsupported
// (true) or damaged (false). If cleaning succeeds, the text is empty and refused keeps its old
// value, which a caller can use to notice that nothing was thrown.
std::string failure(const Bytes &file, bool *refused = nullptr)
{
    try {
        // A sink is passed so that errors raised while writing the copy are caught too, not just
        // those of the analysis.
        ByteSink sink;
        kPdf.process(file, CleanOptions::cleaning(), &sink);
    } catch (const UnsupportedContent &e) {
        if (refused) *refused = true;
        return e.message();
    } catch (const FormatError &e) {
        if (refused) *refused = false;
        return e.message();
    }
    return "";
}

}  // namespace

// Objects 1 to 5 form the document. The others hang on entries that are removed (7, 8, 9 and 12)
// or on nothing at all (13 and 14), so none of them may be written.
TEST(PdfHandler, KeepsOnlyReachableObjectsWithoutTheirMetadataEntries)
{
    // Sizes of definitions: value text plus stream data.
    const std::string xmp = "<< /Type /Metadata /Subtype /XML /Length 10 >>", loose = "<< /Type /Metadata /Length 2 >>";
    // Kept as variables because the last finding reports their summed size: the thumbnail with its
    // 3 data bytes, the private data and the orphan.
    const std::string thumb = "<< /Length 3 >>", piece = "(private)", orphan = "(orphan)";
    // The author is a hex string in UTF-16 with a byte order mark: FEFF, then 0041 and 006C, which
    // reads "Al". The widget's /T is a field name and not an author, so it must stay while its
    // date goes.
    const Bytes file = pdf({
        "1 0 obj << /Type /Catalog /Pages 2 0 R /Metadata 12 0 R /PieceInfo << /App 9 0 R >> >> endobj",
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 /LastModified (D:2023) >> endobj",
        "3 0 obj << /Type /Page /Parent 2 0 R /Thumb 8 0 R /Annots [4 0 R 5 0 R] >> endobj",
        "4 0 obj << /Type /Annot /Subtype /Text /T (Alice) /M (D:20230102) /CreationDate (D:2022) >> endobj",
        "5 0 obj << /Type /Annot /Subtype /Widget /T (name) /M (D:2021) >> endobj",
        "7 0 obj << /Title (Report) /Author <FEFF0041006C> /Producer (Tool) /ModDate (D:2024) /Trapped /False >> endobj",
        "8 0 obj " + thumb + " stream\nabc\nendstream endobj",
        "9 0 obj " + piece + " endobj",
        "12 0 obj " + xmp + " stream\n<x:xmpmeta\nendstream endobj",
        "13 0 obj " + loose + " stream\nxx\nendstream endobj",
        "14 0 obj " + orphan + " endobj",
    },
                           "<< /Root 1 0 R /Info 7 0 R /ID [<01> <02>] >>");
    const Cleaned c = cleanWith(kPdf, file);
    // The list fixes the order too: Info and trailer first, then the document from the catalog
    // down, and unreachable objects last. Object 13 is reported as XMP although nothing refers to
    // it, which leaves 8, 9 and 14 as the three unused ones.
    EXPECT_THAT(describeFindings(c.result.findings),
                ElementsAre("comment(Info: Title, Author) 0 [Title=Report] [Author=Al]", "device(Info: Producer) 0 [Producer=Tool]",
                            "dateTime(Info: ModDate) 0 [ModDate=D:2024]", "container(Info: Trapped) 0 [Trapped=False]",
                            "container(trailer /ID) 0 info", "xmp(XMP stream) " + std::to_string(xmp.size() + 10),
                            "container(PieceInfo) 0", "dateTime(LastModified) 0 [LastModified=D:2023]",
                            "thumbnail(page thumbnail) 0", "dateTime(M) 0 [Annotation date=D:2021]",
                            "comment(annotation author) 0 [Annotation author=Alice]",
                            "dateTime(M) 0 [Annotation date=D:20230102]", "dateTime(CreationDate) 0 [CreationDate=D:2022]",
                            "xmp(XMP stream) " + std::to_string(loose.size() + 2),
                            "trailingData(3 unused or superseded objects (old revisions)) "
                                + std::to_string(thumb.size() + 3 + piece.size() + orphan.size())));

    const std::string out = str(c.out);
    // A removed entry becomes one blank between the two that surrounded it, so n neighbouring
    // removals leave 2n + 1 blanks: five here for two entries, three below for one, seven for the
    // three of object 4.
    EXPECT_THAT(out, HasSubstr("1 0 obj\n<< /Type /Catalog /Pages 2 0 R     >>\nendobj"));
    EXPECT_THAT(out, HasSubstr("3 0 obj\n<< /Type /Page /Parent 2 0 R   /Annots"));
    EXPECT_THAT(out, HasSubstr("5 0 obj\n<< /Type /Annot /Subtype /Widget /T (name)   >>"));
    EXPECT_THAT(out, HasSubstr("4 0 obj\n<< /Type /Annot /Subtype /Text       >>"));
    for (const char *gone : {"12 0 obj", "13 0 obj", "7 0 obj", "8 0 obj", "9 0 obj", "14 0 obj", "/ID", "/Info", "Alice"}) {
        EXPECT_THAT(out, Not(HasSubstr(gone))) << gone;
    }
    // Five objects remain, and /Size is the highest number plus one. Neither /Info nor /ID is
    // carried over.
    EXPECT_THAT(out, HasSubstr("trailer\n<< /Size 6 /Root 1 0 R >>\n"));
    // A copy cleans to itself and holds nothing more.
    const Cleaned again = cleanWith(kPdf, c.out);
    EXPECT_THAT(again.result.findings, IsEmpty());
    // Equal bytes also mean that the blanks left by the first run are not squeezed or widened by
    // the second.
    EXPECT_EQ(again.out, c.out);
}

TEST(PdfHandler, CrossReferenceOffsetsPointAtTheObjects)
{
    const Cleaned c = cleanWith(kPdf, pdf({kCatalog, kPages, "9 3 obj (x) endobj"}, "<< /Root 1 0 R /Extra 9 3 R >>"));
    const std::string out = str(c.out);
    // The added 1 steps over the newline to the word itself. If the text is missing, npos + 1
    // wraps to 0, which the next check catches.
    const size_t xref = out.find("\nxref\n") + 1;
    ASSERT_NE(xref, 0u);
    // "startxref\n" is 10 characters long. What follows must be exactly the offset of the table
    // and the end mark.
    EXPECT_EQ(out.substr(out.rfind("startxref\n") + 10), std::to_string(xref) + "\n%%EOF\n");
    // Object 9 is unreachable from the catalog: the trailer's other entries do not count.
    EXPECT_THAT(out, Not(HasSubstr("9 3 obj")));
    std::istringstream table(out.substr(xref));
    std::string line;
    std::getline(table, line);
    std::getline(table, line);
    // The section starts at object 0 and has three entries: the head of the free list and objects
    // 1 and 2.
    EXPECT_EQ(line, "0 3");
    std::getline(table, line);
    EXPECT_EQ(line, "0000000000 65535 f ");
    for (int n = 1; n <= 2; ++n) {
        std::getline(table, line);
        // An entry takes 20 bytes in the file, and getline drops the newline.
        ASSERT_EQ(line.size(), 19u) << line;
        // The first ten digits are the offset at which the object must begin. The compared length
        // of 8 fits "1 0 obj" and its newline, so this holds for single-digit numbers.
        EXPECT_EQ(out.compare(std::stoul(line.substr(0, 10)), 8, std::to_string(n) + " 0 obj\n"), 0) << line;
    }
}

TEST(PdfHandler, IncrementalUpdateKeepsOnlyTheCurrentDefinitions)
{
    std::string first = str(pdf({kCatalog, kPages, "3 0 obj (first revision) endobj"}, "<< /Root 1 0 R /Info 3 0 R >>"));
    // Appended the way an incremental save does it: objects 1 and 2 are defined again and 4 is
    // new. The /Prev offset of 9 leads to object 1 and not to a table, which does no harm because
    // objects are found by scanning.
    first += "1 0 obj << /Type /Catalog /Pages 2 0 R /Extra 4 0 R >> endobj\n4 0 obj (second revision) endobj\n"
             "2 0 obj << /Type /Pages /Kids [] /Count 0 /Rev 2 >> endobj\ntrailer\n<< /Root 1 0 R /Prev 9 >>\n%%EOF\n";
    const Cleaned c = cleanWith(kPdf, bytesFrom(first));
    const std::string out = str(c.out);
    EXPECT_THAT(out, HasSubstr("/Extra 4 0 R"));
    EXPECT_THAT(out, HasSubstr("/Rev 2"));
    EXPECT_THAT(out, Not(HasSubstr("first revision")));
    const PdfScan scan = scanPdfObjects(bytesFrom(first));
    // The old definitions of 1 and 2 count. Object 3, named by the first trailer as /Info, is not
    // copied either, but the finding below does not include it.
    EXPECT_EQ(scan.supersededCount, 2);
    EXPECT_THAT(describeFindings(c.result.findings), Contains("trailingData(2 unused or superseded objects (old revisions)) "
                                                              + std::to_string(scan.supersededBytes)));
}

TEST(PdfHandler, ObjectStreamsBecomePlainObjects)
{
    // The catalog even refers to the old structure, which is still not copied: its trailer
    // entries and packed objects would come back in the copy.
    const Bytes file = pdf({objectStream(5, {{1, "<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R /Old [5 0 R 7 0 R] >>"},
                                             {2, "<< /Type /Pages /Kids [] /Count 0 >>"}}),
                            "6 0 obj << /Type /Metadata /Length 3 >> stream\nxmp\nendstream endobj",
                            "7 0 obj << /Type /XRef /Root 1 0 R /Size 8 /Length 0 >> stream\n\nendstream endobj"},
                           "<< /Size 8 >>");
    const Cleaned c = cleanWith(kPdf, file);
    const std::string out = str(c.out);
    // The references to 5 and 7 stay in the text although those objects are gone; PDF reads a
    // reference to an undefined object as null.
    EXPECT_THAT(out, HasSubstr("1 0 obj\n<< /Type /Catalog /Pages 2 0 R   /Old [5 0 R 7 0 R] >>\nendobj\n2 0 obj\n<< /Type /Pages"));
    EXPECT_THAT(out, Not(HasSubstr("ObjStm")));
    EXPECT_THAT(out, Not(HasSubstr("XRef")));
    EXPECT_THAT(out, HasSubstr("\nxref\n0 3\n"));
    // The packed container and the old cross-reference stream are not reported as unused objects,
    // so XMP is the single finding.
    EXPECT_THAT(describeFindings(c.result.findings),
                ElementsAre("xmp(XMP stream) " + std::to_string(std::string("<< /Type /Metadata /Length 3 >>").size() + 3)));
}

TEST(PdfHandler, HeaderVersionIsKeptOnlyWhenWellFormed)
{
    // A version that is not digit, dot, digit is replaced by 1.7. Bytes in front of the header are
    // dropped, so the copy starts with the header itself.
    for (const auto &[header, written] : std::vector<std::pair<std::string, std::string>>{
             {"%PDF-2.0", "%PDF-2.0\n"}, {"%PDF-1.x", "%PDF-1.7\n"}, {"%PDF-", "%PDF-1.7\n"}, {"junk\n%PDF-1.3", "%PDF-1.3\n"}}) {
        const Cleaned c = cleanWith(kPdf, pdf({kCatalog, kPages}, "<< /Root 1 0 R >>", header));
        EXPECT_EQ(str(c.out).substr(0, written.size()), written) << header;
    }
}

TEST(PdfHandler, JpegImagesLoseTheirMetadataButKeepTheirLength)
{
    TiffBuilder exif(false);
    exif.ascii(exif.addIfd(), 271, "Canon");
    const Bytes jpeg = concat({kSoi, exifSegment(exif.build()), fakeImage(), kEoi});
    const std::string data(jpeg.begin(), jpeg.end());
    // The catalog refers to the image through a key of its own, which is enough to make it
    // reachable without a page.
    const Bytes file = pdf({"1 0 obj << /Type /Catalog /Pages 2 0 R /Image 3 0 R >> endobj", kPages,
                            "3 0 obj << /Type /XObject /Subtype /Image /Filter [/DCTDecode] /Length "
                                + std::to_string(data.size()) + " >> stream\n" + data + "\nendstream endobj"});
    ByteSink sink;
    const HandlerResult r = kPdf.process(file, CleanOptions::cleaning(), &sink);
    EXPECT_THAT(describeFindings(r.findings), ElementsAre(HasSubstr("device(image: Make) ")));
    EXPECT_EQ(r.findings[0].entries, (std::vector<MetadataEntry>{{"Image Make", "Canon"}}));
    // Analysing alone does not open the images.
    EXPECT_THAT(kPdf.process(file, CleanOptions::cleaning(), nullptr).findings, IsEmpty());

    const std::string out = str(sink.toBytes());
    const size_t start = out.find("stream\n") + 7;
    const size_t end = out.find("\nendstream");
    // The image is shorter once its metadata is gone, yet /Length and the data keep their size.
    // The gap is filled with zero bytes behind the picture's end marker, which is why the last
    // byte below is zero.
    ASSERT_EQ(end - start, data.size());
    const std::string image = out.substr(start, end - start);
    EXPECT_EQ(image.find("Exif"), std::string::npos);
    EXPECT_EQ(image.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(image.back(), '\0');
}

TEST(PdfHandler, RefusesOrFailsWithClearMessages)
{
    // Seventy nested arrays go deeper than the parser accepts, though the brackets are balanced.
    const std::string deep = std::string(70, '[') + std::string(70, ']');
    struct Case {
        const char *name;
        Bytes file;
        bool refused;
        std::string message;
    };
    // Refused means that the file uses something unsupported, otherwise it is damaged. An /Encrypt
    // in an old trailer is enough for a refusal, even when the newest has none. Object streams are
    // decoded whether or not anything refers to them: object 9 is never used, yet a broken
    // container stops the run. Damage to an ordinary object is tested where the catalog leads to
    // it.
    const std::vector<Case> cases = {
        {"not a pdf", bytesFrom("hello"), false, "Not a PDF"},
        {"no catalog", pdf({kPages}), false, "PDF has no catalog"},
        {"catalog is an object stream", pdf({objectStream(1, {{2, "<< >>"}})}), false, "PDF has no catalog"},
        {"catalog not a reference", pdf({kCatalog, kPages}, "<< /Root 1 >>"), false, "PDF has no catalog"},
        {"old revision encrypted",
         bytesFrom(str(pdf({kCatalog, kPages}, "<< /Root 1 0 R /Encrypt 5 0 R >>")) + "trailer << /Root 1 0 R >>\n"), true,
         "Encrypted PDFs are not supported"},
        {"damaged reachable object", pdf({kCatalog, "2 0 obj << /Type /Pages /Kids [3 0 R] >> endobj", "3 0 obj << /A (x >> endobj"}),
         false, "Damaged PDF object 3"},
        {"nesting through a reachable object", pdf({kCatalog, "2 0 obj << /Type /Pages /A " + deep + " >> endobj"}), false,
         "Damaged PDF object 2"},
        {"unterminated stream", pdf({kCatalog, "2 0 obj << /Length 5 >> stream\nabc"}), false, "Damaged PDF object 2"},
        {"other filter", pdf({kCatalog, kPages, objectStream(5, {{9, "1"}}, "/Filter /LZWDecode")}), true,
         "Unsupported object stream encoding"},
        {"decode parameters", pdf({kCatalog, kPages, objectStream(5, {{9, "1"}}, "/Filter /FlateDecode /DecodeParms << >>")}),
         true, "Unsupported object stream encoding"},
        {"no count", pdf({kCatalog, kPages, "5 0 obj << /Type /ObjStm /Filter /FlateDecode /First 0 /Length 1 >> stream\nx\nendstream endobj"}),
         false, "Corrupt object stream"},
        {"not zlib", pdf({kCatalog, kPages, "5 0 obj << /Type /ObjStm /N 1 /First 0 /Filter /FlateDecode /Length 4 >> stream\nabcd\nendstream endobj"}),
         false, "Corrupt object stream data"},
        {"offset outside", pdf({kCatalog, kPages, objectStream(5, {{9, "1"}}, "/Filter /FlateDecode", 900)}), false,
         "Object stream offset out of range"},
        {"huge object number", pdf({"1 0 obj << /Type /Catalog /X 5000001 0 R >> endobj", "5000001 0 obj 1 endobj"}), true,
         "PDF object numbers are too large"},
    };
    for (const Case &c : cases) {
        // Starts with the wrong answer, so a case that throws nothing fails the second check as
        // well.
        bool refused = !c.refused;
        EXPECT_EQ(failure(c.file, &refused), c.message) << c.name;
        EXPECT_EQ(refused, c.refused) << c.name;
    }
}

// No time is measured: an algorithm whose cost grows with the square of the input would show as a
// test that does not end in a reasonable time.
TEST(PdfHandler, HostileStructuresEndQuickly)
{
    // Objects that refer to each other in a cycle are written once each.
    const Cleaned cycle = cleanWith(kPdf, pdf({"1 0 obj << /Type /Catalog /Next 2 0 R >> endobj", "2 0 obj [1 0 R 2 0 R] endobj"}));
    EXPECT_THAT(str(cycle.out), HasSubstr("\n0 3\n"));

    // An unterminated string at every "obj" would be read to the end of the file again and again.
    std::string strings = "%PDF-1.4\n";
    // The text is 1.8 million bytes long. Reading on to the end from each of the 200000 strings
    // would take about 180 billion steps, so the scan has to give up early.
    for (int i = 0; i < 200000; ++i) strings += "1 0 obj (";
    EXPECT_EQ(failure(bytesFrom(strings)), "PDF structure too damaged");

    // A stream without "endstream" at every object is searched for once.
    std::string streams = "%PDF-1.4\n" + kCatalog + "\n" + kPages + "\n";
    // The damaged objects are not reachable from the catalog, so cleaning still succeeds. The
    // trailer behind them must be found as well, or there would be no root.
    for (int i = 0; i < 50000; ++i) streams += "3 0 obj << >> stream\n";
    streams += "trailer << /Root 1 0 R >>";
    EXPECT_THAT(cleanWith(kPdf, bytesFrom(streams)).out, Not(IsEmpty()));

    // A long annotation, and many references to one long script, cost their length once.
    std::string entries, refs;
    for (int i = 0; i < 50000; ++i) {
        entries += "/K" + std::to_string(i) + " 1 ";
        refs += "5 0 R ";
    }
    // The annotation is written inside the page's array and carries 50000 entries, while /Next
    // names the same script 50000 times. Rereading either for each item would multiply the work.
    const Cleaned scripted = cleanWith(
        kPdf, pdf({kCatalog, "2 0 obj << /Type /Pages /Kids [3 0 R] >> endobj",
                   "3 0 obj << /Annots [<< /Subtype /Popup " + entries + ">>] /AA << /O << /S /GoTo /Next [" + refs + "] >> >> >> endobj",
                   "5 0 obj << /S /JavaScript /JS (" + std::string(100000, 'x') + ") >> endobj"}));
    // One script gives one finding however often it is referred to, and the check below wants all
    // of those references gone.
    EXPECT_EQ(std::count_if(scripted.result.findings.begin(), scripted.result.findings.end(),
                            [](const MetadataFinding &f) { return f.label == "JavaScript action"; }),
              1);
    EXPECT_THAT(str(scripted.out), Not(HasSubstr("5 0 R")));

    // A zlib bomb is stopped at the cap instead of filling the memory.
    const std::string bomb = deflateBlanks("9 0 ", 100001);
    const ByteView data(reinterpret_cast<const uint8_t *>(bomb.data()), bomb.size());
    // The cap is inclusive: 100001 bytes pass with a cap of 100001, and one byte less is refused
    // as unsupported.
    EXPECT_EQ(inflatePdfStream(data, 100001).size, 100001u);
    EXPECT_THROW(inflatePdfStream(data, 100000), UnsupportedContent);
    // Without its last 8 bytes the stream is incomplete. The cap is well above the size, so the
    // error comes from the damage and not from the limit.
    EXPECT_THROW(inflatePdfStream(data.first(data.size() - 8), 200000), FormatError);
}

namespace {

// The dictionary text and the stream data of object `number` in a written copy.
struct Written {
    std::string dict;
    std::string data;
};

Written written(const std::string &out, int number)
{
    // The leading newline anchors the number, so that a search for object 1 does not stop at
    // object 11.
    const std::string head = "\n" + std::to_string(number) + " 0 obj\n";
    const size_t at = out.find(head);
    // Tests compare the dictionary text with this word to show that an object was not written.
    if (at == std::string::npos) return {"missing", ""};
    const size_t start = at + head.size();
    const size_t stream = out.find("\nstream\n", start);
    const size_t end = out.find("\nendobj\n", start);
    // A stream that begins behind this object's end belongs to a later one, so this object has no
    // data.
    if (stream == std::string::npos || stream > end) return {out.substr(start, end - start), ""};
    const size_t dataEnd = out.find("\nendstream\nendobj\n", stream);
    // "\nstream\n" is 8 characters long, which are skipped at the front and taken off the length.
    return {out.substr(start, stream - start), out.substr(stream + 8, dataEnd - stream - 8)};
}

std::string inflated(const std::string &data)
{
    // The cap of 1 MiB is far above what these tests compress; going over it would throw and fail
    // the test.
    const PdfBuffer b = inflatePdfStream(ByteView(reinterpret_cast<const uint8_t *>(data.data()), data.size()), 1 << 20);
    return std::string(b.data.get(), b.data.get() + b.size);
}

std::string streamObject(int number, const std::string &entries, const std::string &data)
{
    // /Length is computed here, so the caller's entries must not contain one.
    return std::to_string(number) + " 0 obj << " + entries + " /Length " + std::to_string(data.size()) + " >> stream\n" + data
           + "\nendstream endobj";
}

Bytes taggedJpeg()
{
    TiffBuilder exif(false);
    exif.ascii(exif.addIfd(), 271, "Canon");
    return concat({kSoi, exifSegment(exif.build()), fakeImage(), kEoi});
}

// Copied into a vector so that ElementsAre can demand the exact caveats and not just their
// presence.
std::vector<CleanCaveat> caveatsOf(const HandlerResult &r) { return {r.caveats.begin(), r.caveats.end()}; }

// A second clean of a copy finds nothing sensitive and changes nothing.
void expectSettled(const Bytes &copy)
{
    const Cleaned again = cleanWith(kPdf, copy);
    // Attachments are listed again on each run, so findings as such are allowed here; just
    // sensitive ones are not.
    for (const MetadataFinding &f : again.result.findings) EXPECT_FALSE(f.sensitive) << f.toJson();
    EXPECT_EQ(str(again.out), str(copy));
}

}  // namespace

TEST(PdfHandler, EmbeddedFilesAreCleanedByTheirOwnHandlerAndListedByName)
{
    const std::string jpeg = str(taggedJpeg());
    const std::string photo = deflate(jpeg), note = "plain words";
    // The photo is reached through the name tree: 3, 4, the file specification 5, then 6, which
    // both /F and /UF name. It must still be cleaned and reported once. "image#2Fjpeg" is the name
    // image/jpeg with its slash escaped, and /Length is a reference to object 7.
    const Bytes file = pdf({
        "1 0 obj << /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles 3 0 R >> >> endobj",
        "2 0 obj << /Type /Pages /Kids [8 0 R] /Count 1 >> endobj",
        "3 0 obj << /Kids [4 0 R] >> endobj",
        "4 0 obj << /Limits [(a) (z)] /Names [(photo) 5 0 R] >> endobj",
        "5 0 obj << /EF << /F 6 0 R /UF 6 0 R >> /F (photo.jpg) /UF (photo.jpg) /Desc (Holiday) /ModDate (D:2019) >> endobj",
        "6 0 obj << /Type /EmbeddedFile /Subtype /image#2Fjpeg /Params << /CheckSum <00ff> /CreationDate (D:2020)"
        " /ModDate (D:2021) /Size 99 >> /Length 7 0 R /Filter /FlateDecode /DL 99 >> stream\n" + photo + "\nendstream endobj",
        "7 0 obj " + std::to_string(photo.size()) + " endobj",
        "8 0 obj << /Type /Page /Parent 2 0 R /Annots [9 0 R] >> endobj",
        // Found through the page only: the annotation has no /Type, its file specification no /Type.
        "9 0 obj << /Subtype /FileAttachment /Rect [0 0 9 9] /FS << /F (note.txt) /EF << /F 10 0 R >> >> >> endobj",
        streamObject(10, "/Params 11 0 R", note),
        "11 0 obj << /ModDate (D:2022) /CheckSum <01> >> endobj",
    });
    const Cleaned c = cleanWith(kPdf, file);
    // The size of an attachment is that of its stored data, so the compressed one for the photo.
    // Object 7 holds nothing but the digits of a length; for a three-digit length, the last
    // finding counts 3 bytes.
    EXPECT_THAT(describeFindings(c.result.findings),
                ElementsAre("dateTime(attachment ModDate) 0 [Attachment ModDate=D:2019]",
                            "container(attachment: photo.jpg) " + std::to_string(photo.size())
                                + " info [Attachment=photo.jpg] [Attachment description=Holiday] [Attachment format=jpeg]"
                                  " [Attachment check=cleaned]",
                            HasSubstr("device(attachment photo.jpg: Make) "),
                            "dateTime(attachment CreationDate) 0 [Attachment CreationDate=D:2020]",
                            "dateTime(attachment ModDate) 0 [Attachment ModDate=D:2021]",
                            "container(attachment: note.txt) " + std::to_string(note.size())
                                + " info [Attachment=note.txt] [Attachment check=kept as it is: format not supported]",
                            "dateTime(attachment ModDate) 0 [Attachment ModDate=D:2022]",
                            // The old length, now written directly.
                            "trailingData(1 unused or superseded objects (old revisions)) " + std::to_string(std::to_string(photo.size()).size())));
    EXPECT_EQ(c.result.findings[2].entries, (std::vector<MetadataEntry>{{"Attachment Make", "Canon"}}));
    EXPECT_THAT(caveatsOf(c.result), ElementsAre(CleanCaveat::unsupportedAttachment));

    const std::string out = str(c.out);
    // The cleaned photo is compressed again, and /Length becomes a plain number, since the new
    // data no longer has the length that object 7 gave.
    const Written image = written(out, 6);
    EXPECT_THAT(image.dict, HasSubstr("/Length " + std::to_string(image.data.size()) + " "));
    EXPECT_THAT(image.dict, HasSubstr("/Filter /FlateDecode"));
    const std::string cleaned = inflated(image.data);
    EXPECT_EQ(cleaned.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(cleaned.find("Exif"), std::string::npos);
    // An attachment really gets shorter, unlike an image on a page, which is padded to its old
    // length.
    EXPECT_LT(cleaned.size(), jpeg.size());
    // /Size had the false value 99 and must now give the uncompressed length of the cleaned file.
    // The checksum described the old bytes, so it is dropped.
    EXPECT_THAT(image.dict, HasSubstr("/Size " + std::to_string(cleaned.size()) + " "));
    for (const char *gone : {"CheckSum", "Date", "/DL", "7 0 R"}) EXPECT_THAT(image.dict, Not(HasSubstr(gone))) << gone;
    EXPECT_EQ(written(out, 7).dict, "missing");
    // The user's own names stay.
    EXPECT_THAT(written(out, 5).dict, AllOf(HasSubstr("/UF (photo.jpg)"), HasSubstr("/Desc (Holiday)"), Not(HasSubstr("D:2019"))));
    // The text is kept byte for byte; only its dates go.
    EXPECT_EQ(written(out, 10).data, note);
    // The note's bytes did not change, so its checksum still fits and stays. The three blanks are
    // what the removed date leaves.
    EXPECT_EQ(written(out, 11).dict, "<<   /CheckSum <01> >>");
    expectSettled(c.out);
}

TEST(PdfHandler, EmbeddedFilesThatCannotBeCheckedAreKeptWithACaveat)
{
    const std::string jpeg = str(taggedJpeg());
    struct Case {
        const char *name;
        std::string entries;
        std::string data;
        size_t budget;
        std::string reason;
    };
    // The budget of one byte less than the JPEG shows where the limit lies. The video text holds
    // zero bytes and so needs its length of 28, and it is split after its hex escapes because the
    // f that follows would be read as another hex digit. For the broken JPEG the reason is the
    // JPEG handler's own message.
    const std::vector<Case> cases = {
        {"other encoding", "/Filter /ASCIIHexDecode", "FFD8FF>", 1 << 20, "encoding not supported"},
        {"predictor", "/Filter /FlateDecode /DecodeParms << /Predictor 12 >>", deflate(jpeg), 1 << 20, "encoding not supported"},
        {"external data", "/F (photo.jpg)", "", 1 << 20, "data kept in another file"},
        {"not zlib", "/Filter /FlateDecode", "not deflated", 1 << 20, "damaged data"},
        {"over the budget", "/Filter /FlateDecode", deflate(jpeg), jpeg.size() - 1, "too large to check"},
        {"video", "", std::string("\0\0\0\x18" "ftypisom\0\0\0\0isom\0\0\0\x08" "free", 28), 1 << 20, "format not supported"},
        {"damaged jpeg", "", "\xFF\xD8\xFF\xE1\xFF\xFF", 1 << 20, errorOf(JpegHandler(), bytesFrom("\xFF\xD8\xFF\xE1\xFF\xFF"))},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const Bytes file = pdf({"1 0 obj << /Type /Catalog /Pages 2 0 R /AF [3 0 R] >> endobj", kPages,
                                "3 0 obj << /Type /Filespec /UF (x.bin) /EF << /F 4 0 R >> >> endobj",
                                streamObject(4, "/Type /EmbeddedFile " + k.entries + " /Params << /ModDate (D:2020) >>", k.data)});
        // Called directly because process takes no budget. Each case gets a new nesting object, as
        // it is handed over as an lvalue and what one case used up must not reach the next.
        PdfNesting nesting{0, k.budget};
        ByteSink sink;
        const HandlerResult r = PdfHandler::processNested(file, CleanOptions::cleaning(), &sink, nesting);
        ASSERT_GE(r.findings.size(), 2u);
        // The verdict is the last entry of the attachment's finding. It is information and not
        // something removed, hence not sensitive.
        EXPECT_EQ(r.findings[0].entries.back(), (MetadataEntry{"Attachment check", "kept as it is: " + k.reason}));
        EXPECT_FALSE(r.findings[0].sensitive);
        // The dates in /Params belong to the outer document, so they are removed even when the
        // attached data cannot be examined.
        EXPECT_EQ(describeFindings(r.findings).back(), "dateTime(attachment ModDate) 0 [Attachment ModDate=D:2020]");
        EXPECT_THAT(caveatsOf(r), ElementsAre(CleanCaveat::unsupportedAttachment));
        const Written kept = written(str(sink.toBytes()), 4);
        EXPECT_EQ(kept.data, k.data);
        EXPECT_THAT(kept.dict, AllOf(HasSubstr(k.entries), Not(HasSubstr("D:2020"))));
    }
}

TEST(PdfHandler, EmbeddedDocumentsAreCleanedOneLevelDeep)
{
    // Builds a document that carries another one as object 4 and has an author of its own. Used
    // twice, it gives three levels: Alice outside, Bob in inner.pdf and Carol in deep.pdf.
    const auto attaching = [](const std::string &name, const std::string &document, const std::string &author,
                              const std::string &filter) {
        return str(pdf({"1 0 obj << /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(" + name
                            + ") 3 0 R] >> >> >> endobj",
                        kPages, "3 0 obj << /F (" + name + ") /EF << /F 4 0 R >> >> endobj",
                        streamObject(4, "/Type /EmbeddedFile " + filter, document),
                        "5 0 obj << /Author (" + author + ") >> endobj"},
                       "<< /Root 1 0 R /Info 5 0 R >>"));
    };
    const std::string deepest = str(pdf({kCatalog, kPages, "5 0 obj << /Author (Carol) >> endobj"}, "<< /Root 1 0 R /Info 5 0 R >>"));
    const std::string inner = attaching("deep.pdf", deepest, "Bob", "");
    const Cleaned c = cleanWith(kPdf, bytesFrom(attaching("inner.pdf", deflate(inner), "Alice", "/Filter /FlateDecode")));
    const std::vector<std::string> findings = describeFindings(c.result.findings);
    // Each level puts its prefix before the label and the entries, so what inner.pdf reports about
    // deep.pdf has "Attachment" twice. Carol does not appear, because that document is not opened.
    EXPECT_THAT(findings, ElementsAre("comment(Info: Author) 0 [Author=Alice]",
                                      HasSubstr("container(attachment: inner.pdf) "),
                                      "comment(attachment inner.pdf: Info: Author) 0 [Attachment Author=Bob]",
                                      "container(attachment inner.pdf: attachment: deep.pdf) " + std::to_string(deepest.size())
                                          + " info [Attachment Attachment=deep.pdf] [Attachment Attachment format=pdf]"
                                            " [Attachment Attachment check=kept as it is: document nested too deep]"));
    EXPECT_THAT(findings[1], HasSubstr("[Attachment format=pdf] [Attachment check=cleaned]"));
    // The caveat arises inside inner.pdf and has to reach the outer result, or the user would not
    // learn that something was left unchecked.
    EXPECT_THAT(caveatsOf(c.result), ElementsAre(CleanCaveat::unsupportedAttachment));

    // The document inside is rewritten without its Info; the one inside that is left as it was.
    const std::string cleanedInner = inflated(written(str(c.out), 4).data);
    // The inner copy keeps objects 1 to 4, so /Size is 5 and its Info object is gone.
    EXPECT_THAT(cleanedInner, AllOf(HasSubstr("trailer\n<< /Size 5 /Root 1 0 R >>"), Not(HasSubstr("Bob"))));
    EXPECT_EQ(written(cleanedInner, 4).data, deepest);
    expectSettled(c.out);
}

TEST(PdfHandler, ScriptsAndActionsThatRunUnaskedAreRemovedWhileLinksStay)
{
    // The same kinds of action appear in different places, since the trigger matters as well as
    // the kind: a URI under /A waits for a click and stays, while one under /AA opens by itself
    // and goes. GoTo and the named print action stay even under /AA. Scripts go wherever they are.
    const Bytes file = pdf({
        "1 0 obj << /Type /Catalog /Pages 2 0 R /Names << /JavaScript 10 0 R /Dests 19 0 R >>"
        " /OpenAction << /S /JavaScript /JS (app.alert\\(1\\)) >>"
        " /AA << /WC << /S /SubmitForm /F (https://collect.example/form) >> /DS 11 0 R /WP << /S /Named /N /Print >> >>"
        " /AcroForm << /Fields [15 0 R] >> /Outlines 18 0 R >> endobj",
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj",
        "3 0 obj << /Type /Page /Parent 2 0 R /AA << /O << /S /Launch /F (run.exe) >> /C << /S /GoTo /D [3 0 R /Fit] >> >>"
        " /Annots [4 0 R 5 0 R 6 0 R] >> endobj",
        // Annotations without /Type.
        "4 0 obj << /Subtype /Link /Rect [0 0 9 9] /A << /S /URI /URI (https://example.org/) /Next [12 0 R << /S /GoTo"
        " /D [3 0 R /Fit] >>] >> >> endobj",
        "5 0 obj << /Subtype /Link /Rect [0 0 9 9] /A 13 0 R /AA << /E << /S /URI /URI (https://pixel.example/) >> >> >> endobj",
        "6 0 obj << /Subtype /Widget /FT /Tx /T (city) /Parent 15 0 R /AA << /K << /S /JavaScript /JS (keys\\(\\)) >> >> >> endobj",
        "10 0 obj << /Names [(init) 16 0 R (more) 17 0 R] >> endobj",
        "11 0 obj << /S /URI /URI (https://track.example/?doc=1) >> endobj",
        "12 0 obj << /S /JavaScript /JS (track\\(\\)) >> endobj",
        "13 0 obj << /S /JavaScript /JS 14 0 R >> endobj",
        streamObject(14, "", "this.submitForm()"),
        "15 0 obj << /FT /Tx /T (address) /Kids [6 0 R] /AA << /V << /S /Rendition /JS (check\\(\\)) >> >> >> endobj",
        "16 0 obj << /S /JavaScript /JS (init\\(\\)) >> endobj",
        "17 0 obj << /S /JavaScript /JS (more\\(\\)) >> endobj",
        "18 0 obj << /First 20 0 R >> endobj",
        "19 0 obj << /Names [(start) [3 0 R /Fit]] >> endobj",
        "20 0 obj << /Title (Intro) /Parent 18 0 R /A << /S /JavaScript /JS (outline\\(\\)) >> >> endobj",
    });
    const Cleaned c = cleanWith(kPdf, file);
    // The script behind the second link lies in a stream, object 14, so its finding names the
    // trigger without a script text. The seven unused objects are those that only removed entries
    // referred to.
    EXPECT_THAT(describeFindings(c.result.findings),
                ElementsAre("container(document JavaScript) 0 [Script name=init] [Script name=more]",
                            "container(JavaScript action) 0 [Action trigger=OpenAction] [Action script=app.alert(1)]",
                            "container(SubmitForm action) 0 [Action trigger=AA WC] [Action target=https://collect.example/form]",
                            "container(URI action) 0 [Action trigger=AA DS] [Action target=https://track.example/?doc=1]",
                            "container(JavaScript action) 0 [Action trigger=A] [Action script=outline()]",
                            "container(Rendition action) 0 [Action trigger=AA V] [Action script=check()]",
                            "container(JavaScript action) 0 [Action trigger=AA K] [Action script=keys()]",
                            "container(Launch action) 0 [Action trigger=AA O] [Action target=run.exe]",
                            "container(JavaScript action) 0 [Action trigger=A]",
                            "container(URI action) 0 [Action trigger=AA E] [Action target=https://pixel.example/]",
                            "container(JavaScript action) 0 [Action trigger=Next] [Action script=track()]",
                            HasSubstr("trailingData(7 unused or superseded objects (old revisions)) ")));
    const std::string out = str(c.out);
    // "track" covers a script as well as an address, and the blank after "/E" makes the pattern
    // match that key alone and not longer names.
    for (const char *gone : {"JavaScript", "/JS", "Submit", "Launch", "track", "pixel", "/OpenAction", "/DS", "/WC", "/E "}) {
        EXPECT_THAT(out, Not(HasSubstr(gone))) << gone;
    }
    // These are the seven objects counted above; cutting the reference is not enough, the object
    // itself must not be written.
    for (int n : {10, 11, 12, 13, 14, 16, 17}) EXPECT_EQ(written(out, n).dict, "missing") << n;
    // What the user clicks and what only moves inside the document stays.
    EXPECT_THAT(written(out, 4).dict, HasSubstr("/A << /S /URI /URI (https://example.org/) /Next [  << /S /GoTo /D [3 0 R /Fit] >>] >>"));
    EXPECT_THAT(written(out, 3).dict, HasSubstr("/C << /S /GoTo /D [3 0 R /Fit] >>"));
    EXPECT_THAT(written(out, 1).dict, AllOf(HasSubstr("/WP << /S /Named /N /Print >>"), HasSubstr("/Dests 19 0 R")));
    EXPECT_THAT(written(out, 6).dict, HasSubstr("/T (city)"));
    EXPECT_THAT(written(out, 15).dict, HasSubstr("/T (address)"));
    expectSettled(c.out);
}

TEST(PdfHandler, AnnotationsFoundThroughThePagesLoseAuthorsDatesAndNames)
{
    // No page, page tree node or annotation below object 2 has a /Type, so they are known by where
    // they hang: through /Kids down to the pages, then through /Annots. One annotation is written
    // inside the array, and page 5 refers to its array through object 9.
    const Bytes file = pdf({
        kCatalog,
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 2 >> endobj",
        "3 0 obj << /Kids [4 0 R 5 0 R] /Count 2 >> endobj",
        "4 0 obj << /Parent 3 0 R /Annots [6 0 R << /Subtype /Square /T (Dan) /M (D:2018) >>] >> endobj",
        "5 0 obj << /Parent 3 0 R /Annots 9 0 R >> endobj",
        "6 0 obj << /Subtype /Text /T (Alice) /M (D:2020) /CreationDate (D:2019) /NM (uuid-1) /Popup 7 0 R /Contents (Hi) >> endobj",
        "7 0 obj << /Subtype /Popup /Parent 6 0 R /T (Alice) /NM (uuid-2) /Open false >> endobj",
        "8 0 obj << /Subtype /Text /IRT 6 0 R /RT /R /T (Bob) /NM (uuid-3) /Contents (Re) >> endobj",
        "9 0 obj [8 0 R] endobj",
        // Not an annotation: a dictionary that only happens to carry a /T.
        "10 0 obj << /T (kept) >> endobj",
    });
    std::string text = str(file);
    // Makes object 10 reachable, as it would otherwise be dropped and prove nothing. The replaced
    // text is 27 characters long.
    text.replace(text.find("/Type /Catalog /Pages 2 0 R"), 27, "/Type /Catalog /Pages 2 0 R /X 10 0 R");
    const Cleaned c = cleanWith(kPdf, bytesFrom(text));
    // Alice is listed twice because the pop-up repeats the author of its note, and each annotation
    // is cleaned by itself.
    EXPECT_THAT(describeFindings(c.result.findings),
                ElementsAre("comment(annotation author) 0 [Annotation author=Bob]",
                            "container(annotation name) 0 [Annotation name=uuid-3]",
                            "comment(annotation author) 0 [Annotation author=Alice]",
                            "dateTime(M) 0 [Annotation date=D:2020]", "dateTime(CreationDate) 0 [CreationDate=D:2019]",
                            "container(annotation name) 0 [Annotation name=uuid-1]",
                            "comment(annotation author) 0 [Annotation author=Alice]",
                            "container(annotation name) 0 [Annotation name=uuid-2]",
                            "comment(annotation author) 0 [Annotation author=Dan]",
                            "dateTime(M) 0 [Annotation date=D:2018]"));
    const std::string out = str(c.out);
    for (const char *gone : {"Alice", "Bob", "Dan", "uuid", "D:20"}) EXPECT_THAT(out, Not(HasSubstr(gone))) << gone;
    // The links between a note, its pop-up and its reply are untouched.
    EXPECT_THAT(written(out, 6).dict, AllOf(HasSubstr("/Popup 7 0 R"), HasSubstr("/Contents (Hi)")));
    EXPECT_THAT(written(out, 7).dict, HasSubstr("/Parent 6 0 R"));
    EXPECT_THAT(written(out, 8).dict, AllOf(HasSubstr("/IRT 6 0 R /RT /R"), HasSubstr("/Contents (Re)")));
    // The key alone does not make an author: /T is removed from dictionaries found as annotations,
    // not from others.
    EXPECT_THAT(written(out, 10).dict, HasSubstr("/T (kept)"));
    expectSettled(c.out);
}

// A signed form: the signature dictionary names the signer, the place, the reason and the date, and
// its certificate names them again; all of it goes, while the field and its widget stay.
TEST(PdfHandler, SignaturesLoseWhatIdentifiesTheSigner)
{
    const Bytes file = pdf({
        "1 0 obj << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /SigFlags 3 >> >> endobj",
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj",
        "3 0 obj << /Type /Page /Parent 2 0 R /Annots [4 0 R] >> endobj",
        "4 0 obj << /FT /Sig /T (Signature1) /Subtype /Widget /Rect [0 0 0 0] /P 3 0 R /V 5 0 R >> endobj",
        "5 0 obj << /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange [0 10 20 30]"
        " /Contents <3082ABCD> /Name (Alice Rabe) /M (D:20240601120000+03'00') /Location (Antananarivo)"
        " /Reason (Approved) /ContactInfo (alice@example.mg) /Prop_Build << /App << /Name /SignApp >> >> >> endobj",
        // Without /Type, known by its byte range and contents.
        "6 0 obj << /Filter /Adobe.PPKLite /ByteRange [0 1 2 3] /Contents <00> /Name (Bob) >> endobj",
    });
    std::string text = str(file);
    // Gives the second signature a reference from the form, so that it is reachable. "/SigFlags 3"
    // is 11 characters long.
    text.replace(text.find("/SigFlags 3"), 11, "/SigFlags 3 /X 6 0 R");
    const Cleaned c = cleanWith(kPdf, bytesFrom(text));
    // A signature gives one finding with all its details. The certificate is reported as removed
    // and its bytes are not shown.
    EXPECT_THAT(describeFindings(c.result.findings),
                ::testing::Contains("provenance(digital signature) 0 [Signer=Alice Rabe] [Signing date=D:20240601120000+03'00'] "
                                    "[Signing place=Antananarivo] [Signing reason=Approved] [Signer contact=alice@example.mg] "
                                    "[Signer certificate=removed]"));
    // Object 6 has no /Type and no details besides the name, so the finding lists just that and
    // the certificate.
    EXPECT_THAT(describeFindings(c.result.findings), ::testing::Contains("provenance(digital signature) 0 [Signer=Bob] [Signer certificate=removed]"));
    const std::string out = str(c.out);
    for (const char *gone : {"Alice", "Bob", "Antananarivo", "Approved", "example.mg", "3082ABCD", "SignApp", "D:2024"}) {
        EXPECT_THAT(out, Not(HasSubstr(gone))) << gone;
    }
    // The field still refers to its signature object, so that object has to be written even though
    // its identifying entries are gone.
    EXPECT_THAT(written(out, 4).dict, AllOf(HasSubstr("/FT /Sig"), HasSubstr("/T (Signature1)"), HasSubstr("/V 5 0 R")));
    EXPECT_THAT(written(out, 5).dict, AllOf(HasSubstr("/Type /Sig"), HasSubstr("/ByteRange [0 10 20 30]")));
    // The emptied signature is still marked /Type /Sig, so a second run meets it again and must
    // neither report nor change it.
    expectSettled(c.out);
}
