#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/formats/iso/iso_bmff_handler.h"
#include "features/cleaner/data/formats/iso/video_scrub.h"
#include "iso_builder.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::iso;
using namespace blanqo::test::iso;
using ::testing::ElementsAre;

namespace {

const std::string kSettings = "x265 (build 199) - 3.5:[Linux][GCC 12.2.0][64 bit] 8bit - options: cpuid=1111039 bframes=4";

struct Cleaned {
    HandlerResult result;
    Bytes out;
};

Cleaned clean(const Bytes &file)
{
    MemorySource input(file);
    MemoryTarget target;
    Cleaned c{IsoBmffHandler(false).sanitize(input, target), target.bytes()};
    return c;
}

HandlerResult scanBytes(const Bytes &file)
{
    MemorySource input(file);
    return IsoBmffHandler(false).scan(input);
}

const MetadataFinding *seiFinding(const std::vector<MetadataFinding> &findings)
{
    for (const auto &f : findings) {
        if (f.label.starts_with("encoder user-data SEI")) return &f;
    }
    return nullptr;
}

Bytes movieWith(Bytes entry, std::vector<Bytes> samples)
{
    Movie m;
    Track t;
    t.sampleEntry = std::move(entry);
    t.samples = std::move(samples);
    m.tracks = {t};
    return buildMovie(m);
}

const Bytes kAvcSlice = {0x65, 0x88, 0x84, 0x00, 0x33};
const Bytes kHevcSlice = {0x26, 0x01, 0xAF, 0x09, 0x40};

}  // namespace

TEST(VideoScrub, DecodesOnlyUserDataSei)
{
    EXPECT_EQ(VideoScrub::userDataText(userDataSei(false, "x264 - core 164\x01\x02options"), VideoCodec::avc),
              "x264 - core 164 options");
    EXPECT_EQ(VideoScrub::userDataText(userDataSei(true, std::string(300, 'a')), VideoCodec::hevc), std::string(160, 'a'));
    // Emulation prevention bytes are taken out before the sizes are read.
    Bytes escaped = {0x06, 0x05, 0x12};
    escaped = cat({escaped, zeros(2), Bytes{0x03, 0x01}, zeros(14), text("x"), Bytes{0x80}});
    EXPECT_EQ(VideoScrub::userDataText(escaped, VideoCodec::avc), "x");

    // A message of another type (buffering period), one that overruns the unit, no messages at all.
    EXPECT_EQ(VideoScrub::userDataText(Bytes{0x06, 0x00, 0x01, 0x00, 0x80}, VideoCodec::avc), std::nullopt);
    EXPECT_EQ(VideoScrub::userDataText(Bytes{0x06, 0x05, 0x20, 0x00, 0x80}, VideoCodec::avc), std::nullopt);
    EXPECT_EQ(VideoScrub::userDataText(Bytes{0x06, 0x80}, VideoCodec::avc), std::nullopt);
    // A UUID alone gives an empty text, shown as binary data.
    EXPECT_EQ(VideoScrub::userDataText(userDataSei(false, ""), VideoCodec::avc), "");
}

TEST(VideoScrub, SeiInSamplesBecomesFillerOfTheSameLength)
{
    const struct {
        bool hevc;
        const char *entryType;
        Bytes config;
        Bytes slice;
    } cases[] = {
        {false, "avc1", avcC({{0x67, 0x64}}, {{0x68, 0xEE}}), kAvcSlice},
        {true, "hvc1", hvcC({{33, {{0x42, 0x01, 0x01}}}}), kHevcSlice},
    };
    for (const auto &c : cases) {
        const Bytes sei = userDataSei(c.hevc, kSettings);
        const Bytes first = sample({sei, c.slice});
        // A unit after the first slice is never looked at.
        const Bytes second = sample({c.slice, sei});
        const Bytes file = movieWith(visualEntry(c.entryType, c.config), {first, second});
        const Cleaned cleaned = clean(file);

        const MetadataFinding *f = seiFinding(cleaned.result.findings);
        ASSERT_NE(f, nullptr) << c.entryType;
        EXPECT_EQ(f->label, "encoder user-data SEI x1");
        EXPECT_EQ(f->category, MetadataCategory::device);
        EXPECT_THAT(f->entries, ElementsAre(MetadataEntry{"Encoder SEI", kSettings}));
        EXPECT_EQ(cleaned.out.size(), file.size());  // filler and zeroed times replace bytes in place

        const int64_t at = indexOfBytes(cleaned.out, c.slice);
        ASSERT_GT(at, 0);
        const size_t unit = size_t(at) - 4 - sei.size();
        const Bytes filler(cleaned.out.begin() + ptrdiff_t(unit), cleaned.out.begin() + ptrdiff_t(unit + sei.size()));
        EXPECT_EQ(filler[0], c.hevc ? 0x4C : 0x0C);
        if (c.hevc) {
            EXPECT_EQ(filler[1], 0x01);
        }
        EXPECT_EQ(filler.back(), 0x80);
        EXPECT_EQ(std::count(filler.begin(), filler.end(), 0xFF), ptrdiff_t(sei.size() - (c.hevc ? 3 : 2)));
        EXPECT_EQ(seiFinding(scanBytes(cleaned.out).findings), nullptr);
        // The SEI after the slice stays.
        EXPECT_EQ(VideoScrub::userDataText(sei, c.hevc ? VideoCodec::hevc : VideoCodec::avc), kSettings);
        EXPECT_NE(indexOfBytes(cleaned.out, sei), -1);
    }
}

