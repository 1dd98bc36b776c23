#pragma once

// Small hand-built files for the chunk-structured handlers, and the checks their tests share.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/format_handler.h"

namespace blanqo::test {

inline Bytes concatBytes(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A PNG chunk with a correct CRC.
inline Bytes pngChunk(std::string_view type, const Bytes &data)
{
    Bytes out = be32(uint32_t(data.size()));
    const size_t crcFrom = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const Bytes crc = be32(crc32(ByteView(out).subspan(crcFrom)));
    out.insert(out.end(), crc.begin(), crc.end());
    return out;
}

inline const Bytes kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Signature, a 1x1 IHDR, the given chunks, a token IDAT (unless given) and IEND.
inline Bytes pngFile(std::initializer_list<Bytes> middle, bool withIdat = true)
{
    Bytes out = concatBytes({kPngSignature, pngChunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0})});
    for (const Bytes &c : middle) out.insert(out.end(), c.begin(), c.end());
    if (withIdat) {
        const Bytes idat = pngChunk("IDAT", {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01});
        out.insert(out.end(), idat.begin(), idat.end());
    }
    const Bytes iend = pngChunk("IEND", {});
    out.insert(out.end(), iend.begin(), iend.end());
    return out;
}

struct Cleaned {
    HandlerResult result;
    Bytes out;
};

// Cleans with the handler and checks that analysing alone reports exactly the same findings.
inline Cleaned cleanWith(const ByteFormatHandler &handler, const Bytes &file, CleanOptions options = CleanOptions::cleaning())
{
    Cleaned c;
    ByteSink sink;
    c.result = handler.process(file, options, &sink);
    c.out = sink.toBytes();
    EXPECT_EQ(handler.process(file, options, nullptr).findings, c.result.findings);
    return c;
}

// "category(label) byteCount [info]" plus the entries, one string per finding.
inline std::vector<std::string> describeFindings(const std::vector<MetadataFinding> &findings)
{
    std::vector<std::string> out;
    for (const auto &f : findings) {
        std::string s = f.toString() + " " + std::to_string(f.byteCount) + (f.sensitive ? "" : " info");
        for (const auto &e : f.entries) s += " [" + e.toString() + "]";
        out.push_back(s);
    }
    return out;
}

inline std::string errorOf(const ByteFormatHandler &handler, const Bytes &file)
{
    try {
        handler.process(file, CleanOptions::cleaning(), nullptr);
        ByteSink sink;
        handler.process(file, CleanOptions::cleaning(), &sink);
    } catch (const UnsupportedContent &e) {
        return std::string("unsupported: ") + e.what();
    } catch (const FormatError &e) {
        return e.what();
    }
    return "no error";
}

}  // namespace blanqo::test
