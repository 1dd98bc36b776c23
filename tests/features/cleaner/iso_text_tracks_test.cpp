// Chapter titles, subtitle tracks and the coordinates that cameras write into them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/iso/iso_bmff_handler.h"
#include "features/cleaner/data/formats/iso/iso_text_tracks.h"
#include "iso_builder.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::iso;
using namespace blanqo::test::iso;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct Cleaned {
    HandlerResult result;
    Bytes out;
};

Cleaned clean(const Bytes &file, const CleanOptions &options = CleanOptions::cleaning())
{
    MemorySource input(file);
    MemoryTarget target;
    // Braced initializers run left to right, so sanitize() has filled the target before bytes() is
    // read. As function arguments the two calls would have no fixed order.
    Cleaned c{IsoBmffHandler(false).sanitize(input, target, options), target.bytes()};
    return c;
}

HandlerResult scanBytes(const Bytes &file)
{
    MemorySource input(file);
    return IsoBmffHandler(false).scan(input);
}

// Splits findings by `sensitive` and renders them with toString(), which adds the category: a kept
// subtitle track reads "comment(subtitle track (tx3g), kept)".
std::vector<std::string> labels(const std::vector<MetadataFinding> &findings, bool sensitive)
{
    std::vector<std::string> out;
    for (const auto &f : findings) {
        if (f.sensitive == sensitive) out.push_back(f.toString());
    }
    return out;
}

// Compares the bare label, without the category, and returns the first match or nullptr. The
// pointer leads into `findings`, so the vector must outlive it and stay unchanged; callers hold
// the result in a local variable.
const MetadataFinding *findingNamed(const std::vector<MetadataFinding> &findings, const std::string &label)
{
    for (const auto &f : findings) {
        if (f.label == label) return &f;
    }
    return nullptr;
}

// Searches the raw bytes of the whole file, so it finds box types and handler codes as well as
// payload text.
bool holds(const Bytes &file, std::string_view text) { return indexOfBytes(file, text) >= 0; }

// A 3GPP text sample: 16-bit length, the text, then the boxes a writer may add.
Bytes textSample(std::string_view title, const Bytes &boxes = {}) { return cat({u16(uint32_t(title.size())), text(title), boxes}); }

Bytes tx3gEntry() { return box("tx3g", cat({zeros(6), u16(1), zeros(30)})); }

Track textTrack(std::string handler, Bytes entry, std::vector<Bytes> samples)
{
    Track t;
    t.handler = std::move(handler);
    t.sampleEntry = std::move(entry);
    t.samples = std::move(samples);
    return t;
}

Track video()
{
    Track v;
    v.samples = {text("frame-one"), text("frame-two")};
    return v;
}

// The chap reference sits on the video track and names the text track by its ID; the tests pass 2
// for the second track in the list. Without such a reference, a track with the same text handler
// is expected to be treated as subtitles.
Track videoWithChapters(uint32_t chapterTrack)
{
    Track v = video();
    v.extra = box("tref", box("chap", u32(chapterTrack)));
    return v;
}

// Takes the tables as raw counts and entries and adds version and flags, so a test can describe an
// empty table or one of 65,537 samples in a few bytes.
Bytes stblWith(const Bytes &entry, const Bytes &stsc, const Bytes &stsz, const Bytes &stco)
{
    return box("stbl", cat({fullBox("stsd", 0, cat({u32(1), entry})), fullBox("stts", 0, u32(0)), fullBox("stsc", 0, stsc),
                            fullBox("stsz", 0, stsz), fullBox("stco", 0, stco)}));
}

Bytes trakWith(uint32_t id, std::string_view handler, const Bytes &stbl, const Bytes &extra = {})
{
    return box("trak", cat({tkhd(id, 0), extra, box("mdia", cat({mdhd(0), hdlr(handler), box("minf", stbl)}))}));
}

const Bytes kFtyp = box("ftyp", text("isom0000isom"));

// Nero chapter list, version 1: reserved word, count, then start time (100 ns) and title per entry.
Bytes chpl(const std::vector<std::pair<uint64_t, std::string>> &chapters)
{
    // The count and the title lengths are single bytes, so more than 255 chapters or a longer
    // title would wrap around.
    Bytes p = cat({Bytes{1, 0, 0, 0}, zeros(4), Bytes{uint8_t(chapters.size())}});
    for (const auto &[start, title] : chapters) p = cat({p, u64(start), Bytes{uint8_t(title.size())}, text(title)});
    return box("chpl", p);
}

}  // namespace

