/*
 * Rotates or mirrors a JPEG by rearranging its quantised DCT coefficients, so no pixel is decoded
 * or requantised. Rotator checks the segments, decodes the single scan into one coefficient buffer
 * per component, then walks the output blocks in their new order and encodes them with freshly
 * built Huffman tables. The steps share state through its fields and must run in the order run()
 * gives. Anything that cannot be turned exactly raises Decline, which the entry point turns into
 * an empty result.
 */
#include "features/cleaner/data/formats/jpeg_rotation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/jpeg_huffman.h"
#include "features/cleaner/data/cleaner_limits.h"

namespace blanqo {

namespace {

using namespace jpeg;

// Zero-initialised coefficient storage that can grow without copying: calloc and realloc hand
// out fresh zero pages for large blocks, where a vector would write every byte first.
class CoefficientBuffer {
public:
    int16_t *data() const { return data_.get(); }

    // Grows only, and keeps the new part zeroed, because decodeBlock stores just the coded
    // coefficients and leaves the rest as they are. Pointers taken from data() before a call may
    // dangle after it.
    void growTo(size_t count)
    {
        if (count <= size_) return;
        void *p = size_ == 0 ? std::calloc(count, sizeof(int16_t)) : std::realloc(data_.get(), count * sizeof(int16_t));
        if (!p) throw std::bad_alloc();
        // realloc has already freed or moved the old block, so the pointer is released rather than
        // freed. This waits until after the null check, because on failure the old block is still
        // owned here.
        data_.release();
        data_.reset(static_cast<int16_t *>(p));
        if (size_ > 0) std::memset(data_.get() + size_, 0, (count - size_) * sizeof(int16_t));
        size_ = count;
    }

private:
    struct Free {
        void operator()(int16_t *p) const { std::free(p); }
    };
    std::unique_ptr<int16_t, Free> data_;
    size_t size_ = 0;
};

// h and v are the sampling factors, which is also the number of blocks the component has across
// and down in one MCU. blocksWide and blocksHigh count whole MCUs, so they include the padding
// blocks at the right and bottom edges.
struct Component {
    int id = 0;
    int h = 1;
    int v = 1;
    int quantTable = 0;
    int dcTable = 0;
    int acTable = 0;
    size_t blocksWide = 0;
    size_t blocksHigh = 0;
    CoefficientBuffer coefficients;
};


// The transpose applies first; the flips then act on the axes of the output image.
struct Transform {
    bool transpose;
    bool flipX;
    bool flipY;
};

// For each output coefficient in zig-zag order: the input coefficient (natural order) and its sign.
struct CoefficientMap {
    std::array<uint8_t, 64> source{};
    std::array<int8_t, 64> sign{};

    // Mirroring an axis negates the odd frequencies along it, and transposing swaps row and
    // column. For a transpose with flipX, k = 1 is row 0, column 1, so it reads natural position 8
    // with its sign reversed.
    explicit CoefficientMap(const Transform &t)
    {
        for (int k = 0; k < 64; ++k) {
            const int p = kZigzag[k];
            const int row = p / 8, col = p % 8;
            source[k] = uint8_t(t.transpose ? col * 8 + row : p);
            int s = 1;
            if (t.flipX && (col & 1)) s = -s;
            if (t.flipY && (row & 1)) s = -s;
            sign[k] = int8_t(s);
        }
    }
};

class Rotator {
public:
    // Expects an orientation from 2 to 8. Values from 5 up transpose; 6 adds flipX, which makes a
    // clockwise quarter turn, 8 adds flipY, and 7 adds both. The bytes and segments are viewed,
    // not copied, and must outlive the object.
    Rotator(ByteView bytes, std::span<const JpegSegment> segments, int orientation)
        : bytes_(bytes), segments_(segments),
          t_{orientation >= 5, orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7,
             orientation == 3 || orientation == 4 || orientation == 7 || orientation == 8}
    {
    }

    // Each step reads fields set by the earlier ones. A second call on the same object would
    // decline, since sof_ is already set.
    Bytes run()
    {
        collect();
        parseFrame();
        parseScan();
        checkGeometry();
        decode();
        return encode();
    }

private:
    // Skips the two marker bytes and the two length bytes. parseScan does not use it, because the
    // SOS segment's end also takes in the entropy-coded data.
    ByteRange payload(const JpegSegment &s) const
    {
        const ByteRange all(bytes_, "oob");
        return all.sub(s.start + 4, s.end - s.start - 4);
    }

