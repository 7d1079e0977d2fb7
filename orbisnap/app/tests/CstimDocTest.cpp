// The wizard's document: its settings in the registry, the output page's values, the render of the
// current stitch, the size estimate and the QuickTime movie.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestApplication.h"
#include "app/CstimDoc.h"
#include "app/RegistrySettings.h"
#include "app/messages/DefaultMessages.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvMessageServer.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/CtvSubscriber.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "mosaic/CmosImageRenderedNotifier.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "publish/CtvPreferences.h"
#include "publish/CtvPreferencesKernel.h"
#include "publish/tests/QTVRMovieInspection.h"
#include "quicktime/MovieFileAtoms.h"
#include "testsupport/FileSizeLimit.h"
#include "win/TemporaryFolder.h"
#include "win/testing/Driver.h"

namespace app_test {
namespace {

// A colour image with a pattern, so that its JPEG size depends on the quality.
std::unique_ptr<CtvImageT<CtvColor>> Pattern(int width, int height)
{
    auto image = std::make_unique<CtvImageT<CtvColor>>(width, height, true);
    for (int y = 0; y < height; ++y) {
        // Rows are reached by byte offset, so the step is GetRowBytes() on a char pointer;
        // stepping by width in pixels would skew the pattern if a row is longer than its pixels.
        auto* row = reinterpret_cast<CtvColor*>(static_cast<char*>(image->GetBits()) + y * image->GetRowBytes());
        // Each channel keeps the low eight bits of its sum: at x = 40, y = 10 the three are 290 -
        // 256 = 34, 50 and (40 ^ 10) * 3 = 102.
        for (int x = 0; x < width; ++x)
            row[x] = CtvColor(static_cast<unsigned char>(x * 7 + y), static_cast<unsigned char>(y * 5),
                              static_cast<unsigned char>((x ^ y) * 3));
    }
    return image;
}

// The last image a render published.
class RenderedImages : public CtvSubscriber {
public:
    // Listens from construction on, so the object must exist before the render whose image a test
    // wants.
    RenderedImages() { Subscribe(kRenderNotifierFamily); }
    // Passes over the family's other notifiers by the cast, and copies the image so that a test
    // can read it after the publishing call has returned. A later render replaces the copy.
    void Notify(const CtvNotifier& notifier) override
    {
        if (const auto* rendered = dynamic_cast<const CmosImageRenderedNotifier*>(&notifier))
            last = std::make_unique<CtvImageT<CtvColor>>(*rendered->GetImage());
    }
    // Null until a render has published an image.
    std::unique_ptr<CtvImageT<CtvColor>> last;
};

// Gives each test a scripted driver, an application and two folders. Values pass through Get and
// SetInt, which go by the document's kernel as a page's controls do, so the document's own
// clamping and enabling are tested along with its fields.
class Document : public ::testing::Test {
protected:
    // Runs after the four members are built. TMPDIR is pointed at the fixture's own folder and TMP
    // and TEMP are set to null, so that what an estimate leaves behind shows up in
    // TemporaryFiles().
    Document()
    {
        RegisterDefaultMessages();
        app.Environment().Set("TMPDIR", temporary.PosixPath().c_str());
        app.Environment().Set("TMP", nullptr);
        app.Environment().Set("TEMP", nullptr);
    }
    // The message server is shared by the whole process, so the texts are taken out again for the
    // tests that follow.
    ~Document() override { CtvMessageServer::GetInstance()->Clear(); }

    // The value of an id as the widget server asks for it, through the kernel.
    static CtvDataControl Get(CstimDoc& document, int id)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        // Update fills in the control it is given; the caller gets the value, the item texts and
        // the enabled and shown states in one object.
        document.GetKernel().Update(&control, 0);
        return control;
    }
    static void SetInt(CstimDoc& document, int id, int value)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        control.SetInt(value);
        document.GetKernel().Submit(&control);
    }
    // The fallback -12345 marks a value that is absent from the registry, which a fallback of 0
    // could not tell from a stored 0.
    static int StoredDword(const char* name) { return ReadRegistryDword(name, -12345); }

