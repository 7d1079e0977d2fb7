// Skin descriptions (".uis") read by the skin painter, then every element drawn into a recording
// context. Whatever the description says, the skin's colours answer, the two light colours follow
// ButtonLight, and every copy the painter makes is a real block of its strip onto a real block of
// the target: never empty, inverted or starting before the strip.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "FuzzInput.h"
#include "framework/ClfSkinLAF.h"
#include "framework/Ctq2DDraw.h"
#include "image/CtvBMPSaver.h"
#include "image/CtvImageT.h"
#include "mfc/CDC.h"
#include "widgets/CtwSliderDrawInfo.h"
#include "win/RecordingDC.h"
#include "win/WinDC.h"
#include "win/WinFile.h"

namespace {

// A program folder with one skin "f", whose description is the input and which holds a strip of
// eight 8 x 8 frames that the seeds name ("f\strip.bmp") as any element's bitmap.
struct SkinFolder {
    std::string skin;

    SkinFolder()
    {
        const std::filesystem::path root(fuzz::WorkFolder());
        skin = (root / "skins" / "f").string();
        std::filesystem::create_directories(skin);
        CtvImageT<CtvColor> strip(64, 8, false);
        auto** rows = static_cast<unsigned char**>(strip.GetRows());
        for (int y = 0; y < 8; ++y)
            for (int i = 0; i < 64 * 3; ++i)
                rows[y][i] = static_cast<unsigned char>(y * 29 + i * 7);
        CtvBMPSaver().Save(&strip, CtvString("Z:" + skin + "/strip.bmp"));
        win::SetProgramPathOverride((root / "orbisnap").string());
    }
};

CtwSliderDrawInfo Info(int orientation)
{
    CtwSliderDrawInfo info;
    info.orientation = orientation;
    info.margin = 2;
    return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SkinFolder* folder = new SkinFolder;
    {
        std::ofstream description(folder->skin + "/f.uis", std::ios::binary | std::ios::trunc);
        description.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    ClfSkinLAF painter("f");
    CtvColor light(0, 0, 0);
    for (int id : {3, 4, 12, 14, 15, 17, 18, 19, 20})
        fuzz::Require(painter.GetColourOverride(id, light), "a colour of the skin does not answer");
    painter.GetColourOverride(17, light);
    for (int id : {25, 26}) {
        CtvColor lighter(0, 0, 0);
        fuzz::Require(painter.GetColourOverride(id, lighter), "a light colour does not answer");
        fuzz::Require(lighter.r == (light.r + 255) / 2 && lighter.g == (light.g + 255) / 2 &&
                          lighter.b == (light.b + 255) / 2,
                      "a light colour is not ButtonLight half way to white");
    }

    CDC dc;
    dc.Attach(win::CreateRecordingDC(100, 100));
    Ctq2DDraw draw;
    draw.SetDC(&dc);
    const int on = ClfStateEnabled | ClfStateVisible;
    const CtvRect box(4, 4, 40, 24);
    for (int state : {on, on | ClfStateHot, on | ClfStateDown | ClfStateChecked, ClfStateVisible}) {
        for (int kind : {0, 4, 8})
            painter.DrawButton(&draw, box, CtvString(), state, kind, nullptr, 0, 0, kind == 0 && state == on);
        for (int direction = 0; direction < 4; ++direction)
            painter.DrawScrollArrow(&draw, box, direction, state);
        for (int orientation : {0, 1}) {
            painter.DrawScrollTrack(&draw, box, CtvRect(40, 4, 60, 24), state, Info(orientation), true);
            painter.DrawScrollThumb(&draw, 2, 2, 40, 20, state, Info(orientation));
            painter.DrawScrollThumb(&draw, 2, 2, 3, 3, state, Info(orientation));
            painter.DrawSliderChannel(&draw, 0, 0, 50, 30, state, Info(orientation));
            painter.DrawSliderThumb(&draw, 0, 0, 12, 20, state, Info(orientation));
        }
        painter.DrawTab(&draw, box, state, CtvString(), nullptr, 0, 0, 1);
        painter.DrawTabPane(&draw, CtvRect(0, 0, 90, 70), 0, 0);
        painter.DrawTabPane(&draw, CtvRect(0, 0, 2, 1), 0, 0);
    }
    painter.DrawBorder(&draw, 0, 0, 20, 20, ClfStateSunken);
    for (const win::DrawingRecord& record : win::GetDrawingRecords(dc.m_hDC)) {
        if (record.call != "BitBlt" && record.call != "StretchBlt" && record.call != "TransparentBlt")
            continue;
        const auto& a = record.arguments;
        const bool stretched = record.call != "BitBlt";
        const int64_t sourceWidth = stretched ? a[6] : a[2];
        const int64_t sourceHeight = stretched ? a[7] : a[3];
        fuzz::Require(a[2] > 0 && a[3] > 0, "a copy onto an empty or inverted block");
        fuzz::Require(sourceWidth > 0 && sourceHeight > 0, "a copy of an empty or inverted block");
        fuzz::Require(a[4] >= 0 && a[5] >= 0, "a copy from before the strip");
    }
    draw.SetDC(nullptr);
    DeleteDC(dc.Detach());
    return 0;
}