TEST(TextTracks, FindsCoordinatesAsCamerasWriteThem)
{
    // Expected strings put latitude first and join the halves with a comma, whatever order and
    // separator the input had: "lon=47.53612 lat=-18.91371" gives "-18.91371, 47.53612". Degrees
    // and minutes are quoted, not converted to decimals, though a double space shrinks to one. The
    // misspelt key "longtitude" has to be accepted too.
    const struct {
        std::string text;
        std::optional<std::string> found;
    } cases[] = {
        {"F/2.8, SS 320, ISO 100, EV 0, GPS(-18.9137,47.5361,1280) BAROMETER:120.4", "-18.9137, 47.5361"},
        {"GPS (47.53, -18.91, 1280)", "47.53, -18.91"},
        {"[iso : 110] [shutter : 1/200.0] [latitude: -18.913712] [longitude: 47.536124] [rel_alt: 1.2]",
         "-18.913712, 47.536124"},
        {"[latitude : 47.536124] [longtitude : 8.512345] [altitude: 412.5]", "47.536124, 8.512345"},
        {"lon=47.53612 lat=-18.91371", "-18.91371, 47.53612"},
        {"N 47.5361 E 18.9137", "47.5361, 18.9137"},
        {"47.53612N, 8.51234E alt 412m", "47.53612, 8.51234"},
        {"pos -33.86882;151.20929", "-33.86882, 151.20929"},
        // Degrees and minutes; the degree sign reads as spaces.
        {"47  32'10.2\"N 18  54'49.6\"E", "47 32'10.2\"N, 18 54'49.6\"E"},
        {"S 18  54.823' E 47  32.170'", "S 18 54.823', E 47 32.170'"},
        {"lat 18 deg 54' 49\" S lon 47 deg 32' 10\" E", "18 deg 54' 49\" S, 47 deg 32' 10\" E"},
        // No fix yet, dialogue, times and values that are no positions.
        {"GPS(0.0000,0.0000,0) [latitude: 0.000000] [longitude: 0.000000]", std::nullopt},
        {"00:00:01,000 --> 00:00:02,500 Hello there, how are you?", std::nullopt},
        {"Version 1.2.3 released, speed 12.5 km/h, height 30.2 m", std::nullopt},
        {"3.14159 and 2.71828", std::nullopt},
        {"Chapter 3 12' N  and 4 15' Edition", std::nullopt},
        {"47  32'10\"N only, no longitude", std::nullopt},
        {"1234.5678, 12.3456", std::nullopt},
        {"123.4567, 200.1234", std::nullopt},
        {"latitude 47.5 was discussed", std::nullopt},
        {"latitude 47.53, and the longitude" + std::string(300, ' ') + "longitude 8.51", std::nullopt},
        {"", std::nullopt},
    };
    // The refused inputs mark the limits: zero coordinates, a number with four digits before the
    // point, 123.4567 with 200.1234, both too large for a latitude, and two keys with 300 spaces
    // between them. The input is printed on failure because the rows have no names.
    for (const auto &c : cases) EXPECT_EQ(TextTracks::findCoordinates(c.text), c.found) << c.text;
}

