// Which byte images the player accepts as clips, and the two clips the program carries.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "sound/clip_check.h"

namespace {

using sound::checkPlayableClip;

// The value's four bytes are written lowest first, the byte order RIFF uses. For example, 22050
// (0x5622) becomes 22 56 00 00.
std::string le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}
std::string le16(std::uint16_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}

// The result is the id, a four-byte size and the body, with no pad byte added; cases with an odd
// body add their '\0' themselves. statedSize lets a case write a size that differs from the
// body's.
std::string chunk(const std::string& id, const std::string& body,
                  std::optional<std::uint32_t> statedSize = {}) {
    return id + le32(statedSize.value_or(static_cast<std::uint32_t>(body.size()))) + body;
}

// A RIFF/WAVE image around the given chunks; its RIFF size is right unless stated otherwise.
std::string riff(const std::string& chunks, std::optional<std::uint32_t> statedSize = {}) {
    // The default RIFF size counts "WAVE" plus the chunks, which is the image's length minus the
    // 8-byte RIFF header.
    return "RIFF" + le32(statedSize.value_or(static_cast<std::uint32_t>(4 + chunks.size()))) + "WAVE" +
           chunks;
}

// This is a 16-byte PCM format block: 2 channels, 22050 per second, 88200 bytes per second (22050
// × 4), blocks of 4 bytes and 16 bits per sample.
const std::string kPcmFormat = le16(1) + le16(2) + le32(22050) + le32(88200) + le16(4) + le16(16);
const std::string kSamples = "\x01\x02\x03\x04\x05\x06\x07\x08";
// The fmt chunk is 24 bytes and the data chunk is 16 bytes, so the plain image is 12 + 24 + 16 =
// 52 bytes.
const std::string kFmt = chunk("fmt ", kPcmFormat);
const std::string kData = chunk("data", kSamples);

// Per these cases, an image is accepted if it has the RIFF/WAVE header, is at least 36 bytes long,
// and has a fmt chunk, which may be empty, and a non-empty data chunk in either order. Chunk sizes
// are checked against the nearer of two ends: the image's end and the end the RIFF size gives,
// compared in full 32 bits. The walk stops once both chunks are found, so a bad chunk after them,
// or a missing pad byte after a final odd data chunk, passes.
TEST(PlayableClip, AcceptsWellFormedImagesAndRejectsTheRest) {
    const std::string plain = riff(kFmt + kData);
    struct Case {
        const char* name;
        std::string image;
        bool playable;
    } cases[] = {
        {"fmt then data", plain, true},
        {"data before fmt, fmt ending the image", riff(kData + kFmt), true},
        {"an empty fmt, its header ending the image", riff(kData + chunk("fmt ", "")), true},
        {"fmt ending where the RIFF size says, junk after", riff(kData + kFmt) + "junk", true},
        {"odd data ending the image, its pad byte missing", riff(kFmt + chunk("data", "\x01\x02\x03")), true},
        {"a chunk past the end after both parts", riff(kFmt + kData + chunk("LIST", "INFO", 0xFFFF)), true},
        {"an extra chunk between", riff(kFmt + chunk("LIST", "INFOISFT") + kData), true},
        {"an odd extra chunk and its pad byte", riff(kFmt + chunk("note", "abc") + '\0' + kData), true},
        {"the smallest: empty fmt, 36 bytes", riff(chunk("fmt ", "") + kData), true},
        {"trailing bytes past the RIFF end", riff(kFmt + kData) + "junkjunk", true},
        {"RIFF size larger than the image", riff(kFmt + kData, 0xFFFFFFFF), true},
        {"RIFF size larger only by its top byte", riff(kFmt + kData, 0x01000000 + 4 + 24), true},
        {"an empty data, then a non-empty one", riff(kFmt + chunk("data", "") + kData), true},
        {"empty", "", false},
        {"35 bytes", plain.substr(0, 35), false},
        {"35 bytes: an empty fmt and 7 bytes of data", riff(chunk("fmt ", "") + chunk("data", "1234567")), false},
        {"29 bytes: an empty fmt and a 1-byte data", riff(chunk("fmt ", "") + chunk("data", "\x01")), false},
        {"RIFX instead of RIFF", "RIFX" + plain.substr(4), false},
        {"AVI instead of WAVE", plain.substr(0, 8) + "AVI " + plain.substr(12), false},
        {"a chunk size past the end", riff(kFmt + chunk("data", kSamples, 9)), false},
        {"a data size past the end only by its top byte", riff(kFmt + chunk("data", kSamples, 0x01000008)), false},
        {"a fmt size past the end only by its top byte", riff(chunk("fmt ", kPcmFormat, 0x01000010) + kData), false},
        {"an extra chunk size past the end", riff(kFmt + chunk("LIST", "INFO", 0xFFFFFFFF) + kData), false},
        {"RIFF size cuts the data off", riff(kFmt + kData, 4 + 24 + 8 + 4), false},
        {"RIFF size below the first chunk", riff(kFmt + kData, 4), false},
        {"RIFF size 0, the end before WAVE", riff(kFmt + kData, 0), false},
        {"RIFF size 3, the end inside WAVE", riff(chunk("LIST", "odd") + kFmt + kData, 3), false},
        {"no data", riff(kFmt + chunk("LIST", "INFO")), false},
        {"only an empty data", riff(kFmt + chunk("data", "")), false},
        {"no fmt", riff(chunk("LIST", "INFO") + kData), false},
        {"a chunk id that only begins with fmt", riff(chunk("fmtX", kPcmFormat) + kData), false},
        {"the data chunk's header cut short", riff(kFmt + "data" + le32(8)).substr(0, 12 + 24 + 6), false},
    };
    // Only acceptance is checked here; what gets returned is checked in the next two tests.
    for (const Case& c : cases) {
        EXPECT_EQ(checkPlayableClip(c.image).has_value(), c.playable) << c.name;
    }
}

