// AVI files made by ffmpeg with INFO metadata, and with a camera's date and vendor data put into
// the room ffmpeg reserves in the header list; cleaned, then read back by ffprobe and exiftool and
// their streams compared with ffmpeg's stream hashes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "png_media_tools.h"
#include "riff_builder.h"

using namespace blanqo;
using namespace blanqo::test;
using namespace std::string_view_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

TEST(AviCleaningWithTools, InfoMetadataIsGoneStreamsStay)
{
    BLANQO_SKIP_WITHOUT_TOOLS("ffmpeg", "ffprobe", "exiftool");
    TempDir dir;
    fs::create_directories(dir / "out");
    const fs::path avi = dir / "clip.avi";
    ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=sample_rate=8000 -t 0.5 "
                    "-c:v mpeg4 -c:a pcm_s16le -metadata title='Secret title' -metadata artist='Alice Rabe' "
                    "-metadata comment='shot at home' -metadata copyright=Alice " + quote(avi)),
              0);
    // Without this check the later search for missing text would also pass if ffmpeg had never
    // written the metadata.
    ASSERT_THAT(capture("exiftool -a -G1 -s " + quote(avi)), HasSubstr("Secret title"));

    const CleanReport r = CleanPipeline().run(avi, dir / "out");
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    ASSERT_EQ(r.findings.size(), 1u);
    EXPECT_EQ(r.findings[0].label, "LIST INFO");
    ASSERT_TRUE(r.outputPath);
    const fs::path copy = *r.outputPath;
    // The INFO list lies outside the header list, so it is cut out and not blanked; the file
    // shrinks by exactly the bytes reported, chunk header included.
    EXPECT_EQ(fs::file_size(copy), fs::file_size(avi) - uint64_t(r.findings[0].byteCount));
    EXPECT_EQ(ffprobeErrors(copy), "");
    EXPECT_EQ(streamHashes(copy), streamHashes(avi));
    EXPECT_EQ(decodedFrameHashes(copy), decodedFrameHashes(avi));
    const std::string exif = capture("exiftool -a -G1 -s " + quote(copy));
    // Lavf and Software were not asked for: ffmpeg names itself in the same list, and that has to
    // go as well.
    for (const char *gone : {"Secret title", "Alice", "shot at home", "Lavf", "Software"}) {
        EXPECT_THAT(exif, Not(HasSubstr(gone))) << gone;
    }

    int status = 0;
    const std::string out = capture(std::string(BLANQO_CLI) + " clean " + quote(avi) + " --out " + quote(dir / "cli") + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("verifiedClean (avi)"));
}

namespace {

// Overwrites the chunk at `pos` with the given chunks followed by JUNK over the rest of its room,
// as a camera writes them: nothing after it moves.
void fillChunk(Bytes &file, size_t pos, const std::vector<std::pair<std::string, Bytes>> &chunks)
{
    // The size field leaves out the eight bytes of id and size, so a JUNK chunk of size 100 offers
    // 108.
    const size_t room = 8 + u32le(file, pos + 4);
    Bytes out;
    for (const auto &[id, data] : chunks) {
        out = concatBytes({out, ascii4(id), le32(uint32_t(data.size())), data});
        // RIFF chunks start at even offsets, and the size field does not count the pad byte: five
        // bytes of data take 8 + 5 + 1 = 14.
        if (data.size() % 2) out.push_back(0);
    }
    // The closing JUNK needs its own eight-byte header. Without that room the unsigned subtraction
    // below would wrap to a huge size. A failure leaves only this helper, with the file unchanged.
    ASSERT_LE(out.size() + 8, room);
    // In a room of 108, a 34-byte chunk leaves JUNK with 66 bytes of data: 34 + 8 + 66 = 108.
    out = concatBytes({out, ascii4("JUNK"), le32(uint32_t(room - out.size() - 8)), Bytes(room - out.size() - 8, 0)});
    std::copy(out.begin(), out.end(), file.begin() + ptrdiff_t(pos));
}

// The positions of the JUNK chunks that ffmpeg reserves in the header list, by the list they are in.
std::vector<std::pair<std::string, size_t>> headerJunk(const Bytes &file)
{
    std::vector<std::pair<std::string, size_t>> out;
    // A lambda cannot name itself while its auto type is being deduced, so it gets itself as the
    // last argument.
    const auto walk = [&](size_t from, size_t to, const std::string &in, auto &&self) -> void {
        for (size_t pos = from; pos + 8 <= to;) {
            const std::string id = fourcc(file, pos);
            const uint32_t size = u32le(file, pos + 4);
            const bool list = id == "LIST" && fourcc(file, pos + 8) != "movi";
            // The children start after id, size and list type, 12 bytes in; the end is counted
            // from pos + 8 because the size includes the type.
            if (list) self(pos + 12, pos + 8 + size, fourcc(file, pos + 8), self);
            if (id == "JUNK") out.emplace_back(in, pos);
            pos += 8 + size + (size & 1);
        }
    };
    walk(12, file.size(), "RIFF", walk);
    return out;
}

}  // namespace