TEST(TextTracks, TitlesAreBlankedInTheirEncoding)
{
    Bytes utf8 = textSample("Anna's wedding", box("styl", zeros(14)));
    const SampleTitle t = TextTracks::titleOf(utf8);
    EXPECT_EQ(t.text, "Anna's wedding");
    EXPECT_FALSE(t.blank);
    // `start` counts from the beginning of the sample and lies behind the 2-byte length, so 14
    // spaces replace "Anna's wedding" while the length and the styl box stay as they were.
    TextTracks::blank(utf8.data() + t.start, t.length, t.encoding);
    EXPECT_EQ(utf8, textSample(std::string(14, ' '), box("styl", zeros(14))));
    // A title of spaces counts as blank, so a cleaned title is not taken for a new one when the
    // file is scanned again.
    EXPECT_TRUE(TextTracks::titleOf(utf8).blank);

    // UTF-16 keeps its byte order mark and gets UTF-16 spaces.
    Bytes utf16 = cat({u16(6), Bytes{0xFE, 0xFF, 0, 'H', 0, 'i'}});
    // The length of 6 covers the byte order mark and two characters. `start` lies past the mark,
    // so blanking leaves the sign of the encoding in place.
    const SampleTitle w = TextTracks::titleOf(utf16);
    EXPECT_EQ(w.text, "Hi");
    EXPECT_EQ(w.encoding, TextEncoding::utf16be);
    TextTracks::blank(utf16.data() + w.start, w.length, w.encoding);
    EXPECT_EQ(utf16, cat({u16(6), Bytes{0xFE, 0xFF, 0, ' ', 0, ' '}}));
    Bytes little = {0, 4, 0xFF, 0xFE, 'H', 0};
    const SampleTitle l = TextTracks::titleOf(little);
    TextTracks::blank(little.data() + l.start, l.length, l.encoding);
    EXPECT_EQ(little, (Bytes{0, 4, 0xFF, 0xFE, ' ', 0}));

    // A length past the sample is held to the sample; one byte has no title.
    const SampleTitle over = TextTracks::titleOf(cat({u16(50), text("abc")}));
    // The prefix claims 50 bytes but 3 follow it; a length of 50 would make blank() write past the
    // sample.
    EXPECT_EQ(over.length, 3u);
    EXPECT_TRUE(TextTracks::titleOf(Bytes{7}).blank);

    const Bytes list = chpl({{0, "Intro"}, {10000000, "Anna"}, {20000000, ""}});
    // subspan(8) drops the box header, since chplTitles takes the payload. The later call also
    // cuts the last 14 bytes: the 9 of the third entry, then the second entry's length byte and
    // "Anna". Only the first title is whole, although the count byte still says 3.
    const auto titles = TextTracks::chplTitles(ByteView(list).subspan(8));
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[1].text, "Anna");
    EXPECT_TRUE(titles[2].blank);
    // A list cut inside an entry ends there.
    EXPECT_EQ(TextTracks::chplTitles(ByteView(list).subspan(8, list.size() - 8 - 14)).size(), 1u);
}

TEST(IsoTextTracks, ChapterTitlesAreBlankedInPlaceAndTheirTimesKept)
{
    Movie m;
    const Bytes style = box("styl", cat({u16(1), zeros(10)}));
    m.tracks = {videoWithChapters(2),
                textTrack("text", tx3gEntry(), {textSample("Arrival at Anna's", style), textSample("Ceremony")})};
    m.udta = box("udta", cat({chpl({{0, "Arrival at Anna's"}, {5000000, "Ceremony"}}),
                              box("\xA9too", cat({u16(9), u16(0), text("Lavf60.16")}))}));
    const Bytes file = buildMovie(m);
    const Cleaned c = clean(file);

    const MetadataFinding *chapters = findingNamed(c.result.findings, "chapter titles x2");
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(chapters->category, MetadataCategory::comment);
    EXPECT_TRUE(chapters->sensitive);
    // Each title is counted in the track and again in the chpl: 17 + 8 bytes twice, 50 in all. The
    // label and the entries name each of them once.
    EXPECT_EQ(chapters->byteCount, 2 * (17 + 8));
    EXPECT_THAT(chapters->entries, ElementsAre(MetadataEntry{"Chapter title", "Arrival at Anna's"},
                                               MetadataEntry{"Chapter title", "Ceremony"}));
    // The rest of udta goes as before, described without the chapter list.
    const MetadataFinding *udta = findingNamed(c.result.findings, "udta");
    ASSERT_NE(udta, nullptr);
    // These 29 bytes are the udta header, the header of the other box, 4 bytes of length and
    // language, and 9 of text. The chpl does not count here because it stays in the file.
    EXPECT_EQ(udta->byteCount, 8 + 8 + 4 + 9);
    EXPECT_FALSE(holds(c.out, "Lavf60.16"));
    EXPECT_FALSE(holds(c.out, "Anna"));
    EXPECT_FALSE(holds(c.out, "Ceremony"));
    EXPECT_TRUE(c.result.caveats.empty());

    // The samples keep their length prefixes and style boxes; only the text became spaces.
    const Bytes blanked = cat({textSample(std::string(17, ' '), style), textSample(std::string(8, ' '))});
    EXPECT_GE(indexOfBytes(c.out, blanked), 0);
    // The chapter list keeps its times and sizes.
    const int64_t list = findBox(c.out, "chpl");
    ASSERT_GE(list, 0);
    // Comparing the whole box also covers the start times and the length bytes, since the blanks
    // take as many bytes as the titles did: 17 and 8.
    const Bytes expected = chpl({{0, std::string(17, ' ')}, {5000000, std::string(8, ' ')}});
    EXPECT_EQ(Bytes(c.out.begin() + list, c.out.begin() + list + int64_t(expected.size())), expected);
    // The chapter track stays, and its reference with it.
    EXPECT_TRUE(holds(c.out, "tx3g"));
    EXPECT_TRUE(holds(c.out, "chap"));

    const HandlerResult again = scanBytes(c.out);
    EXPECT_THAT(labels(again.findings, true), IsEmpty());
    EXPECT_EQ(findingNamed(again.findings, "chapter titles x2"), nullptr);
    // The scan of the original says the same as the cleaning.
    EXPECT_EQ(scanBytes(file).findings, c.result.findings);
}