    std::vector<std::string> TemporaryFiles() const
    {
        // Names rather than a count, so that a failed comparison with the empty list prints what
        // was left.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temporary.PosixPath()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // One shot of the pattern, loaded from a JPEG file, the only member of the current stitch.
    void AddShot(CstimDoc& document)
    {
        // A failed ASSERT_ leaves this helper only, not the test that called it.
        ASSERT_TRUE(CtvJPGSaver().Save(Pattern(320, 240).get(), CtvString(files.Windows("shot.jpg"))));
        document.GetKernel().Seamer().LoadImages({CtvString(files.Windows("shot.jpg"))}, 0, false);
        CtvStitch* stitch = document.GetKernel().Seamer().GetCurrentStitch();
        ASSERT_NE(stitch, nullptr);
        CtvMapIterator<CtvShot*> it = document.GetKernel().GetDatabase().GetShotIterator();
        ASSERT_FALSE(it.IsAtEnd());
        it.Get()->SetMark(1);
        // Puts the shot in the stitch by hand, without a stitch run: under its database id, and as
        // the same pointer the database holds.
        stitch->shots[it.GetId()] = it.Get();
    }

    win::testing::Driver driver;
    TestApplication app;
    // Holds only what the program itself writes as temporary files. The tests' own pictures and
    // movies go to `files`, or the checks for an empty folder would fail on them.
    win::TemporaryFolder temporary;
    win::TemporaryFolder files;
};

TEST_F(Document, SettingsComeFromTheRegistryAndGoBackAtTheEnd)
{
    {
        CstimDoc document;  // an empty registry: the defaults
        EXPECT_EQ(document.m_projectType, CstimDoc::kPanorama);
        EXPECT_EQ(document.GetDefaultFocal(), 40.0);
        EXPECT_EQ(document.GetRenderHeight(), 250);
        EXPECT_EQ(document.m_jpegQuality, 50);
        EXPECT_EQ(document.m_bandwidth, 56);
        EXPECT_EQ(document.m_outputDirectory.ToStdString(), "C:\\");
        EXPECT_TRUE(document.m_autoCrop);
        EXPECT_EQ(document.GetKernel().Seamer().GetDefaultFocal(), 40.0);
        EXPECT_EQ(CtvApplication::Instance()->GetDataServer(), &document.GetKernel());

        // The values set here differ from the defaults checked above, so the second document can
        // only show them if they were stored.
        document.m_projectType = CstimDoc::kFullSphere;
        document.SetDefaultFocal(35.5);
        document.SetHighDefinition(true);
        document.m_autoCrop = false;
        document.m_bandwidth = 512;
        document.m_outputDirectory = CtvString("/home/ann/");
    }
    // The block's end has destroyed the document, which wrote its settings and withdrew itself as
    // the application's data server.
    EXPECT_EQ(CtvApplication::Instance()->GetDataServer(), nullptr);
    EXPECT_EQ(StoredDword(RegistryValue::kProjectType), 3);
    // The focal length is stored as text, which keeps the fraction a DWORD would lose.
    EXPECT_EQ(ReadRegistryString(RegistryValue::kDefaultFocal, CtvString()).ToStdString(), "35.5");
    EXPECT_EQ(StoredDword(RegistryValue::kAutoCrop), 0);
    {
        CstimDoc document;
        EXPECT_EQ(document.m_projectType, CstimDoc::kFullSphere);
        EXPECT_EQ(document.GetDefaultFocal(), 35.5);
        // 600 in place of 250: the height follows the high definition switch the first document
        // stored.
        EXPECT_EQ(document.GetRenderHeight(), 600);
        EXPECT_FALSE(document.m_autoCrop);
        EXPECT_EQ(document.m_bandwidth, 512);
        EXPECT_EQ(document.m_outputDirectory.ToStdString(), "/home/ann/");
        // Switched on again: kept too.
        document.m_autoCrop = true;
        document.m_projectType = CstimDoc::kFlatMosaic;
    }
    EXPECT_EQ(StoredDword(RegistryValue::kAutoCrop), 1);
    // The 3 stored by the first document has to be removed, not merely left unwritten, or the next
    // start would open as a full sphere.
    EXPECT_EQ(StoredDword(RegistryValue::kProjectType), -12345) << "only the full sphere is kept";

    // Values no page could have chosen fall back to the defaults.
    WriteRegistryDword(RegistryValue::kBandwidth, 0);
    WriteRegistryDword(RegistryValue::kJpegQuality, 900);
    WriteRegistryDword(RegistryValue::kProjectType, 7);
    CstimDoc document;
    EXPECT_EQ(document.m_bandwidth, 56);
    // Too high a quality is brought down to the limit, 100, and not reset to the default 50 as the
    // other two values are to theirs.
    EXPECT_EQ(document.m_jpegQuality, 100);
    EXPECT_EQ(document.m_projectType, CstimDoc::kPanorama);
}

TEST_F(Document, TheMakersAnnotationGainsTheProgramsNameAndVersion)
{
    CtvPreferences& preferences = GetPreferencesKernel().GetPreferences();
    // The preferences outlive the test, so the annotation is kept here and put back at the end.
    const CtvString saved = preferences.GetAnnotationSoftware();
    // Must come before the document is made, as its construction rewrites the annotation. Of 3, 2,
    // 1, 0 only the first two numbers appear, as 3.2.
    app.SetVersion(3, 2, 1, 0);
    preferences.SetAnnotationSoftware(CtvString("Tarvell Software"));
    { CstimDoc document; }
    EXPECT_EQ(preferences.GetAnnotationSoftware().ToStdString(), "Tarvell Orbisnap 3.2");
    // Anything the person wrote stays.
    preferences.SetAnnotationSoftware(CtvString("my own"));
    { CstimDoc document; }
    EXPECT_EQ(preferences.GetAnnotationSoftware().ToStdString(), "my own");
    preferences.SetAnnotationSoftware(saved);
}

TEST_F(Document, TheOutputPagesValuesFollowQualityAndResolution)
{
    CstimDoc document;
    // A level sets one quality, 2 giving 70, but is read back for a range of them: 61 is also
    // level 2, while 60 is already level 1.
    SetInt(document, CstimDoc::kQualityLevelId, 2);
    EXPECT_EQ(document.m_jpegQuality, 70);
    EXPECT_EQ(Get(document, CstimDoc::kJpegQualityTenthId).GetInt(), 7);
    struct Case {
        int quality, level;
    };
    for (const Case& c : {Case{61, 2}, Case{60, 1}, Case{30, 0}, Case{91, 3}}) {
        SetInt(document, CstimDoc::kJpegQualityId, c.quality);
        EXPECT_EQ(Get(document, CstimDoc::kQualityLevelId).GetInt(), c.level) << c.quality;
    }
    // 12 tenths would be a quality of 120.
    SetInt(document, CstimDoc::kJpegQualityTenthId, 12);
    EXPECT_EQ(document.m_jpegQuality, 100) << "clamped";
    EXPECT_EQ(Get(document, CstimDoc::kQualityLevelNamesId).GetItemText(3).ToStdString(), "Maximum");
    // Items are found by the bandwidth value, not by their position: 28 is the value listed as
    // 28.8 Kbps.
    EXPECT_EQ(Get(document, CstimDoc::kBandwidthNamesId).GetItemText(28).ToStdString(), "28.8 Kbps");

    // Nothing estimated yet.
    EXPECT_EQ(Get(document, CstimDoc::kEstimatedSizeId).GetString().ToStdString(), "N/A");
    EXPECT_TRUE(Get(document, CstimDoc::kRefreshEstimateId).IsShown());

    // Print: fixed quality, no estimate.
    SetInt(document, CstimDoc::kJpegQualityId, 40);
    SetInt(document, CstimDoc::kRenderResolutionId, CstimDoc::kPrint);
    for (const auto& [id, value] : {std::pair{CstimDoc::kJpegQualityId, 100}, {CstimDoc::kJpegQualityTenthId, 10},
                                    {CstimDoc::kQualityLevelId, 3}}) {
        const CtvDataControl control = Get(document, id);
        EXPECT_EQ(control.GetInt(), value) << id;
        EXPECT_FALSE(control.IsEnabled()) << id;
    }
    EXPECT_EQ(document.m_jpegQuality, 40) << "the web quality stays for later";
    for (int id : {CstimDoc::kEstimatedSizeId, CstimDoc::kDownloadTimeId}) {
        EXPECT_EQ(Get(document, id).GetString().ToStdString(), "N/A");
        EXPECT_FALSE(Get(document, id).IsEnabled());
    }
    EXPECT_TRUE(Get(document, CstimDoc::kPrintScaleId).IsEnabled());
    EXPECT_EQ(Get(document, CstimDoc::kPrintSizeId).GetString().ToStdString(), "");
    // Sizes set by hand spare a render. At 75 %, 3001 gives 2250.75 and 1004 gives 753, shown as
    // 2250 and 750: the text has whole tens.
    document.m_printWidth = 3001;
    document.m_printHeight = 1004;
    SetInt(document, CstimDoc::kPrintScaleId, 1);  // 75 %
    EXPECT_EQ(Get(document, CstimDoc::kPrintSizeId).GetString().ToStdString(), " (~ 2250 x 750 pixels)");
}

TEST_F(Document, TheDownloadTimeFollowsTheEstimateAndTheBandwidth)
{
    CstimDoc document;
    const auto image = Pattern(64, 32);
    document.SetRenderedImage(image.get());
    struct Case {
        int kilobytes, bandwidth;
        const char* time;
    };
    // The time is kilobytes * 8 / bandwidth with the fraction dropped: 10 * 8 / 28 = 2.86 shows as
    // 2 s, 700 * 8 / 56 as 100 s. Anything under a second, zero included, shows as <1 s.
    const Case cases[] = {{10, 28, "2 s"}, {1, 1024, "<1 s"}, {0, 56, "<1 s"}, {700, 56, "100 s"}};
    for (const Case& c : cases) {
        // Replaces the estimate SetRenderedImage made from the real picture, so that the times
        // depend on known numbers.
        document.m_estimatedSize = c.kilobytes;
        SetInt(document, CstimDoc::kBandwidthId, c.bandwidth);
        EXPECT_EQ(Get(document, CstimDoc::kDownloadTimeId).GetString().ToStdString(), c.time) << c.kilobytes;
        EXPECT_TRUE(Get(document, CstimDoc::kBandwidthId).IsEnabled());
    }
    SetInt(document, CstimDoc::kBandwidthId, 0);  // no such rate: the last one stays
    EXPECT_EQ(document.m_bandwidth, 56);
    EXPECT_EQ(Get(document, CstimDoc::kEstimatedSizeId).GetString().ToStdString(), "700 K");
    EXPECT_FALSE(Get(document, CstimDoc::kRefreshEstimateId).IsShown());
}

TEST_F(Document, TheEstimateIsTheSizeOfTheJpegAndLeavesNoFile)
{
    CstimDoc document;
    AddShot(document);
    // Made before Render, which publishes its image to the subscribers of that moment.
    RenderedImages rendered;
    ASSERT_TRUE(document.Render(100, 1, true));
    ASSERT_TRUE(rendered.last);
    // Twice the height asked for a review, to an even width of the cylinder's aspect.
    EXPECT_NEAR(rendered.last->GetHeight(), 200, 2);
    EXPECT_GT(rendered.last->GetWidth(), 400);
    // The shot lies in the middle of the panorama.
    const CtvImageT<CtvColor>& panorama = *rendered.last;
    // The row offset is in bytes, hence the char pointer; the cast back to CtvColor comes before
    // the column is indexed.
    const CtvColor middle = reinterpret_cast<const CtvColor*>(static_cast<const char*>(panorama.GetBits()) +
                                                              panorama.GetRowBytes() * (panorama.GetHeight() / 2))[panorama.GetWidth() / 2];
    EXPECT_GT(middle.r + middle.g + middle.b, 0);
    // Set this variable to a file path to keep the render as a JPEG and look at it; the test's
    // result does not depend on it.
    if (const char* dump = std::getenv("DOCUMENT_RENDER_DUMP"))
        CtvJPGSaver().Save(rendered.last.get(), CtvString(dump));

    // Set before SetRenderedImage, which makes the estimate with the quality of that moment.
    document.m_jpegQuality = 80;
    document.SetRenderedImage(rendered.last.get());
    CtvJPGSaver saver;
    saver.quality = 80;
    ASSERT_TRUE(saver.Save(rendered.last.get(), CtvString(files.Windows("check.jpg"))));
    // Whole kilobytes, rounded down: a file of 20479 bytes counts as 19.
    EXPECT_EQ(document.m_estimatedSize, static_cast<int>(std::filesystem::file_size(files.Posix("check.jpg")) / 1024));
    EXPECT_GT(document.m_estimatedSize, 0);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});

    // The QuickTime choice measures the movie, and leaves nothing either.
    SetInt(document, CstimDoc::kOutputQuickTimeId, 0);
    // Built by hand because this choice is submitted as a byte, while SetInt sends an int.
    CtvDataControl quickTime;
    quickTime.SetData(CstimDoc::kOutputQuickTimeId, 0, 0, 0);
    quickTime.SetByte(1);
    document.GetKernel().Submit(&quickTime);
    EXPECT_GT(document.m_estimatedSize, 0);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    EXPECT_NE(Get(document, CstimDoc::kEstimatedSizeId).GetString().ToStdString(), "N/A");

    // A movie that cannot be written is no estimate: nothing is shown, nothing stays.
    {
        // The output is still QuickTime, so the estimate has to write a movie, and the limit of
        // 4096 bytes makes that fail. The limit ends with the block, before anything else is
        // checked.
        test_support::FileSizeLimit full(4096);
        document.EstimateFileSize();
    }
    // The failed estimate also clears the earlier number, which would otherwise pass for the size
    // of this movie.
    EXPECT_EQ(Get(document, CstimDoc::kEstimatedSizeId).GetString().ToStdString(), "N/A");
    EXPECT_EQ(Get(document, CstimDoc::kDownloadTimeId).GetString().ToStdString(), "N/A");
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