TEST(VideoScrub, ShortNalLengthsAndDistinctTexts)
{
    // Two-byte NAL lengths from avcC, three samples with two distinct texts and one unit too long.
    const auto two = [](std::initializer_list<Bytes> units) {
        Bytes out;
        for (const Bytes &u : units) out = cat({out, u16(uint32_t(u.size())), u});
        return out;
    };
    const Bytes a = userDataSei(false, "encoder A"), b = userDataSei(false, "encoder B");
    const Bytes huge = userDataSei(false, std::string(17000, 'z'));
    const Bytes file = movieWith(visualEntry("avc3", avcC({}, {}, 1)),
                                 {two({a, kAvcSlice}), two({b, kAvcSlice}), two({a, kAvcSlice}), cat({u32(0), two({huge})})});
    const Cleaned c = clean(file);
    const MetadataFinding *f = seiFinding(c.result.findings);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->label, "encoder user-data SEI x3");
    EXPECT_THAT(f->entries, ElementsAre(MetadataEntry{"Encoder SEI", "encoder A"}, MetadataEntry{"Encoder SEI", "encoder B"}));
    EXPECT_EQ(indexOfBytes(c.out, "encoder A"), -1);
}

TEST(VideoScrub, OnlyTheFirst8192BytesOfASampleAreWalked)
{
    const Bytes sei = userDataSei(false, "encoder text");
    const auto filler = [](size_t n) {
        Bytes unit(n, 0xFF);
        unit[0] = 0x0C;
        return unit;
    };
    Bytes bigSlice(6000, 0x11);
    bigSlice[0] = 0x65;
    const struct {
        Bytes sample;
        bool found;
    } cases[] = {
        {sample({filler(3000), sei, kAvcSlice}), true},        // past a short first read
        {sample({filler(8170), sei, kAvcSlice}), false},       // the unit ends past 8192 bytes
        {sample({bigSlice, sei}), false},                      // after the first slice
        {sample({filler(100), sei, filler(9000)}), true},      // the unit after it runs past the window
    };
    for (const auto &c : cases) {
        const Cleaned cleaned = clean(movieWith(visualEntry("avc1", avcC({}, {})), {c.sample}));
        EXPECT_EQ(seiFinding(cleaned.result.findings) != nullptr, c.found) << c.sample.size();
        EXPECT_EQ(indexOfBytes(cleaned.out, "encoder text") == -1, c.found) << c.sample.size();
    }
}

