/*
 * Exercises a preferences record only through its setters and getters: computed defaults, what a
 * reset keeps, and who owns the codec settings. The share given to the cache depends on the
 * machine's memory, so a scoped override stands in for it while a record is built and asked. The
 * codec settings come back as a pointer and a size, and the tests preload both with wrong values
 * where a getter's silence could pass for an answer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "publish/CtvPreferences.h"
#include "win/WinSystem.h"

namespace {

// The destructor clears the override instead of restoring an earlier one, so two of these must not
// be nested: the inner one's end would also end the outer one.
class MemoryOverride {
public:
    explicit MemoryOverride(uint64_t bytes) { win::SetTotalPhysicalMemoryOverride(bytes); }
    ~MemoryOverride() { win::SetTotalPhysicalMemoryOverride(std::nullopt); }
};

constexpr uint64_t kMiB = 1 << 20;

TEST(Preferences, TheCacheShareFollowsThePhysicalMemory)
{
    struct Case {
        uint64_t memory;
        int32_t percent;
    };
    // The step is taken on whole mebibytes plus one: 127 MiB counts as 128 and gives 25, one byte
    // less counts as 127 and gives 0. 64 GiB is 2^36 bytes, which cut to 32 bits would be 0 and
    // land in the lowest step.
    const Case cases[] = {
        {127 * kMiB - 1, 0},
        {127 * kMiB, 25},  // whole mebibytes plus one
        {255 * kMiB, 50},
        {511 * kMiB, 75},
        {4096 * kMiB - 1, 75},
        {64 * 1024 * kMiB, 75},  // beyond what 32 bits can tell
    };
    for (const Case& c : cases) {
        MemoryOverride memory(c.memory);
        EXPECT_EQ(CtvPreferences().GetCacheSize(), c.percent) << c.memory;
    }
}

TEST(Preferences, DerivedDefaults)
{
    const CtvPreferences preferences;
    // The first letter sits in the top byte, so the value is 0x6A706567.
    EXPECT_EQ(preferences.GetQTCodecType(), ('j' << 24) | ('p' << 16) | ('e' << 8) | 'g');
    EXPECT_EQ(preferences.GetQTPreviewCodecType(), preferences.GetQTCodecType());
    EXPECT_EQ(preferences.GetQTCodecQuality(), 3);
    EXPECT_EQ(preferences.GetQTPreviewCodecQuality(), 1);
    EXPECT_EQ(preferences.GetAnnotationSoftware().ToStdString(), "Tarvell Software");
    EXPECT_EQ(preferences.GetAnnotationURLLink().ToStdString(), "http://www.example.com/");
    EXPECT_TRUE(preferences.GetAnnotationArtist().IsEmpty());
    EXPECT_FALSE(preferences.GetTmpDir().IsEmpty());
    EXPECT_EQ(preferences.GetTmpDir().Right(1).ToStdString(), "\\");
    EXPECT_EQ(preferences.GetSTPreviewModeSphere(), 0);
    const uint8_t* data = nullptr;
    // A size of -1 can't be a leftover answer, so the 0 expected below must have been written by
    // the getter.
    int32_t size = -1;
    preferences.GetQTCodecSettings(data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
}

TEST(Preferences, DefaultsKeepTheElevenFieldsAFileMayNotGive)
{
    CtvPreferences preferences;
    const uint8_t bytes[] = {1, 2, 3};
    preferences.SetAnnotationArtist(CtvString("Ann"));
    preferences.SetAnnotationAuthor(CtvString("Bob"));
    preferences.SetAnnotationCopyright(CtvString("(c)"));
    preferences.SetAnnotationCreationDate(CtvString("2001"));
    preferences.SetAnnotationDescription(CtvString("Hall"));
    preferences.SetAnnotationFullName(CtvString("Full"));
    preferences.SetQTPreviewFile(CtvString("preview.jpg"));
    preferences.SetIMConstraintColor(CtvColor(1, 2, 3));
    preferences.SetQTOptimalDefFov(true);
    preferences.SetQTCodecSettings(bytes, 3);
    preferences.SetQTPreviewCodecSettings(bytes, 2);
    // Software and JPEG quality are the contrast to the fields set above: SetDefaults puts these
    // two back.
    preferences.SetAnnotationSoftware(CtvString("Other"));
    preferences.SetJPEGQuality(150);  // the record takes any value
    EXPECT_EQ(preferences.GetJPEGQuality(), 150);

    preferences.SetDefaults();
    EXPECT_EQ(preferences.GetAnnotationArtist().ToStdString(), "Ann");
    EXPECT_EQ(preferences.GetAnnotationFullName().ToStdString(), "Full");
    EXPECT_EQ(preferences.GetQTPreviewFile().ToStdString(), "preview.jpg");
    EXPECT_EQ(preferences.GetIMConstraintColor().b, 3);
    EXPECT_TRUE(preferences.GetQTOptimalDefFov());
    const uint8_t* data = nullptr;
    int32_t size = 0;
    preferences.GetQTPreviewCodecSettings(data, size);
    // The two settings were given 3 and 2 bytes, so a mix-up between them would show here.
    EXPECT_EQ(size, 2);
    EXPECT_EQ(preferences.GetAnnotationSoftware().ToStdString(), "Tarvell Software");
    EXPECT_EQ(preferences.GetJPEGQuality(), 85);
}

TEST(Preferences, CopiesOwnTheirCodecSettings)
{
    // The bytes run from 1 to 40 without a 0, so clearing the vector later would show if the
    // record had kept only the pointer.
    std::vector<uint8_t> bytes(40);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    auto source = std::make_unique<CtvPreferences>();
    source->SetQTCodecSettings(bytes.data(), 40);
    bytes.assign(40, 0);  // the record keeps a copy of its own

    CtvPreferences target;
    target = *source;
    CtvPreferences constructed(*source);
    const uint8_t later[] = {9};
    // The source first replaces its buffer and is then destroyed. A copy sharing that buffer would
    // give the 9 or read freed memory.
    source->SetQTCodecSettings(later, 1);
    source.reset();
    for (const CtvPreferences* copy : {&target, &constructed}) {
        const uint8_t* data = nullptr;
        int32_t size = 0;
        copy->GetQTCodecSettings(data, size);
        ASSERT_EQ(size, 40);
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(data[i], i + 1);
    }

    // Assigning an empty record over one with 40 bytes must drop them, not keep the old buffer.
    target = CtvPreferences();
    const uint8_t* data = later;
    int32_t size = -1;
    target.GetQTCodecSettings(data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
}

TEST(Preferences, ASizeOfZeroOrLessEmptiesTheCodecSettings)
{
    const uint8_t bytes[] = {1, 2, 3, 4};
    for (int32_t size : {0, -1, -40}) {
        CtvPreferences preferences;
        // Four bytes go in first so that the second call has something to remove; its pointer is
        // still valid, so the size alone decides.
        preferences.SetQTPreviewCodecSettings(bytes, 4);
        preferences.SetQTPreviewCodecSettings(bytes, size);
        const uint8_t* data = bytes;
        int32_t stored = -1;
        preferences.GetQTPreviewCodecSettings(data, stored);
        EXPECT_EQ(data, nullptr) << size;
        EXPECT_EQ(stored, 0) << size;
    }
}

}  // namespace
