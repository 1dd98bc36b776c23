// Colour profile texts, provenance and AI labels: read from hand-built blocks and from files made
// by ImageMagick, cwebp and exiftool; what the options keep stays, the rest is removed and checked
// with exiftool.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/formats/jpeg_handler.h"
#include "features/cleaner/data/provenance.h"
#include "icc_builder.h"
#include "jpeg_builder.h"
#include "png_media_tools.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The findings show just the last path part of this value, trainedAlgorithmicMedia. At 70 bytes it
// needs the CBOR text form with a separate length byte.
constexpr std::string_view kAiSource = "http://cv.iptc.org/newscodes/digitalsourcetype/trainedAlgorithmicMedia";

std::vector<std::string> entriesOf(const MetadataFinding &f)
{
    std::vector<std::string> out;
    for (const auto &e : f.entries) out.push_back(e.toString());
    return out;
}

// Copies the matching findings in their original order, so a test can check how many there are
// before it looks inside the first.
std::vector<MetadataFinding> ofCategory(const std::vector<MetadataFinding> &findings, MetadataCategory category)
{
    std::vector<MetadataFinding> out;
    for (const auto &f : findings) {
        if (f.category == category) out.push_back(f);
    }
    return out;
}

// A C2PA manifest store as JPEG APP11 segments: the JUMBF superbox, its description box (the C2PA
// content type, "c2pa" label) and a claim whose CBOR names its generator, split over `segments`
// segments that each repeat the JPEG-XT header and the superbox header, as writers do.
Bytes c2paSegments(std::string_view generator, bool aiAction, int segments = 1)
{
    // These 16 bytes are counted as the 16 in the description box length on the next line.
    const Bytes type = {'c', '2', 'p', 'a', 0x00, 0x11, 0x00, 0x10, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // The length is 8 for the box header, 16 for the type, 1 for the 0x03 byte and 5 for the
    // label, 30 in all. The explicit 5 keeps the label's closing NUL, which a string_view made
    // from the bare literal would drop.
    const Bytes jumd = concat({be32(uint32_t(8 + 16 + 1 + 5)), bytesFrom("jumd"), type, Bytes{0x03}, bytesFrom(std::string_view("c2pa\0", 5))});
    // The key goes in as bare bytes, without a CBOR map or length in front, so the claim is a
    // fragment with just what the tests look for.
    Bytes claim = bytesFrom("claim_generator");
    // CBOR puts a text length below 24 into the head byte: the 11 bytes of "Leica M11-P" give
    // 0x6B. A longer text takes 0x78 and one length byte, 0x1E for a generator of 30 bytes. The
    // generator must therefore stay within 255 bytes.
    if (generator.size() < 24) {
        claim.push_back(uint8_t(0x60 + generator.size()));
    } else {
        claim.insert(claim.end(), {0x78, uint8_t(generator.size())});
    }
    const Bytes name = bytesFrom(generator);
    claim.insert(claim.end(), name.begin(), name.end());
    if (aiAction) {
        const Bytes action = concat({bytesFrom("digitalSourceType"), Bytes{0x78, uint8_t(kAiSource.size())}, bytesFrom(kAiSource)});
        claim.insert(claim.end(), action.begin(), action.end());
    }
    // A box length includes its own 8-byte header, here and in the superbox.
    const Bytes cbor = concat({be32(uint32_t(8 + claim.size())), bytesFrom("cbor"), claim});
    const Bytes body = concat({jumd, cbor});
    // The length is that of the whole superbox, not of one piece, and it stays the same in each
    // segment that repeats this header.
    const Bytes superboxHeader = concat({be32(uint32_t(8 + body.size())), bytesFrom("jumb")});
    Bytes out;
    // Rounds up so that the pieces cover the whole body; rounding down could lose its last bytes.
    // The AI-labelled body of 174 bytes over 3 segments gives pieces of 58. The count must be at
    // least 1, as it is the divisor.
    const size_t piece = (body.size() + size_t(segments) - 1) / size_t(segments);
    for (int i = 0; i < segments; ++i) {
        // Rounding up can use up the body early: 5 bytes over 4 segments give pieces of 2, and the
        // last would start at 6. The limit turns that into an empty piece instead of a range past
        // the end.
        const size_t from = std::min(body.size(), size_t(i) * piece);
        const size_t to = std::min(body.size(), from + piece);
        // After "JP" and a 2-byte number that is the same in all segments comes a sequence number
        // counted from 1, by which a reader can put the pieces in order.
        const Bytes payload = concat({bytesFrom("JP"), Bytes{0x02, 0x11}, be32(uint32_t(i + 1)), superboxHeader,
                                      Bytes(body.begin() + ptrdiff_t(from), body.begin() + ptrdiff_t(to))});
        const Bytes seg = segment(0xEB, payload);
        out.insert(out.end(), seg.begin(), seg.end());
    }
    return out;
}

// With -s -s exiftool prints "Tag: value" without padding, and prints nothing for a tag the file
// lacks, so an empty result means that none of the asked tags is there.
std::string exif(const fs::path &file, const std::string &tags) { return capture("exiftool -s -s " + tags + " " + quote(file)); }

}  // namespace