TEST(VideoScrub, SeiInTheConfigurationRecordIsRemoved)
{
    const Bytes vps = {0x40, 0x01, 0x0C}, sps = {0x42, 0x01, 0x01}, pps = {0x44, 0x01, 0xC1};
    const Bytes sei = userDataSei(true, kSettings);
    const Bytes mastering = {0x4E, 0x01, 0x89, 0x02, 0x00, 0x00, 0x80};  // another SEI message type stays
    const Bytes entry = visualEntry("hev1", cat({hvcC({{32, {vps}}, {33, {sps}}, {34, {pps}}, {39, {sei, mastering}}}),
                                                 box("pasp", cat({u32(1), u32(1)}))}),
                                    "x265 encoder");
    const Bytes file = movieWith(entry, {sample({kHevcSlice})});
    const Cleaned c = clean(file);

    const MetadataFinding *f = seiFinding(c.result.findings);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->label, "encoder user-data SEI x1");
    EXPECT_THAT(f->entries, ElementsAre(MetadataEntry{"Encoder SEI", kSettings}));
    EXPECT_EQ(indexOfBytes(c.out, "x265"), -1);
    EXPECT_NE(indexOfBytes(c.out, mastering), -1);

    // Counts and sizes: the record, the entry, stsd and every parent shrink by the unit and its length.
    const size_t shrink = sei.size() + 2;
    const auto sizeOf = [](const Bytes &b, const char *type) { return u32be(b, size_t(findBox(b, type))); };
    for (const char *type : {"moov", "trak", "mdia", "minf", "stbl", "stsd"}) {
        EXPECT_EQ(sizeOf(c.out, type), sizeOf(file, type) - shrink) << type;
    }
    const int64_t hvcc = indexOfBytes(c.out, "hvcC") - 4;
    const int64_t entryAt = indexOfBytes(c.out, "hev1") - 4;
    EXPECT_EQ(u32be(c.out, size_t(entryAt)), entry.size() - shrink);
    EXPECT_EQ(c.out[size_t(hvcc) + 8 + 22], 4);  // still four arrays
    EXPECT_EQ(u16be(c.out, size_t(indexOfBytes(c.out, mastering)) - 4), 1u);  // the SEI array's count
    EXPECT_NE(indexOfBytes(c.out, "pasp"), -1);
    // The compressor name is zeroed and reported as information.
    EXPECT_EQ(indexOfBytes(c.out, "x265 encoder"), -1);

    // The verification looks at the record too: the input's own scan reports what was there.
    EXPECT_NE(seiFinding(scanBytes(file).findings), nullptr);
    EXPECT_EQ(seiFinding(scanBytes(c.out).findings), nullptr);
    // The decoder still finds every parameter set and the NAL length size.
    EXPECT_NE(indexOfBytes(c.out, cat({u16(3), vps})), -1);
    EXPECT_NE(indexOfBytes(c.out, cat({u16(3), pps})), -1);

    // An H.264 record with the SEI among its parameter sets; an array left empty goes away.
    const Bytes avcSei = userDataSei(false, "x264 - core 164");
    const Bytes avc = movieWith(visualEntry("avc1", avcC({{0x67, 0x64}, avcSei}, {{0x68, 0xEE}})), {sample({kAvcSlice})});
    const Cleaned ca = clean(avc);
    EXPECT_EQ(indexOfBytes(ca.out, "x264"), -1);
    const int64_t avcc = indexOfBytes(ca.out, "avcC");
    EXPECT_EQ(ca.out[size_t(avcc) + 4 + 5], 0xE1);  // one SPS left
    EXPECT_EQ(seiFinding(ca.result.findings)->label, "encoder user-data SEI x1");
    const Bytes onlySei = movieWith(visualEntry("hvc1", hvcC({{33, {sps}}, {39, {sei}}})), {sample({kHevcSlice})});
    const Cleaned co = clean(onlySei);
    EXPECT_EQ(co.out[size_t(indexOfBytes(co.out, "hvcC")) + 4 + 22], 1);
}

TEST(VideoScrub, OtherCodecsRaiseTheCaveat)
{
    Bytes av1 = visualEntry("av01", box("av1C", Bytes{0x81, 0, 0, 0}));
    const Cleaned c = clean(movieWith(av1, {text("obu-data")}));
    EXPECT_TRUE(c.result.caveats.contains(CleanCaveat::unsupportedCodecStream));
    EXPECT_TRUE(scanBytes(c.out).caveats.contains(CleanCaveat::unsupportedCodecStream));

    // An unreadable sample table of a video track is a caveat, not a failure.
    Movie m;
    Track t;
    t.sampleEntry = visualEntry("avc1", avcC({}, {}));
    t.samples = {sample({kAvcSlice})};
    m.tracks = {t};
    Bytes file = buildMovie(m);
    const int64_t stsz = findBox(file, "stsz");
    file[size_t(stsz) + 6] = 'z';
    file[size_t(stsz) + 7] = '2';  // "stz2"
    const Cleaned compact = clean(file);
    EXPECT_TRUE(compact.result.caveats.contains(CleanCaveat::unsupportedCodecStream));
}