    // Accepts one Huffman-coded sequential frame (C0 or C1) followed by one scan. Progressive,
    // lossless, differential and arithmetic frames decline, as does DNL, which would change the
    // height later. Tables arriving after the scan header decline too, since the decoder uses a
    // single set for the whole scan.
    void collect()
    {
        for (const JpegSegment &s : segments_) {
            const int m = s.marker;
            if (m == 0xC2 || m == 0xC3 || (m >= 0xC5 && m <= 0xCF) || m == 0xDC) decline();
            if (m == 0xC0 || m == 0xC1) {
                if (sof_ || sos_) decline();
                sof_ = &s;
            } else if (m == 0xDA) {
                if (sos_) decline();
                sos_ = &s;
            } else if (m == 0xC4) {
                if (sos_) decline();
                parseDht(payload(s), dcSpecs_, acSpecs_);
            } else if (m == 0xDB) {
                if (sos_) decline();
                dqts_.push_back(&s);
            } else if (m == 0xDD && !sos_) {
                // With several DRI segments before the scan, the last one wins.
                restartInterval_ = payload(s).u16be(0);
            }
        }
        if (!sof_ || !sos_) decline();
    }

    void parseFrame()
    {
        const ByteRange p = payload(*sof_);
        if (p.u8(0) != 8) decline();
        height_ = p.u16be(1);
        width_ = p.u16be(3);
        const int n = p.u8(5);
        if (height_ == 0 || width_ == 0 || n < 1 || n > 4) decline();
        // The segment length counts itself but not the marker, so it must be 3n + 8: 17 for three
        // components.
        if (sof_->end - sof_->start - 2 != size_t(3 * n + 8)) decline();
        components_.resize(n);
        for (int i = 0; i < n; ++i) {
            Component &c = components_[i];
            c.id = p.u8(6 + 3 * i);
            const int hv = p.u8(7 + 3 * i);
            c.h = hv >> 4;
            c.v = hv & 15;
            c.quantTable = p.u8(8 + 3 * i);
            if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) decline();
            // parseScan finds components by id, so a duplicate would make the match ambiguous.
            for (int j = 0; j < i; ++j) {
                if (components_[j].id == c.id) decline();
            }
            // A scan with one component is not interleaved, so its MCU is a single block whatever
            // the factors say. Keeping 2x2 here would invent padding blocks that the scan does not
            // contain.
            if (n == 1) c.h = c.v = 1;
        }
    }

    // Requires one scan that covers each component exactly once, with Huffman tables already
    // defined. scanOrder_ records the order of the scan header, which may differ from the frame's
    // and must be kept for both decoding and encoding.
    void parseScan()
    {
        const ByteRange all(bytes_, "oob");
        const size_t length = all.u16be(sos_->start + 2);
        // Uses the header's own length, since the segment runs on past it into the scan data.
        const ByteRange p = all.sub(sos_->start + 4, length - 2);
        scanDataStart_ = sos_->start + 2 + length;
        if (scanDataStart_ > sos_->end) decline();
        const int n = p.u8(0);
        if (n != int(components_.size()) || length != size_t(2 * n + 6)) decline();
        std::vector<bool> used(components_.size(), false);
        for (int i = 0; i < n; ++i) {
            const int selector = p.u8(1 + 2 * i);
            const int tables = p.u8(2 + 2 * i);
            int index = -1;
            for (size_t j = 0; j < components_.size(); ++j) {
                if (components_[j].id == selector) index = int(j);
            }
            if (index < 0 || used[index]) decline();
            used[index] = true;
            Component &c = components_[index];
            c.dcTable = tables >> 4;
            c.acTable = tables & 15;
            if (c.dcTable > 3 || c.acTable > 3) decline();
            if (!dcSpecs_[c.dcTable].present || !acSpecs_[c.acTable].present) decline();
            scanOrder_.push_back(index);
        }
        // Demands the full coefficient range 0 to 63 and no successive approximation, so one pass
        // yields complete blocks.
        if (p.u8(1 + 2 * n) != 0 || p.u8(2 + 2 * n) != 63 || p.u8(3 + 2 * n) != 0) decline();
    }