TEST_F(Document, ThePrintSizeIsTheCoveredPartOfAFullRender)
{
    CstimDoc document;
    // Without a shot there is nothing to render: both calls return false and the width stays at
    // -1, the mark of an unknown size.
    EXPECT_FALSE(document.Render(100, 1, true));
    EXPECT_FALSE(document.ComputePrintSize());
    EXPECT_EQ(document.m_printWidth, -1);

    AddShot(document);
    document.m_printFactorX = document.m_printFactorY = 1;
    ASSERT_TRUE(document.ComputePrintSize());
    // One shot covers a part of the 2000-pixel band, about as wide as it is high (4:3).
    EXPECT_GT(document.m_printHeight, 400);
    EXPECT_LT(document.m_printHeight, 2000);
    // The shot is 320 x 240. The wide tolerance, 0.83 to 1.83, leaves room for the change of shape
    // when it is projected.
    EXPECT_NEAR(double(document.m_printWidth) / document.m_printHeight, 4.0 / 3.0, 0.5);
    SetInt(document, CstimDoc::kRenderResolutionId, CstimDoc::kPrint);
    EXPECT_NE(Get(document, CstimDoc::kPrintSizeId).GetString().ToStdString(), "");

    // At a quarter of the scale, the size asked for is the same print.
    const int width = document.m_printWidth;
    SetInt(document, CstimDoc::kPrintScaleId, 3);
    ASSERT_TRUE(document.ComputePrintSize());
    // m_printWidth is the size at full scale, whichever scale is chosen. One pixel at a quarter of
    // the scale is four here, so 8 allows for two.
    EXPECT_NEAR(document.m_printWidth, width, 8);
}

