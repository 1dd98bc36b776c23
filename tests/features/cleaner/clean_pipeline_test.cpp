/*
 * Drives the cleaning pipeline with fake handlers, so each verdict can be set up from chosen
 * findings, caveats and copy bytes. The fixture registers a fake under the JPEG format; a run
 * detects the input's format, lets that handler write the copy, has it scan the result and, for
 * in-memory formats, also searches the copy for raw signatures. The tests read the outcome from
 * the report and the output folder. The remaining tests cover the names of copies, the removal of
 * old copies by the time in their names, and the signature scanner, whose two implementations must
 * agree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/jpeg_handler.h"
#include "features/cleaner/data/signature_scanner.h"
#include "features/cleaner/data/stale_copies.h"
#include "jpeg_builder.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Findings are sensitive unless stated otherwise. The flag decides whether a finding left in the
// copy spoils the verdict or is merely noted.
MetadataFinding finding(MetadataCategory c, const char *label, bool sensitive = true)
{
    return {c, label, 0, sensitive, {}};
}

// An in-memory handler whose copy, findings and verification result are chosen by the test.
class FakeByteHandler : public ByteFormatHandler {
public:
    // Written out as the cleaned file, whatever the input held.
    Bytes copy = {1, 2, 3};
    HandlerResult cleaned;
    // What the second pass over the finished copy will claim to find.
    std::vector<MetadataFinding> verification;
    // Meant to throw; while it is empty, cleaning goes through the normal path.
    std::function<void()> failWhileCleaning;

    // Serves both passes: without a sink it is a scan and returns the verification findings, with
    // one it writes the copy and returns the cleaning result.
    HandlerResult process(ByteView, const CleanOptions &, ByteSink *out) const override
    {
        if (!out) return {verification, {}};
        out->append(copy);
        return cleaned;
    }
    // On a planned failure two bytes are written before the exception, so the pipeline has a
    // half-made output to remove. Otherwise the base class does its usual work.
    HandlerResult sanitize(const fs::path &input, const fs::path &output, const CleanOptions &options) const override
    {
        if (failWhileCleaning) {
            writeFileBytes(output, Bytes{9, 9});
            failWhileCleaning();
        }
        return ByteFormatHandler::sanitize(input, output, options);
    }
};

// A streaming handler: its copy is never searched for raw signatures.
class FakeStreamHandler : public FormatHandler {
public:
    Bytes copy;
    HandlerResult sanitize(const fs::path &, const fs::path &output, const CleanOptions &) const override
    {
        writeFileBytes(output, copy);
        return {};
    }
    // Reports nothing, so a verdict other than clean could come only from a raw signature search.
    HandlerResult scan(const fs::path &, const CleanOptions &) const override { return {}; }
};

// Returns full paths in no fixed order, which is enough for folders expected to hold one file or
// none.
std::vector<fs::path> filesIn(const fs::path &dir)
{
    std::vector<fs::path> out;
    for (const auto &e : fs::directory_iterator(dir)) out.push_back(e.path());
    return out;
}

// One input, one output folder and a handler table that points at the fixture's own fake. The
// paths are built from the temporary folder, which therefore has to be declared before them.
class CleanPipelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(out_);
        // Start and end markers are enough, since detection looks at the first bytes and the fake
        // ignores the rest.
        writeFileBytes(jpegInput_, concat({kSoi, kEoi}));
        // The table stores a pointer, so a test may change the fake afterwards and the next run
        // sees it.
        table_.set(MediaFormat::jpeg, &fake_);
    }

    CleanReport run() { return CleanPipeline(table_).run(jpegInput_, out_); }

    TempDir dir_;
    fs::path out_ = dir_ / "out";
    // Upper case and the long spelling, to show that the copy's extension is normalised.
    fs::path jpegInput_ = dir_ / "IMG_0042.JPEG";
    FakeByteHandler fake_;
    HandlerTable table_;
};

}  // namespace

TEST_F(CleanPipelineTest, VerdictFollowsResidualAndCaveats)
{
    const auto photoshop = bytesFrom("..Photoshop 3.0..");
    // Each row gives what verification reports, whether there is a caveat, the copy's bytes, and
    // the verdict and leftovers expected. A sensitive leftover outranks a caveat. "c2pa" counts
    // just when "jumb" is also present. A sensitive XMP finding already covers the raw XMP
    // signature, so it is listed once; a harmless one does not hide it.
    const struct Case {
        const char *name;
        std::vector<MetadataFinding> verification;
        bool caveat;
        Bytes copy;
        CleanStatus status;
        std::vector<std::string> residual;
    } cases[] = {
        {"clean", {}, false, {1, 2}, CleanStatus::verifiedClean, {}},
        {"harmless note only", {finding(MetadataCategory::orientation, "Orientation 6", false)}, false, {1},
         CleanStatus::verifiedClean, {"orientation(Orientation 6)"}},
        {"caveat", {}, true, {1}, CleanStatus::cleanedWithCaveats, {}},
        {"sensitive residual beats caveat", {finding(MetadataCategory::gps, "GPS")}, true, {1},
         CleanStatus::residualFound, {"gps(GPS)"}},
        {"signature in the pixels", {}, false, photoshop, CleanStatus::residualFound,
         {"iptc(IPTC / Photoshop IRB (signature))"}},
        {"c2pa without jumb", {}, false, bytesFrom("xx c2pa xx"), CleanStatus::verifiedClean, {}},
        {"c2pa with jumb", {}, false, bytesFrom("jumb c2pa"), CleanStatus::residualFound,
         {"provenance(C2PA manifest (signature))"}},
        {"sensitive xmp covers the xmp signature", {finding(MetadataCategory::xmp, "XMP")}, false,
         bytesFrom("<x:xmpmeta"), CleanStatus::residualFound, {"xmp(XMP)"}},
        {"harmless xmp does not", {finding(MetadataCategory::xmp, "note", false)}, false, bytesFrom("<?xpacket begin"),
         CleanStatus::residualFound, {"xmp(note)", "xmp(XMP (signature))"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake_.verification = c.verification;
        fake_.copy = c.copy;
        // Two findings, one of them harmless, so the report must show two findings but a single
        // removed item.
        fake_.cleaned = {{finding(MetadataCategory::device, "Make"), finding(MetadataCategory::colorProfile, "ICC", false)}, {}};
        if (c.caveat) fake_.cleaned.caveats.add(CleanCaveat::orientationFlagKept);
        const CleanReport r = run();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.format, MediaFormat::jpeg);
        std::vector<std::string> residual;
        // Compared as "category(label)" text, which checks both fields and the order together.
        for (const auto &f : r.residual) residual.push_back(f.toString());
        EXPECT_EQ(residual, c.residual);
        EXPECT_EQ(r.findings.size(), 2u);
        ASSERT_EQ(r.removed().size(), 1u);
        EXPECT_EQ(r.caveats.size(), c.caveat ? 1u : 0u);
        EXPECT_FALSE(r.error);
        // The copy stays on disk whatever the verdict.
        ASSERT_TRUE(r.outputPath);
        EXPECT_EQ(slurp(*r.outputPath), c.copy);
        // The 16 digits are a time in microseconds since 1970, and .JPEG has become .jpg.
        EXPECT_TRUE(std::regex_match(fs::path(*r.outputPath).filename().string(),
                                     std::regex("IMG_0042_clean_\\d{16}\\.jpg")));
        // Leaves the output folder empty for the next row.
        fs::remove(*r.outputPath);
    }
}

TEST_F(CleanPipelineTest, StreamedFormatsAreNotSignatureChecked)
{
    FakeStreamHandler stream;
    // Holds two signatures that would give residualFound for an in-memory format.
    stream.copy = bytesFrom("Photoshop 3.0 <x:xmpmeta");
    table_.set(MediaFormat::isoVideo, &stream);
    const fs::path movie = dir_ / "clip.MOV";
    // Two empty ISO boxes of eight bytes each, a size and a name, which is enough to be recognised
    // as a movie.
    writeFileBytes(movie, Bytes{0, 0, 0, 8, 'w', 'i', 'd', 'e', 0, 0, 0, 8, 'm', 'd', 'a', 't'});
    const CleanReport r = CleanPipeline(table_).run(movie, out_);
    EXPECT_EQ(r.status, CleanStatus::verifiedClean);
    EXPECT_EQ(r.format, MediaFormat::isoVideo);
    ASSERT_TRUE(r.outputPath);
    // Movies keep the extension they came with, upper case included.
    EXPECT_EQ(fs::path(*r.outputPath).extension(), ".MOV");
}

TEST_F(CleanPipelineTest, FailuresLeaveNothingBehind)
{
    // The exception type sets the status: UnsupportedContent means refused, and both FormatError
    // and a general runtime error mean failed. The message is passed on unchanged.
    const struct {
        const char *name;
        std::function<void()> fail;
        CleanStatus status;
        const char *error;
    } cases[] = {
        {"refused", [] { throw UnsupportedContent("RAW files are not supported"); }, CleanStatus::unsupported,
         "RAW files are not supported"},
        {"damaged", [] { throw FormatError("Truncated JPEG"); }, CleanStatus::failed, "Truncated JPEG"},
        {"other error", [] { throw std::runtime_error("disk full"); }, CleanStatus::failed, "disk full"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fake_.failWhileCleaning = c.fail;
        // Set so that a report which still listed findings after a failure would be noticed.
        fake_.cleaned = {{finding(MetadataCategory::gps, "GPS")}, {}};
        const CleanReport r = run();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.format, MediaFormat::jpeg);
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(r.outputPath);
        EXPECT_THAT(r.findings, IsEmpty());
        // The fake had already written two bytes, so an empty folder proves that the partial copy
        // was removed.
        EXPECT_THAT(filesIn(out_), IsEmpty());
    }
}

TEST_F(CleanPipelineTest, UnknownMissingAndOversizedInputs)
{
    const fs::path text = dir_ / "notes.txt";
    writeFileBytes(text, bytesFrom("just some text"));
    const CleanReport unknown = CleanPipeline(table_).run(text, out_);
    EXPECT_EQ(unknown.status, CleanStatus::unsupported);
    EXPECT_EQ(unknown.format, MediaFormat::unknown);
    // An unknown format is told by its status alone; there is no error text.
    EXPECT_FALSE(unknown.error);
    EXPECT_FALSE(unknown.outputPath);

    const CleanReport missing = CleanPipeline(table_).run(dir_ / "gone.jpg", out_);
    EXPECT_EQ(missing.status, CleanStatus::failed);
    EXPECT_EQ(missing.format, MediaFormat::unknown);
    ASSERT_TRUE(missing.error);
    // The message names the file, so a user cleaning several can tell which one is missing.
    EXPECT_THAT(*missing.error, ::testing::HasSubstr("gone.jpg"));

    // A format without a handler yet is refused, not failed.
    const fs::path gif = dir_ / "a.gif";
    writeFileBytes(gif, bytesFrom("GIF89a"));
    // The content is recognised as GIF, but this table has a handler for JPEG alone.
    EXPECT_EQ(CleanPipeline(table_).run(gif, out_).status, CleanStatus::unsupported);

    // The size limit is checked before anything is read: a sparse file costs nothing here.
    const fs::path big = dir_ / "big.jpg";
    {
        std::ofstream f(big, std::ios::binary);
        // Three bytes are what detection needs to call the file a JPEG; without them it would be
        // refused as unknown before its size mattered.
        f.write("\xFF\xD8\xFF", 3);
    }
    // Exactly at the limit is still accepted; one byte more, below, is refused.
    fs::resize_file(big, ByteFormatHandler::kMaxFileBytes);
    EXPECT_NO_THROW(ByteFormatHandler::checkSize(big));
    fs::resize_file(big, ByteFormatHandler::kMaxFileBytes + 1);
    const CleanReport tooBig = CleanPipeline(table_).run(big, out_);
    EXPECT_EQ(tooBig.status, CleanStatus::unsupported);
    EXPECT_EQ(tooBig.error, "File too large to clean safely in memory (limit 160 MB)");
    EXPECT_THAT(filesIn(out_), IsEmpty());
}

TEST_F(CleanPipelineTest, ConcurrentRunsNeverShareACopy)
{
    // Both calls get the same time stamp, so the clash of names is certain and does not depend on
    // timing.
    const fs::path a = reserveCleanedCopy(out_, jpegInput_, MediaFormat::jpeg, 1700000000000000);
    const fs::path b = reserveCleanedCopy(out_, jpegInput_, MediaFormat::jpeg, 1700000000000000);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.filename(), "IMG_0042_clean_1700000000000000.jpg");

    // Sized before the threads start, because each thread holds a reference to its own element and
    // growth would move them. As no two threads share an element, no lock is needed.
    std::vector<CleanReport> reports(4);
    std::vector<std::thread> threads;
    for (auto &r : reports) threads.emplace_back([&r, this] { r = run(); });
    // The reports may be read just after the joins; before that the threads are still writing
    // them.
    for (auto &t : threads) t.join();
    std::set<std::string> paths;
    for (const auto &r : reports) {
        // Stops the test before the output path of a failed run is dereferenced.
        ASSERT_EQ(r.status, CleanStatus::verifiedClean);
        paths.insert(*r.outputPath);
    }
    EXPECT_EQ(paths.size(), reports.size());
}

// Photos and PDFs get one fixed lower-case extension, while movies and TIFF files keep what they
// had, even if that is nothing.
TEST(CleanedCopyName, ExtensionFollowsTheFormat)
{
    EXPECT_EQ(cleanedCopyName("/x/IMG_0042.JPEG", MediaFormat::jpeg, 1234567890123456), "IMG_0042_clean_1234567890123456.jpg");
    // Just the last extension is cut off, so the dot inside the stem survives.
    EXPECT_EQ(cleanedCopyName("a.b.PNG", MediaFormat::png, 1), "a.b_clean_1.png");
    EXPECT_EQ(cleanedCopyName("clip.MOV", MediaFormat::isoVideo, 1), "clip_clean_1.MOV");
    EXPECT_EQ(cleanedCopyName("scan", MediaFormat::tiff, 1), "scan_clean_1");
    EXPECT_EQ(cleanedCopyName("doc.PDF", MediaFormat::pdf, 1), "doc_clean_1.pdf");
    EXPECT_EQ(cleanedCopyName(fs::path(u8"/x/photo été 日本.JPEG"), MediaFormat::jpeg, 1), "photo été 日本_clean_1.jpg");
    EXPECT_EQ(cleanedCopyName(fs::path(u8"clip été.mov"), MediaFormat::isoVideo, 1), "clip été_clean_1.mov");
}

// Windows' ANSI code page holds neither the accents of every language nor these ideographs.
TEST_F(CleanPipelineTest, NamesOutsideAsciiKeepTheirCharacters)
{
    const fs::path input = dir_.path() / fs::path(u8"photo été 日本.jpg");
    const fs::path folder = dir_.path() / fs::path(u8"sortie été");
    fs::create_directories(folder);
    writeFileBytes(input, concat({kSoi, kEoi}));
    const CleanReport r = CleanPipeline(table_).run(input, folder);
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.error.value_or("");
    ASSERT_TRUE(r.outputPath);
    // The report holds UTF-8 text. Building a path straight from that string would read it in the
    // ANSI code page on Windows.
    const fs::path output = utf8Path(*r.outputPath);
    EXPECT_EQ(output.parent_path(), folder);
    EXPECT_TRUE(std::regex_match(*r.outputPath, std::regex(".*photo été 日本_clean_\\d{16}\\.jpg")));
    EXPECT_EQ(slurp(output), fake_.copy);
    // One entry, and the same path as in the report, so nothing else was left under a garbled
    // name.
    EXPECT_THAT(filesIn(folder), ElementsAre(output));

    const CleanReport missing = CleanPipeline(table_).run(dir_.path() / fs::path(u8"absent 日本.jpg"), folder);
    EXPECT_EQ(missing.status, CleanStatus::failed);
    EXPECT_THAT(missing.error.value_or(""), ::testing::HasSubstr("absent 日本.jpg"));
}

TEST(StaleCopies, PurgesOnlyOldCleanedCopies)
{
    TempDir dir;
    // One fixed moment is used for both the names and the purge, so time passing during the test
    // cannot move a file across the limit.
    const auto now = std::chrono::system_clock::now();
    // Gives the microsecond count that a copy made that many hours ago would carry in its name.
    const auto stamp = [&](std::chrono::hours ago) {
        return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>((now - ago).time_since_epoch()).count());
    };
    // Older than a day by their names, although the files themselves are written now: age is read
    // from the name and not from the file time.
    const std::vector<std::string> old = {"a_clean_" + stamp(std::chrono::hours(25)) + ".jpg",
                                          "b_c_clean_" + stamp(std::chrono::hours(48)) + ".MOV",
                                          "été 日本_clean_" + stamp(std::chrono::hours(26)) + ".jpg"};
    // Each name misses one condition: too recent, 15 digits instead of 16, no extension, an
    // extension that is too long, or no mark of a cleaned copy at all.
    const std::vector<std::string> kept = {"c_clean_" + stamp(std::chrono::hours(23)) + ".jpg",
                                           "d_clean_123456789012345.jpg",
                                           "e_clean_" + stamp(std::chrono::hours(30)),
                                           "f_clean_" + stamp(std::chrono::hours(30)) + ".toolongext",
                                           "photo.jpg"};
    for (const auto &n : old) writeFileBytes(dir.path() / utf8Path(n), Bytes{1});
    for (const auto &n : kept) writeFileBytes(dir / n, Bytes{1});
    // A folder with a matching old name must not be counted, which the expected total of 3 checks.
    fs::create_directory(dir / ("g_clean_" + stamp(std::chrono::hours(30)) + ".jpg"));

    EXPECT_EQ(purgeStaleCleanCopies(dir.path(), now), 3);
    for (const auto &n : old) EXPECT_FALSE(fs::exists(dir.path() / utf8Path(n))) << n;
    for (const auto &n : kept) EXPECT_TRUE(fs::exists(dir / n)) << n;
    // A folder that does not exist means nothing to purge and raises no error.
    EXPECT_EQ(purgeStaleCleanCopies(dir / "missing", now), 0);
}

TEST(SignatureScanner, OneFindingPerGroupInOrder)
{
    // The text starts with half of the C2PA pair and has its XMP marks after the Photoshop one.
    // The result still comes in the order XMP, IPTC, provenance, with the two XMP marks reported
    // once.
    const Bytes b = bytesFrom("jumb..Photoshop 3.0..http://ns.adobe.com/xap/1.0/..<x:xmpmeta..c2pa");
    std::vector<std::string> labels;
    for (const auto &f : SignatureScanner::scan(b)) labels.push_back(f.toString());
    EXPECT_THAT(labels, ElementsAre("xmp(XMP (signature))", "iptc(IPTC / Photoshop IRB (signature))",
                                    "provenance(C2PA manifest (signature))"));
    // One character short of the signature, so it must not match.
    EXPECT_THAT(SignatureScanner::scan(bytesFrom("Photoshop 3.")), IsEmpty());
    // Signatures at the very start and end, next to lookalikes, and in buffers shorter than any.
    const struct {
        std::string text;
        size_t expected;
    } cases[] = {
        {"Photoshop 3.0", 1}, {"xxxxxxx<?xpacket begin", 1}, {"<x:xmpme<x:xmpmeta", 1}, {"jumbc2pa", 1},
        {"jumbc2p", 0},       {"ab", 0},                     {"", 0},                     {"http://ns.adobe.com/xap/1.", 0},
    };
    // Checks a match at either end of the buffer, one that follows a false start of itself, and
    // text too short to hold any signature.
    for (const auto &c : cases) EXPECT_EQ(SignatureScanner::scan(bytesFrom(c.text)).size(), c.expected) << c.text;
}

TEST(SignatureScanner, FindsEachSignatureAtEveryPositionOfABufferAndNoLookalike)
{
    // Noise without any signature byte pair, so only the planted text can match.
    Bytes noise(80);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    uint32_t state = 12345;
    for (auto &b : noise) {
        state = state * 1103515245 + 12345;
        // The top bit is set in each noise byte, so none can equal an ASCII character of a
        // signature.
        b = uint8_t(0x80 | (state >> 16));
    }
    const struct {
        std::string text;
        std::string label;
    } signatures[] = {
        {"<x:xmpmeta", "xmp(XMP (signature))"},
        {"http://ns.adobe.com/xap/1.0/", "xmp(XMP (signature))"},
        {"<?xpacket begin", "xmp(XMP (signature))"},
        {"Photoshop 3.0", "iptc(IPTC / Photoshop IRB (signature))"},
        {"c2pajumb", "provenance(C2PA manifest (signature))"},
    };
    for (const auto &sig : signatures) {
        // The first size leaves room for the signature alone, the others let it slide through a
        // buffer: ten characters in 33 bytes have 24 possible positions.
        for (size_t size : {sig.text.size(), size_t(33), noise.size()}) {
            for (size_t at = 0; at + sig.text.size() <= size; ++at) {
                Bytes bytes(noise.begin(), noise.begin() + ptrdiff_t(size));
                std::copy(sig.text.begin(), sig.text.end(), bytes.begin() + ptrdiff_t(at));
                // Both scanners get the same bytes and must give the same single finding, so a
                // position that one of them skips is noticed.
                for (const auto &found : {SignatureScanner::scan(bytes), SignatureScanner::scanBaseline(bytes)}) {
                    ASSERT_EQ(found.size(), 1u) << sig.text << " at " << at << " of " << size;
                    EXPECT_EQ(found[0].toString(), sig.label);
                }
                // Flips the lowest bit of the last character, turning the final 'a' of
                // "<x:xmpmeta" into a backquote. Such a near match must be refused at each
                // position too.
                bytes[at + sig.text.size() - 1] ^= 0x01;
                EXPECT_THAT(SignatureScanner::scan(bytes), IsEmpty()) << sig.text << " at " << at << " of " << size;
                EXPECT_THAT(SignatureScanner::scanBaseline(bytes), IsEmpty()) << sig.text << " at " << at << " of " << size;
            }
        }
    }
}