    // Sizes the block grids and declines images too large to hold or impossible to flip exactly.
    void checkGeometry()
    {
        for (const Component &c : components_) {
            hMax_ = std::max(hMax_, c.h);
            vMax_ = std::max(vMax_, c.v);
        }
        // Rounds up to whole MCUs: a width of 1000 with hMax_ = 2 gives 1015 / 16 = 63.
        mcusX_ = (width_ + 8 * hMax_ - 1) / (8 * hMax_);
        mcusY_ = (height_ + 8 * vMax_ - 1) / (8 * vMax_);
        uint64_t total = 0;
        for (Component &c : components_) {
            c.blocksWide = mcusX_ * c.h;
            c.blocksHigh = mcusY_ * c.v;
            total += uint64_t(c.blocksWide) * c.blocksHigh;
        }
        if (total > CleanerLimits::maxRotationBlocks) decline();
        totalBlocks_ = total;
        const size_t outWidth = t_.transpose ? height_ : width_;
        const size_t outHeight = t_.transpose ? width_ : height_;
        const size_t outMcuWidth = 8 * size_t(t_.transpose ? vMax_ : hMax_);
        const size_t outMcuHeight = 8 * size_t(t_.transpose ? hMax_ : vMax_);
        // A partial MCU can sit only at the right or bottom edge, where a decoder crops its
        // padding. A flip would bring that padding to the left or top and show it. For orientation
        // 6, a 1000x750 image with 2x2 sampling has output width 750, and 750 % 16 = 14, so it
        // declines. A plain transpose is exempt because it swaps the right and bottom edges.
        if (t_.flipX && outWidth % outMcuWidth != 0) decline();
        if (t_.flipY && outHeight % outMcuHeight != 0) decline();
    }

    // Fills each component's buffer in input block order, undoing the DC prediction on the way, so
    // encodePass can read blocks in any order.
    void decode()
    {
        std::array<std::vector<uint16_t>, 4> dcLut, acLut;
        for (int i : scanOrder_) {
            const Component &c = components_[i];
            // Components may share a table slot, so each lookup is built once, on first use.
            if (dcLut[c.dcTable].empty()) dcLut[c.dcTable] = buildDecoder(dcSpecs_[c.dcTable]);
            if (acLut[c.acTable].empty()) acLut[c.acTable] = buildDecoder(acSpecs_[c.acTable]);
        }
        BitReader in(bytes_.data(), scanDataStart_, sos_->end);
        std::vector<int> pred(components_.size(), 0);
        const size_t mcuCount = mcusX_ * mcusY_;
        size_t mcu = 0;
        // Every block takes at least two bits, so scan data that cannot hold the image is decoded into
        // storage grown row by row: a short, hostile file never forces the whole allocation.
        const uint64_t scanBits = uint64_t(sos_->end - scanDataStart_) * 8;
        // When the scan is long enough, one allocation up front turns the growTo calls in the loop
        // below into no-ops.
        if (totalBlocks_ * 2 <= scanBits) {
            for (Component &c : components_) c.coefficients.growTo(c.blocksHigh * c.blocksWide * 64);
        }
        for (size_t my = 0; my < mcusY_; ++my) {
            // Must come before the row pointers are taken below, as growing may move the buffer.
            for (Component &c : components_) c.coefficients.growTo((my + 1) * c.v * c.blocksWide * 64);
            for (size_t mx = 0; mx < mcusX_; ++mx, ++mcu) {
                // The interval counts MCUs, and no marker is expected before the first. DC
                // prediction starts again from zero after each marker, so the predictors are
                // cleared along with the reader.
                if (restartInterval_ > 0 && mcu > 0 && mcu % restartInterval_ == 0) {
                    in.restart();
                    std::fill(pred.begin(), pred.end(), 0);
                }
                for (int i : scanOrder_) {
                    Component &c = components_[i];
                    const uint16_t *dc = dcLut[c.dcTable].data();
                    const uint16_t *ac = acLut[c.acTable].data();
                    for (int by = 0; by < c.v; ++by) {
                        // Rows of blocks are stored one after another, 64 coefficients each. With
                        // my = 1, v = 2, by = 1, blocksWide = 10, mx = 2 and h = 2, the block
                        // index is 3 * 10 + 4 = 34.
                        int16_t *row = c.coefficients.data() + ((my * c.v + by) * c.blocksWide + mx * c.h) * 64;
                        for (int bx = 0; bx < c.h; ++bx) decodeBlock(in, dc, ac, pred[i], row + bx * 64);
                    }
                }
                // No restart marker can follow, so a consumed zero bit already means the data was too short.
                const bool lastInterval = restartInterval_ == 0 || (mcuCount - 1) / restartInterval_ == mcu / restartInterval_;
                // Checking after each MCU stops a truncated scan early instead of decoding made-up
                // zeros to the end of the image. With 100 MCUs and an interval of 30, this covers
                // MCUs 90 to 99.
                if (lastInterval && in.ranDry()) decline();
            }
        }
        if (in.ranDry()) decline();
    }