TEST(PlayableClip, GivesTheFormatBlockAndTheSamplesInPlace) {
    // The LIST chunk takes 8 + 3 bytes plus a pad byte, so the data samples start at 12 + 12 + 8 =
    // 32. The fmt body then follows the 8 samples and its own 8-byte header, at 48.
    const std::string image = riff(chunk("LIST", "odd") + '\0' + kData + kFmt);
    const auto clip = checkPlayableClip(image);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->format, kPcmFormat);
    EXPECT_EQ(clip->samples, kSamples);
    // Views into the image itself: the player copies the samples once, not the check.
    EXPECT_EQ(clip->samples.data(), image.data() + 12 + 12 + 8);
    EXPECT_EQ(clip->format.data(), image.data() + 12 + 12 + 8 + 8 + 8);
}

// The first fmt chunk wins, and so does the first non-empty data chunk. An empty data chunk that
// comes first is passed over, not taken.
TEST(PlayableClip, TheFirstFormatAndTheFirstSamplesCount) {
    struct Case {
        const char* name;
        std::string image;
        std::string format;
        std::string samples;
    } cases[] = {
        {"two fmt chunks", riff(kFmt + chunk("fmt ", "other!") + kData), kPcmFormat, kSamples},
        {"two data chunks", riff(kData + chunk("data", "other!") + kFmt), kPcmFormat, kSamples},
        {"an empty data first", riff(chunk("data", "") + kFmt + kData), kPcmFormat, kSamples},
        {"odd data ending the image", riff(kFmt + chunk("data", "\x01\x02\x03")), kPcmFormat, "\x01\x02\x03"},
    };
    for (const Case& c : cases) {
        const auto clip = checkPlayableClip(c.image);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->format, c.format) << c.name;
        EXPECT_EQ(clip->samples, c.samples) << c.name;
    }
}

// If the file cannot be opened, the stream gives no bytes and the result is empty. The size
// assertion then reports the problem.
std::string readAsset(const std::string& name) {
    // The native path of the source tree; under Wine the root of the Unix file system is drive Z:.
#ifdef _WIN32
    const std::string root = "Z:";
#else
    // On other systems the prefix is empty and the path is used as written.
    const std::string root;
#endif
    std::ifstream file(root + TICKER_SOURCE_DIR "/assets/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each byte is cast to unsigned char before it is combined, so bytes of 0x80 and above are not
// sign-extended into the upper bits.
std::uint32_t at16(const std::string& s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) | static_cast<unsigned char>(s[i + 1]) << 8;
}
std::uint32_t at32(const std::string& s, std::size_t i) {
    return at16(s, i) | at16(s, i + 2) << 16;
}

// Both clips are expected to have a 44-byte header followed directly by the samples. For
// low_limit.wav that gives 274220 - 44 = 274176 bytes of data and a RIFF size of 274220 - 8. The
// byte rate is the sample rate × 4, which is 2 channels of 2 bytes each.
TEST(BuiltInClips, AreTheirExactPlainLayout) {
    struct Case {
        const char* file;
        std::size_t size;
        std::uint32_t rate;
        std::uint32_t dataSize;
    } cases[] = {
        {"low_limit.wav", 274220, 22050, 274176},
        {"high_limit.wav", 700460, 44100, 700416},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string image = readAsset(c.file);
        // This has to be an ASSERT, because the reads at fixed offsets below would go past the end
        // of a shorter image.
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.substr(0, 4), "RIFF");
        EXPECT_EQ(at32(image, 4), c.size - 8);
        EXPECT_EQ(image.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(at32(image, 16), 16u);
        EXPECT_EQ(at16(image, 20), 1u);  // PCM
        EXPECT_EQ(at16(image, 22), 2u);  // stereo
        EXPECT_EQ(at32(image, 24), c.rate);
        EXPECT_EQ(at32(image, 28), c.rate * 4);
        EXPECT_EQ(at16(image, 32), 4u);
        EXPECT_EQ(at16(image, 34), 16u);
        EXPECT_EQ(image.substr(36, 4), "data");
        EXPECT_EQ(at32(image, 40), c.dataSize);

        const auto clip = checkPlayableClip(image);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->format.size(), 16u);
        // For this exact layout, the samples view must start right after the 44-byte header.
        EXPECT_EQ(clip->samples.data(), image.data() + 44);
        EXPECT_EQ(clip->samples.size(), c.dataSize);
    }
}

}  // namespace