TEST(IccTexts, ColourSpaceNamesPassAndAnythingElseIsReported)
{
    const struct {
        const char *name;
        Bytes profile;
        IccTexts texts;
        bool standard;
    } cases[] = {
        {"v4 Display P3", iccProfile("Display P3", "Copyright Apple Inc., 2017", true), {"Display P3", "Copyright Apple Inc., 2017"}, true},
        {"v2 sRGB", iccProfile("sRGB IEC61966-2.1", "Copyright (c) 1998 Hewlett-Packard Company"),
         {"sRGB IEC61966-2.1", "Copyright (c) 1998 Hewlett-Packard Company"}, true},
        {"no copyright", iccProfile("Adobe RGB (1998)"), {"Adobe RGB (1998)", ""}, true},
        {"device in description", iccProfile("Calibrated for Rado's MacBook Pro", "Copyright Apple Inc.", true),
         {"Calibrated for Rado's MacBook Pro", "Copyright Apple Inc."}, false},
        {"person in copyright", iccProfile("Display P3", "Copyright 2024 Hery Rakoto"), {"Display P3", "Copyright 2024 Hery Rakoto"}, false},
        {"vendor without claim", iccProfile("sRGB", "Apple"), {"sRGB", "Apple"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IccTexts texts = readIccTexts(c.profile);
        EXPECT_EQ(texts.description, c.texts.description);
        EXPECT_EQ(texts.copyright, c.texts.copyright);
        EXPECT_EQ(isStandardIccText(texts), c.standard);
        // Truncated anywhere, a profile never throws and never invents a text.
        for (size_t cut : {size_t(0), size_t(100), size_t(140), c.profile.size() - 3}) {
            // An ICC header is 128 bytes and the tag count takes 4 more, so 100 cuts inside the
            // header and 140 inside the first tag entry. The last cut takes 3 bytes off the end of
            // the tag data.
            const IccTexts part = readIccTexts(ByteView(c.profile).first(cut));
            // rfind with position 0 tests for a prefix: a cut profile may give a shortened
            // description, but not different text.
            EXPECT_TRUE(part.description.empty() || c.texts.description.rfind(part.description, 0) == 0) << cut;
        }
    }
}

TEST(XmpProvenance, SourceTypesAndDesignToolsAreRead)
{
    // An empty entries list means that no finding is expected. A source type is reported by its
    // last path part, with the white space around an element's text removed. Being reported is not
    // the same as being AI: digitalCapture and a design tool alone give a finding but no AI
    // declaration. A value with no closing quote is ignored.
    const struct {
        const char *name;
        std::string xmp;
        std::vector<std::string> entries;
        bool ai;
    } cases[] = {
        {"attributes", R"(<rdf:Description Iptc4xmpExt:DigitalSourceType=")" + std::string(kAiSource)
                           + R"(" xmp:CreatorTool="Adobe Firefly 2.0"/>)",
         {"DigitalSourceType=trainedAlgorithmicMedia", "CreatorTool=Adobe Firefly 2.0"}, true},
        {"elements", "<Iptc4xmpExt:DigitalSourceType>\n http://cv.iptc.org/newscodes/digitalsourcetype/"
                     "compositeWithTrainedAlgorithmicMedia </Iptc4xmpExt:DigitalSourceType>",
         {"DigitalSourceType=compositeWithTrainedAlgorithmicMedia"}, true},
        {"photo of a camera", R"(<x Iptc4xmpExt:DigitalSourceType="http://cv.iptc.org/newscodes/digitalsourcetype/digitalCapture"/>)",
         {"DigitalSourceType=digitalCapture"}, false},
        {"design tool alone", "<xmp:CreatorTool>Canva</xmp:CreatorTool>", {"CreatorTool=Canva"}, false},
        {"camera firmware is no design tool", R"(<x xmp:CreatorTool="Ver.1.02 "/>)", {}, false},
        {"unterminated", R"(<x xmp:CreatorTool="Midjourney)", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = xmpProvenanceFinding(bytesFrom(c.xmp));
        if (c.entries.empty()) {
            EXPECT_FALSE(f.has_value());
            continue;
        }
        // Stops the test here if there is no finding, because the lines below dereference it.
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->category, MetadataCategory::provenance);
        EXPECT_TRUE(f->sensitive);
        EXPECT_EQ(entriesOf(*f), c.entries);
        // declaresAiGenerated takes a list, so the single finding is wrapped in one and judged
        // alone.
        EXPECT_EQ(declaresAiGenerated({*f}), c.ai);
    }
}

