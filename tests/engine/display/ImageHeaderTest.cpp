// The size an image file claims is read from its header and bounded before a
// decoder may allocate for it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/ImageHeader.hpp"
#include "engine/display/SdlBitmap.hpp"
#include "tests/support/PrivateResources.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Format = nk::ImageHeader::Format;

// Writes the lowest count bytes of v, highest first: 640 in four bytes is 00 00 02 80. The count
// must not pass 4, since shifting a 32-bit value by 32 or more is undefined.
void putBigEndian(Bytes& b, std::uint32_t v, int count) {
    for (int i = count - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The length is given apart from the data, so that a chunk can claim a size it does not have. The
// type must be four characters long.
void putChunk(Bytes& b, const char* type, const Bytes& data, std::uint32_t length) {
    putBigEndian(b, length, 4);
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    putBigEndian(b, 0, 4);  // the CRC, which the header check does not read
}

// The signature, an IHDR chunk, a chunk of `textLength` claimed bytes (but
// only 4 present), then IEND.
Bytes png(std::uint32_t width, std::uint32_t height, std::uint32_t headerLength = 13, const char* type = "IHDR",
          std::uint32_t textLength = 4) {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBigEndian(header, width, 4);
    putBigEndian(header, height, 4);
    // Bit depth 8, colour type 6 and three zero bytes for compression, filter and interlace. With
    // the two sides this makes the 13 bytes that an IHDR chunk must declare.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(b, type, header, headerLength);
    putChunk(b, "tEXt", {'a', 0, 'b', 'c'}, textLength);
    // An empty chunk takes 12 bytes: length, type and CRC. Cutting 12 bytes off the file therefore
    // removes exactly this one.
    putChunk(b, "IEND", {}, 0);
    return b;
}

// Works on its own copy, so the caller's bytes stay whole. A cut at 20 keeps the signature, the
// chunk's length and type and the width, but loses the height.
Bytes cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

Bytes segment(std::uint8_t marker, const Bytes& content) {
    Bytes b{0xFF, marker};
    // A JPEG segment's length counts its own two bytes but not the marker: 300 bytes of content
    // are written as 302. Content beyond 65533 bytes would not fit the field.
    putBigEndian(b, static_cast<std::uint32_t>(content.size() + 2), 2);
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

// A frame header: precision, height, width, one component.
Bytes frame(std::uint8_t marker, std::uint32_t width, std::uint32_t height) {
    Bytes content{8};
    // JPEG puts the height before the width, the reverse of PNG and of this function's parameters.
    putBigEndian(content, height, 2);
    putBigEndian(content, width, 2);
    content.insert(content.end(), {1, 1, 0x11, 0});
    return segment(marker, content);
}

// Puts the start marker before the segments, which are joined as given, so a case may pass raw
// bytes that form no valid segment. No end marker is added.
Bytes jpeg(std::initializer_list<Bytes> segments) {
    Bytes b{0xFF, 0xD8};
    for (const Bytes& s : segments) b.insert(b.end(), s.begin(), s.end());
    return b;
}

const Bytes kApp0 = segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
// Round brackets are needed to get 300 copies of one byte. The length takes both bytes of its
// field, so a reader that used only one of them would land in the wrong place.
const Bytes kComment = segment(0xFE, Bytes(300, 'x'));
const Bytes kScan = segment(0xDA, {1, 1, 0, 0, 63, 0});

// The counterpart for BMP, lowest byte first: 300 in four bytes is 2C 01 00 00.
void putLittleEndian(Bytes& b, std::uint32_t v, int count) {
    for (int i = 0; i < count; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The file header and the start of an info header of `infoSize` bytes.
Bytes bmp(std::uint32_t infoSize, std::int32_t width, std::int32_t height) {
    // The file header takes 14 bytes: the two letters, size, reserved field and pixel offset. The
    // info header begins right after it with its own size, which tells how the sides are stored.
    Bytes b{'B', 'M'};
    putLittleEndian(b, 0, 4);
    putLittleEndian(b, 0, 4);
    putLittleEndian(b, 54, 4);
    putLittleEndian(b, infoSize, 4);
    // The old 12-byte header stores its sides in two bytes each, the later ones in four.
    int bytes = infoSize == 12 ? 2 : 4;
    // The cast keeps the bit pattern, so a height of -200 is written as a negative 32-bit number,
    // the BMP way of marking rows stored from the top down.
    putLittleEndian(b, static_cast<std::uint32_t>(width), bytes);
    putLittleEndian(b, static_cast<std::uint32_t>(height), bytes);
    // With four-byte sides the result is 42 bytes, less than the 54 that the file header and a
    // full 40-byte info header need. The sides must be readable all the same.
    b.resize(b.size() + 16, 0);
    return b;
}

// One table row; an empty header means that the bytes must be refused.
struct HeaderCase {
    const char* name;
    Bytes bytes;
    std::optional<nk::ImageHeader> header;
};

class ImageHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ImageHeaders, AreReadFromTheBytes) {
    const HeaderCase& c = GetParam();
    auto header = nk::readImageHeader(c.bytes);
    // Stops the test when only one side has a value, so the comparisons below never read an empty
    // optional.
    ASSERT_EQ(header.has_value(), c.header.has_value());
    if (!header) return;
    EXPECT_EQ(header->format, c.header->format);
    EXPECT_EQ(header->width, c.header->width);
    EXPECT_EQ(header->height, c.header->height);
}

// Rows come in pairs of accepted and broken files. In JPEG the markers C0, C1 and C2 open a frame,
// while C4 and CC lie in the same range but hold tables and must be skipped. A scan before the
// frame ends the search. For BMP a height of -200 counts as 200, and the lowest 32-bit height
// becomes 0x80000000, which fits only because the header's sides are unsigned. A negative width is
// read as 0, which the size check below then turns down.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageHeaders,
    ::testing::Values(
        HeaderCase{"Png", png(640, 480), nk::ImageHeader{Format::Png, 640, 480}},
        HeaderCase{"PngClaimingHugeSides", png(0x7FFFFFFF, 0x7FFFFFFF), nk::ImageHeader{Format::Png, 0x7FFFFFFF, 0x7FFFFFFF}},
        HeaderCase{"PngCutInsideTheHeader", cut(png(640, 480), 20), std::nullopt},
        HeaderCase{"PngWithoutIend", cut(png(640, 480), png(640, 480).size() - 12), std::nullopt},
        HeaderCase{"PngChunkRunningPastTheEnd", png(640, 480, 13, "IHDR", 0x005B0006), std::nullopt},
        HeaderCase{"PngWithoutIhdrFirst", png(640, 480, 13, "CgBI"), std::nullopt},
        HeaderCase{"PngWithAWrongHeaderLength", png(640, 480, 12), std::nullopt},
        HeaderCase{"Jpeg", jpeg({kApp0, frame(0xC0, 320, 200), kScan}), nk::ImageHeader{Format::Jpeg, 320, 200}},
        HeaderCase{"ProgressiveJpegAfterAComment", jpeg({kApp0, kComment, frame(0xC2, 9000, 10), kScan}),
                   nk::ImageHeader{Format::Jpeg, 9000, 10}},
        HeaderCase{"JpegWithFillBytes", jpeg({{0xFF, 0xFF}, frame(0xC1, 3, 4)}), nk::ImageHeader{Format::Jpeg, 3, 4}},
        HeaderCase{"JpegTablesAreNoFrame", jpeg({segment(0xC4, {0}), segment(0xCC, {0, 0}), frame(0xC0, 5, 6)}),
                   nk::ImageHeader{Format::Jpeg, 5, 6}},
        HeaderCase{"JpegScanBeforeTheFrame", jpeg({kApp0, kScan, frame(0xC0, 320, 200)}), std::nullopt},
        HeaderCase{"JpegSegmentLongerThanTheFile", jpeg({{0xFF, 0xE1, 0xFF, 0xFF, 0}}), std::nullopt},
        HeaderCase{"JpegSegmentLengthBelowTwo", jpeg({{0xFF, 0xE1, 0x00, 0x01}, frame(0xC0, 5, 6)}), std::nullopt},
        HeaderCase{"JpegGarbageBetweenSegments", jpeg({kApp0, {0x00}, frame(0xC0, 5, 6)}), std::nullopt},
        HeaderCase{"JpegFrameHeaderCutShort", jpeg({segment(0xC0, {8, 0, 1})}), std::nullopt},
        HeaderCase{"Bmp", bmp(40, 300, 200), nk::ImageHeader{Format::Bmp, 300, 200}},
        HeaderCase{"TopDownBmp", bmp(124, 300, -200), nk::ImageHeader{Format::Bmp, 300, 200}},
        HeaderCase{"BmpClaimingTheLowestHeight", bmp(40, 1, INT32_MIN), nk::ImageHeader{Format::Bmp, 1, 0x80000000u}},
        HeaderCase{"BmpWithANegativeWidth", bmp(40, -5, 5), nk::ImageHeader{Format::Bmp, 0, 5}},
        HeaderCase{"OldBmpHeader", bmp(12, 0x0201, 0x0403), nk::ImageHeader{Format::Bmp, 0x0201, 0x0403}},
        HeaderCase{"BmpWithAnUnknownHeader", bmp(20, 3, 3), std::nullopt},
        HeaderCase{"NeitherFormat", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0}, std::nullopt},
        HeaderCase{"Empty", Bytes{}, std::nullopt}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(ImageSize, IsBoundedPerSide) {
    auto fault = [](std::uint32_t w, std::uint32_t h) { return nk::imageSizeFault({Format::Png, w, h}); };
    // The limit itself is still allowed, and one side above it is enough for a fault, however
    // small the other is.
    EXPECT_EQ(fault(nk::kMaxImageSide, nk::kMaxImageSide), std::nullopt);
    EXPECT_EQ(fault(1, 1), std::nullopt);
    EXPECT_EQ(fault(60000, 60000), "claims 60000 x 60000 pixels, more than 8192 x 8192");
    EXPECT_TRUE(fault(nk::kMaxImageSide + 1, 1));
    EXPECT_TRUE(fault(1, nk::kMaxImageSide + 1));
    EXPECT_EQ(fault(0, 10), "claims an empty image of 0 x 10 pixels");
}

class ImageFilesOnDisk : public ::testing::Test {
protected:
    nk::Runtime runtime{testsupport::optionsWithPrivateResources()};
    std::filesystem::path path(const char* name) { return runtime.pathForFile(name, nk::Directory::Resource); }
    // Reads the whole file in binary; a file that cannot be opened gives no bytes.
    Bytes bytesOf(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Replaces the file's content. The stream is a temporary, so it is closed by the end of the
    // statement and the bytes can be read back at once.
    void write(const std::filesystem::path& file, const Bytes& bytes) {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(ImageFilesOnDisk, RealPngJpegAndBmpFilesLoad) {
    // The sides differ, so a reader that swapped width and height would be caught. Files from real
    // encoders complement the handmade bytes above.
    auto source = nk::Bitmap::filled(12, 7, {1, 0, 0, 1});
    ASSERT_EQ(IMG_SavePNG(nk::surfaceOf(*source), path("a.png").c_str()), 0);
    ASSERT_EQ(IMG_SaveJPG(nk::surfaceOf(*source), path("a.jpg").c_str(), 90), 0);
    ASSERT_EQ(SDL_SaveBMP(nk::surfaceOf(*source), path("a.bmp").c_str()), 0);
    for (const char* name : {"a.png", "a.jpg", "a.bmp"}) {
        auto header = nk::readImageHeader(bytesOf(path(name)));
        ASSERT_TRUE(header) << name;
        EXPECT_EQ(header->width, 12u) << name;
        EXPECT_EQ(header->height, 7u) << name;
        auto loaded = nk::Bitmap::load(path(name));
        ASSERT_TRUE(loaded) << name;
        EXPECT_EQ(loaded->width(), 12) << name;
    }
}

// A real file with its header patched to claim 100000 x 100000 pixels (about
// 40 GB decoded) is refused, naming the file, without decoding.
TEST_F(ImageFilesOnDisk, PatchedHeaderIsRefusedNamingTheFile) {
    auto source = nk::Bitmap::filled(4, 4, {0, 1, 0, 1});
    ASSERT_EQ(IMG_SavePNG(nk::surfaceOf(*source), path("huge.png").c_str()), 0);
    Bytes bytes = bytesOf(path("huge.png"));
    // The width starts at byte 16, after 8 bytes of signature and 4 each of chunk length and type;
    // the height follows at 20.
    for (int i : {16, 20}) {
        // 0x000186A0 is 65536 + 34304 + 160. The chunk's CRC no longer matches, but the header
        // check does not look at it, so the size is what gets reported.
        bytes[i] = 0x00, bytes[i + 1] = 0x01, bytes[i + 2] = 0x86, bytes[i + 3] = 0xA0;  // 100000
    }
    write(path("huge.png"), bytes);
    try {
        (void)nk::Bitmap::load(path("huge.png"));
        // Reached only when load returns instead of throwing.
        FAIL() << "the patched image loaded";
    } catch (const nk::Error& e) {
        EXPECT_NE(std::string(e.what()).find(path("huge.png").string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("100000 x 100000"), std::string::npos) << e.what();
    }
}

TEST_F(ImageFilesOnDisk, MissingOrNotAnImageIsNothing) {
    // Both cases give null without an exception; throwing is kept for a recognised image whose
    // claimed size is out of bounds.
    EXPECT_EQ(nk::Bitmap::load(path("absent.png")), nullptr);
    write(path("text.png"), Bytes{'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(nk::Bitmap::load(path("text.png")), nullptr);
}

}  // namespace