    // Coefficients that swap places must keep their own quantiser step, so a transpose reorders
    // each table in the segment. Flips change only signs and leave the segment as it was. The
    // precision and id bytes come from the initial copy.
    Bytes transposedDqt(const JpegSegment &s) const
    {
        Bytes out(bytes_.begin() + s.start, bytes_.begin() + s.end);
        if (!t_.transpose) return out;
        const ByteRange p = payload(s);
        size_t pos = 0;
        while (pos < p.size()) {
            const int precision = p.u8(pos) >> 4;
            // Entries take one byte at precision 0 and two otherwise; two-byte entries move whole,
            // so their byte order is kept.
            const size_t width = precision == 0 ? 1 : 2;
            if (!p.has(pos + 1, 64 * width)) decline();
            const uint8_t *in = p.data() + pos + 1;
            uint8_t *dst = out.data() + 4 + pos + 1;
            for (int k = 0; k < 64; ++k) {
                const int natural = kZigzag[k];
                // For k = 1, natural position 1 transposes to 8, which is zig-zag index 2, so
                // output entry 1 takes input entry 2.
                const int transposed = (natural % 8) * 8 + natural / 8;
                std::memcpy(dst + k * width, in + kInverseZigzag[transposed] * width, width);
            }
            pos += 1 + 64 * width;
        }
        return out;
    }

    // Visits the output blocks in scan order, once to count symbols and once to write them. Both
    // passes run the same code, so each symbol written was counted and has a code. The counting
    // pass takes null encoders and a null writer, which it does not touch.
    template <bool Write>
    void encodePass(std::array<std::array<int64_t, 257>, 4> &dcCounts, std::array<std::array<int64_t, 257>, 4> &acCounts,
                    const std::array<const HuffEncoder *, 4> &dcEnc, const std::array<const HuffEncoder *, 4> &acEnc,
                    BitWriter *writer) const
    {
        const CoefficientMap map(t_);
        const int outHMax = t_.transpose ? vMax_ : hMax_;
        const int outVMax = t_.transpose ? hMax_ : vMax_;
        const size_t outWidth = t_.transpose ? height_ : width_;
        const size_t outHeight = t_.transpose ? width_ : height_;
        const size_t outMcusX = (outWidth + 8 * outHMax - 1) / (8 * outHMax);
        const size_t outMcusY = (outHeight + 8 * outVMax - 1) / (8 * outVMax);
        // Predictors run through the whole scan without a reset, because the output has no restart
        // markers. A DRI segment carried over from the input would contradict it.
        std::vector<int> lastDc(components_.size(), 0);
        for (size_t my = 0; my < outMcusY; ++my) {
            for (size_t mx = 0; mx < outMcusX; ++mx) {
                for (int i : scanOrder_) {
                    const Component &c = components_[i];
                    // A transpose swaps the sampling factors and the block grid along with the
                    // image sides.
                    const int h = t_.transpose ? c.v : c.h;
                    const int v = t_.transpose ? c.h : c.v;
                    const size_t outWide = t_.transpose ? c.blocksHigh : c.blocksWide;
                    const size_t outHigh = t_.transpose ? c.blocksWide : c.blocksHigh;
                    for (int by = 0; by < v; ++by) {
                        for (int bx = 0; bx < h; ++bx) {
                            const size_t ox = mx * h + bx, oy = my * v + by;
                            if (ox >= outWide || oy >= outHigh) decline();
                            // Maps the output block back to its source, undoing the flips first
                            // and then the transpose. For orientation 6 with four block rows,
                            // output block (0, 0) gives tx = 3, ty = 0 and so reads input column
                            // 0, row 3: the bottom left moves to the top left.
                            const size_t tx = t_.flipX ? outWide - 1 - ox : ox;
                            const size_t ty = t_.flipY ? outHigh - 1 - oy : oy;
                            const size_t inX = t_.transpose ? ty : tx;
                            const size_t inY = t_.transpose ? tx : ty;
                            const int16_t *block = c.coefficients.data() + (inY * c.blocksWide + inX) * 64;
                            encodeBlock<Write>(block, map, lastDc[i], dcCounts[c.dcTable], acCounts[c.acTable],
                                               dcEnc[c.dcTable], acEnc[c.acTable], writer);
                        }
                    }
                }
            }
        }
    }