// A manifest store over one segment or several is one finding, with its generator and its AI
// declaration; the copy keeps no JUMBF byte.
TEST(C2paManifest, JpegManifestIsLabelledAndRemoved)
{
    // With 3 segments the reader has to join the pieces: each holds 58 bytes of the body, and the
    // generator and source type texts need not lie whole within one of them.
    for (int segments : {1, 3}) {
        SCOPED_TRACE(segments);
        const Bytes file = concat({kSoi, jfif(), c2paSegments("Adobe_Firefly/2.1 c2pa-rs/0.28", true, segments), fakeImage(), kEoi});
        const Cleaned cleaned = cleanWith(JpegHandler(), file);
        const auto provenance = ofCategory(cleaned.result.findings, MetadataCategory::provenance);
        ASSERT_EQ(provenance.size(), 1u);
        EXPECT_EQ(provenance[0].label, "C2PA manifest (JUMBF)");
        // The count covers whole segments with their markers and repeated headers, not just the
        // manifest. Each segment adds 20 bytes to its piece, so the 174-byte body counts as 194 in
        // one segment and 234 in three.
        EXPECT_EQ(provenance[0].byteCount, int64_t(file.size() - concat({kSoi, jfif(), fakeImage(), kEoi}).size()));
        EXPECT_THAT(entriesOf(provenance[0]), Contains("Claim generator=Adobe_Firefly/2.1 c2pa-rs/0.28"));
        EXPECT_TRUE(declaresAiGenerated(cleaned.result.findings));
        // The JFIF segment and the image data survive byte for byte; only the manifest segments
        // are gone.
        EXPECT_EQ(cleaned.out, concat({kSoi, jfif(), fakeImage(), kEoi}));
    }
    // A signed camera photo carries a manifest without an AI declaration.
    const Bytes camera = concat({kSoi, c2paSegments("Leica M11-P", false), fakeImage(), kEoi});
    const Cleaned cleaned = cleanWith(JpegHandler(), camera);
    EXPECT_FALSE(declaresAiGenerated(cleaned.result.findings));
    // The manifest is still reported as provenance even though it does not mark the picture as
    // AI-generated.
    EXPECT_THAT(describeFindings(cleaned.result.findings), Contains(::testing::HasSubstr("provenance(C2PA manifest (JUMBF))")));
}

// What exiftool writes into a PNG: the IPTC source type and the creator tool show, and declare the
// image AI-generated; the copy has neither.
TEST(ProvenanceWithTools, AiLabelledPngShowsItsLabels)
{
    BLANQO_SKIP_WITHOUT_TOOLS("convert", "exiftool");
    TempDir dir;
    const fs::path png = dir / "render.png";
    // The fixed seed makes the random plasma picture repeatable between runs.
    ASSERT_EQ(shell("convert -seed 3 -size 24x16 plasma:fractal -depth 8 " + quote(png)), 0);
    // Each argument is quoted whole, since the tool name contains a space. With
    // -overwrite_original, exiftool leaves no backup copy beside the file.
    ASSERT_EQ(shell("exiftool -q -overwrite_original " + quote("-XMP-iptcExt:DigitalSourceType=" + std::string(kAiSource))
                    + " " + quote("-XMP-xmp:CreatorTool=Midjourney v6") + " " + quote(png)),
              0);
    const InspectionResult inspected = CleanPipeline().inspect(png);
    ASSERT_FALSE(inspected.error) << inspected.toJson();
    const auto provenance = ofCategory(inspected.findings, MetadataCategory::provenance);
    // Both labels come from the same XMP and are gathered into one finding, source type first.
    ASSERT_EQ(provenance.size(), 1u) << inspected.toJson();
    EXPECT_THAT(entriesOf(provenance[0]), ElementsAre("DigitalSourceType=trainedAlgorithmicMedia", "CreatorTool=Midjourney v6"));
    EXPECT_TRUE(declaresAiGenerated(inspected.findings));

    const CleanReport r = CleanPipeline().run(png, dir.path());
    // An ASSERT, not an EXPECT, because the next line dereferences the output path.
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    EXPECT_EQ(exif(*r.outputPath, "-DigitalSourceType -CreatorTool"), "");
}