// A camera's AVI: the capture date in the header list and the maker, model and serial number in
// the video stream's vendor data.
TEST(AviCleaningWithTools, CameraDateAndSerialInTheHeaderBecomeJunk)
{
    BLANQO_SKIP_WITHOUT_TOOLS("ffmpeg", "ffprobe", "exiftool");
    TempDir dir;
    fs::create_directories(dir / "out");
    const fs::path made = dir / "made.avi";
    ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=sample_rate=8000 -t 0.5 "
                    "-c:v mpeg4 -c:a pcm_s16le -f avi " + quote(made)),
              0);
    Bytes file = slurp(made);
    const auto junk = headerJunk(file);
    const auto inList = [&](const std::string &list) {
        const auto it = std::find_if(junk.begin(), junk.end(), [&](const auto &j) { return j.first == list; });
        // Zero can mean not found because the file itself starts there with RIFF. With several
        // strl lists the first match wins, here the video stream's.
        return it == junk.end() ? size_t(0) : it->second;
    };
    ASSERT_NE(inList("strl"), 0u);
    ASSERT_NE(inList("hdrl"), 0u);
    // Vendor data as Fujifilm cameras write it: "AVIF", then a little-endian IFD with ASCII values.
    const auto ifd = [](const std::vector<std::pair<uint16_t, std::string>> &tags) {
        Bytes head = {uint8_t(tags.size()), 0}, values;
        // Value offsets count from the start of the directory: 2 bytes for the count, 12 for each
        // tag and 4 for the next-directory link. Three tags give a base of 42; FUJIFILM with its
        // NUL takes 9 bytes, padded to 10, so the next value starts at 52.
        const size_t base = 2 + 12 * tags.size() + 4;
        for (const auto &[tag, value] : tags) {
            const Bytes v = concatBytes({text(value), Bytes(1, 0)});
            head = concatBytes({head, Bytes{uint8_t(tag), uint8_t(tag >> 8), 2, 0}, le32(uint32_t(v.size())),
                                le32(uint32_t(base + values.size()))});
            values = concatBytes({values, v});
            if (values.size() % 2) values.push_back(0);
        }
        return concatBytes({head, le32(0), values});
    };
    // fillChunk moves nothing, so the positions found earlier still hold for the second call.
    fillChunk(file, inList("strl"),
              {{"strd", concatBytes({text("AVIF"), Bytes(4, 0),
                                     ifd({{0x10F, "FUJIFILM"}, {0x110, "FinePix F30"}, {0xA431, "SN ABC12345"}})})}});
    fillChunk(file, inList("hdrl"), {{"IDIT", text("Mon Jan 02 03:04:05 2023\n\0"sv)}});
    const fs::path avi = dir / "camera.avi";
    writeFileBytes(avi, file);
    const std::string before = capture("exiftool -a -G1 -s " + quote(avi));
    ASSERT_THAT(before, HasSubstr("FUJIFILM"));
    ASSERT_THAT(before, HasSubstr("SN ABC12345"));
    ASSERT_THAT(before, HasSubstr("DateTimeOriginal"));

    const CleanReport r = CleanPipeline().run(avi, dir / "out");
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    std::vector<std::string> labels;
    for (const auto &f : r.removed()) labels.push_back(std::string(metadataCategoryName(f.category)) + ":" + f.label);
    // The last entry comes from the encoder name that ffmpeg adds by itself; no -metadata option
    // was given for this file.
    EXPECT_THAT(labels, ElementsAre("device:strd", "dateTime:IDIT", "container:LIST INFO"));
    const fs::path copy = *r.outputPath;
    const auto info = std::find_if(r.findings.begin(), r.findings.end(), [](const auto &f) { return f.label == "LIST INFO"; });
    ASSERT_NE(info, r.findings.end());
    // strd and IDIT turn into JUNK of the same size, so only the INFO list makes the copy shorter.
    EXPECT_EQ(fs::file_size(copy), fs::file_size(avi) - uint64_t(info->byteCount));
    EXPECT_EQ(ffprobeErrors(copy), "");
    EXPECT_EQ(streamHashes(copy), streamHashes(avi));
    EXPECT_EQ(decodedFrameHashes(copy), decodedFrameHashes(avi));
    const std::string exif = capture("exiftool -a -G1 -s " + quote(copy));
    for (const char *gone : {"FUJIFILM", "FinePix", "SN ABC12345", "DateTimeOriginal", "2023"}) {
        EXPECT_THAT(exif, Not(HasSubstr(gone))) << gone;
        // exiftool prints only what it decodes, so the raw bytes are searched too: text left
        // behind inside JUNK would show up here.
        EXPECT_EQ(indexOfBytes(slurp(copy), std::string_view(gone)), -1) << gone;
    }
}