TEST(IsoTextTracks, ChapterTitlesCanBeKept)
{
    Movie m;
    m.tracks = {videoWithChapters(2), textTrack("text", box("text", zeros(40)), {textSample("Home"), textSample("")})};
    m.udta = box("udta", chpl({{0, "Home"}}));
    const Bytes file = buildMovie(m);
    CleanOptions keep = CleanOptions::cleaning();
    keep.keepChapterTitles = true;
    const Cleaned c = clean(file, keep);

    // The label says x1 although "Home" is in both the track and the chpl: the two copies count
    // once and the empty sample not at all.
    const MetadataFinding *chapters = findingNamed(c.result.findings, "chapter titles x1, kept");
    ASSERT_NE(chapters, nullptr);
    EXPECT_FALSE(chapters->sensitive);
    EXPECT_GE(indexOfBytes(c.out, textSample("Home")), 0);
    EXPECT_GE(indexOfBytes(c.out, cat({Bytes{4}, text("Home")})), 0);
    // Without the option the same titles are blanked (an empty title counts for nothing).
    const Cleaned blanked = clean(file);
    ASSERT_NE(findingNamed(blanked.result.findings, "chapter titles x1"), nullptr);
    EXPECT_FALSE(holds(blanked.out, "Home"));
}

TEST(IsoTextTracks, SubtitlesWithCoordinatesGoLikeMetadataTracks)
{
    // The label follows the sample entry type, not the handler: both subt rows share a handler and
    // differ as wvtt and stpp. The text is length-prefixed, nested in boxes or part of an XML
    // document, so the search for coordinates has to work on all three forms.
    const struct {
        const char *handler;
        Bytes entry;
        Bytes sample;
        const char *label;
    } cases[] = {
        {"sbtl", tx3gEntry(), textSample("SrtCnt : 1, DiffTime : 33ms GPS(-18.9137,47.5361,1280)"), "tx3g"},
        {"text", box("text", zeros(40)), textSample("[latitude: -18.913712] [longitude: 47.536124]"), "text"},
        // WebVTT cues are boxes around the text.
        {"subt", box("wvtt", cat({zeros(6), u16(1)})),
         box("vttc", box("payl", text("N 47.53612 E 18.91371"))), "wvtt"},
        {"subt", box("stpp", cat({zeros(6), u16(1)})),
         text("<tt><body><p begin=\"00:00:01.000\">GPS 47.53612, 18.91371</p></body></tt>"), "stpp"},
    };
    for (const auto &c : cases) {
        Movie m;
        // The first sample has no position. It must vanish as well, since one sample with
        // coordinates is enough to drop the whole track.
        m.tracks = {video(), textTrack(c.handler, c.entry, {textSample("no fix"), c.sample})};
        const Bytes file = buildMovie(m);
        const Cleaned cleaned = clean(file);
        const std::string label = std::string("subtitle track with coordinates (") + c.label + ")";
        const MetadataFinding *gps = findingNamed(cleaned.result.findings, label);
        ASSERT_NE(gps, nullptr) << label;
        EXPECT_EQ(gps->category, MetadataCategory::gps);
        EXPECT_TRUE(gps->sensitive);
        // The track is gone and its samples are zeros of the same length.
        EXPECT_FALSE(holds(cleaned.out, c.label)) << label;
        EXPECT_FALSE(holds(cleaned.out, c.handler)) << label;
        EXPECT_GE(indexOfBytes(cleaned.out, zeros(c.sample.size())), 0) << label;
        EXPECT_FALSE(holds(cleaned.out, "47.53")) << label;
        EXPECT_FALSE(holds(cleaned.out, "no fix")) << label;
        EXPECT_TRUE(cleaned.result.caveats.empty());
        EXPECT_THAT(labels(scanBytes(cleaned.out).findings, true), IsEmpty()) << label;
        EXPECT_GE(indexOfBytes(cleaned.out, text("frame-one")), 0);
    }
}