    // DC differences are computed afresh, since each block now follows a different neighbour.
    template <bool Write>
    static void encodeBlock(const int16_t *block, const CoefficientMap &map, int &lastDc, std::array<int64_t, 257> &dcCounts,
                            std::array<int64_t, 257> &acCounts, const HuffEncoder *dc, const HuffEncoder *ac,
                            BitWriter *w)
    {
        if constexpr (Write) w->reserveBlock();
        const int value = block[map.source[0]] * map.sign[0];
        const int diff = value - lastDc;
        lastDc = value;
        const int category = bitLength(diff);
        // Baseline coding stops at 11 bits for DC differences and 10 for AC values; larger ones
        // decline rather than being clipped.
        if (category > 11) decline();
        if constexpr (Write) {
            w->put(dc->code[category], dc->size[category]);
            // Negative values are sent as value - 1 cut to the category's bits. -3 has category 2
            // and -4 ends in 00; receiveExtend reads 0 and returns 0 - 4 + 1 = -3.
            if (category) w->put(uint32_t(diff < 0 ? diff - 1 : diff), category);
        } else {
            ++dcCounts[category];
        }
        int run = 0;
        for (int k = 1; k < 64; ++k) {
            const int coef = block[map.source[k]] * map.sign[k];
            if (coef == 0) {
                ++run;
                continue;
            }
            // A symbol holds a run of at most 15, so longer ones first emit 0xF0 for each 16
            // zeros. A run of 20 before a 3-bit value gives 0xF0, then 0x43. Waiting for a nonzero
            // coefficient keeps trailing zeros out of this.
            while (run > 15) {
                if constexpr (Write) {
                    w->put(ac->code[0xF0], ac->size[0xF0]);
                } else {
                    ++acCounts[0xF0];
                }
                run -= 16;
            }
            const int size = bitLength(coef);
            if (size > 10) decline();
            const int symbol = run << 4 | size;
            if constexpr (Write) {
                w->put(ac->code[symbol], ac->size[symbol]);
                w->put(uint32_t(coef < 0 ? coef - 1 : coef), size);
            } else {
                ++acCounts[symbol];
            }
            run = 0;
        }
        // One end-of-block symbol stands for all trailing zeros. A block whose last coefficient is
        // nonzero gets none, as the decoder stops by itself at 64.
        if (run > 0) {
            if constexpr (Write) {
                w->put(ac->code[0x00], ac->size[0x00]);
            } else {
                ++acCounts[0x00];
            }
        }
    }

    static void appendTable(Bytes &out, int classId, const HuffSpec &spec)
    {
        // Two length bytes, one class and slot byte, 16 counts and the symbols. bits[0] is unused,
        // so the counts are written from index 1.
        const size_t length = 19 + spec.symbols.size();
        out.insert(out.end(), {0xFF, 0xC4, uint8_t(length >> 8), uint8_t(length), uint8_t(classId)});
        out.insert(out.end(), spec.bits.begin() + 1, spec.bits.end());
        out.insert(out.end(), spec.symbols.begin(), spec.symbols.end());
    }

