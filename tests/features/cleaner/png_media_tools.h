#pragma once

// Independent checks of cleaned copies with standard tools, shared by the image and video tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "features/cleaner/data/clean_pipeline.h"
#include "test_support.h"

namespace blanqo::test {

#define BLANQO_SKIP_WITHOUT_TOOLS(...)                                                                      \
    for (const char *tool_ : {__VA_ARGS__}) {                                                               \
        if (!::blanqo::test::haveTool(tool_)) GTEST_SKIP() << tool_ << " is not on PATH (scripts/bootstrap installs it)"; \
    }

// Every tag exiftool reads that is not part of the picture's or the stream's own structure, as
// "Group:Tag=value". An orientation is listed: the tests decide where one may stay.
inline std::vector<std::string> identifyingTags(const fs::path &file)
{
    static const std::set<std::string> kStructural = {
        // file and composite
        "FileType", "FileTypeExtension", "MIMEType", "ExifByteOrder", "ImageSize", "Megapixels",
        // PNG
        "ImageWidth", "ImageHeight", "BitDepth", "ColorType", "Compression", "Filter", "Interlace", "Gamma",
        "WhitePointX", "WhitePointY", "RedX", "RedY", "GreenX", "GreenY", "BlueX", "BlueY", "Palette",
        "BackgroundColor", "AnimationFrames", "AnimationPlays", "PixelsPerUnitX", "PixelsPerUnitY", "PixelUnits",
        "SRGBRendering", "Transparency", "SignificantBits",
        // GIF
        "GIFVersion", "HasColorMap", "ColorResolutionDepth", "BitsPerPixel", "AnimationIterations", "FrameCount",
        "Duration", "TransparentColor",
        // WebP
        "WebP_Flags", "VP8Version", "HorizontalScale", "VerticalScale", "AnimationLoopCount", "AlphaPreprocessing",
        "AlphaFiltering", "AlphaCompression", "ImageCount",
        // TIFF
        "SubfileType", "OldSubfileType", "BitsPerSample", "PhotometricInterpretation", "FillOrder", "StripOffsets",
        "SamplesPerPixel", "RowsPerStrip", "StripByteCounts", "XResolution", "YResolution", "PlanarConfiguration",
        "ResolutionUnit", "Predictor", "ExtraSamples", "SampleFormat", "TileWidth", "TileLength", "TileOffsets",
        "TileByteCounts", "ColorMap", "ThumbnailOffset", "ThumbnailLength", "YCbCrSubSampling", "YCbCrPositioning",
        "PageNumber", "PageCount", "MinSampleValue", "MaxSampleValue", "WhitePoint", "PrimaryChromaticities",
    };
    const std::string out = capture("exiftool -a -G1 -s -n " + quote(file) + " 2>/dev/null");
    std::vector<std::string> tags;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t close = line.find(']');
        const size_t colon = line.find(" : ");
        if (line.empty() || line[0] != '[' || close == std::string::npos || colon == std::string::npos) continue;
        const std::string group = line.substr(1, close - 1);
        std::string tag = line.substr(close + 1, colon - close - 1);
        tag.erase(0, tag.find_first_not_of(' '));
        tag.erase(tag.find_last_not_of(' ') + 1);
        if (group == "ExifTool" || group == "System") continue;
        if (kStructural.count(tag) && group != "XMP" && group.rfind("XMP-", 0) != 0 && group != "GPS"
            && group != "ExifIFD") {
            continue;
        }
        tags.push_back(group + ":" + tag + "=" + line.substr(colon + 3));
    }
    return tags;
}

// The number of frames ImageMagick reads.
inline int frameCount(const fs::path &file)
{
    const std::string out = capture("identify -quiet " + quote(file) + " 2>/dev/null");
    return int(std::count(out.begin(), out.end(), '\n'));
}

// ImageMagick's count of differing pixels for each frame ("0" each when identical).
inline std::vector<std::string> pixelDifferences(const fs::path &a, const fs::path &b)
{
    std::vector<std::string> out;
    const int frames = frameCount(a);
    for (int i = 0; i < frames; ++i) {
        // Appended rather than prepended: GCC 12 reads `"[" + std::string&&` as an overlapping copy.
        const std::string n = std::string("[").append(std::to_string(i)).append("]");
        std::string d = capture("compare -quiet -metric AE " + quote(a.string() + n) + " " + quote(b.string() + n)
                                + " null: 2>&1");
        out.push_back(d);
    }
    return out;
}

// ffmpeg's hash of every decoded frame, without the header lines.
inline std::string decodedFrameHashes(const fs::path &file)
{
    int status = 0;
    const std::string out = capture("ffmpeg -v error -i " + quote(file) + " -map 0 -f framemd5 - 2>/dev/null | grep -v '^#'", &status);
    return out.empty() ? "ffmpeg decoded nothing" : out;
}

// ffmpeg's hash of each stream's packets, copied without decoding.
inline std::string streamHashes(const fs::path &file)
{
    const std::string out = capture("ffmpeg -v error -i " + quote(file) + " -map 0 -c copy -f streamhash - 2>&1");
    return out.empty() ? "ffmpeg read nothing" : out;
}

// What ffprobe says is wrong with the file (empty when it reads it all without complaint).
inline std::string ffprobeErrors(const fs::path &file)
{
    int status = 0;
    std::string out = capture("ffprobe -v error -show_format -show_streams " + quote(file) + " 2>&1 >/dev/null", &status);
    if (status != 0) out += " (status " + std::to_string(status) + ")";
    return out;
}

}  // namespace blanqo::test