TEST(IsoTextTracks, OtherSubtitlesStayWithACaveat)
{
    Movie m;
    // "1.5 km" is a number but no position, so the track has to stay; the empty sample must not
    // upset the search either.
    m.tracks = {video(), textTrack("sbtl", tx3gEntry(), {textSample("Hello, 1.5 km to go"), textSample("")})};
    const Bytes file = buildMovie(m);
    const Cleaned c = clean(file);
    EXPECT_THAT(labels(c.result.findings, false), ::testing::Contains("comment(subtitle track (tx3g), kept)"));
    EXPECT_THAT(std::vector<CleanCaveat>(c.result.caveats.begin(), c.result.caveats.end()),
                ElementsAre(CleanCaveat::subtitlesKept));
    EXPECT_TRUE(holds(c.out, "Hello, 1.5 km to go"));
    EXPECT_THAT(labels(scanBytes(c.out).findings, true), IsEmpty());
}

TEST(IsoTextTracks, CoordinatesLateInALongTrackAreFound)
{
    // A drone writes zeros until its receiver has a fix, then positions in every frame.
    std::vector<Bytes> samples(1000, textSample("GPS(0.0000,0.0000,0)"));
    // The first 700 samples hold only zero coordinates, which count as no fix. Checking just the
    // start of the track would keep it, with 300 real positions inside.
    for (size_t i = 700; i < samples.size(); ++i) samples[i] = textSample("GPS(8.5412,47.3769,410)");
    Movie m;
    m.tracks = {video(), textTrack("sbtl", tx3gEntry(), samples)};
    const Cleaned c = clean(buildMovie(m));
    EXPECT_NE(findingNamed(c.result.findings, "subtitle track with coordinates (tx3g)"), nullptr);
    EXPECT_FALSE(holds(c.out, "47.3769"));
}

TEST(IsoTextTracks, FragmentedTextTracksAreFollowedIntoTheirFragments)
{
    // An empty-moov file: the text samples live only in a fragment.
    const Bytes sample = textSample("GPS(-18.9137,47.5361,1280)");
    // The sample tables are empty: no chunk runs, a constant size of 0 with a count of 0, and no
    // chunk offsets. A search that reads only the moov finds no text here.
    const Bytes stbl = stblWith(tx3gEntry(), u32(0), cat({u32(0), u32(0)}), u32(0));
    const Bytes trex = fullBox("trex", 0, cat({u32(1), u32(1), u32(0), u32(0), u32(0)}));
    const Bytes moov = box("moov", cat({mvhd(0), trakWith(1, "sbtl", stbl), box("mvex", trex)}));
    // Base offset at the moof (tfhd flag 0x20000); the run gives its data offset and sample size.
    const auto moofWith = [&](uint32_t dataOffset) {
        return box("moof", box("traf", cat({box("tfhd", cat({Bytes{0, 2, 0, 0}, u32(1)})),
                                            box("trun", cat({Bytes{0, 0, 2, 1}, u32(1), u32(dataOffset), u32(uint32_t(sample.size()))}))})));
    };
    // The inner call only measures the moof, whose size does not depend on the offset; the 8 bytes
    // more skip the mdat header.
    const Bytes moof = moofWith(uint32_t(moofWith(0).size() + 8));
    const Bytes file = cat({kFtyp, moov, moof, box("mdat", sample)});
    const Cleaned c = clean(file);
    EXPECT_NE(findingNamed(c.result.findings, "subtitle track with coordinates (tx3g)"), nullptr);
    EXPECT_FALSE(holds(c.out, "47.5361"));
    EXPECT_FALSE(holds(c.out, "tx3g"));
    // The output is shorter by the trak alone. The fragment and its zeroed sample keep their
    // sizes, and the trex for track 1 stays.
    EXPECT_EQ(c.out.size(), file.size() - trakWith(1, "sbtl", stbl).size());
}

TEST(IsoTextTracks, TooManyChapterSamplesAreRefused)
{
    // One chunk of 65,537 three-byte samples; the track names itself as its chapters.
    const Bytes stbl = stblWith(tx3gEntry(), cat({u32(1), u32(1), u32(65537), u32(1)}), cat({u32(3), u32(65537)}),
                                cat({u32(1), u32(0)}));
    // A constant size of 3 keeps the stsz a few bytes long even for 65,537 samples, so a tiny file
    // can claim a huge chapter list. The claimed 196,611 bytes are far more than the mdat holds,
    // yet the expected refusal is about the number of chapters, not about the range.
    const Bytes moov = box("moov", cat({mvhd(0), trakWith(1, "text", stbl, box("tref", box("chap", u32(1))))}));
    const Bytes file = cat({kFtyp, moov, box("mdat", textSample("x"))});
    try {
        clean(file);
        ADD_FAILURE();
    } catch (const UnsupportedContent &e) {
        EXPECT_STREQ(e.what(), "Too many chapters to clean safely");
    }
}