    // Returns the DQT, SOF, DHT and SOS segments and the scan data. SOI, EOI and other segments
    // are left for the caller to supply.
    Bytes encode() const
    {
        std::array<std::array<int64_t, 257>, 4> dcCounts{}, acCounts{};
        const std::array<const HuffEncoder *, 4> none{};
        encodePass<false>(dcCounts, acCounts, none, none, nullptr);

        std::array<HuffSpec, 4> dcTables, acTables;
        std::vector<HuffEncoder> encoders;
        // dcEnc and acEnc point into this vector, so it must not reallocate; four DC and four AC
        // slots need at most eight entries.
        encoders.reserve(8);
        std::array<const HuffEncoder *, 4> dcEnc{}, acEnc{};
        const auto inUse = [](const std::array<int64_t, 257> &counts) {
            return std::any_of(counts.begin(), counts.end(), [](int64_t n) { return n != 0; });
        };
        for (int i = 0; i < 4; ++i) {
            // Tables stay in their original slots, which keeps the selectors in the copied SOS
            // header valid. Slots without symbols get no table.
            if (inUse(dcCounts[i])) {
                dcTables[i] = optimalTable(dcCounts[i]);
                dcEnc[i] = &encoders.emplace_back(dcTables[i]);
            }
        }
        for (int i = 0; i < 4; ++i) {
            if (inUse(acCounts[i])) {
                acTables[i] = optimalTable(acCounts[i]);
                acEnc[i] = &encoders.emplace_back(acTables[i]);
            }
        }

        Bytes out;
        for (const JpegSegment *s : dqts_) {
            const Bytes dqt = transposedDqt(*s);
            out.insert(out.end(), dqt.begin(), dqt.end());
        }
        const size_t frameLength = 8 + 3 * components_.size();
        const size_t outWidth = t_.transpose ? height_ : width_;
        const size_t outHeight = t_.transpose ? width_ : height_;
        out.insert(out.end(), {0xFF, uint8_t(sof_->marker), uint8_t(frameLength >> 8), uint8_t(frameLength), 8,
                               uint8_t(outHeight >> 8), uint8_t(outHeight), uint8_t(outWidth >> 8), uint8_t(outWidth),
                               uint8_t(components_.size())});
        for (const Component &c : components_) {
            // Swapped factors turn 2x1 sampling into 1x2, so the byte 0x21 becomes 0x12.
            const int h = t_.transpose ? c.v : c.h;
            const int v = t_.transpose ? c.h : c.v;
            out.insert(out.end(), {uint8_t(c.id), uint8_t(h << 4 | v), uint8_t(c.quantTable)});
        }
        for (int i = 0; i < 4; ++i) {
            if (dcTables[i].present) appendTable(out, i, dcTables[i]);
        }
        for (int i = 0; i < 4; ++i) {
            if (acTables[i].present) appendTable(out, 0x10 | i, acTables[i]);
        }
        // The scan header is copied unchanged, since component ids, their order and the table
        // slots are all kept.
        out.insert(out.end(), bytes_.begin() + sos_->start, bytes_.begin() + scanDataStart_);

        BitWriter writer;
        encodePass<true>(dcCounts, acCounts, dcEnc, acEnc, &writer);
        const Bytes data = writer.finish();
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }

    ByteView bytes_;
    std::span<const JpegSegment> segments_;
    Transform t_;
    const JpegSegment *sof_ = nullptr;
    const JpegSegment *sos_ = nullptr;
    // These, like sof_ and sos_, point into segments_ and own nothing.
    std::vector<const JpegSegment *> dqts_;
    std::array<HuffSpec, 4> dcSpecs_, acSpecs_;
    // In MCUs; zero means the scan has no restart markers.
    size_t restartInterval_ = 0;
    size_t width_ = 0, height_ = 0;
    std::vector<Component> components_;
    std::vector<int> scanOrder_;
    size_t scanDataStart_ = 0;
    int hMax_ = 1, vMax_ = 1;
    size_t mcusX_ = 0, mcusY_ = 0;
    uint64_t totalBlocks_ = 0;
};

}  // namespace

// Returns nothing for orientation 1 and values outside 2 to 8, as for images that cannot be turned
// losslessly. Declines and range errors from parsing end here, while a failed allocation passes
// through to the caller.
std::optional<Bytes> rotateJpegLossless(ByteView bytes, std::span<const JpegSegment> segments, int orientation)
{
    if (orientation < 2 || orientation > 8) return std::nullopt;
    try {
        return Rotator(bytes, segments, orientation).run();
    } catch (const Decline &) {
        return std::nullopt;
    } catch (const FormatError &) {
        return std::nullopt;
    } catch (const std::out_of_range &) {
        return std::nullopt;
    }
}

}  // namespace blanqo