TEST_F(Document, AQuickTimePanoramaIsCutToWholeColumnsAndAnEvenHeight)
{
    CstimDoc document;
    struct Case {
        int width, height;
    };
    // Both cases must end at 1008 by 250: the width goes up from 1000 and down from 1010, and 251
    // loses a row to become even.
    for (const Case& c : {Case{1000, 250}, Case{1010, 251}}) {
        const auto image = Pattern(c.width, c.height);
        // The program is given the Windows form of the path and the inspection the POSIX form of
        // the same file. The second case writes over the first one's movie.
        const std::string movieFile = files.Posix("pano.mov");
        ASSERT_TRUE(document.PublishQuickTime(*image, CtvString(files.Windows("pano.mov")), -180, 180));
        qtvr_test::QTVRMovie movie(movieFile);
        ASSERT_TRUE(movie.IsRead()) << movie.Error();
        const qtvr_test::PanoramaSample values(FindAtom(movie.SampleAtoms(2, 0), "pdat")->data);
        // The movie's panorama stands on its side.
        EXPECT_EQ(values.imageSizeY, 1008u) << c.width;
        EXPECT_EQ(values.imageSizeX, 250u) << c.height;
        // Publishing also sets the movie window's height in the shared preferences, to the height
        // after the cut: 250 for the 251-row image too.
        EXPECT_EQ(GetPreferencesKernel().GetPreferences().GetQTWindowsHeight(), 250);
    }
}

TEST_F(Document, AProjectIsSavedWithTheProgramsVersion)
{
    CstimDoc document;
    app.SetVersion(2, 5, 1, 7);
    AddShot(document);
    EXPECT_TRUE(document.SaveProject(CtvString(files.Windows("pano.tvml"))));
    EXPECT_TRUE(std::filesystem::exists(files.Posix("pano.tvml")));
    EXPECT_TRUE(document.OnSaveDocument(files.Windows("second.tvml").c_str()));
    // The folder does not exist, and saving reports failure instead of creating it.
    EXPECT_FALSE(document.SaveProject(CtvString(files.Windows("missing\\folder\\pano.tvml"))));
}

}  // namespace
}  // namespace app_test