// A wide-gamut photo keeps its profile, and nothing else, only when asked; a profile that names a
// person is reported: removed with the profile, or listed with it as kept.
TEST(ColourProfileWithTools, DisplayP3KeptOnlyWhenAsked)
{
    BLANQO_SKIP_WITHOUT_TOOLS("convert", "exiftool", "cwebp");
    TempDir dir;
    const fs::path source = dir / "source.png";
    ASSERT_EQ(shell("convert -seed 5 -size 40x30 plasma:fractal -depth 8 " + quote(source)), 0);
    const struct {
        const char *description;
        const char *copyright;
        bool personal;
    } profiles[] = {{"Display P3", "Copyright Apple Inc., 2017", false}, {"Display P3", "Copyright 2025 Voahirana Rabe", true}};
    const struct {
        const char *name;
        std::string make;
    } formats[] = {{"photo.jpg", "convert {in} {out}"}, {"photo.png", "cp {in} {out}"}, {"photo.webp", "cwebp -quiet {in} -o {out}"}};
    // Runs 2 profiles by 3 formats by 2 settings, 12 cleanings in all. The PNG is a plain copy of
    // the source, while the other formats are encoded from it.
    for (const auto &p : profiles) {
        const fs::path icc = dir / "p3.icc";
        writeFileBytes(icc, iccProfile(p.description, p.copyright, true));
        for (const auto &f : formats) {
            SCOPED_TRACE(std::string(f.name) + (p.personal ? " personal" : " standard"));
            const fs::path file = dir / f.name;
            std::string command = f.make;
            // The 4 and 5 are the lengths of the placeholders {in} and {out}. Each template must
            // hold both, because replace throws when find returns npos.
            command.replace(command.find("{in}"), 4, quote(source));
            command.replace(command.find("{out}"), 5, quote(file));
            ASSERT_EQ(shell(command), 0);
            // The quotes keep the shell from taking the < as a redirection; exiftool itself reads
            // the profile from that file. The XMP maker and creator are added so that the test can
            // show they go even when the profile stays.
            ASSERT_EQ(shell("exiftool -q -q -overwrite_original " + quote("-ICC_Profile<=" + icc.string())
                            + " -XMP-tiff:Make=Rabe -XMP-dc:Creator=Voahirana " + quote(file)),
                      0);
            for (const bool keep : {true, false}) {
                SCOPED_TRACE(keep ? "kept" : "removed");
                CleanOptions options = CleanOptions::cleaning();
                // Starts from the normal cleaning options and changes this one, so that the two
                // passes differ in nothing else.
                options.keepColorProfile = keep;
                // The output directory is new in each pass and removed at its end, so no earlier
                // copy can be mistaken for this one or affect its name.
                fs::create_directories(dir / "out");
                const CleanReport r = CleanPipeline().run(file, dir / "out", options);
                ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
                EXPECT_EQ(exif(*r.outputPath, "-ProfileDescription"), keep ? "ProfileDescription: Display P3\n" : "");
                // Holds for both settings: keeping the profile must not let other metadata
                // through.
                EXPECT_EQ(exif(*r.outputPath, "-Make -Creator -XMP:all"), "");
                std::vector<std::string> kept;
                for (const auto &k : r.kept()) kept.push_back(k.toString());
                std::vector<std::string> expectedKept;
                // A kept profile is listed once. If its text names a person, that text is listed
                // as a second kept item, so the report does not hide what stayed in the copy.
                if (keep) expectedKept.push_back("colorProfile(ICC profile)");
                if (keep && p.personal) expectedKept.push_back("colorProfile(ICC profile text)");
                EXPECT_EQ(kept, expectedKept);
                const auto personal = std::find_if(r.findings.begin(), r.findings.end(),
                                                   [](const MetadataFinding &x) { return x.label == "ICC profile text"; });
                // The text finding must exist for the personal profile and be absent for the
                // standard one. It stops the test on a mismatch, since the iterator is
                // dereferenced below.
                ASSERT_EQ(personal != r.findings.end(), p.personal) << r.toJson();
                if (p.personal) {
                    // The same text counts as sensitive when it is removed with the profile, and
                    // as not sensitive when the user chose to keep it.
                    EXPECT_EQ(personal->sensitive, !keep);
                    EXPECT_THAT(entriesOf(*personal), Contains("Profile copyright=Copyright 2025 Voahirana Rabe"));
                }
                fs::remove_all(dir / "out");
            }
        }
    }
}
