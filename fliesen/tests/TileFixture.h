// An engine with the rendering library bound, tile articles of plain-coloured textures made by
// ImageMagick, and a host that records the engine's events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "fliesen/TileRecord.h"
#include "testsupport/RunTool.h"

namespace fliesen::testing {

struct RecordedEvent {
    int32_t code, a, b;
};

inline std::vector<RecordedEvent>& Events()
{
    static std::vector<RecordedEvent> events;
    return events;
}

// The host's answers to event 2006 (manufacturer, series).
inline int32_t& AnsweredManufacturer()
{
    static int32_t value = -1;
    return value;
}
inline int32_t& AnsweredSeries()
{
    static int32_t value = -1;
    return value;
}

inline int32_t RecordEvent(int32_t code, int32_t a, int32_t b)
{
    Events().push_back({code, a, b});
    if (code == 2006 && a == 23)
        return AnsweredManufacturer();
    if (code == 2006 && a == 24)
        return AnsweredSeries();
    return 0;
}

class TileTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Events().clear();
        AnsweredManufacturer() = -1;
        AnsweredSeries() = -1;
        SetFunctionPointer(reinterpret_cast<void*>(&RecordEvent), 2);
        Bind();
    }

    // A plain 16 x 16 bitmap of an ImageMagick colour name; its Windows path.
    std::string MakeBitmap(const std::string& name, const std::string& colour)
    {
        test_support::RunTool("convert -size 16x16 xc:" + colour + " BMP3:'" + folder.Posix(name) + "'");
        return folder.Windows(name);
    }

    // The 376 bytes of a record with the texture file set.
    static std::vector<uint8_t> Bytes(TileRecord record, const std::string& texture)
    {
        record.SetTexturFile(texture);
        std::vector<uint8_t> bytes(kTileRecordSize);
        WriteTileRecord(record, bytes.data());
        return bytes;
    }

    // Appends an article to the tile list; its index.
    int32_t AddTile(const TileRecord& record, const std::string& texture, int32_t id = 1, int32_t series = 1)
    {
        const std::vector<uint8_t> bytes = Bytes(record, texture);
        EXPECT_EQ(fwAddFliesenMetaData(bytes.data(), static_cast<int32_t>(bytes.size()), id, series, "tile"), 1);
        return static_cast<int32_t>(GetAnzFliesenInList()) - 1;
    }
};

}  // namespace fliesen::testing
